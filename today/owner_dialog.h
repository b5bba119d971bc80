// The owner information dialog (152): name, company and telephone, kept in
// the device's registry (owner_info.h), in the device's language. "ok"
// stores them, Escape leaves them as they were.
#pragma once

#include "win32.h"

// Runs the dialog modally over owner; 1 when the information was stored.
int RunOwnerDialog(HWND owner);
