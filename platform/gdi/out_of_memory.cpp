// Memory that cannot be had where no single operation can fail alone. The
// operations that grow with the data (surfaces, images, GDI records, list
// rows, listings, loaded blocks) check their allocations and fail by
// themselves; an allocation anywhere else that fails ends the process with
// exit code 1 and a line on stderr, never by a signal: a std::bad_alloc that
// nothing caught, and the allocation failures GLib (under Pango) reports as
// fatal errors. The threads of the font libraries share the one malloc arena,
// as each arena of its own would claim 128 MB of address space up front.
#include <glib.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "win32/internal/gdi_bridge.h"

namespace kv::gdi {
namespace {

[[noreturn]] void ExitOutOfMemory(const char* what) {
    // Only calls that need no memory of their own.
    const char prefix[] = "out of memory: ";
    ssize_t ignored = write(STDERR_FILENO, prefix, sizeof prefix - 1);
    ignored = write(STDERR_FILENO, what, std::strlen(what));
    ignored = write(STDERR_FILENO, "\n", 1);
    (void)ignored;
    _exit(1);
}

std::terminate_handler previousTerminate = nullptr;

void TerminateOnBadAlloc() {
    if (std::exception_ptr pending = std::current_exception()) {
        try {
            std::rethrow_exception(pending);
        } catch (const std::bad_alloc&) {
            ExitOutOfMemory("an allocation failed");
        } catch (...) {
        }
    }
    if (previousTerminate)
        previousTerminate();
    std::abort();
}

void GlibLog(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
    if ((level & G_LOG_LEVEL_ERROR) != 0)
        ExitOutOfMemory(message ? message : "GLib error");
    g_log_default_handler(domain, level, message, nullptr);
}

} // namespace

void PrepareForLowMemory() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    mallopt(M_ARENA_MAX, 1);
    previousTerminate = std::set_terminate(TerminateOnBadAlloc);
    g_log_set_default_handler(GlibLog, nullptr);
}

} // namespace kv::gdi
