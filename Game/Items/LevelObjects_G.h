// LevelObjects_G: the level's ropes, beams, poles and jump points, read from its nodes when its game
// starts and dropped when the game goes. (Least form of the rope and jump-point managers' walks: a
// node carrying a spline whose text names a rope type becomes an ObjRopes_G through its spline's
// points, with the settings the creatures read; a node named "POINT_JUMP" or "POINT_JUMP<n>" (n from
// 0 to 99) becomes an ObjPointJump_G. The sag, the drawing, the prompts and the jump points on
// animated bones come with the level objects.)
//
// The objects are made through the class manager and kept here by handle (marked by the script
// manager) until Forget or the next Read. Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Runtime/GameHdl_Z.h"

class Node_Z;
class ObjRopes_G;
class ObjPointJump_G;
class UserDefine_Z;

namespace LevelObjects_G {
// Reads every node below the root of the game's world (not the root itself); what an earlier Read
// made is dropped first.
void Read(const Game_ZHdl& game);
// Deletes what Read made (of that game only, when one is given).
void Forget(const Game_ZHdl& game = Game_ZHdl());
// Marks what Read made (the script manager's MarkHandles).
void Mark();
// The rope settings of a node's text onto rope; answers the rope type the text names (-1: none).
s32 ReadRopeText(UserDefine_Z* text, ObjRopes_G& rope);
// What the last Read made, in the order found.
s32 GetNbRopes();
ObjRopes_G* GetRope(s32 i);
s32 GetNbPoints();
ObjPointJump_G* GetPoint(s32 i);
}  // namespace LevelObjects_G
