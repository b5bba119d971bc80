// The run-time's texts of errno values, in UTF-16.
#include <cstring>

#include "win32/crt.h"

LPCWSTR _wcserror(int error) {
    static WCHAR text[256];
    char bytes[256];
    const char* message = strerror_r(error, bytes, sizeof bytes);
    size_t n = 0;
    // The host's texts are ASCII in the C locale the program runs in.
    for (; message[n] != 0 && n + 1 < sizeof text / sizeof text[0]; ++n)
        text[n] = static_cast<unsigned char>(message[n]) < 0x80 ? WCHAR(message[n]) : u'?';
    text[n] = 0;
    return text;
}
