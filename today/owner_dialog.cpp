#include "today/owner_dialog.h"

#include "common/app_instance.h"
#include "common/menu_bar.h"
#include "resources/resource_ids.h"
#include "today/owner_info.h"
#include "today/today_text.h"

namespace {

struct OwnerField {
    int edit;
    int label;
    TodayTextId text;
    int units;
};
const OwnerField Fields[] = {
    {IDC_OWNER_NAME, IDC_OWNER_NAME_LABEL, TT_OWNER_NAME, OWNER_NAME_UNITS},
    {IDC_OWNER_COMPANY, IDC_OWNER_COMPANY_LABEL, TT_OWNER_COMPANY, OWNER_COMPANY_UNITS},
    {IDC_OWNER_TELEPHONE, IDC_OWNER_TELEPHONE_LABEL, TT_OWNER_TELEPHONE, OWNER_TELEPHONE_UNITS},
};

WCHAR* FieldOf(OwnerInfo& info, int edit) {
    switch (edit) {
    case IDC_OWNER_NAME: return info.name;
    case IDC_OWNER_COMPANY: return info.company;
    default: return info.telephone;
    }
}

void Init(HWND dialog) {
    CreateMenuBar(AppInstance, dialog, 0, SHCMBF_EMPTYBAR);
    SHINITDLGINFO init = {};
    init.dwMask = SHIDIM_FLAGS;
    init.hDlg = dialog;
    init.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN;
    SHInitDialog(&init);
    int language = ShellLanguage();
    SetWindowTextW(dialog, TodayText(language, TT_OWNER_TITLE));
    OwnerInfo info = ReadOwnerInfo();
    for (const OwnerField& f : Fields) {
        SetDlgItemTextW(dialog, f.label, TodayText(language, f.text));
        // The device's fields hold one unit less than their size: the end.
        SendDlgItemMessageW(dialog, f.edit, EM_LIMITTEXT, f.units - 1, 0);
        SetDlgItemTextW(dialog, f.edit, FieldOf(info, f.edit));
    }
}

void Confirm(HWND dialog) {
    OwnerInfo info = ReadOwnerInfo();
    for (const OwnerField& f : Fields)
        GetDlgItemTextW(dialog, f.edit, FieldOf(info, f.edit), f.units);
    if (WriteOwnerInfo(info) != ERROR_SUCCESS) {
        int language = ShellLanguage();
        MessageBoxW(dialog, TodayText(language, TT_OWNER_NOT_SAVED),
                    TodayText(language, TT_OWNER_TITLE), MB_OK | MB_ICONERROR);
        return;
    }
    EndDialog(dialog, 1);
}

bool IsOwnerEdit(int control) {
    for (const OwnerField& f : Fields)
        if (f.edit == control)
            return true;
    return false;
}

INT_PTR CALLBACK OwnerDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: Init(dialog); return TRUE;
    case WM_COMMAND: {
        int control = LOWORD(wParam);
        if (IsOwnerEdit(control)) {
            if (HIWORD(wParam) == EN_SETFOCUS)
                SHSipPreference(dialog, SIP_UP);
            else if (HIWORD(wParam) == EN_KILLFOCUS)
                SHSipPreference(dialog, SIP_DOWN);
            return TRUE;
        }
        switch (control) {
        case IDOK: Confirm(dialog); return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        }
        return FALSE;
    }
    }
    return FALSE;
}

} // namespace

int RunOwnerDialog(HWND owner) {
    HRSRC found = FindResourceW(AppInstance, MAKEINTRESOURCEW(IDD_OWNER_INFO), RT_DIALOG);
    if (!found)
        return 0;
    const void* dialogTemplate = LockResource(LoadResource(AppInstance, found));
    return (int)DialogBoxIndirectParamW(AppInstance, dialogTemplate, owner, OwnerDlgProc, 0);
}
