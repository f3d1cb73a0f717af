// CreatureStateHooks_G: what the state functions ask of the folders above the creature core that
// the core's own call-backs (CreatureHooks_G, CommandHooks_G, StateToolHooks_G,
// CreatureFrameHooks_G) do not already answer: the companion dialogs, the remote's rumble, the
// in-game fade, the missions' progress, the smell display, the items under a landing, the shop's
// cheats, the player's save record and the sounds' observers. Each call-back is installed by the
// folder that answers it; a null one is the least form named beside it, so
// that every state runs whole without them. Main thread only.
#pragma once

#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec3f.h"

class Creatures_G;
class CreaturesMove_G;

struct CreatureStateHooks_G {
    // ---- the player's mover (the player agent's class installs them) ----
    // The player's after-catch immunity; null for a creature that is no player's.
    u8* (*CatchImmuneOf)(CreaturesMove_G* creature) = nullptr;
    // How long a repulser has pushed the player without a break (0: not pushed, or no player).
    f32 (*RepulsedTimeOf)(const CreaturesMove_G* creature) = nullptr;
    // ---- companions and the remote ----
    // A companion dialog on the event (CreaturesMove_G::WantGroupDialog); null: none is played.
    void (*WantGroupDialog)(CreaturesMove_G* creature, const Name_Z& event) = nullptr;
    // Rumbles the remote of the owner's player (vibration id, strength 0-255); null: no rumble.
    void (*PlayVibration)(Creatures_G* owner, s32 vibration, u8 strength) = nullptr;
    // ---- the in-game interface ----
    // Fades the screen in from black over the time (seconds); null: no fade.
    void (*StartFadeFromBlack)(f32 time) = nullptr;
    // ---- progress ----
    // The named mission of the named level exists and is won; null: not won.
    bool (*IsMissionWon)(const char* level, const char* mission) = nullptr;
    // The level being played is the named one; null: it is not.
    bool (*IsCurrentLevel)(const char* level) = nullptr;
    // ---- the smell display (the script manager's smell manager) ----
    void (*SmellBegin)(CreaturesMove_G* creature) = nullptr;
    void (*SmellEnd)(CreaturesMove_G* creature) = nullptr;
    // ---- the items, the shop and the save record ----
    // The breakables and the switches under a landing player test a segment along dir with the
    // hit kind (IT_Break::CollisionWithPlayer, IT_Switch::CollisionWithPlayer); null: none there.
    void (*BreakUnderPlayer)(u32 kind, const Vec3f& dir) = nullptr;
    void (*SwitchUnderPlayer)(u32 kind, const Vec3f& dir) = nullptr;
    // The shop's cheat of that id is on (Shop::IsCheatOn, CHEAT_*); null: no cheat is on.
    bool (*IsCheatOn)(s32 cheat) = nullptr;
    // The player's save record reports it dead (PlayerSaveStruct_G::IsPlayerDead); null: alive.
    bool (*IsPlayerDead)() = nullptr;
    // ---- input ----
    // The analog value of an input action on the creature's pad ("WII_RACC_X", "LEFT_ACTION",
    // "RIGHT_ACTION"); null: 0 (no remote gesture).
    f32 (*GetInputAnalog)(CreaturesMove_G* creature, const char* action) = nullptr;
    // ---- observers (tests, the debug display) ----
    // A state started (stop false) or stopped (stop true) one of the owner's sounds.
    void (*OnSound)(CreaturesMove_G* creature, s32 id, bool stop) = nullptr;
    // Whether one of the owner's sounds plays, in place of the sound manager's answer; null: the
    // sound manager answers.
    bool (*IsSoundPlaying)(CreaturesMove_G* creature, s32 id) = nullptr;
    // A state set the pitch ratio of one of the owner's sounds.
    void (*OnSoundPitch)(CreaturesMove_G* creature, s32 id, f32 ratio) = nullptr;
    // ---- the slides ----
    // A state set the volume factor of one of the owner's sounds.
    void (*OnSoundVolume)(CreaturesMove_G* creature, s32 id, f32 factor) = nullptr;
    // The unit tangent of the slide mission's track at the point nearest the creature
    // (MissionVolumeAgent_G::SlideTrackTangent); false (null: always) when no track constrains it.
    bool (*SlideTrackTangent)(CreaturesMove_G* creature, Vec3f& tangent) = nullptr;
};

extern CreatureStateHooks_G gCreatureStateHooks;
