// The run-time's texts of errno values, in UTF-16.
#include <cstring>

#include "win32/crt.h"
#include "win32/internal/file_errors.h"

namespace kv::device {

const char* FileErrorText(int error) {
    static char bytes[256];
    if (error == kNotRegularFile)
        return "not a regular file";
    if (error == kLeadsOutside)
        return "a link leads outside the device";
    return strerror_r(error, bytes, sizeof bytes);
}

} // namespace kv::device

LPCWSTR _wcserror(int error) {
    static WCHAR text[256];
    const char* message = kv::device::FileErrorText(error);
    size_t n = 0;
    // The host's texts are ASCII in the C locale the program runs in.
    for (; message[n] != 0 && n + 1 < sizeof text / sizeof text[0]; ++n)
        text[n] = static_cast<unsigned char>(message[n]) < 0x80 ? WCHAR(message[n]) : u'?';
    text[n] = 0;
    return text;
}
