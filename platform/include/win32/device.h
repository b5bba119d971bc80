// The device's file system and registry, and date and time formatting.
#pragma once

#include "win32/types.h"

// Error codes of the file system beside those of types.h.
#define ERROR_GEN_FAILURE 31L
#define ERROR_NOT_SAME_DEVICE 17L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_FILE_EXISTS 80L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_DISK_FULL 112L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_FILENAME_EXCED_RANGE 206L
#define ERROR_CANT_RESOLVE_FILENAME 1921L
#define ERROR_INVALID_NAME 123L
#define ERROR_REGISTRY_CORRUPT 1015L
#define ERROR_KEY_DELETED 1018L
#define ERROR_BADKEY 1010L
#define ERROR_LOCK_VIOLATION 33L

// ---- files ---------------------------------------------------------------
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwOID;
    WCHAR cFileName[MAX_PATH];
};

// Patterns: an exact path finds that entry; "*" and "*.*" match every name;
// '?' matches one character; names compare ignoring case. Entries come in
// the order of their names ignoring case; never "." or "..". Fails (returns
// INVALID_HANDLE_VALUE) for a missing or empty folder. Attributes: folder;
// hidden (and system) from the user.DOSATTRIB extended attribute; read-only
// when the owner may not write; FILE_ATTRIBUTE_NORMAL when none. Times are
// the host's, in UTC.
HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data);
BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE search);
BOOL DeleteFileW(LPCWSTR path);
BOOL CreateDirectoryW(LPCWSTR path, void* security);
BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists);
#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_WRITE_THROUGH 0x00000008
BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);
DWORD GetFileAttributesW(LPCWSTR path);
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes);

// This platform's own: what a path leads to, symbolic links followed. Two
// paths lead to the same file or folder exactly when their identities are
// equal, so a walk of folders can tell a folder it has already entered.
// FALSE with ERROR_PATH_NOT_FOUND when the path leads nowhere.
struct FILE_IDENTITY {
    ULONGLONG volume; // the host's device number
    ULONGLONG index;  // the host's inode number
};
BOOL GetFileIdentityW(LPCWSTR path, FILE_IDENTITY* identity);

// The device's local time (the host's, or the headless driver's virtual clock).
void GetLocalTime(SYSTEMTIME* out);
BOOL FileTimeToSystemTime(const FILETIME* time, SYSTEMTIME* out);
BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* out);
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);
// Locale 0 gives the device's default short forms (US English Pocket PC):
// date "M/d/yyyy" ("12/22/2026"), time "h:mm:ss tt" ("1:05:09 PM");
// DATE_LONGDATE gives "dddd, MMMM dd, yyyy". A picture in format uses the
// Win32 elements. Return the units written including the terminator (the
// units needed when capacity is 0), 0 on failure.
#define DATE_SHORTDATE 0x00000001
#define DATE_LONGDATE 0x00000002
#define TIME_NOMINUTESORSECONDS 0x00000001
#define TIME_NOSECONDS 0x00000002
#define TIME_NOTIMEMARKER 0x00000004
#define TIME_FORCE24HOURFORMAT 0x00000008
int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR out,
                   int capacity);
int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR out,
                   int capacity);
// The user's language: the "Locale" value of HKEY_CURRENT_USER\Control
// Panel\International (hex digits, "00000411"); English US unless set.
LANGID GetUserDefaultLangID();


// ---- registry --------------------------------------------------------------
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)0x80000000)
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)0x80000001)
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)0x80000002)
#define HKEY_USERS ((HKEY)(ULONG_PTR)0x80000003)

typedef DWORD REGSAM;
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F
#define REG_OPTION_NON_VOLATILE 0x0000
#define REG_CREATED_NEW_KEY 0x0001
#define REG_OPENED_EXISTING_KEY 0x0002

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7
#define REG_QWORD 11

// The registry lives in the device's registry.reg (regedit's text form),
// shared with the device's other programs: every call sees their changes,
// and every change is written at once, under a lock, keeping theirs. Key and
// value names compare ignoring case and keep the spelling they were created
// with; subkeys and values enumerate in the order of their creation. Key
// names hold up to 255 characters, value names up to 16,383, and keys nest
// up to 512 levels below their root. As on Windows CE the access mask is not
// checked.
LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                     REGSAM access, void* security, HKEY* result, DWORD* disposition);
LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, HKEY* result);
LONG RegCloseKey(HKEY key);
// Windows CE deletes a key together with all its subkeys.
LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey);
LONG RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, DWORD* classLength, DWORD* reserved,
                      DWORD* subKeys, DWORD* maxSubKeyLength, DWORD* maxClassLength, DWORD* values,
                      DWORD* maxValueNameLength, DWORD* maxValueLength, DWORD* securityDescriptor,
                      FILETIME* lastWrite);
LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD* nameLength, DWORD* reserved,
                   LPWSTR keyClass, DWORD* classLength, FILETIME* lastWrite);
LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD size);
LONG RegQueryValueExW(HKEY key, LPCWSTR name, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* size);
LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, DWORD* nameLength, DWORD* reserved,
                   DWORD* type, BYTE* data, DWORD* dataSize);
LONG RegDeleteValueW(HKEY key, LPCWSTR name);
