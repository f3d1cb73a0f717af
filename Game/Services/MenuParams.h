// MenuParams: the menu manager's parameter record of a menu request (four words; what each means
// is the menu's own).
#pragma once

#include "Engine/Includes/Types_Z.h"

struct MenuParams {
    s32 Words[4] = {0, -1, -1, -1};
};
