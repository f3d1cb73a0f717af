// A frame's list of button ids.
#include "Game/Menus/Frame_G.h"

bool Frame_G::GetButtonById(s32 buttonId) const {
    for (s32 i = 0; i < ButtonIds.GetSize(); ++i)
        if (ButtonIds[i] == buttonId) return true;
    return false;
}
