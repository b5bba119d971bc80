// The program's process-wide shell state, apart from the entry so that
// another program may share the code that reads it.
#include "app/app_state.h"

HINSTANCE AppInstance = nullptr;
HWND MainWindow = nullptr;
HWND MainMenuBar = nullptr;
HWND NotifyWindow = nullptr;

const WCHAR MainWindowClass[] = u"KvSetupWin";
const WCHAR NotifyWindowClass[] = u"KvSetup";
