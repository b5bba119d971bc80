// The program's instance, kept for loading dialog templates, bitmaps and
// icons; set by the entry of the program that runs.
#pragma once

#include "win32.h"

extern HINSTANCE AppInstance;
