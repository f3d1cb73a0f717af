// The dynamic-jump tools (CreaturesJumpStates_G.cpp).
#pragma once

#include "Game/Creatures/CreaturesMove_G.h"

// Starts a jump once from its height, length and speed, then updates the creature's speed on later
// frames; the pole jump sets DynJumpTarget before the start call and runs the constraint update
// every frame.
void PST_TOOLS_DynamicJump(CreaturesMove_G* creature, f32 height, f32 length, f32 speed, f32 damping, f32 heightDelta);
void PST_TOOLS_DynamicJumpGoto(CreaturesMove_G* creature, Vec3f& target, f32 height, f32 speed, f32 damping);
void PST_TOOLS_UpdateDynamicJumpSpeed(CreaturesMove_G* creature, f32 dt, bool useJumpDir, bool faceBackwards, bool holdFall);
void PST_TOOLS_UpdateDynamicConstraintJumpSpeed(CreaturesMove_G* creature, f32 dt, bool setWatch, bool useJumpDir,
                                                f32 brake, f32 steer);
bool PST_TOOLS_CheckCeil(CreaturesMove_G* creature, f32 dt);
