/*
 * Holds the soft keyboard's key tables and works out from them where a key lies in a panel, which
 * key is under a point and which character a key types. The tables are constant, and nothing here
 * remembers shift, CAP or the current layout: callers pass them in. Positions are measured on the
 * letters layout alone, so a row and index from SoftKeyAt can be looked up with SoftKeyRow in any
 * layout. This works because matching rows have equal key counts and widths.
 */
#include "platform/shell/soft_keyboard.h"

namespace kv::shell {

namespace {

// The false letter flag keeps CAP from changing the key, so only shift gives the second character.
constexpr SoftKey Char(WCHAR normal, WCHAR shifted) {
    return SoftKey{SoftKeyKind::Character, normal, shifted, 0, 2, nullptr, false, {}};
}
// With both characters equal, shift makes no difference to what is typed.
constexpr SoftKey Symbol(WCHAR c) {
    return Char(c, c);
}
// The true letter flag lets CAP select the capital just as shift does.
constexpr SoftKey Letter(WCHAR lower, WCHAR upper) {
    return SoftKey{SoftKeyKind::Character, lower, upper, 0, 2, nullptr, true, {}};
}
// A Latin-1 (or Latin Extended-A) letter and its capital.
constexpr SoftKey Accented(WCHAR lower) {
    // Small Latin-1 letters from 0xE0 to 0xFE lie 0x20 above their capitals: é is 0xE9 and É is
    // 0xC9. The cases tested first break that pattern; for ÿ, 0xFF - 0x20 would give 0xDF, which
    // is ß. Any further letter outside the pattern needs its own case.
    WCHAR upper = lower == 0x00FF   ? WCHAR(0x0178) // ÿ Ÿ
                  : lower == 0x0153 ? WCHAR(0x0152) // œ Œ
                  : lower == 0x00DF ? lower         // ß has none
                                    : WCHAR(lower - 0x20);
    return Letter(lower, upper);
}
// Both characters stay 0, so the key needs a label: a null one would stand for the character
// itself.
constexpr SoftKey Key(UINT vk, int units, const WCHAR* label) {
    return SoftKey{SoftKeyKind::VirtualKey, 0, 0, vk, units, label, false, {}};
}
// The label is empty rather than null, because null means that the character is the label.
constexpr SoftKey Space(int units) {
    return SoftKey{SoftKeyKind::Character, u' ', u' ', 0, units, u"", false, {}};
}
// For the kinds that need no character, key code or layout; the kind alone says what a tap does.
constexpr SoftKey Mode(SoftKeyKind kind, int units, const WCHAR* label) {
    return SoftKey{kind, 0, 0, 0, units, label, false, {}};
}
// Only here does the layout field count; the {} in the other helpers is Letters, the enumerator
// with value 0.
constexpr SoftKey Switch(SoftLayout layout, int units, const WCHAR* label) {
    return SoftKey{SoftKeyKind::Layout, 0, 0, 0, units, label, false, layout};
}

// A character key is 2 units wide, and these wider keys fill each row up to 30: the number row is
// 3 + 12 * 2 + 3.
constexpr SoftKey kNumbers = Switch(SoftLayout::Symbols, 3, u"123");
constexpr SoftKey kBackspace = Key(VK_BACK, 3, u"\u2190");
constexpr SoftKey kTab = Key(VK_TAB, 6, u"Tab");
constexpr SoftKey kCaps = Mode(SoftKeyKind::CapsLock, 8, u"CAP");
constexpr SoftKey kShift = Mode(SoftKeyKind::Shift, 6, u"Shift");
constexpr SoftKey kEnter = Key(VK_RETURN, 4, u"\u21B5");

// The number row and the bottom row are the same in every layout; the
// backquote and the backslash sit beside the space bar, as on the device.
const SoftKey kNumberRow[] = {
    kNumbers,         Char(u'1', u'!'), Char(u'2', u'@'), Char(u'3', u'#'), Char(u'4', u'$'),
    Char(u'5', u'%'), Char(u'6', u'^'), Char(u'7', u'&'), Char(u'8', u'*'), Char(u'9', u'('),
    Char(u'0', u')'), Char(u'-', u'_'), Char(u'=', u'+'), kBackspace};
// The widths add up to 4 + 4 + 2 + 2 + 10 + 4 * 2 = 30.
const SoftKey kBottomRow[] = {Mode(SoftKeyKind::Control, 4, u"Ctl"),
                              Switch(SoftLayout::International, 4, u"\u00E1\u00FC"),
                              Char(u'`', u'~'),
                              Char(u'\\', u'|'),
                              Space(10),
                              Key(VK_LEFT, 2, u"\u25C4"),
                              Key(VK_RIGHT, 2, u"\u25BA"),
                              Key(VK_UP, 2, u"\u25B2"),
                              Key(VK_DOWN, 2, u"\u25BC")};

// Tab's 6 units and 12 keys of 2 make 30.
const SoftKey kLetters1[] = {kTab,
                             Letter(u'q', u'Q'),
                             Letter(u'w', u'W'),
                             Letter(u'e', u'E'),
                             Letter(u'r', u'R'),
                             Letter(u't', u'T'),
                             Letter(u'y', u'Y'),
                             Letter(u'u', u'U'),
                             Letter(u'i', u'I'),
                             Letter(u'o', u'O'),
                             Letter(u'p', u'P'),
                             Char(u'[', u'{'),
                             Char(u']', u'}')};
// CAP's 8 units and 11 keys of 2 make 30.
const SoftKey kLetters2[] = {kCaps,
                             Letter(u'a', u'A'),
                             Letter(u's', u'S'),
                             Letter(u'd', u'D'),
                             Letter(u'f', u'F'),
                             Letter(u'g', u'G'),
                             Letter(u'h', u'H'),
                             Letter(u'j', u'J'),
                             Letter(u'k', u'K'),
                             Letter(u'l', u'L'),
                             Char(u';', u':'),
                             Char(u'\'', u'"')};
// Shift's 6 units, 10 keys of 2 and Enter's 4 make 30.
const SoftKey kLetters3[] = {kShift,
                             Letter(u'z', u'Z'),
                             Letter(u'x', u'X'),
                             Letter(u'c', u'C'),
                             Letter(u'v', u'V'),
                             Letter(u'b', u'B'),
                             Letter(u'n', u'N'),
                             Letter(u'm', u'M'),
                             Char(u',', u'<'),
                             Char(u'.', u'>'),
                             Char(u'/', u'?'),
                             kEnter};

// The symbols rows match the letters rows in key count and in the width at each place. SoftKeyRect
// reads widths from the letters rows, so a key resized, added or removed here alone would no
// longer match its rectangle.
const SoftKey kSymbols1[] = {kTab,         Symbol(u'!'), Symbol(u'@'), Symbol(u'#'), Symbol(u'$'),
                             Symbol(u'%'), Symbol(u'^'), Symbol(u'&'), Symbol(u'*'), Symbol(u'('),
                             Symbol(u')'), Symbol(u'_'), Symbol(u'+')};
const SoftKey kSymbols2[] = {kCaps,
                             Symbol(u'{'),
                             Symbol(u'}'),
                             Symbol(u':'),
                             Symbol(u'"'),
                             Symbol(u'<'),
                             Symbol(u'>'),
                             Symbol(u'?'),
                             Symbol(u'\u20AC'),
                             Symbol(u'\u00A3'),
                             Symbol(u'\u00A5'),
                             Symbol(u'\u00A7')};
const SoftKey kSymbols3[] = {kShift,
                             Symbol(u'\u00B0'),
                             Symbol(u'\u00B1'),
                             Symbol(u'\u00D7'),
                             Symbol(u'\u00F7'),
                             Symbol(u'\u00A2'),
                             Symbol(u'\u00B5'),
                             Symbol(u'\u00AC'),
                             Symbol(u'\u00A9'),
                             Symbol(u'\u00AE'),
                             Symbol(u'\u00B6'),
                             kEnter};

// These rows keep the letters rows' counts and widths too; shift or CAP turns the accented letters
// into capitals.
const SoftKey kInternational1[] = {kTab,
                                   Accented(u'\u00E0'),
                                   Accented(u'\u00E1'),
                                   Accented(u'\u00E2'),
                                   Accented(u'\u00E4'),
                                   Accented(u'\u00E3'),
                                   Accented(u'\u00E5'),
                                   Accented(u'\u00E6'),
                                   Accented(u'\u00E7'),
                                   Accented(u'\u00E8'),
                                   Accented(u'\u00E9'),
                                   Accented(u'\u00EA'),
                                   Accented(u'\u00EB')};
const SoftKey kInternational2[] = {kCaps,
                                   Accented(u'\u00EC'),
                                   Accented(u'\u00ED'),
                                   Accented(u'\u00EE'),
                                   Accented(u'\u00EF'),
                                   Accented(u'\u00F1'),
                                   Accented(u'\u00F2'),
                                   Accented(u'\u00F3'),
                                   Accented(u'\u00F4'),
                                   Accented(u'\u00F6'),
                                   Accented(u'\u00F5'),
                                   Accented(u'\u00F8')};
// ß has the same character in both places, so it stays ß under shift and CAP, as the guillemets
// do.
const SoftKey kInternational3[] = {kShift,
                                   Accented(u'\u00F9'),
                                   Accented(u'\u00FA'),
                                   Accented(u'\u00FB'),
                                   Accented(u'\u00FC'),
                                   Accented(u'\u00FD'),
                                   Accented(u'\u00FF'),
                                   Accented(u'\u00DF'),
                                   Accented(u'\u0153'),
                                   Symbol(u'\u00AB'),
                                   Symbol(u'\u00BB'),
                                   kEnter};

// Rows differ in length, from 9 keys at the bottom to 14 in the number row, so the count goes with
// the pointer.
struct Row {
    const SoftKey* keys;
    int count;
};
// N is deduced from the array, so the count follows when a table is edited.
template <size_t N> constexpr Row RowOf(const SoftKey (&keys)[N]) {
    return Row{keys, int(N)};
}
// Indexed by the value of SoftLayout, then by row from the top, so the order must match the
// enum's.
const Row kLayouts[3][kSoftKeyboardRows] = {
    {RowOf(kNumberRow), RowOf(kLetters1), RowOf(kLetters2), RowOf(kLetters3), RowOf(kBottomRow)},
    {RowOf(kNumberRow), RowOf(kSymbols1), RowOf(kSymbols2), RowOf(kSymbols3), RowOf(kBottomRow)},
    {RowOf(kNumberRow), RowOf(kInternational1), RowOf(kInternational2), RowOf(kInternational3),
     RowOf(kBottomRow)},
};

} // namespace

// The returned pointer refers to the constant tables and is not to be freed. A row out of range
// gives null and a count of 0, but layout is used unchecked and must be one of the enumerators.
const SoftKey* SoftKeyRow(int row, int* count, SoftLayout layout) {
    if (row < 0 || row >= kSoftKeyboardRows) {
        *count = 0;
        return nullptr;
    }
    const Row& r = kLayouts[int(layout)][row];
    *count = r.count;
    return r.keys;
}

// A row or index out of range gives an empty rectangle.
RECT SoftKeyRect(int row, int index, int width, int height) {
    int count = 0;
    const SoftKey* keys = SoftKeyRow(row, &count);
    if (!keys || index < 0 || index >= count)
        return RECT{0, 0, 0, 0};
    int before = 0;
    for (int i = 0; i < index; ++i)
        before += keys[i].units;
    // Multiplying before dividing makes a key's right edge the same number as the next key's left
    // edge, so rounding leaves no gaps. In a panel 100 wide, key 1 of the number row runs from 3 *
    // 100 / 30 = 10 to 5 * 100 / 30 = 16, and key 2 starts at 16.
    int left = before * width / kSoftKeyboardRowUnits;
    int right = (before + keys[index].units) * width / kSoftKeyboardRowUnits;
    int top = row * height / kSoftKeyboardRows;
    int bottom = (row + 1) * height / kSoftKeyboardRows;
    return RECT{left, top, right, bottom};
}

bool SoftKeyAt(int x, int y, int width, int height, int* row, int* index) {
    // This also turns away an empty panel, so height is above 0 when it divides below.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return false;
    // As y is less than height, r stays within 0 to 4; with a height of 80, y = 79 gives 395 / 80
    // = 4.
    int r = y * kSoftKeyboardRows / height;
    int count = 0;
    SoftKeyRow(r, &count);
    for (int i = 0; i < count; ++i) {
        RECT k = SoftKeyRect(r, i, width, height);
        // The right edge is excluded, so a point on a shared edge belongs to the key on its right
        // alone.
        if (x >= k.left && x < k.right) {
            *row = r;
            *index = i;
            return true;
        }
    }
    return false;
}

// For a letter, shift and CAP cancel each other: either one alone types Q, both together type q.
// For other keys CAP is ignored, so the 1 key types ! only with shift.
WCHAR SoftKeyCharacter(const SoftKey& key, bool shift, bool caps) {
    bool upper = key.letter ? shift != caps : shift;
    return upper ? key.shifted : key.normal;
}

} // namespace kv::shell
