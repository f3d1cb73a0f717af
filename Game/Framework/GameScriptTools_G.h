// The small functions every game agent shares: its editor settings read from the user-define lines
// of its node (EXT_InterpLine, EXT_Getparameter), light volumes, a cutscene played outside the
// cutscene stack, HUD anchor spheres, spline tangents, the clone-class test, animation action
// times and the "*" text splitter. Main thread only.
#pragma once

#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Services/NodeSettings_G.h"
#include "Game/Services/SplineTangent_G.h"

class Agent_Z;
class Animation_Z;
class Lod_Z;
class PlayAnim_Z;
class Spline_Z;


// Lights the node's object data from the node of a light-volume agent with a blend factor; false
// without either.
bool EXT_SetVolumeLight(Node_Z* node, Agent_Z* lightVolume, f32 factor);

// Loads (when no cutscene agent of the world's game plays it yet) and plays a cutscene of a world at
// once by queuing its console lines, outside the cutscene stack. text and flag are not used;
// fatherDummy may be null. Names must be letters, digits and '_' and short enough for the lines:
// otherwise it reports and queues nothing.
void EXT_NoStackLoadAndPlayRtc(const char* rtc, const char* world, const char* text, bool flag, const char* fatherDummy);

// The centres of the Lod's spheres "HUD_TL", "HUD_TR" and "HUD_BL"; 1 when all three exist, else 0
// (the positions found before the first missing one are written).
s32 GetHUDSpheresFromLod(const Lod_Z* lod, Vec3f& topLeft, Vec3f& topRight, Vec3f& bottomLeft);



// The time of action mark n (key-frame message 11) of an animation played by a player, in the
// player's time (divided by its layer-0 rate); -1.0 without the animation, the player or the mark,
// or at rate 0. The agent forms take the agent's animation of the id (AnimatedAgent_Z::GetAnimation)
// and its animation player.
f32 GetAnimationActionTime(const Animation_Z* anim, const PlayAnim_Z* player, s32 n);
// How far the player's layer 0 has got past action mark n of anim, as a fraction of the rest of the
// animation it plays (0 at the mark, 1 at its end); -1.0 before the mark or when not applicable.
f32 GetPercentAfterAction(const Animation_Z* anim, const PlayAnim_Z* player, s32 n);

// Cuts a text at "*" into at most 8 pieces: their count, starts and lengths (arrays of 8); the last
// piece runs to the end of the text. Answers the text's length.
constexpr s32 DECOUPAGE_MAX_PIECES = 8;
s32 PrecalcDecoupage(const char* text, s32& count, const char** starts, s32* lengths);
