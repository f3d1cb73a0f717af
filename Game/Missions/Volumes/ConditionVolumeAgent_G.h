// ConditionVolumeAgent_G: a placement tool that changes the level with the player's progress. Its
// node's lines "OK <kind> <a> <b>" (must hold) and "NOTOK <kind> <a> <b>" (must not hold) are
// unlock conditions (UnlockInfo_G: MISSION level mission, LEVEL level, ABILITY word, DIFFICULTY
// word, ALWAYS, ALLMISSIONS); by their result its direct child volumes named "OK_HIDE",
// "OK_UNHIDE", "OK_START", "NOTOK_HIDE", "NOTOK_UNHIDE" and "NOTOK_START" hide or show the nodes
// of their node-parameter lists or start their node animations. It is evaluated when it registers
// and whenever the game recomputes its unlocks (CheckAllConditions); entering it does nothing.
//
// Every line is evaluated (no early exit); a line that is no unlock condition counts as not
// holding and is reported once per volume. Nothing undoes the other case's hides and shows. The
// registered volumes are listed class-wide in registration order (STC_Instances), from
// RegisterWithGame to UnRegisterFromGame or the destructor. Main thread only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"
#include "Engine/Includes/DynArray_Z.h"

class ConditionVolumeAgent_G : public VolumeAgent_Z {
public:
    ABC_AGENT_CATEGORIES(ConditionVolumeAgent_G, VolumeAgent_Z)

    static BaseObject_Z* NewObject() { return new ConditionVolumeAgent_G; }
    static void InitClass() { VolumeAgent_Z::InitClass(); }
    // Unlisted.
    ~ConditionVolumeAgent_G() override;

    // The agent's own, listed (once), then CheckConditions.
    void RegisterWithGame(Game_ZHdl& game) override;
    // Unlisted, then the agent's own.
    void UnRegisterFromGame(Game_ZHdl& game) override;
    // Nothing: no animation starts on entry.
    void Entering(const Agent_ZHdl&) override {}

    // Every OK line holds and no NOTOK line does (true without such lines).
    bool IsConditionOK();
    // Applies the result to the child volumes.
    void CheckConditions();
    // CheckConditions on every listed volume, in order (the game script manager's unlock step).
    static void CheckAllConditions();

    // The class-wide list, in registration order; empty at program start and once every volume is gone.
    static DynPtrArray_Z<ConditionVolumeAgent_G*, 8, 4>& STC_Instances();
    // Diagnostics (tests): the reports made, the checks run.
    s32 Reports = 0;
    s32 Checks = 0;

private:
    bool BadLineReported = false;
};
