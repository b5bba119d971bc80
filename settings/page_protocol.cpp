// The shared behaviour of the pages of the Options and Settings dialogs.
#include "settings/page_protocol.h"

#include "common/app_instance.h"
#include "config/today_height.h"
#include "pickers/file_chooser.h"
#include "pickers/folder_chooser.h"
#include "settings/settings_dialogs.h"

int PageBeingCreated = -1;

namespace {

GroupSettings& GroupOfValue(const PageValue& value) {
    return LauncherConfig.Groups[value.group == CURRENT_GROUP ? CurrentGroup : value.group];
}

int* NumberField(const PageValue& value) {
    if (value.globalNumber != nullptr)
        return &(LauncherConfig.*value.globalNumber);
    return &(GroupOfValue(value).*value.groupNumber);
}

Text256* TextField(const PageValue& value) {
    if (value.globalText != nullptr)
        return &(LauncherConfig.*value.globalText);
    return &(GroupOfValue(value).*value.groupText);
}

const PageDescriptor* DescriptorOf(HWND page) {
    for (int i = 0; i < PageCount; i++)
        if (PageHandles[i] == page)
            return &Pages[i];
    return PageBeingCreated >= 0 ? &Pages[PageBeingCreated] : nullptr;
}

void SetPageTexts(HWND page, PageTable<ControlText> texts) {
    SetControlTexts(page, LauncherConfig.Language, texts.items, texts.count);
}

void SetUpDownRanges(HWND page, PageTable<UpDownRange> ranges) {
    for (const UpDownRange& range : ranges) {
        int lower = range.lower == LOWER_TODAY_MINIMUM ? (int)(SHORT)LOWORD(MinimumTodayHeight())
                                                       : range.lower;
        SendDlgItemMessageW(page, range.control, UDM_SETRANGE, 0, MAKELPARAM(range.upper, lower));
    }
}

void LoadPageValues(HWND page, PageTable<PageValue> values) {
    for (const PageValue& value : values) {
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

void InitPage(HWND page, const PageDescriptor& descriptor) {
    SHINITDLGINFO shidi = {};
    shidi.dwMask = SHIDIM_FLAGS;
    shidi.hDlg = page;
    shidi.dwFlags = descriptor.flags;
    SHInitDialog(&shidi);
    SetWindowTextW(page, UiText(LauncherConfig.Language, descriptor.title));
    SetPageTexts(page, descriptor.textsFirst);
    LoadPageValues(page, descriptor.values);
    SetUpDownRanges(page, descriptor.ranges);
    SetPageTexts(page, descriptor.texts);
    if (descriptor.init != nullptr)
        descriptor.init(page);
}

// The page's edit boxes are the controls of its numbers and texts.
bool IsPageEdit(const PageDescriptor& descriptor, int control) {
    for (const PageValue& value : descriptor.values)
        if (value.control == control && value.kind != VALUE_CHECK)
            return true;
    return false;
}

// When command is one of the page's "..." buttons: runs its chooser and, on
// OK, puts the chosen path into the button's edit box.
BOOL HandleChooserButton(HWND page, const PageDescriptor& descriptor, int command) {
    for (const ChooserButton& chooser : descriptor.choosers) {
        if (chooser.button != command)
            continue;
        WCHAR path[TEXT_CAPACITY] = {};
        int chosen = chooser.kind == CHOOSE_FOLDER ? ChooseFolder(page, AppInstance, path)
                                                   : ChooseFile(page, AppInstance, path);
        if (chosen == 1)
            SetDlgItemTextW(page, chooser.edit, path);
        return TRUE;
    }
    return FALSE;
}

// IDOK and IDCANCEL close the tabbed dialog (sent to it as IDCANCEL);
// EN_SETFOCUS and EN_KILLFOCUS of an edit box raise and lower the input
// panel. TRUE when the command was one of these.
BOOL HandlePageCommand(HWND page, const PageDescriptor& descriptor, WPARAM wParam) {
    int command = LOWORD(wParam);
    if (command == IDOK || command == IDCANCEL) {
        SendMessageW(GetParent(page), WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }
    if (!IsPageEdit(descriptor, command))
        return FALSE;
    switch (HIWORD(wParam)) {
    case EN_SETFOCUS: SHSipPreference(page, SIP_UP); return TRUE;
    case EN_KILLFOCUS: SHSipPreference(page, SIP_DOWN); return TRUE;
    }
    return FALSE;
}

BOOL PageCommand(HWND page, const PageDescriptor& descriptor, WPARAM wParam) {
    int command = LOWORD(wParam);
    if (descriptor.command != nullptr && descriptor.command(page, command))
        return TRUE;
    if (HandleChooserButton(page, descriptor, command))
        return TRUE;
    BOOL handled = HandlePageCommand(page, descriptor, wParam);
    return descriptor.claimsEveryCommand ? TRUE : handled;
}

} // namespace

INT_PTR CALLBACK PageProcedure(HWND page, UINT msg, WPARAM wParam, LPARAM) {
    const PageDescriptor* descriptor = DescriptorOf(page);
    if (descriptor == nullptr)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG: InitPage(page, *descriptor); return TRUE;
    case WM_COMMAND: return PageCommand(page, *descriptor, wParam);
    case WM_DESTROY:
        if (descriptor->destroyed != nullptr)
            descriptor->destroyed(page);
        return FALSE;
    }
    return FALSE;
}

void ReadPage(const PageDescriptor& descriptor, HWND page) {
    for (const PageValue& value : descriptor.values) {
        switch (value.kind) {
        case VALUE_NUMBER:
            *NumberField(value) = (int)GetDlgItemInt(page, value.control, nullptr, FALSE);
            break;
        case VALUE_CHECK:
            *NumberField(value) = (int)SendDlgItemMessageW(page, value.control, BM_GETCHECK, 0, 0);
            break;
        case VALUE_TEXT:
            SendDlgItemMessageW(page, value.control, WM_GETTEXT, TEXT_READ_CAPACITY,
                                (LPARAM)TextField(value)->Buffer());
            break;
        }
    }
    if (descriptor.read != nullptr)
        descriptor.read(page);
}
