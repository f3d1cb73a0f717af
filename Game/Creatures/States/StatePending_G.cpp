// The state functions not written yet: each does nothing and answers 0 until its family of
// states replaces it.
#include "Game/Creatures/States/CreatureStates_G.h"

// clang-format off
s32 PST_Func_TeleportFall(CreaturesMove_G*, f32, PCommand_Z&) { return 0; }
s32 PST_Func_Impact(CreaturesMove_G*, f32, PCommand_Z&) { return 0; }
s32 PST_Func_ImpactWater(CreaturesMove_G*, f32, PCommand_Z&) { return 0; }
s32 PST_Func_SeenByHuman(CreaturesMove_G*, f32, PCommand_Z&) { return 0; }
s32 PST_Func_CaughtByHuman(CreaturesMove_G*, f32, PCommand_Z&) { return 0; }
s32 PST_Func_ReleasedByDog(CreaturesMove_G*, f32, PCommand_Z&) { return 0; }
s32 PST_Func_ImpactFall(CreaturesMove_G*, f32, PCommand_Z&) { return 0; }
s32 PST_Func_FireRun(CreaturesMove_G*, f32, PCommand_Z&) { return 0; }
s32 PST_Func_Drown(CreaturesMove_G*, f32, PCommand_Z&) { return 0; }
s32 PST_Func_CheckPoint(CreaturesMove_G*, f32, PCommand_Z&) { return 0; }
s32 PST_Func_DeathBlur(CreaturesMove_G*, f32, PCommand_Z&) { return 0; }
s32 PST_Func_DeathEnd(CreaturesMove_G*, f32, PCommand_Z&) { return 0; }
// clang-format on
