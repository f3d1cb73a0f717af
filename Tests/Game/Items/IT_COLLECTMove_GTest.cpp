// The collectable's mover: the idle turn and pulse, the fade-in, the refusal feedback, the flight to
// the main player, the drop arc and the far-from-camera freeze.
#include <cmath>

#include "Engine/Runtime/Language_Z.h"
#include "Tests/Support/ItemsFixture.h"

namespace {
class CollectMoveTest : public ItemsTest {
protected:
    // A collectable at p whose fade-in is over.
    IT_COLLECT_G* Shown(const char* name, const Vec3f& p, const char* words = nullptr) {
        IT_COLLECT_G* c = Collectable(name, p, words);
        if (c) {
            MoveOf(c)->FadeInTime = COLLECT_FADE_TIME;
            MoveOf(c)->AnimTime = 0.0f;
        }
        return c;
    }
    static f32 ScaleOf(Node_Z* n) {
        const Mat4x4& m = n->GetWorldMatrix();
        return std::sqrt(m.m[0][0] * m.m[0][0] + m.m[0][1] * m.m[0][1] + m.m[0][2] * m.m[0][2]);
    }
    static f32 CosOf(Node_Z* n) { return n->GetWorldMatrix().m[0][0] / ScaleOf(n); }
};
}  // namespace

TEST_F(CollectMoveTest, TheIdleStepTurnsAndPulsesOverASecond) {
    IT_COLLECT_G* c = Shown("IDLE", Vec3f(1, 0, 0));
    ASSERT_NE(c, nullptr);
    Node_Z* n = NodeOf(c);
    for (s32 k = 0; k < 10; ++k) {
        const f32 t = 0.1f * static_cast<f32>(k);
        StepMove(c, 0.1f);
        EXPECT_NEAR(ScaleOf(n), 1.0f + 0.1f * std::sin(5.0f * t), 2e-3f) << t;
        EXPECT_NEAR(CosOf(n), std::cos(2.0f * t), 2e-3f) << t;
        EXPECT_NEAR((n->GetWorldTranslation() - Vec3f(1, 0, 0)).GetNorm(), 0.0f, 1e-5f);
    }
    EXPECT_NEAR(MoveOf(c)->AnimTime, 1.0f, 1e-5f);
    // Without the animate flag it neither turns nor pulses.
    IT_COLLECT_G* still = Shown("STILL", Vec3f(2, 0, 0), "NOANIM");
    for (s32 k = 0; k < 5; ++k) StepMove(still, 0.1f);
    EXPECT_NEAR(ScaleOf(NodeOf(still)), 1.0f, 1e-5f);
    EXPECT_NEAR(CosOf(NodeOf(still)), 1.0f, 1e-5f);
}

TEST_F(CollectMoveTest, TheFadeInAndTheAlmostOpaqueAppearance) {
    IT_COLLECT_G* c = Collectable("FADE", Vec3f(0, 0, 0));
    EXPECT_NEAR(Alpha(c), 0.0f, 1e-6f);  // the registration's first step
    const f32 expect[] = {1.0f / 3.0f, 2.0f / 3.0f, 1.0f, 1.0f};
    for (f32 a : expect) {
        StepMove(c, 0.1f);
        EXPECT_NEAR(Alpha(c), a, 1e-4f);
    }
    NodeOf(c)->Hide(false);
    c->CollectAppear(true);
    EXPECT_FALSE(NodeOf(c)->GetFlag() & NODE_HIDDEN);
    EXPECT_EQ(MoveOf(c)->AnimTime, 0.0f);
    EXPECT_NEAR(Alpha(c), 0.299f / 0.3f, 1e-4f);
    StepMove(c, 0.02f);
    EXPECT_NEAR(Alpha(c), 1.0f, 1e-6f);
    c->CollectAppear(false);
    EXPECT_NEAR(Alpha(c), 0.0f, 1e-6f);
    StepMove(c, 0.15f);
    EXPECT_NEAR(Alpha(c), 0.5f, 1e-4f);
}

TEST_F(CollectMoveTest, TheRefusalFadesToAFifthHoldsWhileTouchedAndComesBack) {
    IT_COLLECT_G* c = Shown("REFUSE", Vec3f(0, 0, 0));
    IT_COLLECTMove_G* m = MoveOf(c);
    const f32 dt = 1.0f / 50.0f;
    m->StartRefusal();
    // Down to 0.2 in 0.3 s.
    for (s32 k = 0; k < 15; ++k) {
        StepMove(c, dt);
        EXPECT_NEAR(Alpha(c), 1.0f - 0.8f * (static_cast<f32>(k) * dt / 0.3f), 1e-3f) << k;
    }
    // Touched every frame: held at 0.2.
    for (s32 k = 0; k < 30; ++k) {
        m->StartRefusal();
        StepMove(c, dt);
        EXPECT_NEAR(Alpha(c), 0.2f, 1e-3f) << k;
    }
    // After the last touch: back up within 0.3 s, then the feedback ends.
    f32 last = 0.2f;
    s32 frames = 0;
    while (m->Refusal && frames < 100) {
        StepMove(c, dt);
        EXPECT_GE(Alpha(c), last - 1e-6f);
        last = Alpha(c);
        ++frames;
    }
    EXPECT_FALSE(m->Refusal);
    EXPECT_EQ(m->RefusalTimer, -1.0f);
    EXPECT_LE(frames, 17);
    EXPECT_GE(frames, 15);
    EXPECT_NEAR(last, 1.0f, 0.06f);
}

TEST_F(CollectMoveTest, TheFlightKeepsOnlyTheSpeedTowardThePlayer) {
    Player_G* p = MainPlayer(Vec3f(4, 0, 0));
    ASSERT_NE(p, nullptr);
    const f32 k = 3.0f;
    f32& param = ParameterValues[(p->ParamBase + COLLECT_HOMING_PARAM) & 0x3FFF];
    const f32 saved = param;
    param = k;
    IT_COLLECT_G* c = Shown("FLY", Vec3f(0, 0, 1));
    Node_Z* n = NodeOf(c);
    c->GotoPlayer(p);
    EXPECT_EQ(MoveOf(c)->FlightSpeed, Vec3f(0, 0, 0));
    const f32 dt = 0.05f;
    Vec3f v(0, 0, 0), q = n->GetWorldTranslation();
    const Vec3f target = static_cast<Node_Z*>(p->GetNode())->GetWorldTranslation();
    for (s32 s = 0; s < 5; ++s) {
        Vec3f d = target - q;
        const Vec3f acc = d * k;
        d = d / d.GetNorm();
        v = d * (d * v) + acc * dt;
        q = q + v * dt;
        StepMove(c, dt);
        EXPECT_NEAR((n->GetWorldTranslation() - q).GetNorm(), 0.0f, 1e-4f) << s;
    }
    // Stopping puts it back at rest.
    c->GotoPlayer(nullptr);
    MoveOf(c)->SetTargetPlayer(nullptr);
    EXPECT_EQ(n->GetWorldTranslation(), Vec3f(0, 0, 1));
    // A target that is not the main player leaves it still.
    MoveOf(c)->SetTargetPlayer(reinterpret_cast<Player_G*>(this));
    StepMove(c, dt);
    EXPECT_EQ(n->GetWorldTranslation(), Vec3f(0, 0, 1));
    MoveOf(c)->Target = nullptr;
    param = saved;
}

TEST_F(CollectMoveTest, TheDropArcsToRestGrowsAndEndsReady) {
    IT_COLLECT_G* c = Shown("DROP", Vec3f(2, 0, 0));
    Node_Z* n = NodeOf(c);
    const Vec3f from(0, 1, 0), rest(2, 0, 0);
    IT_COLLECT_G::WaitBeforeToTake(n, 1.0f, from);
    EXPECT_NEAR(ScaleOf(n), 0.01f, 1e-5f);
    EXPECT_FALSE(c->Ready);
    for (s32 k = 1; k <= 10; ++k) {
        StepMove(c, 0.1f);
        const f32 s = 0.1f * static_cast<f32>(k);
        const f32 h = 1.0f - 4.0f * (s - 0.5f) * (s - 0.5f);
        EXPECT_NEAR((n->GetWorldTranslation() - (from + (rest - from) * s + Vec3f(0, 0.3f * h, 0))).GetNorm(), 0.0f, 1e-3f) << k;
        EXPECT_NEAR(MoveOf(c)->ScaleBase, s, 1e-3f) << k;
        EXPECT_EQ(c->Ready, k == 10) << k;
    }
    EXPECT_EQ(MoveOf(c)->DropTimer, 0.0f);
    // Mid-way it stood 0.3 above the straight line (checked above); once dropped, never far again.
    CameraAt(Vec3f(50, 0, 0));
    StepMove(c, 0.1f);
    EXPECT_FALSE(c->CollectFarFormCamera());
}

TEST_F(CollectMoveTest, FarFromTheCameraOnlyAnUnfinishedFadeInRuns) {
    IT_COLLECT_G* c = Collectable("FAR", Vec3f(0, 0, 0));
    CameraAt(Vec3f(0, 0, 3.5f));
    StepMove(c, 0.1f);
    EXPECT_TRUE(c->CollectFarFormCamera());
    EXPECT_EQ(MoveOf(c)->AnimTime, 0.0f);  // frozen
    EXPECT_NEAR(Alpha(c), 1.0f / 3.0f, 1e-4f);  // the fade-in goes on
    CameraAt(Vec3f(0, 0, 2.9f));
    StepMove(c, 0.1f);
    EXPECT_FALSE(c->CollectFarFormCamera());
    EXPECT_NEAR(MoveOf(c)->AnimTime, 0.1f, 1e-6f);
    // No camera: not far.
    gData.MainRdr = nullptr;
    MoveOf(c)->FarFromCamera = true;
    StepMove(c, 0.1f);
    EXPECT_FALSE(c->CollectFarFormCamera());
}

TEST_F(CollectMoveTest, TheGamesMovePassRunsTheRegisteredCollectable) {
    IT_COLLECT_G* c = Shown("PASS", Vec3f(0, 0, 0));
    ASSERT_TRUE(MoveOf(c)->IsActive());
    for (s32 k = 0; k < 5; ++k) Pass(0.02f);
    EXPECT_NEAR(MoveOf(c)->AnimTime, 0.1f, 1e-5f);
    EXPECT_EQ(NodeOf(c)->GetWorldTranslation(), Vec3f(0, 0, 0));  // the pass moves it nowhere
    // Unregistered: out of the pass and of the list.
    Node_Z* n = NodeOf(c);
    EXPECT_EQ(IT_COLLECT_G::GetCollect(n), c);
    c->UnRegisterFromGame(Game);
    EXPECT_EQ(IT_COLLECT_G::GetCollect(n), nullptr);
}

TEST_F(CollectMoveTest, WithoutAnimationTheDropMovesTheObjectAtItsSmallScale) {
    IT_COLLECT_G* c = Shown("SMALLDROP", Vec3f(2, 0, 0), "NOANIM");
    Node_Z* n = NodeOf(c);
    IT_COLLECT_G::WaitBeforeToTake(n, 0.45f, Vec3f(0, 0, 0));
    for (s32 k = 0; k < 5; ++k) StepMove(c, 0.1f);
    EXPECT_TRUE(c->Ready);
    EXPECT_NEAR((n->GetWorldTranslation() - Vec3f(2, 0, 0)).GetNorm(), 0.0f, 1e-4f);
    EXPECT_NEAR(ScaleOf(n), 0.01f, 1e-5f);  // the growing scale is the idle step's
}

TEST_F(CollectMoveTest, TheMovePassPassesOverAFarIdleCollectableUntilItHasWorkOrComesNear) {
    IT_COLLECT_G* c = Shown("IDLE", Vec3f(0, 0, 0));
    Node_Z* n = NodeOf(c);
    IT_COLLECTMove_G* m = MoveOf(c);
    ASSERT_GE(m->GetSlot(), 0);
    CameraAt(Vec3f(0, 0, 5));
    Pass(0.02f);  // found far and idle
    EXPECT_TRUE(c->CollectFarFormCamera());
    // From the next pass on its step is not run: a flag changed meanwhile stays as it was.
    m->FarFromCamera = false;
    Pass(0.02f);
    EXPECT_TRUE(IT_COLLECTMove_G::SkipTable().Skips(m->GetSlot()));
    EXPECT_FALSE(m->FarFromCamera);
    m->FarFromCamera = true;
    // The camera comes near: it turns again.
    CameraAt(Vec3f(0, 0, 2));
    Pass(0.02f);
    EXPECT_FALSE(c->CollectFarFormCamera());
    EXPECT_NEAR(m->AnimTime, 0.02f, 1e-6f);
    // Far and idle again, then given a drop: the drop runs and ends ready at its rest place.
    CameraAt(Vec3f(0, 0, 5));
    Pass(0.02f);
    Pass(0.02f);
    ASSERT_TRUE(IT_COLLECTMove_G::SkipTable().Skips(m->GetSlot()));
    IT_COLLECT_G::WaitBeforeToTake(n, 0.1f, Vec3f(0, 1, 0));
    EXPECT_FALSE(IT_COLLECTMove_G::SkipTable().Skips(m->GetSlot()));
    EXPECT_FALSE(c->Ready);
    for (s32 k = 0; k < 6; ++k) Pass(0.02f);
    EXPECT_TRUE(c->Ready);
    EXPECT_NEAR((n->GetWorldTranslation() - Vec3f(0, 0, 0)).GetNorm(), 0.0f, 1e-4f);
    EXPECT_NEAR(ScaleOf(n), 1.0f, 0.11f);
}

TEST_F(CollectMoveTest, AFarIdleCollectableStillFliesToThePlayerWhoAttractsIt) {
    Player_G* hero = MainPlayer(Vec3f(0, 0, 10));
    ASSERT_NE(hero, nullptr);
    f32& param = ParameterValues[(hero->ParamBase + COLLECT_HOMING_PARAM) & 0x3FFF];
    const f32 saved = param;
    param = 3.0f;
    IT_COLLECT_G* c = Shown("FLYFAR", Vec3f(0, 0, 0));
    Node_Z* n = NodeOf(c);
    CameraAt(Vec3f(0, 0, 5));
    Pass(0.02f);
    Pass(0.02f);
    ASSERT_TRUE(IT_COLLECTMove_G::SkipTable().Skips(MoveOf(c)->GetSlot()));
    MoveOf(c)->SetTargetPlayer(hero);
    for (s32 k = 0; k < 5; ++k) Pass(0.02f);
    // Toward the hero, who stands along +z.
    EXPECT_GT(n->GetWorldTranslation().z, 0.0f);
    EXPECT_NEAR(n->GetWorldTranslation().x, 0.0f, 1e-5f);
    MoveOf(c)->SetTargetPlayer(nullptr);
    param = saved;
}

TEST_F(CollectMoveTest, ANearTurningCollectableKeepsItsPositionAtTheEndOfEveryStep) {
    // Turned and pulsed in place near the camera: after each step its place holds its node's
    // world position to the bit; a script moving the node drops it, the next step keeps the new one.
    CameraAt(Vec3f(0, 1, 0));
    IT_COLLECT_G* c = Shown("NEAR", Vec3f(1.25f, 0.5f, -0.75f));
    ASSERT_NE(c, nullptr);
    const s32 slot = MoveOf(c)->GetSlot();
    ASSERT_GE(slot, 0);
    Node_Z* n = NodeOf(c);
    auto keptIsTheNodes = [&](const char* where) {
        const IT_COLLECTMove_G::KeptPositions kept = IT_COLLECTMove_G::GetKeptPositions();
        ASSERT_TRUE(kept.Kept[slot]) << where;
        const Vec3f at = n->GetWorldTranslation();
        EXPECT_EQ(kept.X[slot], at.x) << where;
        EXPECT_EQ(kept.Y[slot], at.y) << where;
        EXPECT_EQ(kept.Z[slot], at.z) << where;
    };
    for (s32 k = 0; k < 4; ++k) {
        StepMove(c, 0.02f);
        EXPECT_FALSE(c->CollectFarFormCamera());
        keptIsTheNodes("turning");
    }
    n->SetFromWorldTrans(Vec3f(-0.5f, 0.5f, 1.0f));
    n->Changed();
    n->Update();
    EXPECT_FALSE(IT_COLLECTMove_G::GetKeptPositions().Kept[slot]);
    StepMove(c, 0.02f);
    keptIsTheNodes("moved by a script");
    EXPECT_NEAR((n->GetWorldTranslation() - Vec3f(-0.5f, 0.5f, 1.0f)).GetNorm(), 0.0f, 1e-6f);
    // Stepped toward the camera's far side: the kept place says far at once.
    n->SetFromWorldTrans(Vec3f(0, 1, 5));
    n->Changed();
    n->Update();
    StepMove(c, 0.02f);
    EXPECT_TRUE(c->CollectFarFormCamera());
}

TEST_F(CollectMoveTest, AFarIdleCollectableMovedByItsParentOrAScriptIsSteppedAgain) {
    // Under a group node, and two on one node (a node keeps one mover's position: the other's is
    // read live every pass, so both are still right).
    Build({{"GROUP", nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(0, 0, 0)}});
    Node_Z* group = Named("GROUP");
    IT_COLLECT_G* under = Collectable("UNDER", Vec3f(0, 0, 0), nullptr, nullptr, "IT_COLLECT_G", "GROUP");
    IT_COLLECT_G* first = Shown("TWIN", Vec3f(3, 0, 0));
    ASSERT_NE(under, nullptr);
    ASSERT_NE(first, nullptr);
    MoveOf(under)->FadeInTime = COLLECT_FADE_TIME;
    auto* second = dynamic_cast<IT_COLLECT_G*>(scripts->NewAgent(Name_Z("IT_COLLECT_G"), nullptr).GetPtr());
    ASSERT_NE(second, nullptr);
    Node_ZHdl twin = H(NodeOf(first));
    second->UseNode(twin);
    second->RegisterWithGame(Game);
    MoveOf(second)->FadeInTime = COLLECT_FADE_TIME;
    CameraAt(Vec3f(0, 0, 10));
    Pass(0.02f);
    Pass(0.02f);
    const MoveSkipTable_Z& table = IT_COLLECTMove_G::SkipTable();
    EXPECT_TRUE(table.Skips(MoveOf(under)->GetSlot()));
    // Of the two on one node, one is passed over, the other stepped (its position not kept).
    EXPECT_NE(table.Skips(MoveOf(first)->GetSlot()), table.Skips(MoveOf(second)->GetSlot()));
    const f32 timeUnder = MoveOf(under)->AnimTime, timeFirst = MoveOf(first)->AnimTime,
              timeSecond = MoveOf(second)->AnimTime;
    // The group moves its son within 3 m of the camera, a script moves the twins' node there.
    group->SetTranslation(Vec3f(0, 0, 8));
    group->Changed();
    group->Update();
    NodeOf(first)->SetFromWorldTrans(Vec3f(1, 0, 9));
    NodeOf(first)->Update();
    Pass(0.02f);
    EXPECT_FALSE(table.Skips(MoveOf(under)->GetSlot()));
    EXPECT_FALSE(table.Skips(MoveOf(first)->GetSlot()));
    EXPECT_FALSE(table.Skips(MoveOf(second)->GetSlot()));
    for (IT_COLLECT_G* c : {under, first, second}) EXPECT_FALSE(c->CollectFarFormCamera());
    EXPECT_NEAR(MoveOf(under)->AnimTime, timeUnder + 0.02f, 1e-6f);
    EXPECT_NEAR(MoveOf(first)->AnimTime, timeFirst + 0.02f, 1e-6f);
    EXPECT_NEAR(MoveOf(second)->AnimTime, timeSecond + 0.02f, 1e-6f);
    // Where they are drawn: turned in place, not moved back.
    EXPECT_NEAR((NodeOf(under)->GetWorldTranslation() - Vec3f(0, 0, 8)).GetNorm(), 0.0f, 1e-5f);
    EXPECT_NEAR((NodeOf(first)->GetWorldTranslation() - Vec3f(1, 0, 9)).GetNorm(), 0.0f, 1e-5f);
    // Sent far again by the group: passed over once more after one step.
    group->SetTranslation(Vec3f(0, 0, -5));
    group->Changed();
    group->Update();
    Pass(0.02f);
    Pass(0.02f);
    EXPECT_TRUE(table.Skips(MoveOf(under)->GetSlot()));
    EXPECT_TRUE(under->CollectFarFormCamera());
}
