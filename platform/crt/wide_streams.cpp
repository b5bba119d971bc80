// Line-wise UTF-16LE file I/O of the run-time.
#include <unistd.h>

#include <bit>

#include "win32/crt.h"

// Reads and writes UTF-16LE text on stdio streams and forces written data out to the disk. Reading
// joins two bytes into a unit, low byte first, and keeps the newline; writing sends the units
// without the terminator.
LPWSTR fgetws16(LPWSTR out, int count, FILE* f) {
    if (count <= 0)
        return nullptr;
    if (count == 1) {
        out[0] = 0; // room for the terminator only, as fgets
        return out;
    }
    int n = 0;
    // getc_unlocked needs the stream lock held; taking it once spares a lock per byte.
    flockfile(f);
    while (n < count - 1) {
        int low = getc_unlocked(f);
        if (low == EOF)
            break;
        int high = getc_unlocked(f);
        if (high == EOF)
            break; // an odd last byte is no unit
        WCHAR unit = static_cast<WCHAR>(low | (high << 8));
        out[n++] = unit;
        if (unit == u'\n')
            break;
    }
    funlockfile(f);
    out[n] = 0;
    return n == 0 ? nullptr : out;
}

int fputws16(LPCWSTR s, FILE* f) {
    size_t length = wcslen16(s);
    if constexpr (std::endian::native == std::endian::little) {
        return fwrite(s, sizeof(WCHAR), length, f) == length ? 0 : -1;
    } else {
        for (size_t i = 0; i < length; ++i) {
            if (putc(s[i] & 0xFF, f) == EOF || putc(s[i] >> 8, f) == EOF)
                return -1;
        }
        return 0;
    }
}

int _commit_file(FILE* f) {
    // Stdio's own buffer must be flushed first, since fsync only covers what the kernel already
    // has.
    if (fflush(f) != 0)
        return -1;
    return fsync(fileno(f)) == 0 ? 0 : -1;
}
