// CreatureRigSlide: the slides' and the skid's own surfaces beside the rig's level (x 120 to 140
// only, so that no other family's walk or fall meets them), and the fixture the slide and skid
// state tests run in.
//
// Lanes, each sliding toward +z down a kind-1 or kind-2 slope of 25 degrees from (z -40, y 9.33) to
// (z -20, y 0), 3 to 4 wide:
// - RunOut (x 120..123): kind 1, then plain floor y = 0 over z -20..0 (the slide ends on flat ground);
// - SoftOut (x 124..127): kind 2, then plain floor y = 0 over z -20..0;
// - FlyOff (x 128..131): kind 1 ending in the air; plain floor y = -3 over z -20..10 below it;
// - HeadOn (x 132..135): kind 1, kind-1 flat y = 0 over z -20..-18.5, a plain wall at z = -18.5 facing -z;
// - Glance (x 136..140): kind 1, kind-1 flat y = 0 over z -20..0, a plain wall at 45 degrees from
//   (136, z -16) to (140, z -12) facing (+x, -z): met at 45 degrees by a slide along +z.
// Plain floor SkidEdge y = 0 over x 120..130, z 10..40, and on it, 0.005 higher, the patches Skid
// (kind 5) over z 10..20 and SlideFlat (kind 1) over z 30..40; plain floor SlideObjectEdge over
// x 132..138, z 10..24, and on it SlideObject (plain, its node's agent carrying flag 0x10000000)
// over z 10..16.
// Probe pads at y = 20 (nothing walks there): kind-1 slopes of 50 and 65 degrees (x 137..139, z 30..32
// and 34..36, descending toward +z), kind 2 (x 137..139, z 38..40), kind 5, kind 6 and plain
// (x 133..135, z 30..32, 34..36, 38..40).
// A slide mission's volume ("GLISSADE", number 0) can be laid with a straight track (Track).
// Header only.
#pragma once

#include <cmath>

#include "Engine/Scene/Spline_Z.h"
#include "Game/Items/IT_BallWalkMove_G.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"
#include "Tests/Support/CreatureRig.h"

struct SlideWorld {
    static constexpr u64 SLIDE = 0x400002;
    static constexpr u64 SLIDE_SOFT = 0x800002;
    static constexpr u64 SKID = 0x1400002;
    static constexpr u64 STICKY = 0x1800002;
    static constexpr u64 PLAIN = 0x2;
    static constexpr f32 LaneAngle = 25.0f;
    static constexpr f32 PadY = 20.0f;
    // Patches lie this much over the floor they border (no seam between two surfaces).
    static constexpr f32 PatchRise = 0.005f;

    // A slope descending toward +z at the angle (degrees) from the top edge at (x0, yTop, z0), along
    // z for dz, w wide.
    Node_Z* Slope(f32 x0, f32 w, f32 z0, f32 dz, f32 yTop, f32 degrees, u64 material, const char* name) {
        const f32 a = degrees * 3.14159265f / 180.0f;
        const f32 drop = dz * std::tan(a);
        return Add({x0, yTop, z0}, {0, -drop, dz}, {w, 0, 0}, material, name);
    }
    Node_Z* Flat(f32 x0, f32 w, f32 z0, f32 dz, f32 y, u64 material, const char* name) {
        return Add({x0, y, z0}, {0, 0, dz}, {w, 0, 0}, material, name);
    }
    void Build(World_Z* w) {
        World = w;
        const f32 top = 20.0f * std::tan(LaneAngle * 3.14159265f / 180.0f);
        RunOutSlope = Slope(120, 3, -40, 20, top, LaneAngle, SLIDE, "RUNOUTSLOPE");
        RunOutFloor = Flat(120, 3, -20, 20, 0, PLAIN, "RUNOUTFLOOR");
        SoftSlope = Slope(124, 3, -40, 20, top, LaneAngle, SLIDE_SOFT, "SOFTSLOPE");
        SoftFloor = Flat(124, 3, -20, 20, 0, PLAIN, "SOFTFLOOR");
        FlySlope = Slope(128, 3, -40, 20, top, LaneAngle, SLIDE, "FLYSLOPE");
        FlyFloor = Flat(128, 3, -20, 30, -3, PLAIN, "FLYFLOOR");
        HeadOnSlope = Slope(132, 3, -40, 20, top, LaneAngle, SLIDE, "HEADONSLOPE");
        HeadOnFlat = Flat(132, 3, -20, 1.5f, 0, SLIDE, "HEADONFLAT");
        HeadOnWall = Add({132, 0, -18.5f}, {0, 3, 0}, {3, 0, 0}, PLAIN, "HEADONWALL");
        GlanceSlope = Slope(136, 4, -40, 20, top, LaneAngle, SLIDE, "GLANCESLOPE");
        GlanceFlat = Flat(136, 4, -20, 20, 0, SLIDE, "GLANCEFLAT");
        GlanceWall = Add({136, 0, -16}, {0, 3, 0}, {4, 0, 4}, PLAIN, "GLANCEWALL");
        SkidEdge = Flat(120, 10, 10, 30, 0, PLAIN, "SKIDEDGE");
        Skid = Flat(120, 10, 10, 10, PatchRise, SKID, "SKID");
        SlideFlat = Flat(120, 10, 30, 10, PatchRise, SLIDE, "SLIDEFLAT");
        SlideObjectEdge = Flat(132, 6, 10, 14, 0, PLAIN, "SLIDEOBJECTEDGE");
        SlideObject = Flat(132, 6, 10, 6, PatchRise, PLAIN, "SLIDEOBJECT");
        Pad50 = Slope(137, 2, 30, 2 * std::cos(50.0f * 3.14159265f / 180.0f), PadY + 2, 50.0f, SLIDE, "PAD50");
        Pad65 = Slope(137, 2, 34, 2 * std::cos(65.0f * 3.14159265f / 180.0f), PadY + 2, 65.0f, SLIDE, "PAD65");
        PadSoft = Flat(137, 2, 38, 2, PadY, SLIDE_SOFT, "PADSOFT");
        PadSkid = Flat(133, 2, 30, 2, PadY, SKID, "PADSKID");
        PadSticky = Flat(133, 2, 34, 2, PadY, STICKY, "PADSTICKY");
        PadPlain = Flat(133, 2, 38, 2, PadY, PLAIN, "PADPLAIN");
    }
    // The middle of a surface, and its normal.
    static Vec3f Middle(Node_Z* n) {
        const CreatureSurface* s = CreatureWorld::Of(n);
        return s->O + s->E1 * 0.5f + s->E2 * 0.5f;
    }
    static Vec3f Normal(Node_Z* n) { return CreatureWorld::Of(n)->N; }

    World_Z* World = nullptr;
    Node_Z *RunOutSlope = nullptr, *RunOutFloor = nullptr, *SoftSlope = nullptr, *SoftFloor = nullptr;
    Node_Z *FlySlope = nullptr, *FlyFloor = nullptr, *HeadOnSlope = nullptr, *HeadOnFlat = nullptr, *HeadOnWall = nullptr;
    Node_Z *GlanceSlope = nullptr, *GlanceFlat = nullptr, *GlanceWall = nullptr;
    Node_Z *Skid = nullptr, *SkidEdge = nullptr, *SlideObject = nullptr, *SlideObjectEdge = nullptr, *SlideFlat = nullptr;
    Node_Z *Pad50 = nullptr, *Pad65 = nullptr, *PadSoft = nullptr, *PadSkid = nullptr, *PadSticky = nullptr, *PadPlain = nullptr;

private:
    Node_Z* Add(const Vec3f& o, const Vec3f& e1, const Vec3f& e2, u64 material, const char* name) {
        CreatureSurface* s = static_cast<CreatureSurface*>(gData.ClassMgr->NewObject(Name_Z("CreatureSurface")).GetPtr());
        s->Set(o, e1, e2, material);
        Node_Z* n = NewWorldNode(World, s, Vec3f(0, 0, 0), name);
        n->EnableFlag(NODE_COLLIDES);
        n->Update();
        return n;
    }
};

class CreatureSlideRigTest : public CreatureRigTest {
protected:
    static constexpr s32 kSlideAnims[] = {156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171,
                                          236, 237, 238, 239, 240, 241, 28, 1};

    void SetUp() override {
        CreatureRigTest::SetUp();
        Slides.Build(World);
        ClassManager_Z& c = *gData.ClassMgr;
        if (c.GetClassIndex(Name_Z("Spline_Z")) < 0) c.RegisterClass("Spline_Z", "Object_Z", Spline_Z::NewObject);
        gCreatureStateHooks.OnSoundVolume = [](CreaturesMove_G*, s32 id, f32 v) { Record("volume", id, std::string(), v); };
        gCreatureStateHooks.SlideTrackTangent = MissionVolumeAgent_G::SlideTrackTangent;
        MissionVolumeAgent_G::FreeInstances();
        // The slide's tuning.
        Param(150, 9.8f);   // gravity along the slope
        Param(151, 0.5f);   // gliding friction
        Param(152, 0.25f);  // friction while pushing
        Param(153, 4.0f);   // full-brake friction
        Param(154, 0.2f);   // brake dead zone
        Param(155, 2.0f);   // steering
        Param(156, 3.0f);   // push
        Param(157, 3.0f);   // steering multiplier after coasting
        Param(158, 9.8f);   // flight gravity
        Param(159, 4.0f);   // jump speed
        Param(160, 2.0f);   // air steering
        Param(161, 0.3f);   // landing look-ahead
        Param(162, 2.0f);   // coasting time
        // The skid's.
        Param(70, 0.5f);
        Param(71, 6.0f);
        Param(72, 9.8f);
        Param(73, 2.0f);
        Param(74, 0.5f);
        Param(75, 3.0f);
    }
    void TearDown() override {
        MissionVolumeAgent_G::FreeInstances();
        CreatureRigTest::TearDown();
    }
    // A rig creature with the slide's and skid's animations (the given length).
    Rig& SlideSpawn(RigOwnerSettings s, const Vec3f& p, const char* object, f32 animLength = 1.0f) {
        Rig& r = Spawn(s, p, object);
        for (s32 id : kSlideAnims) Anim(object, id, animLength);
        return r;
    }
    static RigOwnerSettings Hero() {
        RigOwnerSettings s;
        s.Player = true;
        s.Jump = true;
        s.DoubleJump = true;
        return s;
    }
    // The slide object's agent (flag 0x10000000) on the slide-object patch.
    Agent_Z* MakeSlideObject() { return GroundAgent(Slides.SlideObject, IT_BALLWALK_AGENT_FLAG_SLIDE); }
    // A slide mission's volume with a straight track from a to b (world space, its node at the
    // origin of a); the volume is registered.
    MissionVolumeAgent_G* Track(const Vec3f& a, const Vec3f& b) {
        Spline_Z* spline = static_cast<Spline_Z*>(gData.ClassMgr->NewObject(Name_Z("Spline_Z")).GetPtr());
        Spline_Z::PointArray pts;
        pts.Add(Vec3f(0, 0, 0));
        pts.Add(b - a);
        spline->BuildSpline(pts);
        Node_Z* node = Node_ZHdl(gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("TRACK")));
        node->SetTranslation(a);
        node->Changed();
        node->Update();
        Volume.VolumeType = GLISSADEName;
        Volume.VolumeNumber = 0;
        Volume.SplineNode = Node_ZHdl(node->GetHandle());
        Volume.Spline = BaseObject_ZHdl(spline->GetHandle());
        Volume.AddToList();
        TrackNodePtr = node;
        return &Volume;
    }
    // One call of a state function outside the dispatcher, as its first frame or a later one.
    static s32 Call(StateFunc_G f, CreaturesMove_G* c, MOVE_STATES state, bool first, PCommand_Z& pad, f32 dt = Dt,
                    f32 time = 0.5f) {
        c->CurrentState = state;
        c->StateFirstFrame = first;
        c->StateLeaving = false;
        c->TimeInState = first ? 0.0f : time;
        return f(c, dt, pad);
    }
    static PCommand_Z Pad(bool jump = false, bool dash = false) {
        PCommand_Z pad;
        pad.Button(PAD_JUMP).Pressed = jump ? 1 : 0;
        pad.Button(PAD_JUMP).Down = jump ? 1 : 0;
        pad.Button(PAD_DASH).Down = dash ? 1 : 0;
        return pad;
    }

    SlideWorld Slides;
    MissionVolumeAgent_G Volume;
    Node_Z* TrackNodePtr = nullptr;
};
