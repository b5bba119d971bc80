// Basic types of the platform: fixed-width integers, UTF-16 text, handles,
// and the small structures every interface shares.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY

// Gives Win32-style code its vocabulary on the host: integers whose widths don't depend on the
// host's long, UTF-16 text, opaque handles, packing macros, shared structures and error codes.
// Values travel packed: two 16-bit halves go into one message parameter or long and come out again
// by mask and shift, and a small number can stand in for a name pointer. Failures are reported
// beside the return value, through the last-error pair and the codes at the end.
typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef unsigned int UINT;
typedef int INT;
typedef short SHORT;
typedef unsigned short USHORT;
typedef char16_t WCHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
// Message parameters are pointer-wide, so a pointer passes through them whole; storing one in a
// DWORD or LONG would cut it on a 64-bit host.
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef ULONG_PTR DWORD_PTR;
typedef DWORD COLORREF;
typedef DWORD LCID;
typedef WORD LANGID;
// The primary language takes the low 10 bits, the sublanguage those above: LANG_ENGLISH with
// SUBLANG_ENGLISH_US gives (1 << 10) | 9 = 0x0409, and PRIMARYLANGID masks that back to 9.
#define MAKELANGID(primary, sub) LANGID((WORD(sub) << 10) | WORD(primary))
#define PRIMARYLANGID(language) WORD(WORD(language) & 0x3FF)
#define LANG_NEUTRAL 0x00
#define LANG_ENGLISH 0x09
#define LANG_JAPANESE 0x11
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_ENGLISH_US 0x01
typedef LONG HRESULT;

// GLib defines these too, with the same values.
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Each handle points to a struct of its own that stays undefined here, so passing an HMENU for an
// HWND doesn't compile.
#define KV_DECLARE_HANDLE(name)                                                                    \
    struct name##__;                                                                               \
    typedef struct name##__* name
KV_DECLARE_HANDLE(HWND);
KV_DECLARE_HANDLE(HINSTANCE);
KV_DECLARE_HANDLE(HDC);
KV_DECLARE_HANDLE(HGDIOBJ_);
KV_DECLARE_HANDLE(HICON);
KV_DECLARE_HANDLE(HCURSOR_);
KV_DECLARE_HANDLE(HMENU);
KV_DECLARE_HANDLE(HRSRC);
KV_DECLARE_HANDLE(HKEY);
KV_DECLARE_HANDLE(HIMAGELIST_);
#undef KV_DECLARE_HANDLE

// GDI objects share one handle space so that SelectObject and DeleteObject
// take any of them.
typedef void* HGDIOBJ;
// These are all plain void*, so the compiler can't tell a brush from a font.
typedef HGDIOBJ HBITMAP;
typedef HGDIOBJ HBRUSH;
typedef HGDIOBJ HFONT;
typedef HGDIOBJ HPEN;
typedef HGDIOBJ HRGN;
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;
typedef void* HANDLE;
typedef void* HGLOBAL;
typedef void* HLOCAL;
typedef struct _IMAGELIST* HIMAGELIST;

// All bits set, not null: a null test doesn't catch it.
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)
#define MAX_PATH 260

#define LOWORD(l) ((WORD)((DWORD_PTR)(l)&0xffff))
#define HIWORD(l) ((WORD)(((DWORD_PTR)(l) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)((DWORD_PTR)(w)&0xff))
#define MAKELONG(a, b)                                                                             \
    ((LONG)(((WORD)((DWORD_PTR)(a)&0xffff)) | ((DWORD)((WORD)((DWORD_PTR)(b)&0xffff))) << 16))
// The step through DWORD stops sign extension: MAKELONG(0, 0x8000) is a negative LONG, but the
// parameter becomes 0x80000000 with its upper half zero.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
// True for null as well, since only the bits above the low 16 are tested.
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)
// The cast to short restores the sign: a low half of 0xFFFF reads as -1, where LOWORD alone gives
// 65535.
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))

// Red is the lowest byte: RGB(0x12, 0x34, 0x56) is 0x563412, the reverse of 0xRRGGBB order.
#define RGB(r, g, b)                                                                               \
    ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))

struct RECT {
    LONG left, top, right, bottom;
};
typedef RECT* LPRECT;
struct POINT {
    LONG x, y;
};
struct SIZE {
    LONG cx, cy;
};
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
struct SYSTEMTIME {
    WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};

// Last error of the calling thread (there is one thread).
DWORD GetLastError();
void SetLastError(DWORD code);

// Local memory on the host heap (platform/crt).
#define LMEM_FIXED 0x0000
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
HLOCAL LocalAlloc(UINT flags, size_t bytes);
HLOCAL LocalFree(HLOCAL block);

#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_DATA 13L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#define ERROR_KEY_HAS_CHILDREN 1020L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
