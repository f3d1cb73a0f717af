// CreatureMoveFlags_G: every bit of the engine mover's 64-bit movement flags that the creature
// frame chooses or reads, named for what the creature means by it, beside the engine constant of
// the same bit (several carry another meaning in the engine mover: the creature sets them on
// purpose). The creature speaks of the flags as a high and a low 32-bit word of the one value:
// use CreaturesMove_G's word accessors (GetMoveFlagsLow, EnableMoveFlagsLow, ...), never memory.
//
// Also the ground codes of GroundFlags (bit ranges of the surface's material word) and the node
// and instance-data flags the frame sets.
#pragma once

#include "Engine/Agents/LodMove_Z.h"
#include "Engine/Agents/ObjectsGameClip_Z.h"
#include "Engine/Scene/Node_Z.h"

namespace CreatureMoveFlags_Detail {
constexpr u32 Low(u64 v) { return static_cast<u32>(v); }
constexpr u32 High(u64 v) { return static_cast<u32>(v >> 32); }
}  // namespace CreatureMoveFlags_Detail

// ---- low word ----
// The three kinds of world collision (the engine: the ground rays' extra mask, the character
// collision itself, the spheres' extra mask). 0x800 also selects the creature's ground probes.
constexpr u32 CMOVE_LOW_COLLIDE_400 = CreatureMoveFlags_Detail::Low(LOD_FLAG_MASK_400);
constexpr u32 CMOVE_LOW_COLLIDE_800 = CreatureMoveFlags_Detail::Low(LOD_FLAG_COLLIDE);
constexpr u32 CMOVE_LOW_COLLIDE_1000 = CreatureMoveFlags_Detail::Low(LOD_FLAG_MASK_1000);
constexpr u32 CMOVE_LOW_WORLD_COLLISION = CMOVE_LOW_COLLIDE_400 | CMOVE_LOW_COLLIDE_800 | CMOVE_LOW_COLLIDE_1000;
// Set by the collision pass (the engine: the link rotation was computed this frame).
constexpr u32 CMOVE_LOW_PLACED = CreatureMoveFlags_Detail::Low(MOVE_FLAG_LINK_ROTATED);
// The trigger-volume pass.
constexpr u32 CMOVE_LOW_VOLUMES = CreatureMoveFlags_Detail::Low(MOVE_FLAG_VOLUMES);
// The shadow pass (a refresh of near creatures).
constexpr u32 CMOVE_LOW_SHADOW = CreatureMoveFlags_Detail::Low(MOVE_FLAG_SHADOW);
// The dynamic (spring-bone) pass.
constexpr u32 CMOVE_LOW_DYNAMIC = CreatureMoveFlags_Detail::Low(MOVE_FLAG_DYNAMIC);
// The reflection / node-link pass (a refresh of distant creatures).
constexpr u32 CMOVE_LOW_REFLECTION = CreatureMoveFlags_Detail::Low(MOVE_FLAG_REFLECTION);
// Lighting from the ground; cleared for a new light-volume search.
constexpr u32 CMOVE_LOW_LIGHTING = CreatureMoveFlags_Detail::Low(MOVE_FLAG_LIGHTING);
// The water-depth pass.
constexpr u32 CMOVE_LOW_DEPTH = CreatureMoveFlags_Detail::Low(MOVE_FLAG_DEPTH);
// The go-to-target modes in the low word (with CMOVE_HIGH_GOTO).
constexpr u32 CMOVE_LOW_GOTO = CreatureMoveFlags_Detail::Low(MOVE_FLAG_GOTO | MOVE_FLAG_GOTO_DIR);
// World collision and every refresh pass: what INACTIVE and the collision sleep clear.
constexpr u32 CMOVE_LOW_ALL_PASSES = 0x5FC00;
// The world collision and the shadow, reflection and depth passes: what a lost water surface clears.
constexpr u32 CMOVE_LOW_WATER_LOST = 0x55C00;
// Shadow, reflection and depth: the near creature's refreshes, and the collision reset's.
constexpr u32 CMOVE_LOW_NEAR_PASSES = CMOVE_LOW_SHADOW | CMOVE_LOW_REFLECTION | CMOVE_LOW_DEPTH;
// Shadow and reflection: the refreshes of a creature within 15.
constexpr u32 CMOVE_LOW_MID_PASSES = CMOVE_LOW_SHADOW | CMOVE_LOW_REFLECTION;
// What a hidden creature's frame clears.
constexpr u32 CMOVE_LOW_HIDDEN_CLEARED = 0x400 | 0x800 | 0x1000 | 0x2000 | 0x4000 | 0x8000 | 0x10000 | 0x40000;
static_assert(CMOVE_LOW_ALL_PASSES == (CMOVE_LOW_WORLD_COLLISION | CMOVE_LOW_VOLUMES | CMOVE_LOW_SHADOW |
                                       CMOVE_LOW_DYNAMIC | CMOVE_LOW_REFLECTION | CMOVE_LOW_DEPTH));
static_assert(CMOVE_LOW_WATER_LOST == (CMOVE_LOW_WORLD_COLLISION | CMOVE_LOW_NEAR_PASSES));
static_assert(CMOVE_LOW_GOTO == 0xC0000000u);

// ---- high word ----
// The go-to-target modes in the high word.
constexpr u32 CMOVE_HIGH_GOTO = CreatureMoveFlags_Detail::High(MOVE_FLAG_GOTO_100 | MOVE_FLAG_GOTO_OFFSET |
                                                               MOVE_FLAG_GOTO_FADE | MOVE_FLAG_GOTO_SEGMENT);
// The creature's collision restart (the engine: the ground does not carry the character).
constexpr u32 CMOVE_HIGH_COLLISION_RESTART = CreatureMoveFlags_Detail::High(LOD_FLAG_NO_GROUND_LINK);
// Ground contact found by the last collision pass.
constexpr u32 CMOVE_HIGH_GROUND_CONTACT = CreatureMoveFlags_Detail::High(LOD_FLAG_GROUND_80);
// The mover asks for a depth refresh (the engine: a depth surface was found this frame).
constexpr u32 CMOVE_HIGH_DEPTH_REFRESH = CreatureMoveFlags_Detail::High(MOVE_FLAG_DEPTH_FOUND);
// Add the mover's additional speed (x and z).
constexpr u32 CMOVE_HIGH_ADD_SPEED = CreatureMoveFlags_Detail::High(LOD_FLAG_ADD_SPEED);
static_assert(CMOVE_HIGH_GOTO == 0xFu && CMOVE_HIGH_COLLISION_RESTART == 0x200u && CMOVE_HIGH_GROUND_CONTACT == 0x800u &&
              CMOVE_HIGH_DEPTH_REFRESH == 0x400000u && CMOVE_HIGH_ADD_SPEED == 0x2000000u);

// ---- ground codes: masks of GroundFlags by bit range (each Part's meaning, the same masks) ----
constexpr u32 GROUND_CODE_KIND_MASK = 0x3C0000;     // bits 18-21: the surface kind
constexpr u32 GROUND_CODE_KIND_WATER = 0x40000;     // kind 1: water
constexpr u32 GROUND_CODE_IMPACT_MASK = 0x3C00000;  // bits 22-25
constexpr u32 GROUND_CODE_IMPACT_WATER = 0xC00000;  // code 3: deep water, the player falls in
constexpr u32 GROUND_CODE_IMPACT_DASH_WALL = 0x2000000;  // code 8: the only wall a dash bumps against
constexpr u32 GROUND_CODE_MASK_28 = 0x30000000;     // bits 28-29

// ---- node and instance-data flags the frame sets ----
constexpr u32 CREATURE_NODE_HIDDEN = NODE_HIDDEN;
constexpr u32 CREATURE_NODE_COLLIDES = NODE_COLLIDES;
constexpr u32 CREATURE_NODE_SHADOW_DATA = NODE_SHADOW_DATA;
constexpr u32 CREATURE_NODE_MOVED = NODE_MOVED;
constexpr u32 CREATURE_NODE_DRAWN = CLIP_NODE_DRAWN;
// The instance-data flag that hides the displayed object (the skeleton budget's and the debug
// toggle's).
constexpr u32 CREATURE_ODATA_HIDDEN = 0x2;
