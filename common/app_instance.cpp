#include "common/app_instance.h"

HINSTANCE AppInstance = nullptr;
