// The last-error code (the program has one thread).
#include "win32/types.h"

namespace {
DWORD lastError = ERROR_SUCCESS;
}

DWORD GetLastError() {
    return lastError;
}
void SetLastError(DWORD code) {
    lastError = code;
}
