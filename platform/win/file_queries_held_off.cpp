// The shell's questions about files held off for a while (shell_queries.h).
#include "win32/internal/shell_queries.h"

namespace kv::win {

namespace {

int& Holders() {
    static int holders = 0;
    return holders;
}

int& UnansweredCount() {
    static int unanswered = 0;
    return unanswered;
}

} // namespace

FileQueriesHeldOff::FileQueriesHeldOff() : startedAt_(UnansweredCount()) {
    ++Holders();
}

FileQueriesHeldOff::~FileQueriesHeldOff() {
    --Holders();
}

int FileQueriesHeldOff::Unanswered() const {
    return UnansweredCount() - startedAt_;
}

bool FileQueryHeldOff() {
    if (Holders() == 0)
        return false;
    ++UnansweredCount();
    return true;
}

} // namespace kv::win
