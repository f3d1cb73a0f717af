// DialogGroup_G: a named group of voice lines that characters pick from, with the settings that
// say when the group may speak. Made by the game script manager (AddInGameDialog) and kept in its
// list for the whole run. Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Game/Creatures/DialogGroupHdl_G.h"

class DialogGroup_G : public BaseObject_Z {
public:
    static BaseObject_Z* NewObject() { return new DialogGroup_G; }
    ~DialogGroup_G() override;

    // A random start among the texts (the engine's generator); 0 for a group without texts.
    s32 RandomizeTT();
    // The next text id, cycling from the index RandomizeTT left; -1 for a group without texts.
    s32 GetTT();
    s32 GetNbTT() const { return TextIds.GetSize(); }
    void AddTT(s32 textId) { TextIds.Add(textId); }

    Name_Z GroupName;
    f32 Chance = 0.0f;        // a line is said when a draw in [0, 1) is not above it
    f32 SpeakerPause = 0.0f;  // the speaker's pause after a line
    f32 GroupPause = 0.0f;    // the group's pause after a line
    f32 Priority = 0.0f;      // said over a speaker's remaining pause not above it
    u8 Forced = 0;            // said whatever the speaker's pause
    DynArray_Z<s32, 32, 0, 0, 4> TextIds;
    s32 CurrentIndex = 0;
    f32 PauseTimer = 0.0f;  // seconds until the group may speak again
};
