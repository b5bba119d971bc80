// The shared behaviour of the pages of the Options and Settings dialogs.
#include "settings/page_protocol.h"

#include "app/texts/ui_text.h"
#include "common/app_instance.h"
#include "pickers/file_chooser.h"
#include "pickers/folder_chooser.h"

namespace {

int* NumberField(const PageValue& value) {
    if (value.globalNumber != nullptr)
        return &(LauncherConfig.*value.globalNumber);
    return &(LauncherConfig.Groups[CurrentGroup].*value.groupNumber);
}

Text256* TextField(const PageValue& value) {
    if (value.globalText != nullptr)
        return &(LauncherConfig.*value.globalText);
    return &(LauncherConfig.Groups[CurrentGroup].*value.groupText);
}

bool IsPageEdit(int control, const int* edits, int editCount) {
    for (int i = 0; i < editCount; i++)
        if (edits[i] == control)
            return true;
    return false;
}

} // namespace

void InitPage(HWND page, DWORD flags, int titleText) {
    SHINITDLGINFO shidi = {};
    shidi.dwMask = SHIDIM_FLAGS;
    shidi.hDlg = page;
    shidi.dwFlags = flags;
    SHInitDialog(&shidi);
    SetWindowTextW(page, UiText(LauncherConfig.Language, titleText));
}

void SetPageTexts(HWND page, const PageText* texts, int count) {
    for (int i = 0; i < count; i++)
        SetDlgItemTextW(page, texts[i].control, UiText(LauncherConfig.Language, texts[i].uiText));
}

void SetUpDownRanges(HWND page, const UpDownRange* ranges, int count) {
    for (int i = 0; i < count; i++)
        SendDlgItemMessageW(page, ranges[i].control, UDM_SETRANGE, 0,
                            MAKELPARAM(ranges[i].upper, ranges[i].lower));
}

void LoadPageValues(HWND page, PageValueTable table) {
    for (int i = 0; i < table.count; i++) {
        const PageValue& value = table.values[i];
        switch (value.kind) {
        case VALUE_NUMBER:
            SetDlgItemInt(page, value.control, (UINT)*NumberField(value), FALSE);
            break;
        case VALUE_CHECK:
            CheckDlgButton(page, value.control,
                           *NumberField(value) != 0 ? BST_CHECKED : BST_UNCHECKED);
            break;
        case VALUE_TEXT: SetDlgItemTextW(page, value.control, *TextField(value)); break;
        }
    }
}

void ReadPageValues(HWND page, PageValueTable table) {
    for (int i = 0; i < table.count; i++) {
        const PageValue& value = table.values[i];
        switch (value.kind) {
        case VALUE_NUMBER: *NumberField(value) = ReadNumber(page, value.control); break;
        case VALUE_CHECK:
            *NumberField(value) = (int)SendDlgItemMessageW(page, value.control, BM_GETCHECK, 0, 0);
            break;
        case VALUE_TEXT:
            SendDlgItemMessageW(page, value.control, WM_GETTEXT, TEXT_READ_CAPACITY,
                                (LPARAM)TextField(value)->Buffer());
            break;
        }
    }
}

BOOL HandleChooserButton(HWND page, int command, const ChooserButton* buttons, int count,
                         BOOL folders) {
    for (int i = 0; i < count; i++) {
        if (buttons[i].button != command)
            continue;
        WCHAR path[TEXT_CAPACITY] = {};
        int chosen =
            folders ? ChooseFolder(page, AppInstance, path) : ChooseFile(page, AppInstance, path);
        if (chosen == 1)
            SetDlgItemTextW(page, buttons[i].edit, path);
        return TRUE;
    }
    return FALSE;
}

int ReadNumber(HWND page, int control) {
    return (int)GetDlgItemInt(page, control, nullptr, FALSE);
}

BOOL HandlePageCommand(HWND page, WPARAM wParam, const int* edits, int editCount) {
    int command = LOWORD(wParam);
    if (command == IDOK || command == IDCANCEL) {
        SendMessageW(GetParent(page), WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }
    if (!IsPageEdit(command, edits, editCount))
        return FALSE;
    switch (HIWORD(wParam)) {
    case EN_SETFOCUS: SHSipPreference(page, SIP_UP); return TRUE;
    case EN_KILLFOCUS: SHSipPreference(page, SIP_DOWN); return TRUE;
    }
    return FALSE;
}
