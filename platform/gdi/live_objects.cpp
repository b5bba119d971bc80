// What GDI holds that a program made and has not released: objects (those
// deleted while still selected too), icons and device contexts.
#include "platform/gdi/gdi_state.h"
#include "win32/internal/gdi_bridge.h"

namespace kv::gdi {

int LiveObjectCount() {
    return LiveTableCount() + LiveIconCount() + LiveDcCount();
}

} // namespace kv::gdi
