// The C run-time's wide-character string and file functions, for UTF-16.
#pragma once

#include <cstdarg>
#include <cstdio>

#include "win32/types.h"

// Length in code units before the terminator.
size_t wcslen16(LPCWSTR s);

// wsprintfW: formats %d %i %ld %u %x %s %c (with width, '-' and '0' flags)
// into out, which holds at most 1024 units as on the device. Returns the
// number of units written, terminator excluded.
int wsprintfW(LPWSTR out, LPCWSTR format, ...);
int wvsprintfW(LPWSTR out, LPCWSTR format, va_list args);
// swprintf with the capacity of out in units, terminator included; never
// writes past it and always terminates. Returns the units written, or -1
// when the text was cut.
int swprintf16(LPWSTR out, size_t capacity, LPCWSTR format, ...);

// _wtol: leading white space, optional sign, decimal digits; 0 without
// digits; saturates at the 32-bit limits.
LONG _wtol(LPCWSTR s);
// wcstol with base 10 and the same saturation; *end (if given) points after
// the digits, or at s when there were none.
LONG wcstol16(LPCWSTR s, LPCWSTR* end);
// The reads of GetDlgItemInt: leading blanks, then decimal digits up to the
// first other character (the signed read takes an optional sign first). A
// text without digits, or a number beyond 0..4294967295 (unsigned) or
// -2147483648..2147483647 (signed), gives 0 with *ok FALSE.
UINT ParseDlgUnsigned(LPCWSTR s, BOOL* ok);
UINT ParseDlgSigned(LPCWSTR s, BOOL* ok);

int lstrcmpW(LPCWSTR a, LPCWSTR b);
int lstrcmpiW(LPCWSTR a, LPCWSTR b);
LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src);
// Copies at most capacity-1 units and always terminates.
LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int capacity);
int lstrlenW(LPCWSTR s);
LPWSTR wcscat16(LPWSTR dst, size_t capacity, LPCWSTR src);
LPCWSTR wcschr16(LPCWSTR s, WCHAR c);
LPCWSTR wcsrchr16(LPCWSTR s, WCHAR c);

// Device files, by device path ("\Windows\Korvane.dat"), opened in binary
// mode on the host file behind that path. Mode as fopen ("rb", "wb", "ab").
FILE* _wfopen(LPCWSTR devicePath, LPCWSTR mode);
// A binary output stream whose contents replace the device file devicePath
// whole when CloseReplacement commits it; until then, and whenever the
// replacement fails, the file keeps its old contents. It writes to a new
// file of its own beside the target (never an existing name), which it
// syncs and renames over the target. Null when it cannot be created (a
// missing folder, a read-only target), with errno and the last error set.
FILE* OpenReplacement(LPCWSTR devicePath);
// Closes a stream of OpenReplacement: commit TRUE replaces the target, FALSE
// drops the new contents. FALSE when committing failed (a write, a sync or
// the rename), with errno (strerror gives the reason) and the last error set;
// *replaced (when given) is then TRUE if only the sync of the folder failed,
// after the new contents took the target's place.
BOOL CloseReplacement(FILE* stream, BOOL commit, BOOL* replaced = nullptr);
// Reads one line of UTF-16LE units up to and including LF, at most count-1
// units, and terminates it. Returns out, or nullptr at end of file before
// any unit was read.
LPWSTR fgetws16(LPWSTR out, int count, FILE* f);
// Writes the units of s as UTF-16LE. Returns 0, or -1 on a write error.
int fputws16(LPCWSTR s, FILE* f);
// The text of an errno value ("No space left on device"), in a buffer that
// the next call reuses.
LPCWSTR _wcserror(int error);
// Flushes the stream and makes its data durable (fsync). 0 on success.
int _commit_file(FILE* f);
