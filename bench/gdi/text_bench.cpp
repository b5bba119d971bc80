// Drawing list-cell labels: the same texts again (layouts from the cache)
// and always new texts (a layout built for each).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "win32/gdi.h"
#include "win32/internal/gdi_bridge.h"

namespace {

struct Cells {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HFONT font = nullptr;
    Cells() {
        kv::gdi::SetScreen(480, 640, 192);
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateBitmap(480, 640, 1, 32, nullptr);
        SelectObject(dc, bitmap);
        LOGFONTW lf{};
        lf.lfHeight = -21;
        std::u16string face = u"Tahoma";
        face.copy(lf.lfFaceName, face.size());
        font = CreateFontIndirectW(&lf);
        SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
    }
};

Cells& TheCells() {
    static Cells cells;
    return cells;
}

void DrawRows(HDC dc, const std::vector<std::u16string>& texts) {
    RECT r{0, 0, 240, 30};
    for (const std::u16string& text : texts) {
        DrawTextW(dc, text.c_str(), int(text.size()), &r,
                  DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        OffsetRect(&r, 0, 30);
        if (r.bottom > 640)
            r = RECT{0, 0, 240, 30};
    }
}

void BM_DrawTextCached(benchmark::State& state) {
    Cells& c = TheCells();
    std::vector<std::u16string> texts;
    for (int i = 0; i < 20; ++i)
        texts.push_back(u"\\Windows\\Start Menu\\Programs\\Item " + std::u16string(1, u'A' + i));
    for (auto _ : state)
        DrawRows(c.dc, texts);
    state.SetItemsProcessed(state.iterations() * int64_t(texts.size()));
}

void BM_DrawTextFresh(benchmark::State& state) {
    Cells& c = TheCells();
    std::vector<std::u16string> texts(20);
    unsigned serial = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& t : texts) {
            std::string n = std::to_string(++serial);
            t = u"\\Windows\\Start Menu\\Programs\\Item " + std::u16string(n.begin(), n.end());
        }
        state.ResumeTiming();
        DrawRows(c.dc, texts);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(texts.size()));
}

BENCHMARK(BM_DrawTextCached);
BENCHMARK(BM_DrawTextFresh);

} // namespace

BENCHMARK_MAIN();
