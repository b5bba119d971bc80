#include "common/icon_choice.h"

IconChoiceData IconChoice;
