// The program's process-wide shell state, apart from the entry.
#include "app/app_state.h"

HWND MainWindow = nullptr;
HWND MainMenuBar = nullptr;
HWND NotifyWindow = nullptr;

const WCHAR MainWindowClass[] = u"KvSetupWin";
const WCHAR NotifyWindowClass[] = u"KvSetup";
