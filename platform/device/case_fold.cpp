// Case-insensitive comparison of device names: simple one-to-one folding of
// Latin, Greek, Cyrillic and full-width Latin letters, as the device's file
// system and registry compare names.
#include "platform/device/device_state.h"

namespace kv::device {

namespace {
struct FoldRange {
    WCHAR first, last; // upper-case letters
    int delta;         // added to get the lower-case letter
    int step;          // 1: every unit in range; 2: every other unit (pairs)
};
const FoldRange kFoldRanges[] = {
    {u'A', u'Z', 32, 1},     {0x00C0, 0x00D6, 32, 1},   {0x00D8, 0x00DE, 32, 1},
    {0x0100, 0x012E, 1, 2},  {0x0132, 0x0136, 1, 2},    {0x0139, 0x0147, 1, 2},
    {0x014A, 0x0176, 1, 2},  {0x0178, 0x0178, -121, 1}, {0x0179, 0x017D, 1, 2},
    {0x0391, 0x03A1, 32, 1}, {0x03A3, 0x03AB, 32, 1},   {0x0400, 0x040F, 80, 1},
    {0x0410, 0x042F, 32, 1}, {0x0460, 0x0480, 1, 2},    {0x048A, 0x04BE, 1, 2},
    {0x04D0, 0x04FE, 1, 2},  {0xFF21, 0xFF3A, 32, 1},
};
} // namespace

WCHAR FoldCase(WCHAR c) {
    if (c < u'A')
        return c;
    if (c <= u'Z')
        return static_cast<WCHAR>(c + 32);
    if (c < 0x00C0)
        return c;
    for (const FoldRange& r : kFoldRanges) {
        if (c >= r.first && c <= r.last && (c - r.first) % r.step == 0)
            return static_cast<WCHAR>(c + r.delta);
    }
    return c;
}

bool EqualNoCase(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    }
    return true;
}

} // namespace kv::device
