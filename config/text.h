// Fixed-capacity UTF-16 text of the configuration: 256 code units including
// the terminator, so at most 255 characters. Every copy into it is bounded:
// it never overruns and always stays terminated. A zero-filled Text256 is the
// empty text, so records holding texts may be created zero-filled.
#pragma once

#include "win32/types.h"

#define TEXT_CAPACITY 256
// Capacity, terminator included, of every text read from a control.
#define TEXT_READ_CAPACITY 255

struct Text256 {
    WCHAR chars[TEXT_CAPACITY];

    // The text as a zero-terminated string, for any LPCWSTR parameter.
    operator LPCWSTR() const { return chars; }
    // The buffer, for calls that fill a text (GetDlgItemTextW with
    // TEXT_READ_CAPACITY, lstrcpynW with TEXT_CAPACITY).
    LPWSTR Buffer() { return chars; }
    // Bounded copy of s (nullptr gives the empty text); longer texts are cut.
    Text256& operator=(LPCWSTR s);
};

// Copies at most capacity-1 units of src into dst and terminates it; the
// bounded copy used by Text256 and by anyone filling a fixed buffer.
void CopyTextBounded(LPWSTR dst, size_t capacity, LPCWSTR src);
// Number of units before the terminator, never more than TEXT_CAPACITY-1
// (an unterminated buffer is read only within its capacity).
int TextLength(const Text256& text);
bool TextEquals(const Text256& text, LPCWSTR s);
