// Icon numbers as shortcuts and the icon chooser hold them: 0 names a file's
// first icon, k of 1 or more the icon whose resource id is k, and -n the icon
// at position n. ExtractIconExW is asked for the negated number.
#pragma once

#include <climits>

// The index ExtractIconExW takes for icon number `number`. False for the one
// number whose negation an int cannot hold (INT_MIN: position 2^31, which
// names no icon in any file); asked nothing, it gives no icon, as the call
// gives none for an index that names nothing.
inline bool IconExtractIndex(int number, int* index) {
    long long negated = -static_cast<long long>(number);
    if (negated > INT_MAX)
        return false;
    *index = static_cast<int>(negated);
    return true;
}
