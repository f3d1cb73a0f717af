// The level objects' answers to the creatures' hooks (LevelObjectServices_G.h).
#include "Game/Framework/LevelObjectServices_G.h"

#include "Engine/Scene/Node_Z.h"
#include "Game/Characters/PlayerMove_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreatureExtrasHooks_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/LevelObjectHooks_G.h"
#include "Game/Creatures/StateTools_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/ActionHelper_G.h"
#include "Game/Framework/SceneOverlayServices_G.h"
#include "Game/Items/IT_BallWalkMove_G.h"
#include "Game/Items/IT_BallWalk_G.h"
#include "Game/Items/IT_Bumper.h"
#include "Game/Items/ObjPointJump_G.h"
#include "Game/Items/PointJump_G.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"

namespace {
// Gives null for a null creature and for one that is not a player; the jump point functions below
// pass that null on.
Player_G* LevelPlayer(Creatures_G* c) { return dynamic_cast<Player_G*>(c); }

// ---- jump points ----
ObjPointJump_GHdl LevelPointHandle(ObjPointJump_G* p) { return p ? ObjPointJump_GHdl(p->GetHandle()) : ObjPointJump_GHdl(); }
// Fails without touching pos when the handle resolves to nothing, or when the point has neither a
// node nor a bone to take a position from.
bool LevelPointPos(const ObjPointJump_GHdl& h, Vec3f& pos) {
    ObjPointJump_G* p = h;
    if (!p || (!p->Node.GetPtr() && !p->Bone)) return false;
    p->GetPos(&pos);
    return true;
}
// Null has two causes here: the point is gone, or the point has no node. A point placed by a bone
// is found through LevelPointBone instead.
Node_Z* LevelPointNode(const ObjPointJump_GHdl& h) {
    ObjPointJump_G* p = h;
    return p ? static_cast<Node_Z*>(p->Node) : nullptr;
}
BoneNode_Z* LevelPointBone(const ObjPointJump_GHdl& h) {
    ObjPointJump_G* p = h;
    return p ? p->Bone : nullptr;
}
// The point is told of the landing whatever creature made it; for one that is not a player, the
// player passed is null.
void LevelPointLanded(const ObjPointJump_GHdl& h, Creatures_G* c) {
    if (ObjPointJump_G* p = h) p->PlayerJustLanded(LevelPlayer(c));
}
void LevelPointJumped(const ObjPointJump_GHdl& h, Creatures_G* c) {
    if (ObjPointJump_G* p = h) p->PlayerJustJump(LevelPlayer(c));
}
void LevelCheckPointJump(Creatures_G* c) { MissionVolumeAgent_G::CheckPlayerPointJump(LevelPlayer(c)); }
// Adapts the argument order: the hook gives positions, count, radius and origin, while the search
// takes count, origin, positions and radius. The last argument of the search is left null.
ObjPointJump_G* LevelNearestPoint(const Vec3f* positions, s32 count, f32 radius, const Vec3f& from) {
    return PointJump_G::GetNearestPointJumpFromArrayPos(count, from, positions, radius, nullptr);
}

// ---- bumpers ----
IT_BumperHdl LevelBumperHandle(IT_Bumper* b) { return b ? IT_BumperHdl(b->GetHandle()) : IT_BumperHdl(); }
// Doubles as the type test: an agent of another class, or a null one, gives null.
IT_Bumper* LevelBumperOfAgent(Agent_Z* a) { return dynamic_cast<IT_Bumper*>(a); }
// A missing bumper reports the inactive kind, so the caller needs no separate null test.
s32 LevelBumperMode(IT_Bumper* b) { return b ? b->Mode : BUMPER_KIND_INACTIVE; }
// Fills info with a copy of the bumper's settings at the time of the call. On false nothing in
// info has been written.
bool LevelBumperInfo(const IT_BumperHdl& h, BumperInfo_G& info) {
    IT_Bumper* b = h;
    if (!b) return false;
    info.Kind = b->Mode;
    info.Node = b->GetNode();
    // Destination and Cancel are written only when their nodes exist. Otherwise info keeps what
    // the caller had there, so a caller that reads them must set them beforehand.
    if (Node_Z* d = b->Destination) info.Destination = d->GetWorldTranslation();
    if (Node_Z* c = b->CancelPoint) info.Cancel = c->GetWorldTranslation();
    info.HeightEjection = b->EjectionHeight;
    info.CoefSpeedEjection = b->EjectionSpeedFactor;
    info.HeightCancel = b->CancelHeight;
    info.CoefSpeedCancel = b->CancelSpeedFactor;
    return true;
}
// Any action other than the two tested starts the cancel, so a new value added to BumperAction_G
// would end up there unless it gets its own branch.
void LevelBumperAction(const IT_BumperHdl& h, BumperAction_G action) {
    IT_Bumper* b = h;
    if (!b) return;
    if (action == BUMPER_START_COMPRESSION) b->StartCompression();
    else if (action == BUMPER_START_EJECTION) b->StartEjection();
    else b->StartCancel();
}
// A bumper that is gone gives a duration of 0, the same answer as a compression that takes no
// time.
f32 LevelBumperCompression(const IT_BumperHdl& h) {
    IT_Bumper* b = h;
    return b ? b->GetCompressionDuration() : 0.0f;
}
bool LevelBumperEjected(const IT_BumperHdl& h) {
    IT_Bumper* b = h;
    return b && b->IsPlayerEjected();
}
// False either because the bumper is gone, in which case pos and rot are untouched, or because the
// bumper itself gave no link.
bool LevelBumperLink(const IT_BumperHdl& h, Vec3f& pos, Quat& rot) {
    IT_Bumper* b = h;
    return b && b->GetLinkInfos(pos, rot);
}
// The magnet position is asked for only when the bumper has a magnet bone; without one, pos stays
// as it was.
bool LevelBumperMagnet(IT_Bumper* b, Vec3f& pos) {
    if (!b || !b->MagnetBone) return false;
    b->GetMagnetPos(pos);
    return true;
}

// ---- walking balls ----
s32 LevelBallCount() { return static_cast<s32>(IT_BallWalk_G::instances.GetSize()); }
// The index refers to the current list of instances, so it should be used at once and not kept: a
// ball added or removed may change what it points at. Out of range gives null.
IT_BallWalk_G* LevelBall(s32 i) {
    return i >= 0 && i < LevelBallCount() ? IT_BallWalk_G::instances[static_cast<u32>(i)] : nullptr;
}
// A ball's node and rider belong to its mover, a separate object that may be absent, so both the
// ball and the mover are tested.
Node_Z* LevelBallNode(IT_BallWalk_G* ball) {
    IT_BallWalkMove_G* m = ball ? ball->GetBallMove() : nullptr;
    return m ? static_cast<Node_Z*>(m->GetNode(0)) : nullptr;
}
// Ridden means that the mover's rider handle still resolves; a handle that resolves to nothing
// counts as no rider.
bool LevelBallRidden(IT_BallWalk_G* ball) {
    IT_BallWalkMove_G* m = ball ? ball->GetBallMove() : nullptr;
    return m && m->Rider.GetPtr();
}
// Stores the handle of the ball's mover, not of the ball. A null ball stores an empty handle,
// which is how a creature's current ball is cleared. The mover is not told; LevelBallSet and
// LevelBallUnSet do that.
void LevelSetRiddenBall(CreaturesMove_G* c, IT_BallWalk_G* ball) {
    if (c) c->CurrentBall = ball ? ball->GetBallMoveHdl() : IT_BallWalkMove_GHdl();
}
bool LevelBallCanLand(IT_BallWalk_G* ball, const Vec3f& pos, const Node_ZHdl& node) { return ball && ball->CanLand(pos, node); }
IT_BallWalkMove_GHdl LevelBallMover(IT_BallWalk_G* ball) { return ball ? ball->GetBallMoveHdl() : IT_BallWalkMove_GHdl(); }
// Copies the mover's state at the time of the call, so it must be asked again for fresh values. On
// false info is untouched.
bool LevelBallInfo(const IT_BallWalkMove_GHdl& h, BallInfo_G& info) {
    IT_BallWalkMove_G* m = h;
    if (!m) return false;
    info.Radius = m->Radius;
    // The names cross over here: info.Speed comes from the mover's HorizontalSpeed, while the
    // mover's own Speed goes to info.MoveSpeed.
    info.Speed = m->HorizontalSpeed;
    info.RollDir = m->SmoothedPush;
    info.MoveSpeed = m->Speed;
    info.Pos = m->GetPos(0);
    info.Node = m->GetNode(0);
    return true;
}
// Sets only the mover's side of the ride; the creature's CurrentBall is set separately by
// LevelSetRiddenBall.
void LevelBallSet(const IT_BallWalkMove_GHdl& h, CreaturesMove_G* rider) {
    if (IT_BallWalkMove_G* m = h) {
        m->SetCreature(rider);
    }
}
void LevelBallUnSet(const IT_BallWalkMove_GHdl& h) {
    if (IT_BallWalkMove_G* m = h) m->UnSetCreature();
}
void LevelBallTurbo(const IT_BallWalkMove_GHdl& h) {
    if (IT_BallWalkMove_G* m = h) m->SetTurbo();
}
// Despite the hook's name nothing is attached here: the node is only recorded as the mover's
// IgnoredNode, replacing the one before.
void LevelBallLinkNode(const IT_BallWalkMove_GHdl& h, const Node_ZHdl& node) {
    if (IT_BallWalkMove_G* m = h) m->IgnoredNode = node;
}
// Only a player picks up collectables from a ball; for any other rider, or none, the cast gives
// null and the call does nothing.
void LevelBallRiderCollectable(CreaturesMove_G* rider, SeadZone_Z& zone, const Sphere_Z& sphere) {
    if (PlayerMove_G* p = dynamic_cast<PlayerMove_G*>(rider)) p->CollisionCollectable(zone, sphere);
}
// Without a script manager the answer is 1, not 0.
s32 LevelPlayerCount() {
    ScriptManager_G* s = ScriptManager_G::Get();
    return s ? s->GetNbPlayer() : 1;
}
}  // namespace

// Fills the tables of function pointers through which creature code reaches jump points, bumpers,
// balls and helpers. Each entry set here needs its counterpart in RemoveLevelObjectServices, or it
// would stay set after removal.
void InstallLevelObjectServices() {
    InstallSceneOverlayServices();
    LevelObjectHooks_G& h = gLevelObjectHooks;
    h.PointJumpHandle = LevelPointHandle;
    h.PointJumpPos = LevelPointPos;
    h.PointJumpNode = LevelPointNode;
    h.PointJumpBone = LevelPointBone;
    h.PointJumpLanded = LevelPointLanded;
    h.PointJumpJumped = LevelPointJumped;
    h.CheckPlayerPointJump = LevelCheckPointJump;
    // The helper object is looked up on each call and not kept, so it may be created after this
    // installation or be gone before the removal; the call then does nothing.
    h.HideAllHelpersOnNode = [](Node_Z* node, BoneNode_Z* bone, bool hide) {
        if (ActionHelper_G* helpers = ActionHelper_G::Get()) helpers->HideAllHelpersOnNode(node, bone, hide);
    };
    h.BumperHandle = LevelBumperHandle;
    h.GetBumperInfo = LevelBumperInfo;
    h.BumperAction = LevelBumperAction;
    h.BumperCompressionDuration = LevelBumperCompression;
    h.BumperPlayerEjected = LevelBumperEjected;
    h.BumperLinkInfos = LevelBumperLink;
    h.BallCanLand = LevelBallCanLand;
    h.BallMover = LevelBallMover;
    h.GetBallInfo = LevelBallInfo;
    h.BallSetCreature = LevelBallSet;
    h.BallUnSetCreature = LevelBallUnSet;
    h.BallSetTurbo = LevelBallTurbo;
    h.BallLinkNode = LevelBallLinkNode;
    h.BallRiderCollectable = LevelBallRiderCollectable;
    h.PlayerCount = LevelPlayerCount;
    gStateToolHooks.GetBumperOfAgent = LevelBumperOfAgent;
    gStateToolHooks.GetBumperMode = LevelBumperMode;
    // Entered directly, with no wrapper, because the static search already has the form the hook
    // needs.
    gStateToolHooks.GetNearestBumper = IT_Bumper::GetNearestBumper;
    gStateToolHooks.GetBumperMagnetPos = LevelBumperMagnet;
    CreatureExtrasHooks_G& x = gCreatureExtrasHooks;
    x.GetNearestPointJumpFromArrayPos = LevelNearestPoint;
    x.GetBallCount = LevelBallCount;
    x.GetBall = LevelBall;
    x.GetBallNode = LevelBallNode;
    x.IsBallRidden = LevelBallRidden;
    x.SetRiddenBall = LevelSetRiddenBall;
    // This table's hook has no bone parameter, so null is passed for the bone.
    x.HideAllHelpersOnNode = [](Node_Z* node, bool hide) {
        if (ActionHelper_G* helpers = ActionHelper_G::Get()) helpers->HideAllHelpersOnNode(node, nullptr, hide);
    };
}

// Undoes the installation, after which the entries cleared here must not be called without a test.
void RemoveLevelObjectServices() {
    RemoveSceneOverlayServices();
    // This table is replaced whole by a default one, so an entry set by other code is lost too. In
    // the two tables below only the entries installed here are cleared, and the rest are kept.
    gLevelObjectHooks = LevelObjectHooks_G{};
    gStateToolHooks.GetBumperOfAgent = nullptr;
    gStateToolHooks.GetBumperMode = nullptr;
    gStateToolHooks.GetNearestBumper = nullptr;
    gStateToolHooks.GetBumperMagnetPos = nullptr;
    CreatureExtrasHooks_G& x = gCreatureExtrasHooks;
    x.GetNearestPointJumpFromArrayPos = nullptr;
    x.GetBallCount = nullptr;
    x.GetBall = nullptr;
    x.GetBallNode = nullptr;
    x.IsBallRidden = nullptr;
    x.SetRiddenBall = nullptr;
    x.HideAllHelpersOnNode = nullptr;
}
