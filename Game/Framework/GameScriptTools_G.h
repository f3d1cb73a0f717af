// The small functions every game agent shares: its editor settings read from the user-define lines
// of its node (EXT_InterpLine, EXT_Getparameter), light volumes, a cutscene played outside the
// cutscene stack, HUD anchor spheres, spline tangents, the clone-class test, animation action
// times and the "*" text splitter. Main thread only.
#pragma once

#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Scene/Node_Z.h"

class Agent_Z;
class Animation_Z;
class Lod_Z;
class PlayAnim_Z;
class Spline_Z;

// A user-define word: at most 63 characters and its terminator.
constexpr s32 EXT_WORD_SIZE = 64;
constexpr s32 EXT_LINE_WORDS = 5;

// Splits a line of length characters (it ends there or at a line feed) into five words separated
// by runs of blanks and tabs; every buffer (64 bytes, may be null) is set to "" first. A carriage
// return is an ordinary character. A longer word is cut to 63 characters and the line reported
// once; words past the fifth are ignored.
void EXT_InterpLine(const char* line, u32 length, char* w1, char* w2, char* w3, char* w4, char* w5);
// The same on a zero-terminated line.
void EXT_InterpLine(const char* line, char* w1, char* w2, char* w3, char* w4, char* w5);

// The node's setting key (any case): words 2 to 4 of the first matching line (index < 0) or of
// match number index (from 0) among the lines of that key, into the buffers given (64 bytes each,
// null: not filled). Without a match on the node, the user-define of its Lod is searched the same
// way and gives word 2 only. 1 when found, else 0 (also for a null node or key).
s32 EXT_Getparameter(Node_Z* node, const char* key, char* value1, s32 index, char* value2, char* value3);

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

// Unit tangent of the spline at track parameter t (0 to 1), through the node's frame or in the
// spline's own; a tangent of squared length 1e-6 or less is left as it is. Null spline: zero.
void EXT_GetTangentFromSpline(const Spline_Z* spline, const Node_ZHdl& node, f32 t, Vec3f& tangent);
void EXT_GetTangentFromSpline(const Spline_Z* spline, f32 t, Vec3f& tangent);

// True when the node's object exists and its class is a clone of the class named className.
bool IsCloned(const Node_Z* node, const Name_Z& className);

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
