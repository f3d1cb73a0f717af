// The per-frame trace of the main player's creature (the launcher's --trace FILE): when a sink is
// set, the main loop formats one line a frame after the games have moved — the frame, the
// creature's position, its state's name, its animation and that animation's time — and hands it to
// the sink. Off (no sink) it costs the main loop one test of a pointer; on, it allocates nothing.
// The mission manager writes a line of its own for each mission event through the same sink
// (MissionManager_G::TraceEvent), the procedural ground one a frame (ProGroundMgr_G::TraceStep), the
// character lights one for each object they light at the game's start (PersoLight_G::TraceVolumeLight),
// the items one for each thing they do (Game/Items/ItemTrace_G.h, through the player services' sink).
//
// A line: "<frame> <x> <y> <z> <STATE> <anim> <time> <step>", the position in metres with 4
// decimals, the animation the states asked for last (its number), the time in seconds of the
// animation playing on the skeleton's first layer (-1 when none plays), and the game time the
// frame stepped (seconds: speeds are distances over it, not over the retraces);
// "<frame> none" while there is no main player.
//
// After it, one line for each enemy a spawn point has lent out (the live generators' points in
// their order): "<frame> ENEMY <point> <x> <y> <z> <STATE> <anim> <command>", the point's index in
// its generator, the enemy's position, state and animation as above, and the type of the AI command
// it runs (-1: none; 15 the chase it switches to when it notices the player).
// Then one line for each live group trigger zone that made creatures: "<frame> GROUP <zone> <SHOWN|
// HIDDEN> <ACTIVE|FROZEN> <members> <x> <y> <z>", the zone's index among the live zones, whether its
// creatures are hidden (for distance or as a whole) and frozen, how many it made, and where its
// first creature is.
// The items write a line for each thing they do through the same sink (ItemTrace, the player
// services route it here): "<frame> ITEM <EVENT> <node> <x> <y> <z> <value>" (Game/Items/ItemTrace_G.h).
// The automatic play-through writes a line for each choice (Game/Framework/AutoCompletionFramework_G.cpp):
// "<frame> AUTOPLAY CHOICE <KIND> <number> <level> <k> <count>", and "<frame> AUTOPLAY END" once none is left.
#pragma once

#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec3f.h"

using FrameTraceSink_G = void (*)(const char* line);
extern FrameTraceSink_G gFrameTraceSink;

// The longest line the trace writes, its terminator included.
constexpr u32 FRAME_TRACE_LINE_MAX = 160;

struct FrameTraceSample_G {
    bool HasCreature = false;
    Vec3f Pos{0, 0, 0};
    s32 State = 0;
    s32 Anim = 0;
    f32 AnimTime = -1.0f;
    f32 Step = 0.0f;  // the frame's game time step
};

// The main player's creature now (HasCreature false without one).
FrameTraceSample_G FrameTraceSample();
// The sample's line, without its line end, cut to cap bytes (terminator included); its length.
u32 FrameTraceFormat(char* out, u32 cap, u32 frame, const FrameTraceSample_G& sample);
// An enemy's line (without its line end), cut to cap bytes; its length. drawn: the world draw drew
// the enemy's node in the last frame drawn.
u32 FrameTraceFormatEnemy(char* out, u32 cap, u32 frame, s32 point, const Vec3f& pos, s32 state, s32 anim, s32 command,
                          bool drawn);
// A group zone's line (without its line end), cut to cap bytes; its length.
// drawn: how many of its creatures carry the world draw's drawn mark.
u32 FrameTraceFormatGroup(char* out, u32 cap, u32 frame, s32 zone, bool hidden, bool frozen, s32 members, const Vec3f& first,
                          s32 drawn);
// Samples the main player, formats and sends the frame's line (nothing without a sink), then the
// lent enemies' and the group zones' lines; step is the game time the frame moved the games by.
void FrameTraceWrite(u32 frame, f32 step);
