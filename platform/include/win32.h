// Everything the product code calls on the platform.
#pragma once

#include "win32/commctrl.h"
#include "win32/controls.h"
#include "win32/crt.h"
#include "win32/device.h"
#include "win32/gdi.h"
#include "win32/process.h"
#include "win32/resource.h"
#include "win32/shell.h"
#include "win32/types.h"
#include "win32/window.h"
