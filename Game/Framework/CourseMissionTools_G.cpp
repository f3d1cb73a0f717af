// The course missions' shared requests to the game.
#include "Game/Framework/CourseMissionTools_G.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Agents/RtcAgent_Z.h"
#include <cmath>
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"
#include "Game/Services/LevelData_G.h"
#include "Game/Services/NodeSettings_G.h"
#include "Game/Services/SplineTangent_G.h"

namespace CourseMission {
namespace {
// 96 bytes hold a whole console line with its terminator: two words of 31 leave 33 characters for
// the format's own text.
constexpr s32 kLineSize = 96;
constexpr size_t kWordMax = 31;
// Accepts 1 to 31 letters, digits or underscores, so a word cannot bring a space, quote or
// separator into the console line it is put in.
bool IsWord(const char* w) {
    if (!w || !w[0] || std::strlen(w) > kWordMax) return false;
    // The cast matters: isalnum is undefined for a negative char.
    for (const char* c = w; *c; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '_') return false;
    return true;
}
}  // namespace

// Null without a script manager. The helpers below pass that null along, so a caller tests only
// the last result.
Player_G* MainPlayer() {
    ScriptManager_G* s = ScriptManager_G::Get();
    return s ? s->GetMainPlayer(0) : nullptr;
}
CreaturesMove_G* MainMove() {
    Player_G* p = MainPlayer();
    return p ? p->GetCreatureMove() : nullptr;
}
Node_Z* MainNode() {
    CreaturesMove_G* m = MainMove();
    return m ? static_cast<Node_Z*>(m->GetNode(0).GetPtr()) : nullptr;
}
// Null too when the player's HUD is of another type.
InGamePlayer_G* MainHud() {
    Player_G* p = MainPlayer();
    return p ? dynamic_cast<InGamePlayer_G*>(p->GetHud()) : nullptr;
}
LevelAgent_G* Level() {
    ScriptManager_G* s = ScriptManager_G::Get();
    return s ? static_cast<LevelAgent_G*>(s->GetLevelAgent()) : nullptr;
}
// Gives an empty string rather than null when no level is current, so the result can be compared
// directly.
const char* LevelName() {
    ScriptManager_G* s = ScriptManager_G::Get();
    const LevelData_G* level = s ? static_cast<LevelData_G*>(s->GetCurrentLevelData()) : nullptr;
    return level ? static_cast<const char*>(level->LevelName) : "";
}
// The script manager's overlay, used by the fades; MainHud gives the player's own.
static BaseInGameDatas_G* Hud() {
    ScriptManager_G* s = ScriptManager_G::Get();
    return s ? static_cast<GlobalInGameDatas_G*>(*s->GetInGameDatas()) : nullptr;
}
// Without an overlay nothing fades and the caller is not told.
void FadeToBlack(f32 seconds) {
    if (BaseInGameDatas_G* h = Hud()) h->StartFadeToBlack(seconds, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
}
void FadeFromBlack(f32 seconds) {
    if (BaseInGameDatas_G* h = Hud()) h->StartFadeFromBlack(seconds, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
}
void Run(const char* line) {
    if (gData.Cons) gData.Cons->InterpCommand(line, 0);
}
void Push(const char* line) {
    if (gData.Cons) gData.Cons->PushCommand(line, false);
}
// Puts up to two checked words into the format and runs or pushes the line. A null word skips the
// check and prints as nothing, but an empty one is refused. True means only that the line was
// handed on: Run and Push drop it when there is no console.
bool WordLine(const char* what, bool now, const char* format, const char* a, const char* b) {
    const char* words[2] = {a, b};
    for (const char* w : words)
        if (w && !IsWord(w)) {
            char report[160];
            std::snprintf(report, sizeof report, "%s: the word \"%.40s\" cannot go into \"%s\"", what, w, format);
            ExceptionFonc_Z("line word", __FILE__, __LINE__, report);
            return false;
        }
    char line[kLineSize];
    const int n = std::snprintf(line, sizeof line, format, a ? a : "", b ? b : "");
    // snprintf returns the length it wanted, so 96 or more means a cut line, which is dropped
    // rather than run in part.
    if (n < 0 || n >= kLineSize) return false;
    if (now)
        Run(line);
    else
        Push(line);
    return true;
}
// The first match in list order wins; entries whose handle gives null are skipped.
RtcAgent_Z* FindRtc(Game_Z* game, const char* name) {
    if (!game || !name || !name[0]) return nullptr;
    const Name_Z wanted(name);
    for (s32 i = 0; i < game->RtcAgents.GetSize(); ++i)
        if (RtcAgent_Z* a = static_cast<RtcAgent_Z*>(game->RtcAgents[i].GetPtr()); a && a->GetRtcName() == wanted) return a;
    return nullptr;
}
// Falls back to MainGame for a null agent or one whose game handle gives null.
Game_Z* GameOf(const Agent_Z* agent) {
    if (Game_Z* g = agent ? static_cast<Game_Z*>(agent->GetGame().GetPtr()) : nullptr) return g;
    return MainGame();
}
// The main player's game comes first, then the manager's game 0.
Game_Z* MainGame() {
    Player_G* p = MainPlayer();
    if (Game_Z* g = p ? static_cast<Game_Z*>(p->GetGame().GetPtr()) : nullptr) return g;
    return gData.GameMgr ? gData.GameMgr->GetGame(0) : nullptr;
}
Node_Z* VolumeNode(MissionVolumeAgent_G* volume) { return volume ? static_cast<Node_Z*>(volume->GetNode().GetPtr()) : nullptr; }
// Empties out first, so a missing key never leaves old text there. A null out just tests for the
// key; a long value is cut to capacity - 1 characters.
bool Line(Node_Z* node, const char* key, char* out, s32 capacity) {
    if (out && capacity > 0) out[0] = 0;
    char value[EXT_WORD_SIZE] = {};
    if (!node || !EXT_Getparameter(node, key, value, -1, nullptr, nullptr)) return false;
    if (out && capacity > 0) std::snprintf(out, static_cast<size_t>(capacity), "%s", value);
    return true;
}
// Searches direct sons only, not their descendants.
Node_Z* Son(Node_Z* root, const char* name) {
    if (!root) return nullptr;
    const Name_Z wanted(name);
    for (Node_Z* n = root->GetHeadSon(); n; n = n->GetNext())
        if (n->GetName() == wanted) return n;
    return nullptr;
}
// The point is taken into the node's space before the search. 0 also stands for a missing spline
// or node, so it cannot be told from the track's start.
f32 NearestRatio(const Spline_Z* spline, Node_Z* node, const Vec3f& world) {
    if (!spline || !node) return 0.0f;
    const Vec3f local = node->GetInverseWorldMatrix() * world;
    f32 distance = 0.0f;
    u32 segment = 0;
    Vec3f chord(0.0f, 0.0f, 0.0f);
    return spline->GetTrackRatioFromNearestPoint(local, distance, segment, chord, -1, -1, 8, 0.0f, 1.0f);
}
// Yaw along the track, then a roll into the bend; slope adds no pitch. The spline must not be
// null, and at should be the track's point at ratio, since the bend is measured from it.
Quat FollowRotation(const Spline_Z* spline, const Node_ZHdl& node, f32 ratio, const Vec3f& at, f32 (*bank)(f32, f32)) {
    Vec3f t(0.0f, 0.0f, 1.0f);
    EXT_GetTangentFromSpline(spline, node, ratio, t);
    const Quat q1(O_Atan2(t.x, t.z), VEC3F_UP);
    Vec3f ahead = at;
    spline->GetValueOnTrack(node, ratio + 0.005f, ahead);
    Vec3f d = ahead - at;
    // Flattened only after q1 is taken, so that c measures the horizontal bend alone.
    d.y = 0.0f, t.y = 0.0f;
    // Too short a vector stays as it is, which avoids a division by zero.
    if (d * d > 0.000001f) d = d * (1.0f / std::sqrt(d * d));
    if (t * t > 0.000001f) t = t * (1.0f / std::sqrt(t * t));
    // The sine of the angle from tangent to the heading a little further on: t (0,0,1) and d
    // (0.1,0,0.995) give c = 0.1, a roll of -0.2 radians. The optional bank function may replace c
    // before it is doubled.
    f32 c = d.x * t.z - d.z * t.x;
    if (bank) c = bank(c, ratio);
    const Quat q2(-2.0f * c, VEC3F_FRONT);
    return q1 * q2;
}
}  // namespace CourseMission
