// What a body does besides moving: the impact sounds' throttle and the creature-impact pitch,
// the touch bookkeeping, the force fields' damage and the explosion timer, the explosion's blast
// and hiding, and the lighting refresh's start and periodic modes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Engine/Core/Random_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Game/Services/GameParticleMgr_G.h"
#include "Tests/Game/Physics/PhysicsSceneFixture.h"
#include "Tests/Support/ByteWriter.h"
#include "Tests/Support/SoundHostDouble.h"

namespace {

const BaseObject_ZHdl* gDestroyWorld = nullptr;
const BaseObject_ZHdl* DestroyWorldHandle() { return gDestroyWorld; }

// An owner that counts suspends and restores and answers whether it replaces the object.
struct DestroyOwner : IT_DYNBASE_G {
    static BaseObject_Z* New() { return new DestroyOwner; }
    void Suspend() override {
        ++Suspends;
        IT_DYNBASE_G::Suspend();
    }
    void Restore() override {
        ++Restores;
        IT_DYNBASE_G::Restore();
    }
    bool ReplaceObject(bool) override { return Replaces; }
    void UseSoundClass(s32 id) { SoundClass = id; }
    s32 Suspends = 0, Restores = 0;
    bool Replaces = false;
};

struct ExplodeFxRecorder : GameParticleMgr_G {
    bool PlayParticle(const Name_Z& name, Node_Z*, bool, const Vec3f*, s32, Skel_Z*) override {
        Last = name.GetID();
        ++Plays;
        return true;
    }
    u32 Last = 0;
    s32 Plays = 0;
};

class DestroyTest : public PhysicsSceneTest {
protected:
    void SetUp() override {
        PhysicsSceneTest::SetUp();
        gData.ClassMgr->RegisterClass("DestroyOwner", "IT_DYNBASE_G", DestroyOwner::New);
        gData.ClassMgr->RegisterClass("UserDefine_Z", "ResourceObject_Z", UserDefine_Z::NewObject);
        savedHook = PhysicWorld_G::WorldHandleHook;
        handle = BaseObject_ZHdl(phys->GetHandle());
        gDestroyWorld = &handle;
        PhysicWorld_G::WorldHandleHook = &DestroyWorldHandle;
        CurrentWorld = phys;
    }
    void TearDown() override {
        PhysicWorld_G::WorldHandleHook = savedHook;
        gDestroyWorld = nullptr;
        PhysicsSceneTest::TearDown();
    }
    PhysicObj_G* Body(DestroyOwner** owner = nullptr) {
        PhysicObj_G* b = Ball(Vec3f(1, 2, 3), 0.3f);
        b->InitPhysics();
        auto* a = static_cast<DestroyOwner*>(gData.ClassMgr->NewObject(Name_Z("DestroyOwner")).GetPtr());
        *b->GetAgent() = Agent_ZHdl(a->GetHandle());
        b->AgentCache = nullptr;
        if (owner) *owner = a;
        return b;
    }
    const BaseObject_ZHdl* (*savedHook)() = nullptr;
    BaseObject_ZHdl handle;
};

TEST_F(DestroyTest, TheImpactSoundThrottle) {
    PhysicObj_G* b = Body();
    struct Case {
        f32 level, power, after;  // the level before the step's decay, the impact, the level after
    } cases[] = {
        {0.0f, 0.5f, 0.1f},                   // nothing plays: only the decay to its floor
        {0.0f, 1.5f, 1.0f},                   // at full volume
        {0.5f, 0.61f, 0.48f},                 // sqrt(0.11) = 0.3317 is not above 1.1 x 0.48
        {0.3f, 0.61f, std::sqrt(0.11f)},      // 1.1 x 0.28 = 0.308 is below it
        {0.0f, 0.75f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power);
        b->SoundLevel = c.level;
        b->ImpactPower = c.power;
        b->CreatureImpactPower = 0.0f;
        b->PlayDynamicsSound(0.02f);
        EXPECT_NEAR(b->SoundLevel, c.after, 1e-5f);
    }
    // A creature's impact: sqrt(min(0.1 (p - 0.5), 1)).
    b->ImpactPower = 0.0f;
    b->SoundLevel = 0.0f;
    b->CreatureImpactPower = 5.5f;
    b->PlayDynamicsSound(0.02f);
    EXPECT_NEAR(b->SoundLevel, std::sqrt(0.5f), 1e-5f);
}

// A sound manager whose stopped voices free their tracks (as the platform's do).
struct FreeingSoundManager : SoundManager_Z {
    using SoundManager_Z::StopSound;
    void StopSound(s32 track) override { FreeTrack(track); }
};

// The rolling loop through the agent's sound class: started once while the body spins in
// contact, its volume 0.15 per unit of spin up to 1, stopped out of contact or below 0.5.
TEST_F(DestroyTest, TheRollingLoopReachesTheSoundManagerAtItsVolume) {
    SoundHostDouble host;
    FreeingSoundManager sounds;
    SoundManager_Z* saved = gData.SoundMgr;
    gData.SoundMgr = &sounds;
    host.AddSound(1, 32000, SOUND_FLAG_LOOP);
    host.AddNode(70, Vec3f(1, 2, 3));
    host.AddViewport(Vec3f(0, 0, 0));
    // The class's dictionary names sound 116 (the rolling loop) as sound 1.
    const std::vector<u8> dict = ByteWriter().U32(1).U32(PHYS_SOUND_ROLLING).U32(1).Vector();
    ReadCursor_Z cursor(dict.data(), dict.size());
    sounds.Load(Name_Z(0x11u), Name_Z(0x22u), cursor);
    s32 classId = -1;
    ASSERT_TRUE(sounds.GetClassID(Name_Z(0x11u), Name_Z(0x22u), classId, false));
    DestroyOwner* owner = nullptr;
    PhysicObj_G* b = Body(&owner);
    owner->UseSoundClass(classId);
    owner->GetNode() = Node_ZHdl(70);
    auto track = [&] {
        for (s32 t = 0; t < SND_TRACK_COUNT; ++t)
            if (sounds.GetTrack(t).Used) return t;
        return -1;
    };
    struct Step {
        f32 spin;
        u8 contact;
        bool playing;
        f32 volume;
    } steps[] = {{2.0f, 1, true, 0.3f}, {8.0f, 1, true, 1.0f}, {4.0f, 1, true, 0.6f}, {4.0f, 0, false, 0.0f},
                 {0.5f, 1, false, 0.0f}, {10.0f, 1, true, 1.0f}};
    s32 first = -1;
    for (const Step& st : steps) {
        SCOPED_TRACE(st.spin);
        b->State.AngVel = Vec4f(0, 0, st.spin, 0);
        b->ContactNow = st.contact;
        b->ImpactPower = b->CreatureImpactPower = 0.0f;
        b->PlayDynamicsSound(0.02f);
        EXPECT_EQ(sounds.GetSoundIsPlayingInClass(Node_ZHdl(70), classId, PHYS_SOUND_ROLLING, nullptr), st.playing);
        const s32 t = track();
        if (!st.playing) {
            EXPECT_EQ(t, -1);
            first = -1;
            continue;
        }
        ASSERT_GE(t, 0);
        EXPECT_NEAR(sounds.GetTrack(t).VolumeFactor, st.volume, 1e-5f);
        // A loop already playing is not started again.
        if (first >= 0) { EXPECT_EQ(t, first); }
        first = t;
    }
    gData.SoundMgr = saved;
}

TEST_F(DestroyTest, TheCreatureImpactPitch) {
    struct Case {
        s32 draw;
        f32 mass;
        bool own;
        f32 pitch;
    } cases[] = {{5, 4.0f, false, 2.0f}, {0, 64.0f, false, 0.53125f}, {0, 1.0f, false, 2.0f},
                 {0, 100.0f, false, 0.5f}, {10, 100.0f, true, 1.15f}};
    for (const Case& c : cases) EXPECT_NEAR(PhysCreatureImpactPitch(c.draw, c.mass, c.own), c.pitch, 1e-6f) << c.mass;
}

TEST_F(DestroyTest, TouchesAndHitsRequestTheExplosionOfABodySetToExplodeOnTouch) {
    PhysicObj_G* b = Body();
    b->Touched = 1;
    for (int i = 0; i < 50; ++i) b->UpdateTouchState(0.02f);
    EXPECT_EQ(b->Touched, 1);  // 1.0 reached, not exceeded
    b->UpdateTouchState(0.02f);
    EXPECT_EQ(b->Touched, 0);
    EXPECT_EQ(b->ExplodeNow, 0);
    b->TouchedNow = 1;
    b->UpdateTouchState(0.02f);
    EXPECT_EQ(b->UntouchedTime, 0.0f);
    EXPECT_EQ(b->ExplodeNow, 0);
    b->ExplodeOnTouch = 1;
    b->UpdateTouchState(0.02f);
    EXPECT_EQ(b->ExplodeNow, 1);
    b->ExplodeNow = 0;
    b->TouchedNow = 0;
    b->HitNow = 1;
    b->UpdateTouchState(0.02f);
    EXPECT_EQ(b->ExplodeNow, 1);
}

TEST_F(DestroyTest, FieldsWearTheResistanceDownThenTheDelayRuns) {
    struct Case {
        f32 delay;
        s32 framesToExplode;  // further frames of 0.02 s (the delay counts from the frame it ran out in)
    } cases[] = {{0.5f, 24}, {-1.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        PhysicObj_G* b = Body();
        b->Resistance = 5.0f;
        b->ExplodeDelay = c.delay;
        s32 frames = 0;
        while (b->Resistance >= 0.0f && frames < 100) {
            b->ForceFieldPower = 50.0f;
            b->UpdateForceFieldDamage(0.02f);
            ++frames;
        }
        EXPECT_EQ(frames, 6);  // 5 - 50 x 0.02 x 5 = 0 is not below 0: the sixth frame
        EXPECT_EQ(b->ForceFieldPower, 0.0f);
        s32 more = 0;
        while (!b->ExplodeNow && more < 100) {
            b->UpdateForceFieldDamage(0.02f);
            ++more;
        }
        EXPECT_EQ(c.delay < 0.0f ? 0 : more, c.framesToExplode);
        if (c.delay < 0.0f) { EXPECT_EQ(b->ExplodeTimer, -1.0f); }
    }
    // The default resistance of -1: fields do nothing.
    PhysicObj_G* b = Body();
    b->ForceFieldPower = 1e6f;
    b->UpdateForceFieldDamage(1.0f);
    EXPECT_EQ(b->ExplodeNow, 0);
}

TEST_F(DestroyTest, TheExplosionBlastsHidesAndHappensOnce) {
    struct Case {
        f32 damage, power, radius;
    } cases[] = {{9.0f, 450000.0f, 15.0f}, {0.25f, 12500.0f, 3.75f}, {4.0f, 200000.0f, 15.0f}, {1.0f, 50000.0f, 7.5f}};
    ExplodeFxRecorder fx;
    GameParticleMgr_G::Install(&fx);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        phys->Reset();
        DestroyOwner* a = nullptr;
        PhysicObj_G* b = Body(&a);
        b->ExplodeDamage = c.damage;
        b->ExplodeFx = Name_Z("FX_BOOM");
        b->State.LinVel = Vec4f(1, 0, 0, 0);
        b->ExplodeNow = 1;
        b->ExplodeIfRequested();
        ASSERT_EQ(phys->GetNbForceFields(), 1u);
        const PForceField& f = phys->GetForceFields()[phys->GetForceFields().GetHead()];
        EXPECT_FLOAT_EQ(f.Power, c.power);
        EXPECT_FLOAT_EQ(f.Radius, c.radius);
        EXPECT_EQ(f.Flags, 0x4Au);
        EXPECT_FLOAT_EQ(f.Duration, 0.1f);
        EXPECT_EQ(fx.Last, Name_Z("FX_BOOM").GetID());
        // Not replaced: hidden, still, asleep.
        EXPECT_EQ(b->Destroyed, 1);
        EXPECT_NE(b->GetNodePtr()->GetFlag() & NODE_HIDDEN, 0u);
        EXPECT_EQ(b->ForceSleep, 1);
        EXPECT_EQ(b->State.LinVel.x, 0.0f);
        EXPECT_EQ(a->Suspends, 1);
        // Not again before Reset.
        b->ExplodeNow = 1;
        b->ExplodeIfRequested();
        EXPECT_EQ(phys->GetNbForceFields(), 1u);
        b->Reset();
        EXPECT_EQ(b->Destroyed, 0);
    }
    GameParticleMgr_G::Install(nullptr);
}

TEST_F(DestroyTest, AReplacedBodyStaysShownAndHidesSonsOnlyWhenAsked) {
    DestroyOwner* a = nullptr;
    PhysicObj_G* b = Body(&a);
    a->Replaces = true;
    Node_Z* n = b->GetNodePtr();
    Node_Z* son = NewNode("SON");
    n->AddSon(Node_ZHdl(son->GetHandle()), false, true);
    b->SetDestructState(false);
    EXPECT_EQ(n->GetFlag() & NODE_HIDDEN, 0u);
    EXPECT_EQ(son->GetFlag() & NODE_HIDDEN, 0u);
    EXPECT_EQ(a->Suspends, 0);
    EXPECT_EQ(b->SleepTimer, 0.0f);
    auto* u = static_cast<UserDefine_Z*>(gData.ClassMgr->NewObject(Name_Z("UserDefine_Z")).GetPtr());
    const std::string text = "HIDESONS\n";
    u->GetCmd().Set(text.data(), static_cast<u32>(text.size()));
    n->SetUserDefine(u);
    b->SetDestructState(false);
    EXPECT_NE(son->GetFlag() & NODE_HIDDEN, 0u);
    n->SetUserDefine(nullptr);
}

TEST_F(DestroyTest, TheRefreshKeepsTheAgentAwakeUntilTheDepthIsKnownThenWakesItNowAndThen) {
    DestroyOwner* a = nullptr;
    PhysicObj_G* b = Body(&a);
    b->NoGroundCheck = 1;
    // Start mode: awake every frame, the flags raised, while the depth is unknown.
    for (int i = 0; i < 3; ++i) {
        b->Flags &= ~PHYS_MOVE_FLAGS_SET;
        b->UpdateLighting(0.02f);
        EXPECT_EQ(b->AgentAwake, 1);
        EXPECT_EQ(b->Flags & PHYS_MOVE_FLAGS_SET, PHYS_MOVE_FLAGS_SET);
    }
    b->SetDepthOrigin(-3.0f);
    // The periodic mode: the timer ran out at the start (0): awake now, asleep the next frame.
    InitRandom(7);
    std::vector<f32> expected;
    {
        InitRandom(7);
        for (int i = 0; i < 4; ++i) expected.push_back(1.0f + 0.1f * static_cast<f32>(Alea(0, 10)));
        InitRandom(7);
    }
    b->UpdateLighting(0.02f);  // the timer (0) runs out
    EXPECT_FLOAT_EQ(b->RefreshTimer, expected[0]);
    const s32 suspends = a->Suspends;
    b->UpdateLighting(0.02f);
    EXPECT_EQ(b->AgentAwake, 0);
    EXPECT_EQ(a->Suspends, suspends + 1);
    EXPECT_EQ(b->Flags & PHYS_MOVE_FLAGS_SET, 0u);
    // Asleep until the timer runs out again, then awake for one frame.
    s32 frames = 1;
    while (!b->AgentAwake && frames < 1000) {
        b->UpdateLighting(0.02f);
        ++frames;
    }
    EXPECT_NEAR(frames * 0.02f, expected[0], 0.021f);
    EXPECT_FLOAT_EQ(b->RefreshTimer, expected[1]);
    for (f32 t : expected) {
        EXPECT_GE(t, 1.0f);
        EXPECT_LE(t, 2.0f);
    }
    // The per-instance flag 0x400 wakes it once.
    b->UpdateLighting(0.02f);
    ASSERT_EQ(b->AgentAwake, 0);
    if (gData.ClassMgr->GetClassIndex(Name_Z("ObjectDatas_Z")) < 0)
        gData.ClassMgr->RegisterClass("ObjectDatas_Z", "ResourceObject_Z",
                                       [] { return static_cast<BaseObject_Z*>(new ObjectDatas_Z); });
    auto* datas = static_cast<ObjectDatas_Z*>(gData.ClassMgr->NewObject(Name_Z("ObjectDatas_Z")).GetPtr());
    b->GetNodePtr()->SetObjectDatas(ObjectDatas_ZHdl(datas->GetHandle()));
    datas->EnableFlag(0x400);
    b->UpdateLighting(0.02f);
    EXPECT_EQ(b->AgentAwake, 1);
    EXPECT_EQ(datas->GetFlags() & 0x400u, 0u);
    b->GetNodePtr()->SetObjectDatas(ObjectDatas_ZHdl());
    // A hidden node: nothing.
    b->GetNodePtr()->Hide(false);
    const s32 restores = a->Restores;
    b->RefreshTimer = -1.0f;
    b->AgentAwake = 0;
    b->UpdateLighting(0.02f);
    EXPECT_EQ(a->Restores, restores);
}

TEST_F(DestroyTest, WithoutRefreshDepthThePeriodicModeStartsAfterTheFirstCall) {
    PhysicObj_G* b = Body();
    b->RefreshDepth = 0;
    b->UpdateLighting(0.02f);
    EXPECT_EQ(b->RefreshStarted, 1);
    b->RefreshTimer = 5.0f;
    b->UpdateLighting(0.02f);
    EXPECT_EQ(b->AgentAwake, 0);  // the periodic mode's sleep
}

}  // namespace
