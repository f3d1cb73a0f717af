// MultiGameRecord_G: a multi-game or championship record of the game-definition script ("AddMultiGame",
// "AddChampionShip", "AddComboChampionship"), kept by the script manager, which makes each as its
// class (MultiGame or Championship) and owns it. Main thread only.
#pragma once

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/DynArray_Z.h"

// The list holds, for a multi-game, the handle values of its levels, for a championship the name
// ids of the solo purchases it chains. Value1 is the name text, Value2 the description text,
// Value3 a multi-game's computer players or a championship's refusal text.
struct MultiGameRecord_G : public Alloc_Z {
    virtual ~MultiGameRecord_G() {}
    Name_Z Name;
    s32 Value1 = -1;
    s32 Value2 = -1;
    s32 Value3 = 0;
    DynArray_Z<s32, 2, 0, 0, 4> Values;
};
