// MissionDef_G: the saved record of one mission (its opened and won flags), kept by its level's
// advancement and read by the unlock rules, the logic levels and the briefings. (Least form: the
// fields and tests the game framework reads; the mission manager fills them.) Main thread only.
#pragma once

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/Types_Z.h"

// Made with new (the engine heap) by whoever declares the mission; pointers to it stay valid.
class MissionDef_G : public Alloc_Z {
public:
    // Won in the story (true) or in the current launch mode (false).
    bool IsWon(bool story) const { return (story ? WonStory : WonLaunch) != 0; }
    void SetWon(bool story, bool launch) { WonStory = story ? 1 : 0, WonLaunch = launch ? 1 : 0; }
    bool IsOpened() const { return Opened != 0; }
    void SetOpened(bool opened) { Opened = opened ? 1 : 0; }
    // The success flag of the running mission template of this mission (the template sets it).
    bool HasTemplateSucceeded() const { return TemplateRunning && TemplateSucceeded; }
    void SetTemplateState(bool running, bool succeeded) { TemplateRunning = running, TemplateSucceeded = succeeded; }

    Name_Z Name;
    u8 Opened = 0;
    u8 WonStory = 0;
    u8 WonLaunch = 0;
    s32 Third = 0;  // the record's third word (a score), cleared by the unlock-all cheat
    bool TemplateRunning = false;
    bool TemplateSucceeded = false;
};
