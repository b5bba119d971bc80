#include "platform/shell/soft_keyboard.h"

namespace kv::shell {

namespace {

constexpr SoftKey Char(WCHAR normal, WCHAR shifted) {
    return SoftKey{SoftKeyKind::Character, normal, shifted, 0, 2, nullptr};
}
constexpr SoftKey Key(UINT vk, int units, const WCHAR* label) {
    return SoftKey{SoftKeyKind::VirtualKey, 0, 0, vk, units, label};
}
constexpr SoftKey Space(int units) {
    return SoftKey{SoftKeyKind::Character, u' ', u' ', 0, units, u""};
}
constexpr SoftKey Shift(int units) {
    return SoftKey{SoftKeyKind::Shift, 0, 0, 0, units, u"Shift"};
}

const SoftKey kRow0[] = {
    Char(u'1', u'!'), Char(u'2', u'@'), Char(u'3', u'#'),        Char(u'4', u'$'), Char(u'5', u'%'),
    Char(u'6', u'^'), Char(u'7', u'&'), Char(u'8', u'*'),        Char(u'9', u'('), Char(u'0', u')'),
    Char(u'-', u'_'), Char(u'=', u'+'), Key(VK_BACK, 4, u"Back")};
const SoftKey kRow1[] = {
    Key(VK_TAB, 4, u"Tab"), Char(u'q', u'Q'), Char(u'w', u'W'), Char(u'e', u'E'), Char(u'r', u'R'),
    Char(u't', u'T'),       Char(u'y', u'Y'), Char(u'u', u'U'), Char(u'i', u'I'), Char(u'o', u'O'),
    Char(u'p', u'P'),       Char(u'[', u'{'), Char(u']', u'}')};
const SoftKey kRow2[] = {Char(u'a', u'A'), Char(u's', u'S'),  Char(u'd', u'D'),
                         Char(u'f', u'F'), Char(u'g', u'G'),  Char(u'h', u'H'),
                         Char(u'j', u'J'), Char(u'k', u'K'),  Char(u'l', u'L'),
                         Char(u';', u':'), Char(u'\'', u'"'), Key(VK_RETURN, 6, u"Enter")};
const SoftKey kRow3[] = {Shift(4),         Char(u'z', u'Z'), Char(u'x', u'X'), Char(u'c', u'C'),
                         Char(u'v', u'V'), Char(u'b', u'B'), Char(u'n', u'N'), Char(u'm', u'M'),
                         Char(u',', u'<'), Char(u'.', u'>'), Char(u'/', u'?'), Char(u'\\', u'|'),
                         Char(u'`', u'~')};
const SoftKey kRow4[] = {Space(22), Key(VK_LEFT, 3, u"\u2190"), Key(VK_RIGHT, 3, u"\u2192")};

struct Row {
    const SoftKey* keys;
    int count;
};
const Row kRows[kSoftKeyboardRows] = {
    {kRow0, int(sizeof kRow0 / sizeof kRow0[0])}, {kRow1, int(sizeof kRow1 / sizeof kRow1[0])},
    {kRow2, int(sizeof kRow2 / sizeof kRow2[0])}, {kRow3, int(sizeof kRow3 / sizeof kRow3[0])},
    {kRow4, int(sizeof kRow4 / sizeof kRow4[0])},
};

} // namespace

const SoftKey* SoftKeyRow(int row, int* count) {
    if (row < 0 || row >= kSoftKeyboardRows) {
        *count = 0;
        return nullptr;
    }
    *count = kRows[row].count;
    return kRows[row].keys;
}

RECT SoftKeyRect(int row, int index, int width, int height) {
    int count = 0;
    const SoftKey* keys = SoftKeyRow(row, &count);
    if (!keys || index < 0 || index >= count)
        return RECT{0, 0, 0, 0};
    int before = 0;
    for (int i = 0; i < index; ++i)
        before += keys[i].units;
    int left = before * width / kSoftKeyboardRowUnits;
    int right = (before + keys[index].units) * width / kSoftKeyboardRowUnits;
    int top = row * height / kSoftKeyboardRows;
    int bottom = (row + 1) * height / kSoftKeyboardRows;
    return RECT{left, top, right, bottom};
}

bool SoftKeyAt(int x, int y, int width, int height, int* row, int* index) {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return false;
    int r = y * kSoftKeyboardRows / height;
    int count = 0;
    SoftKeyRow(r, &count);
    for (int i = 0; i < count; ++i) {
        RECT k = SoftKeyRect(r, i, width, height);
        if (x >= k.left && x < k.right) {
            *row = r;
            *index = i;
            return true;
        }
    }
    return false;
}

WCHAR SoftKeyCharacter(const SoftKey& key, bool shift) {
    return shift ? key.shifted : key.normal;
}

} // namespace kv::shell
