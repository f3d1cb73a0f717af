// The game's services for the creature core (gCreatureExtrasHooks and the frame's dialogue
// call-backs): the player character's spoken lines over the script manager's dialogue groups, the
// player's death and checkpoint, the cutscene script's next commands, the HUD's fade, the player's
// camera, the fire cheat and the guards the head looks at. Installed with the player services.
// Main thread only.
#pragma once

#include "Engine/Includes/Types_Z.h"
#include "Game/Creatures/DialogGroupHdl_G.h"

class CreaturesMove_G;
class SoundManager_Z;

void InstallCreatureServices();
void RemoveCreatureServices();

// The companion's texts, said only while the companion is available.
bool IsCompanionDialogText(s32 textId);

// Chooses the player's next line among the groups named name (in list order): nothing without
// the hero's voice, while a forced line waits or with more than one player; the examination stops
// at a group that pauses, loses its draw or is below the speaker's pause.
void CreatureWantGroupDialog(CreaturesMove_G* creature, const char* name, const DialogGroup_GHdl* groups, s32 count,
                             s32 players);
// Says the wanted line when nothing holds it back (the impact state, a fade below 0.95, the
// speaker's pause, a companion's text while the companion is away, a skeleton without bone 83);
// an empty group says nothing and is no longer wanted. Answers true when a line was said.
bool CreaturePlayDialog(CreaturesMove_G* creature, f32 fadeVolume, bool companionAvailable, SoundManager_Z* sound);
// Stops the line said last; its group's cycle stays where it is.
void CreatureStopLastDialog(CreaturesMove_G* creature, SoundManager_Z* sound);
