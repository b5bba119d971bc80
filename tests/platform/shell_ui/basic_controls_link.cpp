// The edit box test needs the basic controls in this program. Their
// registration hook is a weak reference in the window system, which does not
// pull the controls out of their static library by itself; this reference
// does.
#include "tests/platform/shell_ui/shell_ui_fixture.h"

namespace kv::controls {
void RegisterBasicControls();
}

namespace kv::test {

void EnsureBasicControls() {
    kv::controls::RegisterBasicControls();
}

} // namespace kv::test
