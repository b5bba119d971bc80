// CollectPageValues: the values of every existing page into the
// configuration, when a tabbed dialog closes.
#include "config/today_height.h"
#include "settings/page_protocol.h"
#include "settings/settings_dialogs.h"

void CollectPageValues() {
    for (int position = 1; position <= PageCount; position++)
        for (int i = 0; i < PageCount; i++)
            if (Pages[i].readPosition == position && PageHandles[i] != nullptr)
                ReadPage(Pages[i], PageHandles[i]);
    RaiseLauncherHeight();
}
