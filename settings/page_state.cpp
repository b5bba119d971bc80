// Process-wide state of the tabbed dialogs and the place of their pages.
#include "config/launcher_config.h"
#include "settings/settings_dialogs.h"

HWND ActiveTabControl;
PageRectangle PageRect;

void ComputePageRect(int kind) {
    if (HiRes) {
        PageRect = {10, 95, 450, 420};
        return;
    }
    PageRect = {2, 54, 236, kind == SETTINGS_PAGES ? 180 : 236};
}
