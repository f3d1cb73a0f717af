// CreatureRigLevelObjects: the jump points, bumpers and walking balls of the creature rig, all in
// x 180..200 of the rig's level, answered by the game's own level-object services
// (InstallLevelObjectServices) over the items' classes:
//
// - Ground: a floor y = 0 over x 180..200, z -20..20 (plain ground);
// - Points: a jump point on a node (Point, at PointAt) and one on a bone of a moving node
//   (MovingPoint: the bone's world matrix follows MovePerch);
// - Bumpers (Bumper(at, settings)): a 1 x 1 springboard surface 0.2 over the floor whose object is
//   a clone of "IT_Bumper", its agent an IT_Bumper with the sons "DESTINATION", "CANCEL" (either may
//   be left out) and "LINK" at local offsets; the rig's bumpers have no animation player, so the
//   rig answers their compression length, ejection moment and link point itself (RigBumperPlay:
//   the settings' compression, ejected once the ejection started unless EjectReady is false, the
//   "LINK" son's position);
// - Balls (Ball(at, radius)): an IT_BallWalk_G agent with its IT_BallWalkMove_G mover on a node
//   whose position is the ball's centre; RollBalls moves each ball by its velocity and places its
//   rider (the ball's own frame), StepAll does that and then the rig's frame.
// Header only.
#pragma once

#include <memory>

#include "Engine/Scene/BoneNode_Z.h"
#include "Game/Creatures/LevelObjectHooks_G.h"
#include "Game/Framework/LevelObjectServices_G.h"
#include "Game/Interface/ActionHelper_G.h"
#include "Game/Items/ItemPrompt_G.h"
#include "Game/Items/IT_BallWalkMove_G.h"
#include "Game/Items/IT_BallWalk_G.h"
#include "Game/Items/IT_Bumper.h"
#include "Game/Items/ObjPointJump_G.h"
#include "Game/Items/PointJump_G.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"
#include "Tests/Support/CreatureRig.h"

// A springboard of the rig: its keyword, which children it has and where, its compression time.
struct RigBumperSettings {
    const char* Keyword = "BUMPER_IMMEDIAT";
    bool Destination = true, Cancel = true;
    Vec3f DestinationAt{3, 0, 0};  // local offsets from the bumper's node
    Vec3f CancelAt{0, 0, -1.5f};
    f32 Compression = 0.5f;
};

class CreatureRigLevelObjectsTest : public CreatureRigTest {
protected:
    static constexpr f32 X0 = 180.0f, X1 = 200.0f;
    static constexpr f32 BumperTop = 0.2f;

    void SetUp() override {
        CreatureRigTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("ObjPointJump_G", "BaseObject_Z", ObjPointJump_G::NewObject);
        c.RegisterClass("RigBumper", "Agent_Z", IT_Bumper::NewObject);
        // The springboards' surfaces: objects of a clone of "IT_Bumper", as the level's are.
        c.RegisterClass("IT_Bumper", "Object_Z", CreatureSurface::New);
        c.CloneClass("BUMPERSURF", "IT_Bumper");
        c.RegisterClass("IT_BallWalk_G", "Agent_Z", IT_BallWalk_G::NewObject);
        c.RegisterClass("IT_BallWalkMove_G", "LodMove_Z", IT_BallWalkMove_G::NewObject);
        c.RegisterClass("MissionVolumeAgent_G", "Agent_Z", MissionVolumeAgent_G::NewObject);
        gLevelObjectHooks = LevelObjectHooks_G{};
        InstallLevelObjectServices();
        RigBumperPlays().clear();
        gLevelObjectHooks.BumperCompressionDuration = [](const IT_BumperHdl& h) {
            const RigBumperPlay* p = PlayOf(h);
            return p ? p->Compression : 0.0f;
        };
        gLevelObjectHooks.BumperPlayerEjected = [](const IT_BumperHdl& h) {
            const RigBumperPlay* p = PlayOf(h);
            IT_Bumper* b = h;
            return p && b && b->Ejections > 0 && p->EjectReady;
        };
        gLevelObjectHooks.BumperLinkInfos = [](const IT_BumperHdl& h, Vec3f& pos, Quat& rot) {
            const RigBumperPlay* p = PlayOf(h);
            Node_Z* link = p ? static_cast<Node_Z*>(p->Link) : nullptr;
            if (!link) return false;
            pos = link->GetWorldTranslation();
            rot = link->GetRotInWorld();
            return true;
        };
        MissionVolumeAgent_G::PointJumpChecks = 0;
        ActionHelper_G::Calls = 0;
        Helpers = std::make_unique<ActionHelper_G>();
        Ground = Surface({X0, 0, -20}, {0, 0, 40}, {X1 - X0, 0, 0}, CreatureWorld::FLOOR, "LOGROUND");
    }
    void TearDown() override {
        Balls.clear();
        RemoveLevelObjectServices();
        RigBumperPlays().clear();
        MovingBone.reset();
        Helpers.reset();
        CreatureRigTest::TearDown();
    }

    // ---- nodes ----
    Node_Z* NewNode(const char* name) {
        return static_cast<Node_Z*>(gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z(name)).GetPtr());
    }
    // A node filed in the level at p (no object).
    Node_Z* LevelNode(const Vec3f& p, const char* name) { return FileInWorld(Level.World, NewNode(name), p); }
    // A son of parent at the local offset.
    Node_Z* Son(Node_Z* parent, const Vec3f& local, const char* name) {
        Node_Z* n = NewNode(name);
        n->SetTranslation(local);
        n->Changed();
        parent->AddSon(Node_ZHdl(n->GetHandle()), false, true);
        n->SetWorldId(parent->GetWorldId(), false);
        Level.World->Root->Update();
        return n;
    }
    void MoveNode(Node_Z* n, const Vec3f& p) {
        n->SetTranslation(p);
        n->Changed();
        Level.World->Root->Update();
    }
    // A one-sided rectangle of the level (facing e1 x e2), of the object class.
    Node_Z* Surface(const Vec3f& o, const Vec3f& e1, const Vec3f& e2, u64 material, const char* name,
                    const char* cls = "CreatureSurface", const Vec3f& at = Vec3f(0, 0, 0)) {
        CreatureSurface* s = static_cast<CreatureSurface*>(gData.ClassMgr->NewObject(Name_Z(cls)).GetPtr());
        s->Set(o, e1, e2, material);
        Node_Z* n = NewWorldNode(Level.World, s, at, name);
        n->EnableFlag(NODE_COLLIDES);
        n->Update();
        return n;
    }

    // ---- jump points ----
    ObjPointJump_G* NewPoint(Node_Z* node, BoneNode_Z* bone = nullptr) {
        auto* p = static_cast<ObjPointJump_G*>(gData.ClassMgr->NewObject(Name_Z("ObjPointJump_G")).GetPtr());
        p->Node = Node_ZHdl(node->GetHandle());
        p->Bone = bone;
        // Its prompt, as the level's walk registers one.
        ItemPrompt_G prompt;
        prompt.Node = p->Node;
        prompt.Bone = bone;
        prompt.DrawSwitch = 1;
        ItemPromptRegister(prompt);
        return p;
    }
    // A point on a node at p.
    ObjPointJump_G* PointAt(const Vec3f& p, const char* name = "POINT") { return NewPoint(LevelNode(p, name)); }
    // A point on a bone 0.1 above a node at p; MovePerch moves the node and the bone with it.
    ObjPointJump_G* MovingPoint(const Vec3f& p) {
        PerchNode = LevelNode(p, "PERCH");
        MovingBone = std::make_unique<BoneNode_Z>();
        BoneMatrix.SetIdentity();
        // The bone's matrix is in its node's space.
        BoneMatrix.SetMatrixTrans(Vec3f(0, 0.1f, 0));
        MovingBone->SetWorldMatrixPtr(&BoneMatrix);
        return NewPoint(PerchNode, MovingBone.get());
    }
    void MovePerch(const Vec3f& p) {
        MoveNode(PerchNode, p);
    }
    // The handle a creature holds for a point.
    static ObjPointJump_GHdl Hdl(ObjPointJump_G* p) { return ObjPointJump_GHdl(p->GetHandle()); }

    // ---- bumpers ----
    using BumperSettings = RigBumperSettings;
    // A springboard centred at (at.x, BumperTop, at.z): its surface node is the bumper's node.
    // (The rig's surfaces answer in world space: the node stays at the origin, its sons are placed
    // at their world positions.)
    IT_Bumper* Bumper(const Vec3f& at, const BumperSettings& settings = BumperSettings(), const char* name = "BUMPER") {
        const Vec3f centre(at.x, 0.0f, at.z);
        Node_Z* node = Surface(centre + Vec3f(-0.5f, BumperTop, -0.5f), {0, 0, 1}, {1, 0, 0}, CreatureWorld::FLOOR, name,
                               "BUMPERSURF");
        if (settings.Destination) Son(node, centre + settings.DestinationAt + Vec3f(0, BumperTop, 0), "DESTINATION");
        if (settings.Cancel) Son(node, centre + settings.CancelAt, "CANCEL");
        Node_Z* link = Son(node, centre + Vec3f(0, BumperTop, 0), "LINK");
        BumperCentre[node] = centre;
        auto* b = static_cast<IT_Bumper*>(gData.ClassMgr->NewObject(Name_Z("RigBumper")).GetPtr());
        b->GetNode() = Node_ZHdl(node->GetHandle());
        node->SetAgent(Agent_ZHdl(b->GetHandle()));
        const s32 mode = IT_Bumper::ModeOfKeyword(settings.Keyword);
        b->Mode = mode < 0 ? IT_Bumper::MODE_NONE : mode;
        // A catapult finds its points as registration does; the other kinds are given them (the
        // states' tests cancel from every kind).
        b->FindCatapultPoints();
        if (b->Mode != IT_Bumper::MODE_CATAPULTE) {
            Node_Z* first = node->GetHeadSon();
            b->Destination = first ? first->FindNodeByName("DESTINATION") : Node_ZHdl();
            b->CancelPoint = first ? first->FindNodeByName("CANCEL") : Node_ZHdl();
        }
        RigBumperPlays()[b] = RigBumperPlay{settings.Compression, true, Node_ZHdl(link->GetHandle())};
        return b;
    }
    // What the rig answers for a bumper's animations and link point.
    struct RigBumperPlay {
        f32 Compression = 0.0f;
        bool EjectReady = true;
        Node_ZHdl Link;
    };
    static std::map<const IT_Bumper*, RigBumperPlay>& RigBumperPlays() {
        static std::map<const IT_Bumper*, RigBumperPlay> plays;
        return plays;
    }
    static RigBumperPlay* PlayOf(const IT_BumperHdl& h) {
        IT_Bumper* b = h;
        auto it = b ? RigBumperPlays().find(b) : RigBumperPlays().end();
        return it == RigBumperPlays().end() ? nullptr : &it->second;
    }
    static RigBumperPlay& Play(IT_Bumper* b) { return RigBumperPlays()[b]; }
    static IT_BumperHdl Hdl(IT_Bumper* b) { return IT_BumperHdl(b->GetHandle()); }

    // ---- balls ----
    struct BallRig {
        IT_BallWalk_G* Agent = nullptr;
        IT_BallWalkMove_G* Move = nullptr;
        Node_Z* Node = nullptr;
    };
    // A ball of the radius whose centre is at.
    BallRig& Ball(const Vec3f& at, f32 radius = 0.5f, const char* name = "BALL") {
        BallRig b;
        b.Node = LevelNode(at, name);
        b.Agent = static_cast<IT_BallWalk_G*>(gData.ClassMgr->NewObject(Name_Z("IT_BallWalk_G")).GetPtr());
        b.Move = static_cast<IT_BallWalkMove_G*>(gData.ClassMgr->NewObject(Name_Z("IT_BallWalkMove_G")).GetPtr());
        b.Move->SetNodeObject(Node_ZHdl(b.Node->GetHandle()), 0);
        b.Move->Radius = radius;
        // The rig's balls move by the velocity a test gives them.
        b.Move->Kinematic = true;
        b.Agent->UseMover(b.Move);
        b.Node->SetAgent(Agent_ZHdl(b.Agent->GetHandle()));
        Balls.push_back(b);
        return Balls.back();
    }
    // Each ball's own frame: its delay and turbo, its rolling by its velocity, its rider on top.
    void RollBalls(f32 dt) {
        for (BallRig& b : Balls)
            if (b.Move) b.Move->Update(dt);
    }
    void StepAll(f32 dt = Dt) {
        Step(dt);
        RollBalls(dt);
    }
    void StepsAll(s32 n, f32 dt = Dt) {
        for (s32 i = 0; i < n; ++i) StepAll(dt);
    }

    // A player that jumps, catches points (rope ability) and bumpers.
    static RigOwnerSettings Hero(MOVE_STATES start = WAIT) {
        RigOwnerSettings s;
        s.Player = true;
        s.Jump = s.DoubleJump = s.Rope = s.Bumper = true;
        s.Start = start;
        return s;
    }
    // The position of a rig creature's node now.
    static Vec3f PosOf(const Rig& r) { return r.M->FastNode->GetWorldTranslation(); }

    // Each bumper node's centre on the floor.
    std::map<const Node_Z*, Vec3f> BumperCentre;
    Node_Z* Ground = nullptr;
    Node_Z* PerchNode = nullptr;
    std::unique_ptr<BoneNode_Z> MovingBone;
    // The prompts the points and bumpers register.
    std::unique_ptr<ActionHelper_G> Helpers;
    Mat4x4 BoneMatrix;
    std::deque<BallRig> Balls;
};
