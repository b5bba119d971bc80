// The choosers' list at its largest: 20,000 rows whose four cells are asked
// of the parent. Inserting them, sorting them by the "-1 on equal"
// comparison, drawing the first screen and scrolling to the end, each in
// turn with a peer doing that one operation plainly: the same rows appended
// to a std::vector, std::stable_sort through the same callback, Cairo and
// Pango drawing the same visible cells and scroll bars, keeping a layout per
// cell text as the list does. Prints the medians and the ratios,
// the insert also beside the bare message dispatch that each row costs, and
// the comparisons of one sort of each side, the growth of insert and sort
// per row at 100, 1,000 and 10,000 rows, and the system calls of one draw of
// each side.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bench/support/growth.h"
#include "bench/support/interleaved.h"
#include "bench/support/pango_peer.h"
#include "bench/support/syscall_count.h"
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

// The peer's drawing: the visible rows' cells of the same widths, texts and
// font on the rows' background, and the two scroll bars (the list's header
// is a window of its own, not repainted with the rows), drawn with Cairo and Pango
// onto a surface of the list's size. Like the list, the peer asks for each
// cell's text on every paint and keeps a layout per text and column
// (ellipsized at the cell's end, measured once), built the first time the
// text is drawn.
struct PeerPainter {
    struct Kept {
        PangoLayout* layout;
        int height;
    };
    struct KeyHash {
        size_t operator()(const std::pair<int, std::u16string>& key) const {
            return std::hash<std::u16string>()(key.second) ^ size_t(key.first);
        }
    };
    cairo_surface_t* surface = nullptr;
    std::unordered_map<std::pair<int, std::u16string>, Kept, KeyHash> layouts;
    int width = 0, height = 0, rowHeight = 0, headerHeight = 0, perPage = 0, bar = 0;
    PeerPainter(HWND list) {
        RECT client{};
        GetClientRect(list, &client);
        width = client.right;
        height = client.bottom;
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        perPage = int(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
        rowHeight = 32; // 16 dialog pixels at 192 dpi, as the list's
        headerHeight = 36;
        bar = GetSystemMetrics(SM_CXVSCROLL);
    }
    ~PeerPainter() {
        for (auto& [key, kept] : layouts)
            g_object_unref(kept.layout);
        cairo_surface_destroy(surface);
    }
    const Kept& LayoutOf(int column, const char16_t* text, int cellWidth) {
        auto [at, added] = layouts.try_emplace({column, text}, Kept{nullptr, 0});
        if (added) {
            std::string utf8(text, text + std::char_traits<char16_t>::length(text)); // ASCII
            PangoLayout* layout = kv::bench::PeerLayout(utf8.c_str(), 21);
            pango_layout_set_width(layout, (cellWidth - 8) * PANGO_SCALE);
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
            int w = 0;
            pango_layout_get_pixel_size(layout, &w, &at->second.height);
            at->second.layout = layout;
        }
        return at->second;
    }
    void Text(cairo_t* cr, int column, const char16_t* text, int x, int y, int cellWidth) {
        const Kept& kept = LayoutOf(column, text, cellWidth);
        cairo_move_to(cr, x + 4, y + (rowHeight - kept.height) / 2);
        pango_cairo_show_layout(cr, kept.layout);
    }
    // A box filled and framed with a one-pixel line.
    static void FramedBox(cairo_t* cr, double x, double y, double w, double h) {
        cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
        cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
        cairo_stroke(cr);
    }
    // A triangle pointing along or against the bar, filled and outlined.
    static void Arrow(cairo_t* cr, double x, double y, double size, bool vertical, bool back) {
        double c = size / 2, half = size / 4, d = back ? -1 : 1;
        cairo_set_source_rgb(cr, 0, 0, 0);
        if (vertical) {
            cairo_move_to(cr, x + c - half, y + c - d * half / 2);
            cairo_line_to(cr, x + c + half, y + c - d * half / 2);
            cairo_line_to(cr, x + c, y + c + d * (half / 2 + 1));
        } else {
            cairo_move_to(cr, x + c - d * half / 2, y + c - half);
            cairo_line_to(cr, x + c - d * half / 2, y + c + half);
            cairo_line_to(cr, x + c + d * (half / 2 + 1), y + c);
        }
        cairo_close_path(cr);
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
    }
    // A bar: its track, an arrow box at each end with its arrow, its thumb
    // where pos of total puts it.
    void Bar(cairo_t* cr, bool vertical, int pos, int total, int page) {
        double x = vertical ? width - bar : 0, y = vertical ? headerHeight : height - bar;
        double length = vertical ? height - bar - headerHeight : width - bar;
        double w = vertical ? bar : length, h = vertical ? length : bar;
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_line_width(cr, 1);
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
        double track = length - 2 * bar, thumb = std::max(track * page / total, bar / 2.0 + 4);
        double at = bar + (track - thumb) * pos / std::max(1, total - page);
        double endX = vertical ? x : x + length - bar, endY = vertical ? y + length - bar : y;
        FramedBox(cr, x, y, bar, bar);
        FramedBox(cr, endX, endY, bar, bar);
        Arrow(cr, x, y, bar, vertical, true);
        Arrow(cr, endX, endY, bar, vertical, false);
        if (vertical)
            FramedBox(cr, x, y + at, bar, thumb);
        else
            FramedBox(cr, x + at, y, thumb, bar);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    }
    void Paint(int top) {
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, 0, headerHeight, width - bar, height - headerHeight - bar);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (int r = 0; r <= perPage && top + r < kRows; ++r) {
            const Record& record = Records()[static_cast<size_t>(top + r)];
            int x = 0;
            for (int c = 0; c < 4 && x < width - bar; ++c) {
                WCHAR text[260];
                CellText(record, c, text, 260);
                Text(cr, c, text, x, headerHeight + r * rowHeight, kWidths[c]);
                x += kWidths[c];
            }
        }
        Bar(cr, true, top, kRows, perPage);
        Bar(cr, false, 0, 500, width - bar);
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

// The comparison with a count of its calls, for one sort of each side.
long comparisons = 0;
int CALLBACK CountedCompareRecords(LPARAM a, LPARAM b, LPARAM direction) {
    ++comparisons;
    return CompareRecords(a, b, direction);
}

} // namespace

int main(int argc, char** argv) {
    kv::bench::KeepFreedMemory();
    Scene& s = TheScene();
    PeerPainter peer(s.list);
    kv::bench::Side draw("list view paint", [&] {
        InvalidateRect(s.list, nullptr, TRUE);
        Paint(s.list);
    });
    kv::bench::Side peerDraw("Cairo and Pango cells", [&] { peer.Paint(0); });
    kv::bench::Side scroll(
        "LVM_ENSUREVISIBLE + paint",
        [&] {
            SendMessageW(s.list, LVM_ENSUREVISIBLE, kRows - 1, FALSE);
            Paint(s.list);
        },
        [&] {
            SendMessageW(s.list, LVM_ENSUREVISIBLE, 0, FALSE);
            Paint(s.list);
        });
    int lastTop = kRows - peer.perPage;
    kv::bench::Side peerScroll(
        "Cairo and Pango cells of the last screen", [&] { peer.Paint(lastTop); },
        [&] { peer.Paint(0); });
    kv::bench::CountedSides sides = {{"draw", &draw}, {"peer-draw", &peerDraw}};
    if (argc > 2) {
        FillList(s.list);
        SendMessageW(s.list, LVM_ENSUREVISIBLE, 0, FALSE);
    }
    if (kv::bench::RunCountedSide(argc, argv, sides))
        return 0;
    // --runs SIDE N: N runs of one side, for a profiler.
    if (argc == 4 && std::strcmp(argv[1], "--runs") == 0 && sides.count(argv[2])) {
        for (int i = std::atoi(argv[3]); i > 0; --i)
            sides[argv[2]]->run();
        return 0;
    }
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
    // The calls of the comparison in one more sort of each side, each the
    // other way from its last.
    comparisons = 0;
    SendMessageW(s.list, LVM_SORTITEMS, static_cast<WPARAM>(direction),
                 reinterpret_cast<LPARAM>(&CountedCompareRecords));
    long ourComparisons = comparisons;
    comparisons = 0;
    std::stable_sort(order.begin(), order.end(), [&](LPARAM x, LPARAM y) {
        return CountedCompareRecords(y, x, peerDirection) > 0;
    });
    std::printf("comparisons of one sort of them: LVM_SORTITEMS %ld, std::stable_sort %ld, ratio "
                "%.2f\n",
                ourComparisons, comparisons, double(ourComparisons) / double(comparisons));
    ValidateRect(s.list, nullptr);

    FillList(s.list);
    SendMessageW(s.list, LVM_ENSUREVISIBLE, 0, FALSE);
    kv::bench::Compare("draw the first screen of them", draw, peerDraw);
    kv::bench::Compare("scroll from the first screen to the last", scroll, peerScroll);
    kv::bench::PrintSyscalls("one draw of the first screen", argv[0],
                             {{"ours", "draw"}, {"peer", "peer-draw"}});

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
