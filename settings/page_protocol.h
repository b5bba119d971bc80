// What every page of the two tabbed dialogs does, run from its descriptor:
// its initialisation, the forwarding of IDOK and IDCANCEL to the tabbed
// dialog, the input panel while an edit box has the focus, its choosers,
// and the reading back of its values.
#pragma once

#include "settings/page_descriptor.h"

// The one dialog procedure of every page. A page finds its descriptor by its
// window in PageHandles, or, while CreateDialogIndirectParamW makes it, as
// PageBeingCreated (an index of Pages, -1 when none is being made).
INT_PTR CALLBACK PageProcedure(HWND page, UINT msg, WPARAM wParam, LPARAM lParam);
extern int PageBeingCreated;

// Reads the page's controls back into the settings: its values, then its
// own reading.
void ReadPage(const PageDescriptor& descriptor, HWND page);
