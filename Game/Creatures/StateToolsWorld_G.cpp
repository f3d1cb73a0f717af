// The state tools that ask about a creature's surroundings: ground and fall tests, water depths,
// edges, the platform it stands on, the bumper it may use, its own collision ray, the first
// player's position, facing, distance and camera, the state lookup by name, the streamed
// sub-level zones, the wandering splines and whether the player is seen by a human.
#include <cmath>
#include <cstring>

#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/CameraEngine_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Creatures/AiCommands_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/StateTools_G.h"
#include "Game/Services/MissionDef_G.h"

namespace {
// Include mask for the ray of PST_TOOLS_GetCreatureCollisionRay. It is fixed; the caller's want
// and mask only filter the hit afterwards.
constexpr u64 WorldToolRayInclude = (0x2E3ull << 32) | 0xAull;
constexpr s32 WorldToolUseSlot = 7;
// The command type that PST_IsSeenByHuman demands of every creature seeing the player.
constexpr s32 WorldToolWanderingCommand = 20;
constexpr u32 WorldToolSubLoaded = 0x2;
constexpr u32 WorldToolSubLoading = 0x1;

Creatures_G* WorldToolFirstPlayer(s32& viewport) {
    // Reset before the hook is asked, so without a hook the viewport is -1, which GetPlayerCamera
    // rejects as an index.
    viewport = -1;
    return gStateToolHooks.GetFirstPlayer ? gStateToolHooks.GetFirstPlayer(viewport) : nullptr;
}

Node_Z* WorldToolPlayerNode() {
    s32 viewport;
    Creatures_G* p = WorldToolFirstPlayer(viewport);
    return p ? static_cast<Node_Z*>(p->GetNode()) : nullptr;
}

// The node's object is of a class cloned from className (the registry's clone records).
bool WorldToolIsCloneOf(const Node_Z* node, const Name_Z& className) {
    const Object_Z* object = node ? node->GetObject() : nullptr;
    if (!object || !gData.ClassMgr) return false;
    Name_Z source;
    const Name_Z objectClass = gData.ClassMgr->GetClassName(BaseObject_ZHdl(object->GetHandle()));
    // source is only meaningful once IsCloneClass has succeeded, hence the order of the two tests.
    // An object of className itself, not cloned from it, is not accepted by this test alone.
    return gData.ClassMgr->IsCloneClass(objectClass, source) && source == className;
}

// A level places a bumper as a node showing a level of detail whose agent is the bumper: the node is one of
// a class when its object's class is a clone of it or its agent's class is the class or a clone of it.
bool WorldToolAgentIsOf(const Node_Z* node, const Name_Z& className) {
    const BaseObject_Z* agent = node ? node->GetAgent().GetPtr() : nullptr;
    if (!agent || !gData.ClassMgr) return false;
    const Name_Z agentClass = gData.ClassMgr->GetClassName(BaseObject_ZHdl(agent->GetHandle()));
    if (agentClass == className) return true;
    Name_Z source;
    return gData.ClassMgr->IsCloneClass(agentClass, source) && source == className;
}

// The whole four-bit kind is compared, not just bit 18: a kind of 3 (0xC0000) also has that bit
// set but is not water.
bool WorldToolOnWater(const CreaturesMove_G* c) { return (c->GroundFlags & TOOL_GROUND_KIND_MASK) == TOOL_GROUND_KIND_WATER; }

// The spline object of a wandering record's node; null when it carries none.
const Spline_Z* WorldToolSpline(s32 record) {
    Node_Z* n = gStateToolHooks.WanderingNode ? gStateToolHooks.WanderingNode(record) : nullptr;
    return n ? dynamic_cast<const Spline_Z*>(n->GetObject()) : nullptr;
}

// The side in use of the creature's current record; null for none.
const WanderingSide_G* WorldToolSide(const CreaturesMove_G* c) {
    // A negative index means no spline was chosen, so the getters below fall back to their "none"
    // values without asking the hook.
    if (c->WanderingSplineIndex < 0 || !gStateToolHooks.WanderingSide) return nullptr;
    return gStateToolHooks.WanderingSide(c->WanderingSplineIndex, c->WanderingSplineSet);
}

// Squared distance; enough for comparing, and GetPlayerDist takes the root itself.
f32 WorldToolDist2(const Vec3f& a, const Vec3f& b) {
    const Vec3f d = a - b;
    return d * d;
}
}  // namespace

// ---- ground and body ----

bool PST_TOOLS_IsGroundUnderFeetNow(CreaturesMove_G* c) {
    // Both are needed: GroundWork2 within the creature's tolerance and the contact bit set in the
    // high movement word.
    return c->GroundWork2 <= c->GetParameter(TOOL_PARAM_GROUND_TOLERANCE) && (c->GetFlagHigh() & TOOL_HIGH_GROUND_CONTACT) != 0;
}

// Returns the stored flag without testing anything, so it can differ from
// PST_TOOLS_IsGroundUnderFeetNow, which PST_TOOLS_IsFalling relies on.
bool PST_TOOLS_IsGroundUnderFeet(CreaturesMove_G* c) { return c->GroundUnderFeet; }

bool PST_TOOLS_IsFalling(CreaturesMove_G* c, bool checkSpeed) {
    if (PST_TOOLS_IsGroundUnderFeetNow(c)) return false;
    if (!checkSpeed) return true;
    // The parameter is a positive magnitude compared with a downward speed: with 5, a vertical
    // speed of -5 or -6 counts as falling, -4.9 does not.
    return c->TotalSpeed.y <= -c->GetParameter(TOOL_PARAM_FALL_SPEED);
}

f32 PST_TOOLS_GetWaterDepth(CreaturesMove_G* c) {
    if (!WorldToolOnWater(c)) return 0.0f;
    const f32 floatDepth = c->GetParameter(TOOL_PARAM_FLOAT_DEPTH);
    const f32 depth = c->GetDepthValue();
    // Only the depth beyond the floating depth counts: 1.5 deep with a floating depth of 1.2 gives
    // 0.3, and 1.0 gives 0. PST_TOOLS_GetRealWaterDepth returns the full 1.5.
    return depth >= floatDepth ? depth - floatDepth : 0.0f;
}

f32 PST_TOOLS_GetRealWaterDepth(CreaturesMove_G* c) { return WorldToolOnWater(c) ? c->GetDepthValue() : 0.0f; }

bool PST_TOOLS_DoesGrab(CreaturesMove_G* c) { return (c->GetFlagHigh() & TOOL_HIGH_GRAB_EDGE) != 0; }

// Tells only whether the creature is a player; whether an edge was found is what
// PST_TOOLS_DoesGrab answers.
bool PST_TOOLS_CanGrab(CreaturesMove_G* c) { return c->GetIsPlayerFlag(); }

// Tells a player's own agent that it stands on a moving platform, passing the platform's agent
// along. True only when the message was sent.
bool PST_TOOLS_ManagePlatForm(CreaturesMove_G* c) {
    if (!c->GetIsPlayerFlag()) return false;
    Node_Z* platform = c->NodeLink.Node;
    Agent_Z* agent = platform ? static_cast<Agent_Z*>(platform->GetAgent()) : nullptr;
    if (!agent || !agent->HasFlag(TOOL_AGENT_KIND_PLATFORM)) return false;
    // FastAgent is a cached pointer, so it is refreshed before it is tested and used.
    c->UpdateFastPtrs();
    if (!c->FastAgent) return false;
    c->FastAgent->Send(TOOL_MSG_ON_PLATFORM, agent, TOOL_NO_PARAM);
    return true;
}

IT_Bumper* PST_Tools_IsBumperOK(CreaturesMove_G* c, PCommand_Z& pad) {
    // Only a player touching the ground, with an object recorded in LineHitObject, can use a
    // bumper.
    if (!c->GetIsPlayerFlag() || !(c->GetFlagHigh() & TOOL_HIGH_GROUND_CONTACT) || !c->LineHitObject) return nullptr;
    Node_Z* node = static_cast<Node_Z*>(c->LineHitObject);
    const Name_Z bumperClass("IT_Bumper");
    if (!WorldToolIsCloneOf(node, bumperClass) && !WorldToolAgentIsOf(node, bumperClass)) return nullptr;
    Agent_Z* agent = node->GetAgent();
    IT_Bumper* bumper = agent && gStateToolHooks.GetBumperOfAgent ? gStateToolHooks.GetBumperOfAgent(agent) : nullptr;
    if (!bumper) return nullptr;
    // Without a mode hook the bumper counts as mode 0 and is usable at once.
    const s32 mode = gStateToolHooks.GetBumperMode ? gStateToolHooks.GetBumperMode(bumper) : 0;
    if (mode == 4) return nullptr;
    if (mode == 0 || mode == 1) return bumper;
    // Modes other than 0, 1 and 4 need the use button: mode 2 gives the bumper while slot 7 is
    // down and null otherwise.
    return pad.Button(WorldToolUseSlot).Down ? bumper : nullptr;
}

bool PST_TOOLS_GetCreatureCollisionRay(CreaturesMove_G* c, Segment_Z& seg, ColLineResult_Z& result, u64 want, u64 mask) {
    c->UpdateFastPtrs();
    Game_Z* game = c->FastAgent ? static_cast<Game_Z*>(c->FastAgent->GetGame()) : nullptr;
    World_Z* world = game ? static_cast<World_Z*>(game->World) : nullptr;
    if (!world) return false;
    // The creature's own collision is off during the cast so that the ray cannot stop on its body.
    // It must come back on before any return, which is why the hit is stored first and judged
    // after CollisionOn.
    c->CollisionOff();
    const bool hit = world->GetCollisionLines(seg, result, WorldToolRayInclude, 0) && result.Hit;
    c->CollisionOn();
    if (!hit) return false;
    // A want of all ones accepts any hit. Otherwise the masked flags must equal want exactly: with
    // mask 0xF0 and want 0x20, flags 0x123 pass and 0x133 fail. A want with bits outside the mask
    // never matches.
    return want == ~0ull || (result.Flags & mask) == want;
}

// ---- people and places ----

bool GetPlayerPos(Vec3f& pos) {
    const Node_Z* n = WorldToolPlayerNode();
    // Without a player pos is left untouched, so the caller must check the result before using it.
    if (!n) return false;
    pos = n->GetWorldTranslation();
    return true;
}

bool GetPlayerFront(Vec3f& front) {
    const Node_Z* n = WorldToolPlayerNode();
    if (!n) return false;
    front = n->GetRotation() * VEC3F_FRONT;
    return true;
}

f32 GetPlayerDist(const Vec3f& pos) {
    const Node_Z* n = WorldToolPlayerNode();
    // Without a player the answer is a large distance rather than an error, so "is the player
    // near" tests fail naturally. A real distance may still exceed it.
    if (!n) return 10000.0f;
    return std::sqrt(WorldToolDist2(n->GetWorldTranslation(), pos));
}

Object_Z* GetPlayerCamera() {
    s32 index = -1;
    Creatures_G* p = WorldToolFirstPlayer(index);
    Game_Z* game = p ? static_cast<Game_Z*>(p->GetGame()) : nullptr;
    if (!game) return nullptr;
    // The viewport index of the first player selects its camera agent; -1 or an index past the
    // list means no camera.
    if (index < 0 || index >= game->CameraAgents.GetSize()) return nullptr;
    CameraAgent_Z* cam = game->CameraAgents[index];
    if (!cam) return nullptr;
    // Gives null both when there is no manipulator and when it is not a CameraEngine_Z.
    CameraEngine_Z* engine = dynamic_cast<CameraEngine_Z*>(cam->GetCameraManipulator(-1).GetPtr());
    if (!engine) return nullptr;
    Node_Z* node = engine->GetCameraNode();
    return node ? node->GetObject() : nullptr;
}

s32 PST_TOOL_GetStateIdFromName(const char* name) {
    if (!name) return -1;
    // Exact, case-sensitive comparison in table order; the index found is the state id.
    for (s32 i = 0; i < MOVE_STATE_COUNT; ++i)
        if (std::strcmp(g_StateInfos[i].Name, name) == 0) return i;
    return -1;
}

// ---- streamed sub-levels ----

bool IsInActiveStreamZone(const Vec3f& pos) {
    const StateToolHooks_G& h = gStateToolHooks;
    const s32 count = h.SubLevelCount ? h.SubLevelCount() : -1;
    // With no world shown or a hook missing, nothing can be waiting to stream, so the position
    // counts as active.
    if (count < 0 || !h.SubLevelKind || !h.SubLevelInside || !h.SubLevelState) return true;
    // The first streamed sub-level containing the point decides alone, even if a later one
    // overlaps it. Only x and z are tested, so height does not matter. A point outside all of them
    // is active.
    for (s32 i = 0; i < count; ++i)
        if (h.SubLevelKind(i) == 1 && h.SubLevelInside(i, pos.x, pos.z)) return (h.SubLevelState(i) & WorldToolSubLoaded) != 0;
    return true;
}

bool IsStreamActive() {
    const StateToolHooks_G& h = gStateToolHooks;
    const s32 count = h.SubLevelCount ? h.SubLevelCount() : -1;
    if (!h.SubLevelKind || !h.SubLevelState) return false;
    // A count of -1 skips the loop, so no shown world means nothing is loading.
    for (s32 i = 0; i < count; ++i)
        if (h.SubLevelKind(i) == 1 && (h.SubLevelState(i) & WorldToolSubLoading)) return true;
    return false;
}

// Keeps the caller's list equal to the loaded streamed sub-levels containing pos and tells whether
// it changed. With zones {2, 5}, where 5 no longer holds the point and 3 now does, the list ends
// with 2 and 3 and the result is true.
bool HasStreamZoneStateChanged(const Vec3f& pos, DynArray_Z<u16, 4, 0, 0, 4>& zones) {
    const StateToolHooks_G& h = gStateToolHooks;
    // With a hook missing or no world, count is -1: nothing qualifies, the list is emptied, and
    // true is returned if it held anything.
    const s32 count = h.SubLevelCount && h.SubLevelKind && h.SubLevelInside && h.SubLevelState ? h.SubLevelCount() : -1;
    const auto qualifies = [&](s32 i) {
        // The range test comes first because the list may hold indices from an earlier call that
        // no longer exist.
        return i >= 0 && i < count && h.SubLevelKind(i) == 1 && (h.SubLevelState(i) & WorldToolSubLoaded) &&
               h.SubLevelInside(i, pos.x, pos.z);
    };
    bool changed = false;
    for (s32 i = 0; i < zones.GetSize();) {
        if (qualifies(zones[i])) {
            ++i;
            continue;
        }
        // The index is not advanced, since another entry may now occupy this slot and must be
        // tested too.
        zones.Remove(i);
        changed = true;
    }
    for (s32 i = 0; i < count; ++i) {
        if (!qualifies(i)) continue;
        bool listed = false;
        for (s32 k = 0; k < zones.GetSize() && !listed; ++k) listed = zones[k] == i;
        if (!listed) {
            zones.Add(static_cast<u16>(i));
            changed = true;
        }
    }
    return changed;
}

// ---- wandering splines ----

bool PST_TOOL_GetNearestWanderingSpline(CreaturesMove_G* c) {
    // Cleared first, so a failed search leaves no old spline selected. The negative index also
    // marks "no best yet" in the loop.
    c->WanderingSplineIndex = -1;
    const s32 count = gStateToolHooks.WanderingCount ? gStateToolHooks.WanderingCount() : 0;
    const Vec3f at = c->GetCommandPosition();
    f32 best = 0.0f;
    for (s32 i = 0; i < count; ++i) {
        const Spline_Z* s = WorldToolSpline(i);
        if (!s) continue;
        Vec3f a, b;
        s->GetValueOnTrack(0.0f, a);
        s->GetValueOnTrack(1.0f, b);
        // A spline is judged by its nearer end, not by its nearest point: ends 3 and 8 away give
        // 9, which beats ends 4 and 5 away at 16. On a tie the earlier record stays.
        const f32 d = std::fmin(WorldToolDist2(a, at), WorldToolDist2(b, at));
        if (c->WanderingSplineIndex < 0 || d < best) {
            best = d;
            c->WanderingSplineIndex = i;
        }
    }
    return c->WanderingSplineIndex >= 0;
}

bool PST_TOOL_SetUpWanderingSpline(CreaturesMove_G* c) {
    if (c->WanderingSplineIndex < 0) return false;
    const Spline_Z* s = WorldToolSpline(c->WanderingSplineIndex);
    if (!s) return false;
    Vec3f a, b;
    s->GetValueOnTrack(0.0f, a);
    s->GetValueOnTrack(1.0f, b);
    const Vec3f at = c->GetCommandPosition();
    // The side in use is the one farther off, where the creature will arrive: with the start 2
    // away and the end 7 away, 4 < 49 selects the end side. Equal distances select the start.
    c->WanderingSplineSet = WorldToolDist2(a, at) < WorldToolDist2(b, at);
    return true;
}

bool PST_TOOL_GetNextWanderingSpline(CreaturesMove_G* c) {
    const StateToolHooks_G& h = gStateToolHooks;
    if (c->WanderingSplineIndex < 0 || !h.WanderingNext || !h.WanderingNode || !h.WanderingCount) return false;
    // The hook picks a node, while the mover stores a record index, so the node is looked up among
    // the records below. If it is not found, the current index stays.
    Node_Z* next = h.WanderingNext(c->WanderingSplineIndex, c->WanderingSplineSet);
    if (!next) return false;
    const s32 count = h.WanderingCount();
    for (s32 i = 0; i < count; ++i)
        if (h.WanderingNode(i) == next) {
            // Only the index changes; WanderingSplineSet still describes the previous spline until
            // PST_TOOL_SetUpWanderingSpline is called.
            c->WanderingSplineIndex = i;
            return true;
        }
    return false;
}

s32 PST_TOOL_GetWanderingSplineAnim(CreaturesMove_G* c) {
    const WanderingSide_G* s = WorldToolSide(c);
    return s ? s->Anim : 0;
}

f32 PST_TOOL_GetWanderingSplineWait(CreaturesMove_G* c) {
    const WanderingSide_G* s = WorldToolSide(c);
    return s ? s->Wait : 0.0f;
}

bool PST_TOOL_HasCondMissionSpline(CreaturesMove_G* c) {
    const WanderingSide_G* s = WorldToolSide(c);
    // True when either mission is set, whatever its state; the functions below test whether it is
    // met.
    return s && (s->MissionWin || s->MissionOpen);
}

bool PST_TOOL_CondMissionSplineWin(CreaturesMove_G* c) {
    const WanderingSide_G* s = WorldToolSide(c);
    if (!s) return false;
    // A side without this condition passes, but no side at all fails, so a false
    // PST_TOOL_HasCondMissionSpline does not imply that PST_TOOL_CondMissionSpline is true.
    if (!s->MissionWin) return true;
    return s->MissionWin->IsWon(false);
}

bool PST_TOOL_CondMissionSplineOpen(CreaturesMove_G* c) {
    const WanderingSide_G* s = WorldToolSide(c);
    if (!s) return false;
    if (!s->MissionOpen) return true;
    return s->MissionOpen->IsOpened(false);
}

bool PST_TOOL_CondMissionSpline(CreaturesMove_G* c) { return PST_TOOL_CondMissionSplineWin(c) && PST_TOOL_CondMissionSplineOpen(c); }

// ---- detection ----

bool PST_IsSeenByHuman(CreaturesMove_G* c) {
    const StateToolHooks_G& h = gStateToolHooks;
    if (!c->GetIsPlayerFlag()) return false;
    // The gauge must have reached 1 before anyone seeing the player counts; without the hook the
    // player is never seen.
    if (!h.DetectionGauge || h.DetectionGauge(c) < 1.0f) return false;
    // One seeing guard is enough, and the other creatures are then not looked at.
    if (h.SeeingGuards && h.SeeingGuards(c) > 0) return true;
    const s32 n = h.SeeingCreatureCount ? h.SeeingCreatureCount(c) : 0;
    if (n <= 0 || !h.SeeingCreature) return false;
    for (s32 i = 0; i < n; ++i) {
        const CreaturesMove_G* o = h.SeeingCreature(c, i);
        // A creature without a valid current command makes the whole answer false; the range check
        // also protects the stack access below.
        if (!o || o->CommandIndex < 0 || o->CommandIndex >= o->CommandStack.GetSize()) return false;
        // Every seeing creature must be on the wandering command: of two, one wandering and one on
        // another command give false.
        if (o->CommandStack[o->CommandIndex].Type != WorldToolWanderingCommand) return false;
    }
    return true;
}
