#include "settings/about_page.h"

#include "app/texts/ui_text.h"
#include "config/launcher_config.h"
#include "config/stored_data_removal.h"
#include "resources/resource_ids.h"

namespace {

const int MessageCapacity = 768;

void ShowRegistryError(HWND owner, LPCWSTR text) {
    MessageBoxW(owner, text, u"Error!!", MB_OK | MB_ICONINFORMATION);
}

// A failure of the walk over the shortcut-list keys, owned by the page.
void ShowRemovalFailure(const RemovalFailure& failure, void* context) {
    HWND page = (HWND)context;
    switch (failure.kind) {
    case LIST_KEY_NOT_OPENED: ShowRegistryError(page, u"Can't access registry key!!"); return;
    case LIST_KEY_NOT_QUERIED: ShowRegistryError(page, u"Can't query registry key!!"); return;
    case SUBKEY_NOT_NAMED: {
        WCHAR text[MessageCapacity];
        swprintf16(text, MessageCapacity, u"Can't enum registry key, %s , %s , %d", failure.listKey,
                   failure.subkeyName, failure.subkeyCount);
        ShowRegistryError(page, text);
        return;
    }
    }
}

bool Agreed(HWND owner, UiTextRow question) {
    int language = LauncherConfig.Language;
    return MessageBoxW(owner, UiText(language, question), UiText(language, UI_UNINSTALL),
                       MB_YESNO | MB_ICONERROR) != IDNO;
}

} // namespace

void RunStoredDataRemoval(HWND page) {
    // Whether every registry deletion agreed to took effect.
    int removed = 1;
    if (Agreed(page, UI_DELETE_LAUNCHER_DATA_QUESTION))
        removed &= RemoveLauncherData(ShowRemovalFailure, page);
    bool today = Agreed(page, UI_DELETE_TODAY_DATA_QUESTION);
    if (today)
        removed &= RemoveTodayItemRegistration();
    // A failure is shown in place of the closing message, and also when
    // there is none to replace (the second answer No).
    if (!removed) {
        ShowRegistryError(page, u"Can't access registry key!!");
    } else if (today) {
        int language = LauncherConfig.Language;
        MessageBoxW(page, UiText(language, UI_DATA_DELETED), UiText(language, UI_INFO),
                    MB_OK | MB_ICONINFORMATION);
    }
    SendMessageW(GetParent(page), WM_COMMAND, CMD_STORED_DATA_REMOVED, 0);
}
