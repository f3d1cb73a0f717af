// SuperSpray_Z and PlayParticles_Z: the group, hiding, the end of an effect, pause, resume, replay
// and reset, the element queries and colour, the emitter node and marking, the state rebuild, and
// nodes the player must not trust (fewer records, foreign agents, other objects).
#include <gtest/gtest.h>

#include "Tests/Engine/Anim/SprayFixture.h"
#include "Tests/Support/AssertCapture.h"

TEST_F(SprayTest, PlaybackRunsInGroup16AndFreezesWhileThePlayIsPaused) {
    Particles_Z* o = NewParticles("FX", {Ele(8)});
    Node_Z* n = NewFxNode("FXNODE", o, NewData("FXDATA", o));
    SuperSpray_Z* s = NewSpray(n);
    EXPECT_EQ(s->GetGroup(), 16);
    EXPECT_TRUE(s->IsPlaying());
    manips.Paused = true;
    Frames(2);
    EXPECT_EQ(s->GetEmitTime(0), 0.0f);
    manips.Paused = false;
    Frames(2);
    EXPECT_EQ(s->GetEmitTime(0), 0.5f);
    EXPECT_EQ(s->GetEmitRange(0), 1.0f);
}

TEST_F(SprayTest, AHiddenEffectDoesNotAgeAndEveryUpdateMarksTheNode) {
    Particles_Z* o = NewParticles("FX", {Ele(8)});
    ParticlesData_Z* d = NewData("FXDATA", o);
    Node_Z* n = NewFxNode("FXNODE", o, d);
    SuperSpray_Z* s = NewSpray(n);
    Frames(1);
    EXPECT_TRUE(n->GetFlag() & 0x40);
    const size_t born = Live(d->DataEles[0]).size();
    EXPECT_EQ(born, 2u);
    n->DisableFlag(0x40);
    n->Hide(false);
    Frames(3);
    EXPECT_EQ(s->GetEmitTime(0), kDt);
    EXPECT_EQ(Live(d->DataEles[0]).size(), born);
    EXPECT_EQ(Live(d->DataEles[0])[0]->Age, kDt);
    EXPECT_FALSE(n->GetFlag() & 0x40);
    n->UnHide(false);
    Frames(1);
    EXPECT_EQ(s->GetEmitTime(0), 2 * kDt);
    EXPECT_TRUE(n->GetFlag() & 0x40);
}

TEST_F(SprayTest, ANonLoopingEffectEndsAndHidesItsNodeAfterItsLastParticle) {
    ParticlesEle_Z e = Ele(8, 0.5f);
    e.Flag = 0;
    e.EmitRange = 0.5f;
    Particles_Z* o = NewParticles("FX", {e});
    ParticlesData_Z* d = NewData("FXDATA", o);
    Node_Z* n = NewFxNode("FXNODE", o, d);
    SuperSpray_Z* s = NewSpray(n);
    s32 hiddenAt = -1;
    for (s32 frame = 0; frame < 20 && hiddenAt < 0; ++frame) {
        const bool hadParticles = !Live(d->DataEles[0]).empty();
        Frames(1);
        if (n->GetFlag() & NODE_HIDDEN) {
            hiddenAt = frame;
            EXPECT_TRUE(hadParticles);
            EXPECT_TRUE(Live(d->DataEles[0]).empty());
        }
    }
    ASSERT_GT(hiddenAt, 3);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->GetEleState(0)->Paused, 1);
    // Hidden, it stays as it is; Replay shows and restarts it.
    Frames(2);
    s->Replay();
    EXPECT_FALSE(n->GetFlag() & NODE_HIDDEN);
    Frames(1);
    EXPECT_EQ(Live(d->DataEles[0]).size(), 2u);
}

TEST_F(SprayTest, ResumeReloadsTheBurstOnlyAtTheStartOfACycle) {
    ParticlesEle_Z e = Ele(10);
    e.Flag |= PARTICLES_ELE_BURST;
    Particles_Z* o = NewParticles("FX", {e});
    Node_Z* n = NewFxNode("FXNODE", o, NewData("FXDATA", o));
    SuperSpray_Z* s = NewSpray(n, false);
    EXPECT_EQ(s->GetEleState(0)->EmitCredit, 0.0f);
    s->Resume();
    EXPECT_EQ(s->GetEleState(0)->EmitCredit, 10.0f);
    Frames(1);
    s->Pause();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->GetEleState(0)->Paused, 1);
    const f32 credit = s->GetEleState(0)->EmitCredit;
    s->Resume();
    EXPECT_EQ(s->GetEleState(0)->Paused, 0);
    EXPECT_EQ(s->GetEleState(0)->EmitCredit, credit);
    EXPECT_EQ(s->GetEmitTime(0), kDt);
}

TEST_F(SprayTest, ReplayKeepsTheLiveParticlesAndResetRemovesThem) {
    ParticlesEle_Z burst = Ele(10);
    burst.Flag |= PARTICLES_ELE_BURST;
    Particles_Z* o = NewParticles("FX", {Ele(8), burst});
    ParticlesData_Z* d = NewData("FXDATA", o);
    Node_Z* n = NewFxNode("FXNODE", o, d);
    SuperSpray_Z* s = NewSpray(n);
    Frames(2);
    const size_t live = Live(d->DataEles[0]).size();
    ASSERT_EQ(live, 4u);
    s->Replay();
    EXPECT_EQ(Live(d->DataEles[0]).size(), live);
    EXPECT_EQ(s->GetEmitTime(0), 0.0f);
    EXPECT_EQ(s->GetEleState(0)->EmitCredit, 0.0f);
    EXPECT_EQ(s->GetEleState(1)->EmitCredit, 10.0f);
    Frames(1);
    EXPECT_EQ(Live(d->DataEles[0]).size(), live + 2);
    s->Reset();
    EXPECT_TRUE(Live(d->DataEles[0]).empty());
    EXPECT_TRUE(Live(d->DataEles[1]).empty());
    for (s32 i = 0; i < 2; ++i) {
        EXPECT_EQ(s->GetEleState(i)->EmitCredit, 0.0f) << i;
        EXPECT_EQ(s->GetEleState(i)->NbAlive, 0u) << i;
        EXPECT_EQ(s->GetEmitTime(i), 0.0f) << i;
    }
    EXPECT_TRUE(s->IsPlaying());
    // The burst comes with the next Resume.
    s->Resume();
    EXPECT_EQ(s->GetEleState(1)->EmitCredit, 10.0f);
}

TEST_F(SprayTest, AnEmitColourReachesOnlyLaterParticlesAndIndicesAreChecked) {
    Particles_Z* o = NewParticles("FX", {Ele(8)});
    ParticlesData_Z* d = NewData("FXDATA", o);
    SuperSpray_Z* s = NewSpray(NewFxNode("FXNODE", o, d));
    Frames(1);
    s->SetEmitColor(Vec3f(0.0f, 255.0f, 0.0f), 0);
    s->SetEmitColor(Vec3f(9.0f, 9.0f, 9.0f), 1);
    s->SetEmitColor(Vec3f(9.0f, 9.0f, 9.0f), -1);
    Frames(1);
    const auto live = Live(d->DataEles[0]);
    ASSERT_EQ(live.size(), 4u);
    EXPECT_EQ(live[1]->BaseColor.x, 255.0f * PARTICLES_COLOR_SCALE);
    EXPECT_EQ(live[2]->BaseColor.x, 0.0f);
    EXPECT_EQ(live[3]->BaseColor.y, 255.0f * PARTICLES_COLOR_SCALE);
    EXPECT_EQ(s->GetEmitRange(1), 0.0f);
    EXPECT_EQ(s->GetEmitTime(-1), 0.0f);
    EXPECT_EQ(s->GetEleState(1), nullptr);
}

TEST_F(SprayTest, ResetPausesAndHidesAnEffectWhoseElementsAllStartPaused) {
    ParticlesEle_Z paused = Ele(8);
    paused.Flag |= PARTICLES_ELE_PAUSED;
    const struct {
        const char* rule;
        std::vector<ParticlesEle_Z> elements;
        bool hidden;
    } cases[] = {
        {"every element starts paused", {paused, paused}, true},
        {"no element", {}, true},
        {"one element plays", {paused, Ele(8)}, false},
    };
    s32 k = 0;
    for (const auto& c : cases) {
        Particles_Z* o = NewParticles("FX", {});
        for (const ParticlesEle_Z& e : c.elements) o->Elements[o->Elements.Add()] = e;
        Node_Z* n = NewFxNode(k++ == 0 ? "A" : (k == 2 ? "B" : "C"), o, NewData("FXDATA", o));
        SuperSpray_Z* s = NewSpray(n);
        s->Reset();
        EXPECT_EQ(bool(n->GetFlag() & NODE_HIDDEN), c.hidden) << c.rule;
        EXPECT_EQ(s->IsPlaying(), !c.hidden) << c.rule;
        for (s32 i = 0; i < s->GetNbEleStates(); ++i) EXPECT_EQ(s->GetEleState(i)->Paused, c.hidden ? 1 : 0) << c.rule;
    }
}

TEST_F(SprayTest, TheEmitterNodeMustBeASplineAndMarkingReachesBothNodes) {
    Particles_Z* o = NewParticles("FX", {Ele(8)});
    Node_Z* n = NewFxNode("FXNODE", o, NewData("FXDATA", o));
    SuperSpray_Z* s = NewSpray(n);
    TestObject* spline = NewObject("TestObject", "PATH");
    spline->SetType(OBJ_SPLINE);
    Node_Z* path = NewNode("PATHNODE");
    path->SetObject(spline);
    Node_Z* other = NewNode("OTHER");
    other->SetObject(NewObject("TestObject", "PLAIN"));
    s->SetNodeEmiter(H(other));
    EXPECT_FALSE(s->GetNodeEmiter().IsValid());
    s->SetNodeEmiter(H(path));
    EXPECT_EQ(s->GetNodeEmiter().GetValue(), H(path).GetValue());
    s->SetNodeEmiter(H(other));
    EXPECT_EQ(s->GetNodeEmiter().GetValue(), H(path).GetValue());
    gData.ClassMgr->ClearMark();
    EXPECT_TRUE(s->MarkHandles());
    EXPECT_TRUE(gData.ClassMgr->IsMarked(H(n)));
    EXPECT_TRUE(gData.ClassMgr->IsMarked(H(path)));
    EXPECT_FALSE(gData.ClassMgr->IsMarked(H(other)));
    EXPECT_FALSE(s->MarkHandles());
}

TEST_F(SprayTest, ANewInstanceOnTheNodeRebuildsTheStates) {
    Particles_Z* o = NewParticles("FX", {Ele(8)});
    ParticlesData_Z* d = NewData("FXDATA", o);
    Node_Z* n = NewFxNode("FXNODE", o, d);
    SuperSpray_Z* s = NewSpray(n);
    Frames(3);
    EXPECT_EQ(s->GetEmitTime(0), 3 * kDt);
    EXPECT_EQ(s->GetDatas().GetValue(), d->GetHandle().GetValue());
    // The instance is freed and another takes its place (perhaps at the same address).
    gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(d->GetHandle()));
    ParticlesData_Z* again = NewData("FXDATA2", o);
    n->SetObjectDatas(ObjectDatas_ZHdl(again->GetHandle()));
    Frames(1);
    EXPECT_EQ(s->GetDatas().GetValue(), again->GetHandle().GetValue());
    EXPECT_EQ(s->GetEmitTime(0), kDt);
    EXPECT_EQ(Live(again->DataEles[0]).size(), 2u);
}

TEST_F(SprayTest, AnElementWithoutARecordIsSkipped) {
    Particles_Z* o = NewParticles("FX", {Ele(8), Ele(8)});
    ParticlesData_Z* d = NewData("FXDATA", o, {64});
    Node_Z* n = NewFxNode("FXNODE", o, d);
    SuperSpray_Z* s = NewSpray(n);
    ASSERT_EQ(s->GetNbEleStates(), 2);
    EXPECT_EQ(s->GetEleState(1)->DataIndex, -1);
    Frames(3);
    EXPECT_EQ(Live(d->DataEles[0]).size(), 6u);
    EXPECT_EQ(s->GetEleState(1)->NbAlive, 0u);
    EXPECT_EQ(s->GetEmitTime(1), 0.0f);
    EXPECT_TRUE(s->IsPlaying());
}

TEST_F(SprayTest, OnlyAParticlesAgentIsAskedToFollow) {
    Particles_Z* o = NewParticles("FX", {Ele(8)});
    Node_Z* n = NewFxNode("FXNODE", o, NewData("FXDATA", o));
    NewSpray(n);
    const struct {
        const char* rule;
        const char* cls;
        s32 follows;
    } cases[] = {{"a particles agent", "FxAgent", 2}, {"an agent of another class", "MenuAgent", 0}};
    for (const auto& c : cases) {
        FollowCounter* a = static_cast<FollowCounter*>(gData.ClassMgr->NewObject(Name_Z(c.cls), Name_Z(c.cls)).GetPtr());
        n->SetAgent(Agent_ZHdl(a->GetHandle()));
        Frames(2);
        EXPECT_EQ(a->Follows, c.follows) << c.rule;
    }
    // No agent at all: the effect plays on.
    n->SetAgent(Agent_ZHdl());
    Frames(1);
    EXPECT_TRUE(n->GetFlag() & 0x40);
}

TEST_F(SprayTest, ANodeWithoutAParticleObjectIsKeptButNothingPlays) {
    Node_Z* n = NewNode("MESH");
    n->SetObject(NewObject("TestObject", "MESHOBJ"));
    n->Changed();
    n->Update();
    n->DisableFlag(0x40);
    AssertCapture reports;
    SuperSpray_Z* s = NewSpray(n);
    ASSERT_EQ(reports.records.size(), 1u);
    EXPECT_EQ(reports.records[0].message, "PlayParticles sur une particules, hein !!");
    EXPECT_EQ(s->GetNode().GetValue(), H(n).GetValue());
    EXPECT_EQ(s->GetNbEleStates(), 0);
    // It is neither shown, hidden nor marked by the player.
    n->Hide(false);
    s->Resume();
    EXPECT_TRUE(n->GetFlag() & NODE_HIDDEN);
    n->UnHide(false);
    n->DisableFlag(0x40);
    Frames(2);
    s->Reset();
    EXPECT_FALSE(n->GetFlag() & 0x40);
    EXPECT_FALSE(n->GetFlag() & NODE_HIDDEN);
    EXPECT_EQ(s->GetEmitRange(0), 0.0f);
}

TEST_F(SprayTest, APoolGrownBetweenTwoElementsLeavesBothRight) {
    // Each element's first fetch grows (and moves) the item array in the same frame.
    ParticlesEle_Z a = Ele(40, 10.0f, 200), b = Ele(40, 10.0f, 300);
    a.Flag |= PARTICLES_ELE_RECT;
    b.Flag |= PARTICLES_ELE_RECT;
    Particles_Z* o = NewParticles("FX", {a, b});
    ParticlesData_Z* d = NewData("FXDATA", o);
    NewSpray(NewFxNode("FXNODE", o, d));
    Frames(3);
    for (s32 k = 0; k < 2; ++k) {
        const auto live = Live(d->DataEles[k]);
        ASSERT_EQ(live.size(), 30u) << k;
        // Ten of each frame, risen by a quarter a frame lived.
        s32 byFrames[4] = {};
        for (auto* p : live) {
            const s32 frames = static_cast<s32>(p->Pos.y / kDt + 0.5f);
            ASSERT_GE(frames, 1);
            ASSERT_LE(frames, 3);
            EXPECT_FLOAT_EQ(p->Pos.y, frames * kDt);
            ++byFrames[frames];
        }
        EXPECT_EQ(byFrames[1], 10) << k;
        EXPECT_EQ(byFrames[3], 10) << k;
        EXPECT_EQ(d->DataEles[k].SphList[0].First, s16(live[0] - Pool().Items.GetArrayPtr()));
    }
}
