// LevelObjects_G: the level's ropes, beams, poles and jump points, read from its nodes when its game
// starts and dropped when the game goes. A node carrying a spline whose text names a rope type
// becomes an ObjRopes_G (its words read, its spline subdivided by InitRope, its action prompts
// registered); a node named "POINT_JUMP" (or "POINT_JUMP<n>", n from 0 to 99) becomes an
// ObjPointJump_G, or on an animated object one per bone named "POINT_JUMP0" to "POINT_JUMP9".
// A rope node met again ends the ropes' walk; a second Read of the game read last adds nothing.
//
// The objects are made through the class manager and kept here by handle (marked by the script
// manager) until Forget or the next Read of another game: a creature holding a rope of a removed
// game finds its handle stale. Main thread only.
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
// The ropes alone below root (not root itself), kept like Read's (the rope manager's own walk);
// answers how many were made.
s32 ReadRopes(Node_Z* root);
// Deletes what Read made (of that game only, when one is given).
void Forget(const Game_ZHdl& game = Game_ZHdl());
// Marks what Read made (the script manager's MarkHandles).
void Mark();
// The rope settings of a node's text onto rope; answers the rope type the text names (-1: none).
s32 ReadRopeText(UserDefine_Z* text, ObjRopes_G& rope);
// Rope lines refused (a word that is no number, an ADDHELPER past the sixteenth): tests read it.
inline s32 BadNumberReports = 0;
// What the last Read made, in the order found.
s32 GetNbRopes();
ObjRopes_G* GetRope(s32 i);
s32 GetNbPoints();
ObjPointJump_G* GetPoint(s32 i);
}  // namespace LevelObjects_G
