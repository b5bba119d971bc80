// The choosers' list at its largest: 20,000 rows whose four cells are asked
// of the parent. Inserting them, sorting them by the "-1 on equal"
// comparison, drawing the first screen and scrolling to the end, each in
// turn with a peer doing that one operation plainly: the same rows appended
// to a std::vector, std::stable_sort through the same callback, Cairo and
// Pango drawing the same visible cells. Prints the medians and the ratios,
// the insert also beside the bare message dispatch that each row costs, and
// the growth of insert and sort per row at 100, 1,000 and 10,000 rows.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bench/support/growth.h"
#include "bench/support/interleaved.h"
#include "bench/support/pango_peer.h"
#include "win32/commctrl.h"
#include "win32/crt.h"
#include "win32/internal/host_loop.h"
#include "win32/window.h"

namespace {

const int kRows = 20000;

struct Record {
    int key;
    WCHAR name[32];
};

std::vector<Record>& Records() {
    static std::vector<Record> records = [] {
        std::vector<Record> r(kRows);
        std::mt19937 random(1);
        for (int i = 0; i < kRows; ++i) {
            r[static_cast<size_t>(i)].key = static_cast<int>(random() % 5000);
            wsprintfW(r[static_cast<size_t>(i)].name, u"entry %d.txt", i);
        }
        return r;
    }();
    return records;
}

// The text of a cell, as the parent answers the list and the peer draws it.
void CellText(const Record& record, int column, WCHAR* out, int capacity) {
    if (column == 0) {
        lstrcpynW(out, record.name, capacity);
    } else {
        swprintf16(out, static_cast<size_t>(capacity), u"%d KB", record.key);
    }
}

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == LVN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
        const Record& record = Records()[static_cast<size_t>(info->item.lParam)];
        if (info->item.mask & LVIF_TEXT) {
            CellText(record, info->item.iSubItem, info->item.pszText, info->item.cchTextMax);
        }
        if (info->item.mask & LVIF_IMAGE) {
            info->item.iImage = 0;
        }
        return 1;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

int CALLBACK CompareRecords(LPARAM a, LPARAM b, LPARAM direction) {
    int e = Records()[static_cast<size_t>(a)].key - Records()[static_cast<size_t>(b)].key;
    if (e == 0) {
        return -1;
    }
    return (e < 0 ? -1 : 1) * (direction > 0 ? 1 : -1);
}

const int kWidthsOfColumns[] = {150, 150, 100, 100};

struct Scene {
    HWND parent = nullptr;
    HWND list = nullptr;
};

Scene& TheScene() {
    static Scene scene = [] {
        kv::win::SetScreen(480, 640, 192);
        InitCommonControls();
        WNDCLASSW wc{};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = u"KvBenchListParent";
        RegisterClassW(&wc);
        Scene s;
        s.parent = CreateWindowExW(0, wc.lpszClassName, u"", WS_POPUP | WS_VISIBLE, 0, 0, 480, 640,
                                   nullptr, nullptr, nullptr, nullptr);
        s.list = CreateWindowExW(0, WC_LISTVIEWW, u"",
                                 WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL |
                                     LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS,
                                 0, 50, 480, 540, s.parent, nullptr, nullptr, nullptr);
        for (int c = 0; c < 4; ++c) {
            LVCOLUMNW column{};
            column.mask = LVCF_WIDTH | LVCF_TEXT;
            column.cx = kWidthsOfColumns[c];
            column.pszText = const_cast<LPWSTR>(u"Column");
            SendMessageW(s.list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c),
                         reinterpret_cast<LPARAM>(&column));
        }
        return s;
    }();
    return scene;
}

void FillList(HWND list, int rows = kRows) {
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    SendMessageW(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(rows), 0);
    for (int i = 0; i < rows; ++i) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        item.iItem = i;
        item.pszText = LPSTR_TEXTCALLBACKW;
        item.iImage = I_IMAGECALLBACK;
        item.lParam = i;
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

void Paint(HWND list) {
    UpdateWindow(list);
    ValidateRect(GetParent(list), nullptr);
}

const int (&kWidths)[4] = kWidthsOfColumns;

// The peer's rows: what an item of the list holds, appended to a vector.
struct PeerRow {
    int image;
    UINT state;
    LPARAM param;
    bool callback;
};

// The peer's drawing: the header and the visible rows' cells of the same
// widths, texts and font, drawn with Cairo and Pango onto a surface of the
// list's size; a layout reused for every cell, ellipsized at the cell's end.
struct PeerPainter {
    cairo_surface_t* surface = nullptr;
    PangoLayout* layout = nullptr;
    int rowHeight = 0, headerHeight = 0, perPage = 0;
    PeerPainter(HWND list) {
        RECT client{};
        GetClientRect(list, &client);
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, client.right, client.bottom);
        layout = kv::bench::PeerLayout("", 21);
        perPage = int(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
        rowHeight = 32; // 16 dialog pixels at 192 dpi, as the list's
        headerHeight = 36;
    }
    void Text(cairo_t* cr, const char* text, int x, int y, int width) {
        pango_layout_set_text(layout, text, -1);
        pango_layout_set_width(layout, (width - 8) * PANGO_SCALE);
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        int w = 0, h = 0;
        pango_layout_get_pixel_size(layout, &w, &h);
        cairo_move_to(cr, x + 4, y + (rowHeight - h) / 2);
        pango_cairo_show_layout(cr, layout);
    }
    void Paint(int top) {
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        cairo_rectangle(cr, 0, 0, cairo_image_surface_get_width(surface), headerHeight);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        int x = 0;
        for (int width : kWidths) {
            Text(cr, "Column", x, 2, width);
            x += width;
        }
        for (int r = 0; r <= perPage && top + r < kRows; ++r) {
            const Record& record = Records()[static_cast<size_t>(top + r)];
            x = 0;
            for (int c = 0; c < 4; ++c) {
                WCHAR text[260];
                CellText(record, c, text, 260);
                std::string utf8;
                for (const WCHAR* t = text; *t; ++t)
                    utf8 += char(*t); // the texts are ASCII
                Text(cr, utf8.c_str(), x, headerHeight + r * rowHeight, kWidths[c]);
                x += kWidths[c];
            }
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        kv::bench::Keep(cairo_image_surface_get_data(surface));
    }
};

// The comparison as the list gets it: a pointer the compiler cannot see
// through, so that the peer calls it as often and as dearly as the list.
PFNLVCOMPARE CompareForPeer() {
    static PFNLVCOMPARE callback = &CompareRecords;
    kv::bench::Keep(&callback);
    return callback;
}

} // namespace

int main() {
    Scene& s = TheScene();
    std::vector<PeerRow> peerRows;
    kv::bench::Compare("insert " + std::to_string(kRows) + " callback rows",
                       {"LVM_INSERTITEMW", [&] { FillList(s.list); }},
                       {"std::vector appends", [&] {
                            peerRows.clear();
                            peerRows.reserve(kRows);
                            for (int i = 0; i < kRows; ++i)
                                peerRows.push_back({I_IMAGECALLBACK, 0, i, true});
                            kv::bench::Keep(peerRows.data());
                        }});
    // What every insert costs before the list does anything: one message to
    // the list per row, here one the list answers at once.
    kv::bench::Compare("insert beside the bare dispatch of one message per row",
                       {"LVM_INSERTITEMW", [&] { FillList(s.list); }},
                       {"LVM_GETITEMCOUNT per row", [&] {
                            for (int i = 0; i < kRows; ++i)
                                kv::bench::Keep(reinterpret_cast<void*>(
                                    SendMessageW(s.list, LVM_GETITEMCOUNT, 0, 0)));
                        }});
    ValidateRect(s.list, nullptr);

    // Each run sorts the other way, so every run moves every row.
    LPARAM direction = 1, peerDirection = 1;
    std::vector<LPARAM> order(kRows);
    for (int i = 0; i < kRows; ++i)
        order[static_cast<size_t>(i)] = i;
    kv::bench::Compare("sort them through the comparison callback",
                       {"LVM_SORTITEMS",
                        [&] {
                            SendMessageW(s.list, LVM_SORTITEMS, static_cast<WPARAM>(direction),
                                         reinterpret_cast<LPARAM>(&CompareRecords));
                            direction = -direction;
                        }},
                       {"std::stable_sort", [&] {
                            // A later row moves before an earlier one only
                            // when the callback says so, as the list sorts.
                            PFNLVCOMPARE compare = CompareForPeer();
                            std::stable_sort(order.begin(), order.end(), [&](LPARAM x, LPARAM y) {
                                return compare(y, x, peerDirection) > 0;
                            });
                            peerDirection = -peerDirection;
                        }});
    ValidateRect(s.list, nullptr);

    PeerPainter peer(s.list);
    FillList(s.list);
    SendMessageW(s.list, LVM_ENSUREVISIBLE, 0, FALSE);
    kv::bench::Compare("draw the first screen of them",
                       {"list view paint",
                        [&] {
                            InvalidateRect(s.list, nullptr, TRUE);
                            Paint(s.list);
                        }},
                       {"Cairo and Pango cells", [&] { peer.Paint(0); }});

    int lastTop = kRows - peer.perPage;
    kv::bench::Compare("scroll from the first screen to the last",
                       {"LVM_ENSUREVISIBLE + paint",
                        [&] {
                            SendMessageW(s.list, LVM_ENSUREVISIBLE, kRows - 1, FALSE);
                            Paint(s.list);
                        },
                        [&] {
                            SendMessageW(s.list, LVM_ENSUREVISIBLE, 0, FALSE);
                            Paint(s.list);
                        }},
                       {"Cairo and Pango cells of the last screen", [&] { peer.Paint(lastTop); },
                        [&] { peer.Paint(0); }});

    // Growth: insert and sort of 100, 1,000 and 10,000 rows.
    std::vector<kv::bench::GrowthStep> inserts, sorts;
    for (int n : {100, 1000, 10000}) {
        inserts.push_back({std::to_string(n), double(n),
                           kv::bench::Side("insert", [&s, n] { FillList(s.list, n); })});
        sorts.push_back({std::to_string(n), double(n),
                         kv::bench::Side(
                             "sort",
                             [&s] {
                                 SendMessageW(s.list, LVM_SORTITEMS, 1,
                                              reinterpret_cast<LPARAM>(&CompareRecords));
                             },
                             [&s, n] { FillList(s.list, n); })});
    }
    kv::bench::Growth("insert, growth per row", inserts);
    kv::bench::Growth("sort, growth per row", sorts);
    return 0;
}
