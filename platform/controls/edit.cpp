// Edit boxes. One line: the text scrolls horizontally to keep the caret in
// view. Several lines (ES_MULTILINE): CR LF breaks lines, long lines wrap at
// word ends, and with WS_VSCROLL a scroll bar at the right scrolls them (its
// arrows, its track and its thumb, which the stylus can drag). The parent
// hears EN_SETFOCUS, EN_KILLFOCUS, EN_UPDATE, EN_CHANGE, EN_MAXTEXT and
// EN_VSCROLL as WM_COMMAND.
// Left out: ES_PASSWORD, ES_CENTER and ES_RIGHT, horizontal scroll bars,
// undo (EM_UNDO, EM_CANUNDO), the clipboard (WM_CUT, WM_COPY, WM_PASTE,
// WM_CLEAR), EM_GETLINE, EM_LINEINDEX, EM_LINELENGTH, EM_SETMARGINS,
// EM_POSFROMCHAR, EM_CHARFROMPOS, EM_SETPASSWORDCHAR, a context menu, and
// the notices EN_HSCROLL and EN_ERRSPACE.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/basic_controls.h"
#include "platform/controls/common_controls.h"
#include "win32/internal/dump.h"

namespace kv::controls {

namespace {

// Runs an edit box as one Edit record with free functions working on it. EditProc sends messages
// through DispatchToRecord to EditMessage, which picks the function. Typed characters, deletions
// and EM_REPLACESEL change the text through ReplaceSelection, while caret moves go through
// SetSelection; both bring the caret into view and ask for a repaint. Painting, hit-testing and
// scrolling share the lines from LinesOf, measured with a DC that holds the record's font. A
// notice to the parent may destroy the window, but the record stays readable until the message is
// finished.
constexpr size_t kDefaultLimit = 30000;
// The limit that EM_LIMITTEXT with 0 sets.
constexpr size_t kLargestLimit = 0x7FFFFFFE;

struct Line {
    size_t start = 0;
    size_t length = 0; // without the line break
};

// The state of one box. Positions are indexes in UTF-16 units from 0 to text.size(), and the caret
// may lie before the anchor when the selection was made backwards. Style bits such as ES_READONLY
// are not kept here but read from the window when needed.
struct Edit : ControlRecord {
    HFONT font = nullptr;
    std::u16string text;
    size_t anchor = 0; // selection: anchor .. caret
    size_t caret = 0;
    size_t limit = kDefaultLimit;
    bool focused = false;
    bool modified = false;
    bool selecting = false; // the stylus drags the selection
    bool draggingThumb = false;
    int thumbGrab = 0; // stylus y less the thumb's top while dragging
    int scrollX = 0;   // one line: pixels scrolled to the left
    int firstLine = 0; // several lines: the top line shown
    // The wrapped lines of the last layout, for this text, width and font.
    mutable std::vector<Line> wrapped;
    mutable std::u16string wrappedText;
    // -1 matches no real width, so the next LinesOf lays the text out again.
    mutable int wrappedWidth = -1;
    mutable HFONT wrappedFont = nullptr;
};

DWORD StyleOf(HWND hwnd) {
    return DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE));
}
bool IsMultiLine(HWND hwnd) {
    return (StyleOf(hwnd) & ES_MULTILINE) != 0;
}
bool IsReadOnly(HWND hwnd) {
    return (StyleOf(hwnd) & ES_READONLY) != 0;
}
// Both bits are needed: WS_VSCROLL on a one-line box shows no bar.
bool HasScrollBar(HWND hwnd) {
    return (StyleOf(hwnd) & (ES_MULTILINE | WS_VSCROLL)) == (ES_MULTILINE | WS_VSCROLL);
}

size_t SelStart(const Edit& e) {
    return std::min(e.anchor, e.caret);
}
size_t SelEnd(const Edit& e) {
    return std::max(e.anchor, e.caret);
}

// A DC of the control with its font, for measuring.
struct Measure {
    HWND hwnd;
    HDC dc;
    HGDIOBJ old;
    // Takes a DC for the length of a scope and puts the old font back before releasing it. If
    // GetDC fails, dc stays null, and WidthOf and LineHeight accept that.
    Measure(HWND h, HFONT font) : hwnd(h), dc(GetDC(h)), old(nullptr) {
        if (dc)
            old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    }
    ~Measure() {
        if (dc) {
            SelectObject(dc, old);
            ReleaseDC(hwnd, dc);
        }
    }
    Measure(const Measure&) = delete;
    Measure& operator=(const Measure&) = delete;
};

int WidthOf(HDC dc, const char16_t* s, size_t n) {
    SIZE size{};
    if (!dc || n == 0 || !GetTextExtentPoint32W(dc, s, int(n), &size))
        return 0;
    return int(size.cx);
}

int LineHeight(HDC dc) {
    TEXTMETRICW tm{};
    // The fallback keeps the result usable as a divisor in VisibleLines and IndexAtPoint.
    if (!dc || !GetTextMetricsW(dc, &tm) || tm.tmHeight <= 0)
        return Px(13);
    return int(tm.tmHeight);
}

// ---- geometry ------------------------------------------------------------------

int Margin() {
    return Px(2);
}
// The larger of the two, so the bar stays wide enough for the stylus even when the system metric
// is small or 0.
int ScrollBarWidth() {
    return std::max(Px(13), GetSystemMetrics(SM_CXVSCROLL));
}

// Where the text goes, in client coordinates. The side margin also holds the caret when it stands
// at the start of a line, and a box narrower than its margins ends with width 0, not a negative
// one.
RECT TextArea(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    if (HasScrollBar(hwnd))
        r.right = std::max<LONG>(r.left, r.right - ScrollBarWidth());
    InflateRect(&r, -Margin(), 0);
    if (IsMultiLine(hwnd))
        r.top += Margin(); // the first line clear of the border
    if (r.right < r.left)
        r.right = r.left;
    return r;
}

// Widths of every prefix of s[0, n): x[i] is the width of the first i units.
std::vector<int> PrefixWidths(HDC dc, const char16_t* s, size_t n) {
    // Measures each prefix whole instead of adding up single letters, so positions match the text
    // as it is drawn. The result has n + 1 entries, starting with 0, and so is never empty.
    std::vector<int> x(n + 1, 0);
    for (size_t i = 1; i <= n; ++i)
        x[i] = WidthOf(dc, s, i);
    return x;
}

// Picks the boundary closest to at. On a tie the earlier one stays, because the comparison is
// strict: for x = {0, 6, 12}, 9 gives index 1 and 10 gives index 2.
size_t NearestIndex(const std::vector<int>& x, int at) {
    size_t best = 0;
    for (size_t i = 1; i < x.size(); ++i) {
        if (std::abs(x[i] - at) < std::abs(x[best] - at))
            best = i;
    }
    return best;
}

// Lines of a multi-line box: CR LF, LF or CR end a line; a line longer than
// width breaks after its last space that fits, else where it no longer fits.
std::vector<Line> WrapLines(HDC dc, const std::u16string& text, int width) {
    // The result has at least one line, which callers rely on when they clamp to size() - 1: empty
    // text gives one empty line, and a text ending in a break gets an empty line after it.
    std::vector<Line> lines;
    size_t start = 0;
    while (true) {
        size_t end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        // The paragraph [start, end) in pieces that fit.
        size_t piece = start;
        // The body runs once even for an empty paragraph, so that blank lines are kept.
        do {
            size_t fit = end - piece;
            if (width > 0 && WidthOf(dc, text.data() + piece, fit) > width) {
                // Bisects on the number of units. Starting at 1 guarantees progress: a letter
                // wider than the box still gets a line of its own.
                size_t low = 1, high = fit; // the longest prefix that fits, at least 1
                while (low < high) {
                    // Rounded up, since low = mid would otherwise repeat for ever once high is low
                    // + 1.
                    size_t mid = (low + high + 1) / 2;
                    if (WidthOf(dc, text.data() + piece, mid) <= width)
                        low = mid;
                    else
                        high = mid - 1;
                }
                fit = low;
                // Goes back to the last space and keeps it at the end of the piece. If 8 units of
                // "hello world" fit, fit shrinks from 8 to 6 and the lines are "hello " and
                // "world".
                for (size_t k = fit; k > 1; --k) {
                    if (text[piece + k - 1] == u' ') {
                        fit = k;
                        break;
                    }
                }
            }
            lines.push_back(Line{piece, fit});
            piece += fit;
        } while (piece < end);
        if (end >= text.size())
            break;
        bool crlf = text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n';
        start = end + (crlf ? 2 : 1);
    }
    return lines;
}

// Lines for the current text, wrapped again only when the width, the font or the text differs from
// the last layout. dc must have e.font selected, because the cache is keyed by that handle and not
// by the DC. A one-line box is a single line whatever breaks its text holds.
std::vector<Line> LinesOf(HWND hwnd, const Edit& e, HDC dc) {
    if (!IsMultiLine(hwnd))
        return {Line{0, e.text.size()}};
    RECT area = TextArea(hwnd);
    int width = int(area.right - area.left);
    // The text comes last, so the long comparison is reached only when the cheap ones agree.
    if (width != e.wrappedWidth || e.font != e.wrappedFont || e.text != e.wrappedText) {
        e.wrapped = WrapLines(dc, e.text, width);
        e.wrappedText = e.text;
        e.wrappedWidth = width;
        e.wrappedFont = e.font;
    }
    return e.wrapped;
}

// Finds the last line starting at or before index; the starts rise, so later matches replace
// earlier ones. An index inside a line break belongs to the line before it.
size_t LineOfIndex(const std::vector<Line>& lines, size_t index) {
    size_t line = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].start <= index)
            line = i;
    }
    // The end of a wrapped line is the start of the next one.
    return line;
}

// Whole lines only, but at least 1, so that a very low box can still scroll.
int VisibleLines(HWND hwnd, HDC dc) {
    RECT area = TextArea(hwnd);
    return std::max(1, int(area.bottom - area.top) / LineHeight(dc));
}

int MaxFirstLine(HWND hwnd, const Edit& e, HDC dc) {
    return std::max(0, int(LinesOf(hwnd, e, dc).size()) - VisibleLines(hwnd, dc));
}

// The scroll bar's parts: up arrow, track, down arrow, and the thumb.
struct ScrollBarParts {
    RECT up{}, track{}, down{}, thumb{};
    bool canScroll = false;
};

// Computes the parts afresh for both drawing and taps. In a low box the two arrows share the
// height and the track shrinks to nothing. The thumb stays empty when there is nothing to scroll
// or no track is left.
ScrollBarParts ScrollBarOf(HWND hwnd, const Edit& e, HDC dc) {
    ScrollBarParts parts;
    RECT client;
    GetClientRect(hwnd, &client);
    int width = ScrollBarWidth();
    LONG left = std::max<LONG>(0, client.right - width);
    LONG arrow = std::min<LONG>(width, (client.bottom - client.top) / 2);
    parts.up = RECT{left, client.top, client.right, client.top + arrow};
    parts.down = RECT{left, client.bottom - arrow, client.right, client.bottom};
    parts.track = RECT{left, parts.up.bottom, client.right, parts.down.top};
    int total = int(LinesOf(hwnd, e, dc).size());
    int visible = VisibleLines(hwnd, dc);
    int maxFirst = std::max(0, total - visible);
    parts.canScroll = maxFirst > 0;
    int trackHeight = int(parts.track.bottom - parts.track.top);
    if (parts.canScroll && trackHeight > 0) {
        // The thumb's share of the track is visible / total. A track of 100 with 10 of 50 lines
        // visible gives 20, unless Px(8) is more; at firstLine 10 its top is 80 * 10 / 40 = 20
        // below the track's.
        int thumb = std::max(Px(8), trackHeight * visible / std::max(total, 1));
        thumb = std::min(thumb, trackHeight);
        int top = int(parts.track.top) +
                  (trackHeight - thumb) * std::min(e.firstLine, maxFirst) / maxFirst;
        parts.thumb = RECT{left, top, client.right, top + thumb};
    }
    return parts;
}

// ---- caret and scrolling ----------------------------------------------------------

void KeepCaretVisible(HWND hwnd, Edit& e) {
    Measure m(hwnd, e.font);
    if (IsMultiLine(hwnd)) {
        std::vector<Line> lines = LinesOf(hwnd, e, m.dc);
        int line = int(LineOfIndex(lines, e.caret));
        int visible = VisibleLines(hwnd, m.dc);
        if (line < e.firstLine)
            e.firstLine = line;
        else if (line >= e.firstLine + visible)
            e.firstLine = line - visible + 1;
        // Needed after text was deleted or the box grew, when firstLine may lie past the new
        // maximum.
        e.firstLine = std::clamp(e.firstLine, 0, MaxFirstLine(hwnd, e, m.dc));
        return;
    }
    RECT area = TextArea(hwnd);
    int visible = std::max(1, int(area.right - area.left));
    int caretX = WidthOf(m.dc, e.text.data(), e.caret);
    int total = WidthOf(m.dc, e.text.data(), e.text.size());
    if (caretX - e.scrollX > visible)
        e.scrollX = caretX - visible;
    else if (caretX < e.scrollX)
        e.scrollX = std::max(0, caretX - visible / 4);
    e.scrollX = std::clamp(e.scrollX, 0, std::max(0, total - visible + 1));
    if (caretX < e.scrollX)
        e.scrollX = caretX;
}

void Notify(HWND hwnd, UINT code) {
    NotifyCommand(hwnd, code);
}

// The window system keeps a copy of the text (GetWindowText of other
// parts, the state dump); it follows every change.
void MirrorText(HWND hwnd, const Edit& e) {
    // Calls the default procedure directly. Sending WM_SETTEXT to the window would come back to
    // EditMessage and reset the caret.
    DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(e.text.c_str()));
}

// Limits both ends to the text, so callers may pass positions beyond it. The view follows caret,
// not anchor.
void SetSelection(HWND hwnd, Edit& e, size_t anchor, size_t caret) {
    e.anchor = std::min(anchor, e.text.size());
    e.caret = std::min(caret, e.text.size());
    KeepCaretVisible(hwnd, e);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Replaces the selection with insert (cut to the limit). Returns false when
// the window went away in a notification.
bool ReplaceSelection(HWND hwnd, Edit& e, std::u16string insert, bool byUser) {
    size_t start = SelStart(e), end = SelEnd(e);
    // What remains once the selection is gone. WM_SETTEXT does not check the limit, so kept may
    // already exceed it; then nothing is inserted.
    size_t kept = e.text.size() - (end - start);
    bool cut = false;
    if (kept + insert.size() > e.limit) {
        // With limit 10, 9 units of text and 2 of them selected, kept is 7 and an insert of 5 is
        // cut to 3.
        insert.resize(e.limit > kept ? e.limit - kept : 0);
        cut = true;
    }
    bool changed = end > start || !insert.empty();
    e.text.replace(start, end - start, insert);
    // Set together with the text, before the notices, so a parent that asks for the selection in
    // EN_UPDATE or EN_CHANGE gets valid positions.
    e.anchor = e.caret = start + insert.size();
    if (changed) {
        e.modified = e.modified || byUser;
        MirrorText(hwnd, e);
    }
    KeepCaretVisible(hwnd, e);
    InvalidateRect(hwnd, nullptr, FALSE);
    if (changed) {
        Notify(hwnd, EN_UPDATE);
        // Checked after each notice, as the parent may destroy the box in its handler.
        if (!IsWindow(hwnd))
            return false;
        Notify(hwnd, EN_CHANGE);
        if (!IsWindow(hwnd))
            return false;
    }
    if (cut)
        Notify(hwnd, EN_MAXTEXT);
    return IsWindow(hwnd) != FALSE;
}

// One step left or right; CR LF counts as one.
size_t StepLeft(const std::u16string& t, size_t i) {
    if (i == 0)
        return 0;
    // In "a\r\nb" a step left from 3 goes to 1, so the caret does not stop between CR and LF.
    if (i >= 2 && t[i - 1] == u'\n' && t[i - 2] == u'\r')
        return i - 2;
    return i - 1;
}
size_t StepRight(const std::u16string& t, size_t i) {
    if (i >= t.size())
        return t.size();
    if (t[i] == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n')
        return i + 2;
    return i + 1;
}

// The text index nearest to a point, which may lie outside the box while the stylus drags with the
// capture.
size_t IndexAtPoint(HWND hwnd, Edit& e, int x, int y) {
    Measure m(hwnd, e.font);
    RECT area = TextArea(hwnd);
    std::vector<Line> lines = LinesOf(hwnd, e, m.dc);
    size_t line = 0;
    int originX = int(area.left);
    if (IsMultiLine(hwnd)) {
        int row = (y - int(area.top)) / LineHeight(m.dc);
        // Integer division rounds toward zero, so a point just above the area would count as row
        // 0. With -1 a drag above the box reaches the line before, and SetSelection then scrolls
        // to it.
        if (y < area.top)
            row = -1;
        // Below the last line the last line counts, so a tap in the empty space there still sets
        // the caret.
        line = size_t(std::clamp(e.firstLine + row, 0, int(lines.size()) - 1));
    } else {
        originX -= e.scrollX;
    }
    const Line& l = lines[line];
    std::vector<int> widths = PrefixWidths(m.dc, e.text.data() + l.start, l.length);
    return l.start + NearestIndex(widths, x - originX);
}

// Moves the caret a line up or down, keeping its x as far as the line allows.
size_t IndexOnLine(HWND hwnd, Edit& e, int delta) {
    Measure m(hwnd, e.font);
    std::vector<Line> lines = LinesOf(hwnd, e, m.dc);
    size_t line = LineOfIndex(lines, e.caret);
    const Line& from = lines[line];
    int x = WidthOf(m.dc, e.text.data() + from.start, e.caret - from.start);
    // Past the first or last line the target stays on that line. KeyDown passes a whole page as
    // delta for Page Up and Page Down.
    int target = std::clamp(int(line) + delta, 0, int(lines.size()) - 1);
    const Line& to = lines[size_t(target)];
    std::vector<int> widths = PrefixWidths(m.dc, e.text.data() + to.start, to.length);
    return to.start + NearestIndex(widths, x);
}

// The point through which the bar, the wheel-free scroll messages and EM_LINESCROLL change the
// first line. The caret stays where it is and may go out of view; EN_VSCROLL is sent only when the
// line really changed.
void ScrollTo(HWND hwnd, Edit& e, int firstLine) {
    Measure m(hwnd, e.font);
    int clamped = std::clamp(firstLine, 0, MaxFirstLine(hwnd, e, m.dc));
    if (clamped != e.firstLine) {
        e.firstLine = clamped;
        InvalidateRect(hwnd, nullptr, FALSE);
        Notify(hwnd, EN_VSCROLL);
    }
}

void ScrollBy(HWND hwnd, Edit& e, int request) {
    Measure m(hwnd, e.font);
    // One line less than the view, so a line of the old page remains as context.
    int page = std::max(1, VisibleLines(hwnd, m.dc) - 1);
    switch (request) {
    case SB_LINEUP: ScrollTo(hwnd, e, e.firstLine - 1); break;
    case SB_LINEDOWN: ScrollTo(hwnd, e, e.firstLine + 1); break;
    case SB_PAGEUP: ScrollTo(hwnd, e, e.firstLine - page); break;
    case SB_PAGEDOWN: ScrollTo(hwnd, e, e.firstLine + page); break;
    case SB_TOP: ScrollTo(hwnd, e, 0); break;
    case SB_BOTTOM: ScrollTo(hwnd, e, MaxFirstLine(hwnd, e, m.dc)); break;
    default: break;
    }
}

// The first line for a thumb whose top is at y.
int LineForThumb(HWND hwnd, Edit& e, int thumbTop) {
    // Reverses the thumb placement in ScrollBarOf.
    Measure m(hwnd, e.font);
    ScrollBarParts parts = ScrollBarOf(hwnd, e, m.dc);
    int range =
        int(parts.track.bottom - parts.track.top) - int(parts.thumb.bottom - parts.thumb.top);
    int maxFirst = MaxFirstLine(hwnd, e, m.dc);
    if (range <= 0)
        return 0;
    int offset = std::clamp(thumbTop - int(parts.track.top), 0, range);
    // Adding half the range rounds to the nearest line: with range 100 and maxFirst 10, offset 44
    // gives 4 and 45 gives 5.
    return (offset * maxFirst + range / 2) / range;
}

// A tap on the scroll bar; true when it was there.
bool ScrollBarDown(HWND hwnd, Edit& e, POINT pt) {
    if (!HasScrollBar(hwnd))
        return false;
    Measure m(hwnd, e.font);
    ScrollBarParts parts = ScrollBarOf(hwnd, e, m.dc);
    RECT whole{parts.up.left, parts.up.top, parts.down.right, parts.down.bottom};
    if (!PtInRect(&whole, pt))
        return false;
    // The tap still counts as used, or it would move the caret to the text beside the bar.
    if (!parts.canScroll)
        return true;
    if (PtInRect(&parts.up, pt)) {
        ScrollBy(hwnd, e, SB_LINEUP);
    } else if (PtInRect(&parts.down, pt)) {
        ScrollBy(hwnd, e, SB_LINEDOWN);
    } else if (PtInRect(&parts.thumb, pt)) {
        e.draggingThumb = true;
        // Keeps the thumb under the same point of the stylus: grabbed at y 46 with its top at 40,
        // it is held at 6, and a move to y 60 puts the top at 54.
        e.thumbGrab = int(pt.y - parts.thumb.top);
        SetCapture(hwnd);
    } else {
        ScrollBy(hwnd, e, pt.y < parts.thumb.top ? SB_PAGEUP : SB_PAGEDOWN);
    }
    return true;
}

// ---- drawing ---------------------------------------------------------------------

void DrawScrollBar(HDC dc, HWND hwnd, const Edit& e) {
    ScrollBarParts parts = ScrollBarOf(hwnd, e, dc);
    ScrollBarLook look;
    look.back = parts.up;
    look.track = parts.track;
    look.forward = parts.down;
    look.thumb = parts.thumb;
    // A disabled box shows grey arrows and no thumb, even when its text is longer than the view.
    look.canScroll = parts.canScroll && IsWindowEnabled(hwnd);
    DrawFlatScrollBar(dc, look);
}

void DrawRun(HDC dc, int x, int y, const RECT& clip, const char16_t* s, size_t n, bool selected,
             COLORREF ink) {
    if (n == 0)
        return;
    SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ink);
    if (selected) {
        // Opaque mode lets the text call fill the highlight behind the letters; transparent mode
        // is restored below for the runs that follow.
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    }
    ExtTextOutW(dc, x, y, ETO_CLIPPED, &clip, s, UINT(n), nullptr);
    SetBkMode(dc, TRANSPARENT);
}

void Paint(HWND hwnd, Edit& e) {
    bool readOnly = IsReadOnly(hwnd);
    bool enabled = IsWindowEnabled(hwnd) != FALSE;
    ControlPaint p;
    // A read-only or disabled box asks for its colours as a static control does.
    BeginControlPaint(p, hwnd, e.font, readOnly || !enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    if (!p.dc) {
        EndControlPaint(p);
        return;
    }
    FillRect(p.dc, &p.client, p.background);
    COLORREF ink = enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
    RECT area = TextArea(hwnd);
    int lineHeight = LineHeight(p.dc);
    std::vector<Line> lines = LinesOf(hwnd, e, p.dc);
    bool multi = IsMultiLine(hwnd);
    // Without the focus the selection stays in the record but is hidden, unless ES_NOHIDESEL is
    // set.
    bool showSelection = e.focused || (StyleOf(hwnd) & ES_NOHIDESEL);
    size_t selStart = SelStart(e), selEnd = SelEnd(e);
    // One line is centred in the height: an area from 0 to 20 with a line height of 13 starts at
    // 3.
    int top = multi ? int(area.top) : int(area.top + area.bottom - lineHeight) / 2;
    size_t first = multi ? size_t(std::max(0, e.firstLine)) : 0;
    int originX = int(area.left) - (multi ? 0 : e.scrollX);
    for (size_t i = first; i < lines.size(); ++i) {
        int y = top + int(i - first) * lineHeight;
        if (y >= area.bottom)
            break;
        const Line& l = lines[i];
        const char16_t* s = e.text.data() + l.start;
        // Up to three runs: before, inside and after the selection.
        size_t cuts[4] = {0, 0, 0, l.length};
        // Cuts are relative to the line. For a line at 10 of length 8 and a selection from 12 to
        // 30 they become 0, 2, 8, 8: two plain units, six selected and none after. Without a
        // selection the whole line is the third run.
        if (showSelection && selEnd > selStart) {
            cuts[1] = std::clamp(selStart, l.start, l.start + l.length) - l.start;
            cuts[2] = std::clamp(selEnd, l.start, l.start + l.length) - l.start;
        }
        for (int run = 0; run < 3; ++run) {
            size_t from = cuts[run], to = cuts[run + 1];
            if (to > from)
                DrawRun(p.dc, originX + WidthOf(p.dc, s, from), y, area, s + from, to - from,
                        run == 1, ink);
        }
    }
    if (e.focused) {
        size_t line = LineOfIndex(lines, e.caret);
        // A caret above the view is not drawn, and line - first would wrap around, both being
        // unsigned.
        if (line >= first) {
            const Line& l = lines[line];
            int x = originX + WidthOf(p.dc, e.text.data() + l.start, e.caret - l.start);
            int y = top + int(line - first) * lineHeight;
            // Right of the boundary, after the letter before it, as the
            // device draws it; at the start of a line left of it, in the
            // margin, clear of the first letter.
            int width = std::max(1, Px(1));
            int left = e.caret == l.start ? x - width : x;
            RECT caret{left, y, left + width, y + lineHeight};
            // A caret below the view ends up as an empty rectangle here.
            IntersectRect(&caret, &caret, &p.client);
            HBRUSH brush = CreateSolidBrush(ink);
            FillRect(p.dc, &caret, brush);
            DeleteObject(brush);
        }
    }
    if (HasScrollBar(hwnd))
        DrawScrollBar(p.dc, hwnd, e);
    EndControlPaint(p);
}

// ---- messages --------------------------------------------------------------------

bool TypeChar(HWND hwnd, Edit& e, WCHAR ch) {
    DWORD style = StyleOf(hwnd);
    // Read-only swallows the key without a notice.
    if (style & ES_READONLY)
        return true;
    if (ch == 0x08) { // Backspace
        if (SelEnd(e) == SelStart(e))
            e.anchor = StepLeft(e.text, e.caret);
        return ReplaceSelection(hwnd, e, u"", true);
    }
    if (ch == 0x0D) {
        if ((style & (ES_MULTILINE | ES_WANTRETURN)) == (ES_MULTILINE | ES_WANTRETURN))
            return ReplaceSelection(hwnd, e, u"\r\n", true);
        // Enter in any other box is dropped here.
        return true;
    }
    if (ch < 0x20)
        return true;
    // The digit and case filters apply to typed characters, not to text set by WM_SETTEXT or
    // EM_REPLACESEL, and the case change covers A to Z alone.
    if ((style & ES_NUMBER) && (ch < u'0' || ch > u'9'))
        return true;
    if (style & ES_UPPERCASE && ch >= u'a' && ch <= u'z')
        ch = WCHAR(ch - u'a' + u'A');
    if (style & ES_LOWERCASE && ch >= u'A' && ch <= u'Z')
        ch = WCHAR(ch - u'A' + u'a');
    // Tested before ReplaceSelection, which would delete the selection even when no room is left
    // for the letter.
    if (e.text.size() - (SelEnd(e) - SelStart(e)) + 1 > e.limit) {
        Notify(hwnd, EN_MAXTEXT);
        return IsWindow(hwnd) != FALSE;
    }
    return ReplaceSelection(hwnd, e, std::u16string(1, ch), true);
}

// Works out a target position and leaves the move to SetSelection; Delete is the exception and
// edits the text. Backspace comes as a character and is handled in TypeChar.
void KeyDown(HWND hwnd, Edit& e, UINT vk) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool hasSelection = SelEnd(e) != SelStart(e);
    size_t to = e.caret;
    switch (vk) {
    // Without Shift an arrow key first collapses a selection to its end on that side instead of
    // moving one step.
    case VK_LEFT: to = hasSelection && !shift ? SelStart(e) : StepLeft(e.text, e.caret); break;
    case VK_RIGHT: to = hasSelection && !shift ? SelEnd(e) : StepRight(e.text, e.caret); break;
    case VK_HOME:
    case VK_END: {
        Measure m(hwnd, e.font);
        std::vector<Line> lines = LinesOf(hwnd, e, m.dc);
        const Line& l = lines[LineOfIndex(lines, e.caret)];
        to = vk == VK_HOME ? l.start : l.start + l.length;
        break;
    }
    case VK_UP:
    case VK_DOWN:
        if (!IsMultiLine(hwnd))
            return;
        to = IndexOnLine(hwnd, e, vk == VK_UP ? -1 : 1);
        break;
    case VK_PRIOR:
    case VK_NEXT: {
        if (!IsMultiLine(hwnd))
            return;
        Measure m(hwnd, e.font);
        int page = std::max(1, VisibleLines(hwnd, m.dc) - 1);
        to = IndexOnLine(hwnd, e, vk == VK_PRIOR ? -page : page);
        break;
    }
    case VK_DELETE:
        if (IsReadOnly(hwnd))
            return;
        if (!hasSelection)
            e.caret = StepRight(e.text, e.caret);
        ReplaceSelection(hwnd, e, u"", true);
        return;
    default: return;
    }
    // With Shift the anchor stays, so the selection grows or shrinks at the caret; without it both
    // ends meet at the target.
    SetSelection(hwnd, e, shift ? e.anchor : to, to);
}

// EM_SETSEL: start -1 drops the selection; an end of -1 (or beyond) is the end.
void SetSelFromMessage(HWND hwnd, Edit& e, WPARAM wParam, LPARAM lParam) {
    auto start = intptr_t(wParam), end = intptr_t(lParam);
    // Looks at the low 32 bits, so a caller's 32-bit -1 that was not sign-extended is recognised
    // too.
    if (int32_t(start) == -1) {
        SetSelection(hwnd, e, e.caret, e.caret);
        return;
    }
    size_t length = e.text.size();
    size_t s = start < 0 ? length : std::min(size_t(start), length);
    size_t t = int32_t(end) < 0 ? length : std::min(size_t(end), length);
    // The end is where the caret goes. For a text of length 5, (0, -1) selects all with the caret
    // at 5, and (3, 1) selects 1 to 3 with the caret at 1.
    SetSelection(hwnd, e, s, t);
}

// Adds the state as ready JSON values and returns 1 to say that it did, or 0 when there is nothing
// to add to.
LRESULT Dump(HWND hwnd, const Edit& e, kv::DumpFields* fields) {
    (void)hwnd;
    if (!fields)
        return 0;
    fields->add("text", kv::JsonString(e.text));
    fields->add("selection",
                "[" + std::to_string(SelStart(e)) + "," + std::to_string(SelEnd(e)) + "]");
    fields->add("caret", std::to_string(e.caret));
    fields->add("focused", e.focused ? "true" : "false");
    if (IsMultiLine(hwnd))
        fields->add("firstLine", std::to_string(e.firstLine));
    return 1;
}

} // namespace

namespace {

LRESULT EditMessage(Edit& record, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = record.hwnd;
    Edit* e = &record;
    switch (msg) {
    case WM_CREATE:
        // A window name may also be a resource number, given as an integer in the pointer or after
        // a 0xFFFF unit; neither is text to show.
        if (auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) && cs->lpszName[0] != 0xFFFF)
            e->text = cs->lpszName;
        return 0;
    // The record is not freed here: DispatchToRecord marks it destroyed once this returns, and the
    // last ControlCall deletes it.
    case WM_NCDESTROY: return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_SETFONT:
        e->font = reinterpret_cast<HFONT>(wParam);
        e->wrappedWidth = -1; // a handle may come back for another font
        KeepCaretVisible(hwnd, *e);
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return LRESULT(reinterpret_cast<uintptr_t>(e->font));
    // Replaces the text whatever the limit, and puts caret, scrolling and the modified flag back
    // to their starting state before the parent is told.
    case WM_SETTEXT: {
        auto* text = reinterpret_cast<LPCWSTR>(lParam);
        e->text = text ? text : u"";
        e->anchor = e->caret = 0;
        e->scrollX = 0;
        e->firstLine = 0;
        e->modified = false;
        MirrorText(hwnd, *e);
        InvalidateRect(hwnd, nullptr, FALSE);
        Notify(hwnd, EN_UPDATE);
        if (IsWindow(hwnd))
            Notify(hwnd, EN_CHANGE);
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* out = reinterpret_cast<LPWSTR>(lParam);
        // A size of 0 has to leave here, since the subtraction below would wrap around.
        if (!out || wParam == 0)
            return 0;
        // wParam counts the terminator: a size of 5 copies at most 4 units.
        size_t n = std::min(e->text.size(), size_t(wParam) - 1);
        std::copy_n(e->text.data(), n, out);
        out[n] = 0;
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH: return LRESULT(e->text.size());
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_SIZE:
        // A new size changes the wrapping and the number of visible lines, so the scroll position
        // is settled again.
        KeepCaretVisible(hwnd, *e);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        auto* m = reinterpret_cast<const MSG*>(lParam);
        // Claims Enter from the dialog when the box makes a line break of it; otherwise the dialog
        // keeps the key for its default button.
        if (m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN &&
            (StyleOf(hwnd) & (ES_MULTILINE | ES_WANTRETURN)) == (ES_MULTILINE | ES_WANTRETURN))
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    // Paint fills the client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, *e); return 0;
    case WM_SETFOCUS:
        e->focused = true;
        // The caret and the highlight depend on the focus, so both focus messages repaint.
        InvalidateRect(hwnd, nullptr, FALSE);
        Notify(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        e->focused = false;
        InvalidateRect(hwnd, nullptr, FALSE);
        Notify(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (!e->focused) {
            SetFocus(hwnd);
            // SetFocus sends WM_SETFOCUS and with it EN_SETFOCUS at once, and the parent may
            // destroy the box there.
            if (!IsWindow(hwnd))
                return 0;
        }
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (ScrollBarDown(hwnd, *e, pt))
            return 0;
        size_t at = IndexAtPoint(hwnd, *e, int(pt.x), int(pt.y));
        bool shift = (wParam & 0x0004) != 0 || GetKeyState(VK_SHIFT) < 0; // MK_SHIFT
        SetSelection(hwnd, *e, shift ? e->anchor : at, at);
        e->selecting = true;
        // Keeps the moves and the release coming when the stylus leaves the box.
        SetCapture(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE: {
        int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        if (e->draggingThumb) {
            int line = LineForThumb(hwnd, *e, y - e->thumbGrab);
            ScrollTo(hwnd, *e, line);
        } else if (e->selecting) {
            size_t at = IndexAtPoint(hwnd, *e, x, y);
            // Small moves within one letter cause no repaint.
            if (at != e->caret)
                SetSelection(hwnd, *e, e->anchor, at);
        }
        return 0;
    }
    case WM_LBUTTONUP:
        if (e->selecting || e->draggingThumb) {
            e->selecting = e->draggingThumb = false;
            ReleaseCapture();
        }
        return 0;
    // Losing the capture ends a drag, so later moves without a press select and scroll nothing.
    case WM_CAPTURECHANGED: e->selecting = e->draggingThumb = false; return 0;
    case WM_CHAR: TypeChar(hwnd, *e, WCHAR(wParam)); return 0;
    case WM_KEYDOWN: KeyDown(hwnd, *e, UINT(wParam)); return 0;
    case WM_VSCROLL:
        if (IsMultiLine(hwnd)) {
            if (LOWORD(wParam) == SB_THUMBPOSITION || LOWORD(wParam) == SB_THUMBTRACK)
                ScrollTo(hwnd, *e, int(HIWORD(wParam)));
            else
                ScrollBy(hwnd, *e, int(LOWORD(wParam)));
        }
        return 0;
    case EM_GETSEL: {
        if (auto* start = reinterpret_cast<DWORD*>(wParam))
            *start = DWORD(SelStart(*e));
        if (auto* end = reinterpret_cast<DWORD*>(lParam))
            *end = DWORD(SelEnd(*e));
        // Each half of the result holds 16 bits; a caller with longer text has to use the two
        // pointers.
        if (SelEnd(*e) > 0xFFFF)
            return -1;
        return LRESULT(DWORD(MAKELONG(SelStart(*e), SelEnd(*e))));
    }
    case EM_SETSEL: SetSelFromMessage(hwnd, *e, wParam, lParam); return 0;
    case EM_REPLACESEL: {
        auto* text = reinterpret_cast<LPCWSTR>(lParam);
        ReplaceSelection(hwnd, *e, text ? text : u"", true);
        return 0;
    }
    // Text already longer than the new limit is kept; the limit is applied to later insertions.
    case EM_LIMITTEXT: e->limit = wParam ? size_t(wParam) : kLargestLimit; return 0;
    case EM_GETLIMITTEXT: return LRESULT(e->limit);
    case EM_GETMODIFY: return e->modified ? TRUE : FALSE;
    case EM_SETMODIFY: e->modified = wParam != 0; return 0;
    // Kept in the window's style, where IsReadOnly and TypeChar look at every use.
    case EM_SETREADONLY: {
        DWORD style = StyleOf(hwnd);
        SetWindowLongPtrW(hwnd, GWL_STYLE,
                          LONG_PTR(wParam ? style | ES_READONLY : style & ~DWORD(ES_READONLY)));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case EM_GETLINECOUNT: {
        Measure m(hwnd, e->font);
        // Counts lines as wrapped, so the number changes with the width and the font.
        return LRESULT(LinesOf(hwnd, *e, m.dc).size());
    }
    case EM_GETFIRSTVISIBLELINE: return IsMultiLine(hwnd) ? e->firstLine : 0;
    case EM_LINESCROLL:
        if (IsMultiLine(hwnd))
            ScrollTo(hwnd, *e, e->firstLine + int(lParam));
        return TRUE;
    case EM_SCROLL: {
        int before = e->firstLine;
        ScrollBy(hwnd, *e, int(wParam));
        // The low word is the number of lines really scrolled, negative when going up and 0 at
        // either end.
        return LRESULT(MAKELONG(e->firstLine - before, 1));
    }
    case EM_SCROLLCARET:
        KeepCaretVisible(hwnd, *e);
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    case WM_KV_DUMP: return Dump(hwnd, *e, reinterpret_cast<kv::DumpFields*>(lParam));
    default: return NotHandled(hwnd, msg, wParam, lParam);
    }
}

} // namespace

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The window class must reserve extra bytes for a pointer, where DispatchToRecord keeps the
    // record it makes on the first message.
    return DispatchToRecord<Edit>(hwnd, msg, wParam, lParam, EditMessage);
}

} // namespace kv::controls
