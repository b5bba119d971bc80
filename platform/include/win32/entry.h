// The program's entry, called by the front end once the platform is up.
#pragma once

#include "win32/types.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);
