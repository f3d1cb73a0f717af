// MenuParams: the parameter record of a menu request, four signed words whose meaning is the menu
// type's. Word 0 names a mission record, a change-level volume or a mission volume by its id in the
// mission registry (never an address), or holds a text id; words 1 to 3 are -1 when unset; word 3
// is the player slot that asked for the pause menu (1 the second player). The menus read the ids
// back through the registry (Game/Menus/MenuParamsRead.h), an unknown id reading as none.
#pragma once

#include "Engine/Includes/Types_Z.h"

struct MenuParams {
    s32 Words[4] = {0, -1, -1, -1};

    MenuParams() = default;
    MenuParams(s32 w0, s32 w1, s32 w2, s32 w3) : Words{w0, w1, w2, w3} {}
    // Word 0 to 0, the others to -1.
    void Reset() {
        Words[0] = 0;
        Words[1] = Words[2] = Words[3] = -1;
    }
};
