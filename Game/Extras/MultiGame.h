// MultiGame: a multiplayer game's record of the game-definition script ("AddMultiGame"): its texts,
// its levels and its computer players. Made and owned by the script manager. Main thread only.
#pragma once

#include "Game/Extras/MultiGameRecord_G.h"
#include "Game/Services/LevelData_G.h"

class MultiGame : public MultiGameRecord_G {
public:
    // The record of that name among the script manager's multi-games; null when none (or no
    // script manager). Defined with the script manager's glue (Game/Framework/ExtrasFramework_G.cpp).
    static MultiGame* Find(const Name_Z& name);

    s32 GetNameText() const { return Value1; }
    s32 GetDescText() const { return Value2; }
    s32 GetIAPlayers() const { return Value3; }
    s32 GetNbLevels() const { return Values.GetSize(); }
    // The level at that place of its list; null for a place outside it or a level never declared.
    LevelData_G* GetLevel(s32 i) const {
        if (i < 0 || i >= Values.GetSize()) return nullptr;
        return static_cast<LevelData_G*>(LevelData_GHdl(static_cast<int>(Values[i])).GetPtr());
    }
};
