// ASCII <-> UTF-16 for comparing the run-time with the C library.
#pragma once

#include <string>

inline std::u16string Wide(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

inline std::string Narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s)
        out += static_cast<char>(c);
    return out;
}
