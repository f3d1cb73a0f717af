// What the course missions (chase, raft, slide, push-lift, dream) ask of the game, shared: the
// main player and its move and HUD, the current level's name, console lines (words of level data
// only as letters, digits and '_', at most 31, with one report otherwise), the overlay's fades,
// the cutscene agents of a game, the volume's lines and sons. Main thread only.
#pragma once

#include "Engine/Includes/Types_Z.h"
#include "Engine/Core/Quat.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Scene/Node_Z.h"

class Agent_Z;
class CreaturesMove_G;
class Game_Z;
class InGamePlayer_G;
class LevelAgent_G;
class MissionVolumeAgent_G;
class Player_G;
class RtcAgent_Z;
class Spline_Z;

namespace CourseMission {
Player_G* MainPlayer();
CreaturesMove_G* MainMove();
// The main player's node (null without one).
Node_Z* MainNode();
InGamePlayer_G* MainHud();
LevelAgent_G* Level();
// The current level's own name ("" without one).
const char* LevelName();
// The overlay fades: to black, from black.
void FadeToBlack(f32 seconds);
void FadeFromBlack(f32 seconds);
// A line of our own, run at once or queued at the end.
void Run(const char* line);
void Push(const char* line);
// format with the words (null: not used) run or queued; false, with one report naming what asked,
// when a word is not a line word or the line does not fit.
bool WordLine(const char* what, bool now, const char* format, const char* a, const char* b = nullptr);
// The first cutscene agent of the game whose cutscene is named name; null for none or "".
RtcAgent_Z* FindRtc(Game_Z* game, const char* name);
// The game of the agent (the volume's, a creature's); the main player's without one.
Game_Z* GameOf(const Agent_Z* agent);
Game_Z* MainGame();
// The volume's node; its line key's second word into out (capacity bytes, cut) and true, or false.
Node_Z* VolumeNode(MissionVolumeAgent_G* volume);
bool Line(Node_Z* node, const char* key, char* out, s32 capacity);
// The direct son of that name.
Node_Z* Son(Node_Z* root, const char* name);
// The ratio of the spline's point nearest to a world position, through the spline's node.
f32 NearestRatio(const Spline_Z* spline, Node_Z* node, const Vec3f& world);
// Heading rotation of the tangent and the bank into the bend of a node moved along a spline
// (the raft's ghost, the slide's guide): q1 about up, q2 = -2 bank about front.
Quat FollowRotation(const Spline_Z* spline, const Node_ZHdl& node, f32 ratio, const Vec3f& at, f32 (*bank)(f32, f32));
}  // namespace CourseMission
