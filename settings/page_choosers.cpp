// The pages' "..." buttons. The choosers themselves are not in the program
// yet: until they are, every chooser ends as if cancelled, which leaves the
// edit box as it was.
#include "settings/page_choosers.h"

int RunPathChooser(HWND, LPWSTR, BOOL) {
    return 0;
}
