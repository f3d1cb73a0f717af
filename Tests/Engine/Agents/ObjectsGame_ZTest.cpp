// The game's move container: the group order of the move pass, deferred additions and removals,
// the steps of one move, and movers that go away in the middle of the pass.
#include "Tests/Engine/Agents/ContainerFixture.h"
#include "Engine/Agents/ObjectsMove_Z.h"

using ObjectsGame_ZTest = ContainerTest;

namespace {
// Picks the log entries of one step and returns their tags in log order. With step
// "UpdateCollision", "doomed:UpdateCollision" gives "doomed:" and an untagged "UpdateCollision"
// gives an empty tag, so the size of the result counts how often the step ran.
std::vector<std::string> Tags(const std::vector<std::string>& log, const char* step) {
    std::vector<std::string> out;
    const std::string s(step);
    // An entry is the mover's tag ("name:" or none) followed by the step.
    for (const std::string& l : log) {
        if (l.size() < s.size() || l.compare(l.size() - s.size(), s.size(), s) != 0) continue;
        const size_t at = l.size() - s.size();
        // A matching end is not enough: "BeforeUpdateCollision" also ends in "UpdateCollision",
        // but the character before it is 'e', not ':', so it is dropped. Testing for 0 first keeps
        // l[at - 1] inside the string.
        if (at == 0 || l[at - 1] == ':') out.push_back(l.substr(0, at));
    }
    return out;
}
}  // namespace

TEST_F(ObjectsGame_ZTest, InitGivesGroupElevenAndTheClipperGroupFifteen) {
    EXPECT_EQ(objects->GetGroup(), 11);
    EXPECT_EQ(objects->NbVp, 0);
    EXPECT_EQ(objects->FirstVp, -1);
    EXPECT_EQ(objects->Updating, 0);
    EXPECT_EQ(objects->Deferring, 0);
    EXPECT_EQ(clip->GetGroup(), 15);
    EXPECT_EQ(static_cast<ObjectsGame_Z*>(clip->Container), objects);
    EXPECT_EQ(objects->GetGameWorld(), world);
}

// The movers are added in the groups 9, 4, 9, 6 and must move as 4, 6, 9, 9. Within group 9 the
// later addition comes first, so second9 moves before first9.
TEST_F(ObjectsGame_ZTest, MoversMoveByGroupAndWithinAGroupTheLastAddedFirst) {
    const struct {
        const char* Tag;
        s32 Group;
    } movers[] = {{"first9:", 9}, {"four:", 4}, {"second9:", 9}, {"six:", 6}};
    for (const auto& d : movers) {
        RecMove* m = Mover<RecMove>(Vec3f(20, 0, 20), nullptr, "RecMove");
        m->Tag = d.Tag;
        m->SetGroup(d.Group);
        m->Activate();
        objects->AddGameObject(MH(m));
        // Twice: nothing more.
        objects->AddGameObject(MH(m));
    }
    ASSERT_EQ(objects->Moves.GetSize(), 4);
    objects->Update(0.02f);
    EXPECT_EQ(Tags(MoveLog(), "ComputeNewPos"), (std::vector<std::string>{"four:", "six:", "second9:", "first9:"}));
    // Removing an absent mover does nothing.
    ObjectMove_Z* absent = Mover(Vec3f(20, 0, 20));
    // Activated first, so that the check at the end can tell a removal that did nothing from a
    // real one, which also deactivates the mover.
    absent->Activate();
    objects->RemoveGameObject(MH(absent));
    EXPECT_EQ(objects->Moves.GetSize(), 4);
    EXPECT_TRUE(absent->IsActive());
}

// No tag is set, so the log holds the bare step names and can be compared whole. An extra, missing
// or swapped step fails the test.
TEST_F(ObjectsGame_ZTest, ARecordingMoverSeesTheStepsInOrder) {
    RecMove* m = Mover<RecMove>(Vec3f(20, 0, 20), nullptr, "RecMove");
    m->Activate();
    m->EnableFlag(MOVE_FLAG_GROUND);
    objects->AddGameObject(MH(m));
    objects->Update(0.02f);
    const std::vector<std::string> want = {"GetPos", "ComputeNewPos", "DisableCollision", "BeforeUpdateCollision",
                                           "UpdateCollision", "Update", "UpdateShadow", "RestoreCollision"};
    EXPECT_EQ(MoveLog(), want);
    EXPECT_EQ(m->LastDt, 0.02f);
    // Its own node is back in collision.
    EXPECT_TRUE(m->Node->GetFlag() & NODE_COLLIDES);
}

TEST_F(ObjectsGame_ZTest, TheZoneIsGatheredOnlyForMoversWithCollisionFlags) {
    GroundAt(0.0f, 0x2, Vec3f(20, 0, 20));
    RecMove* m = Mover<RecMove>(Vec3f(20, 1, 20), nullptr, "RecMove");
    m->Activate();
    objects->AddGameObject(MH(m));
    // Clears the whole group of zone flags while ground lies under the mover, so a count of 0
    // comes from the flags and not from an empty place. Setting the collect flag alone is then
    // enough to gather something.
    m->DisableFlag(MOVE_FLAG_ZONE_ANY);
    objects->Update(0.02f);
    EXPECT_EQ(m->ZoneCount, 0);
    m->EnableFlag(MOVE_FLAG_COLLECT);
    objects->Update(0.02f);
    EXPECT_GT(m->ZoneCount, 0);
}

// The frozen mover still goes through its steps, but with a time step of 0, so its speed of 5
// moves it nowhere. Once unfrozen, 0.1 s at speed 5 takes it from 20 to 20.5.
TEST_F(ObjectsGame_ZTest, AFrozenMoverCollidesAndPlacesItsShadowWithItsSpeedIgnored) {
    RecMove* m = Mover<RecMove>(Vec3f(20, 0, 20), nullptr, "RecMove");
    m->Activate();
    m->Speed = Vec3f(5, 0, 0);
    m->EnableFlag(MOVE_FLAG_FREEZE);
    objects->AddGameObject(MH(m));
    objects->Update(0.1f);
    EXPECT_EQ(m->LastDt, 0.0f);
    EXPECT_EQ(Tags(MoveLog(), "UpdateCollision").size(), 1u);
    EXPECT_EQ(Tags(MoveLog(), "UpdateShadow").size(), 1u);
    ExpectVec(m->Node->GetWorldTranslation(), Vec3f(20, 0, 20));
    m->DisableFlag(MOVE_FLAG_FREEZE);
    objects->Update(0.1f);
    ExpectVec(m->Node->GetWorldTranslation(), Vec3f(20.5f, 0, 20));
}

TEST_F(ObjectsGame_ZTest, AMoverRemovedDuringThePassMovesThisFrameAndGoesAtTheNextBuffer) {
    RecMove* m = Mover<RecMove>(Vec3f(20, 0, 20), nullptr, "RecMove");
    m->Activate();
    objects->AddGameObject(MH(m));
    // Raising Updating by hand puts the container in the state it has inside the pass, so the
    // removal is queued instead of applied. The mover stays listed and active through the next
    // Update, and the clipper's update then carries the removal out.
    objects->Updating = 1;
    objects->RemoveGameObject(MH(m));
    objects->Updating = 0;
    objects->Update(0.02f);
    EXPECT_EQ(Tags(MoveLog(), "ComputeNewPos").size(), 1u);
    EXPECT_TRUE(m->IsActive());
    clip->Update(0.02f);
    EXPECT_EQ(objects->Moves.GetSize(), 0);
    EXPECT_FALSE(m->IsActive());
}

// Here b is listed before the window opens and a is not. The result is the one that applying the
// queued additions before the queued removals gives: a is added and taken out again, the second
// addition of b changes nothing, and b's removal still counts.
TEST_F(ObjectsGame_ZTest, AddThenRemoveAndRemoveThenAddInOneWindowBothEndRemoved) {
    ObjectMove_Z* a = Mover(Vec3f(20, 0, 20));
    ObjectMove_Z* b = Mover(Vec3f(21, 0, 20));
    objects->AddGameObject(MH(b));
    objects->Deferring = 1;
    objects->AddGameObject(MH(a));
    objects->RemoveGameObject(MH(a));
    objects->RemoveGameObject(MH(b));
    objects->AddGameObject(MH(b));
    // Nothing queued has touched the list yet: b is still in it and a is not.
    EXPECT_EQ(objects->Moves.GetSize(), 1);
    objects->Deferring = 0;
    objects->UpdateBuffer();
    EXPECT_EQ(objects->Moves.GetSize(), 0);
    EXPECT_EQ(objects->PendingAdds.GetSize(), 0);
    EXPECT_EQ(objects->PendingRemoves.GetSize(), 0);
}

TEST_F(ObjectsGame_ZTest, TwoHundredRemovalsInOneWindowAreAllApplied) {
    std::vector<ObjectMove_Z*> movers;
    for (int i = 0; i < 200; ++i) {
        movers.push_back(Mover(Vec3f(20.0f + 0.1f * f32(i), 0, 20)));
        objects->AddGameObject(MH(movers.back()));
    }
    ASSERT_EQ(objects->Moves.GetSize(), 200);
    objects->Deferring = 1;
    for (ObjectMove_Z* m : movers) objects->RemoveGameObject(MH(m));
    objects->Deferring = 0;
    // Lowering Deferring does not apply the queue by itself. The 200 removals wait until
    // UpdateBuffer runs.
    EXPECT_EQ(objects->PendingRemoves.GetSize(), 200);
    objects->UpdateBuffer();
    EXPECT_EQ(objects->Moves.GetSize(), 0);
}

TEST_F(ObjectsGame_ZTest, AVolumeOnlyMoverRunsItsFirstTestAndIsNotListed) {
    RecVol* va = nullptr;
    Volume(Vec3f(10, 0, 10), 1.0f, &va);
    MoveAgent* a = nullptr;
    ObjectMove_Z* m = Mover(Vec3f(10, 0, 10), &a);
    // The volume has its centre at the mover's own position, so the first test must find the mover
    // inside. With the frame flag 0x2 also set the mover is kept out of the list, and adding it is
    // what runs the test.
    m->EnableFlag(MOVE_FLAG_FRAME_2 | MOVE_FLAG_VOLUMES);
    // Inactive container: no volume test.
    objects->AddGameObject(MH(m));
    EXPECT_TRUE(VolumeLog().empty());
    objects->Activate();
    objects->AddGameObject(MH(m));
    EXPECT_EQ(objects->Moves.GetSize(), 0);
    EXPECT_EQ(VolumeLog(), std::vector<std::string>{"Inside " + std::to_string(a->GetHandle().GetValue())});
    EXPECT_EQ(a->CountOf(57), 1);
}

TEST_F(ObjectsGame_ZTest, ActivationRunsTheFirstTestOfEveryVolumeMoverAndResetToo) {
    RecVol* va = nullptr;
    Volume(Vec3f(10, 0, 10), 1.0f, &va);
    MoveAgent* a = nullptr;
    RecMove* m = Mover<RecMove>(Vec3f(10, 0, 10), &a, "RecMove");
    m->KeepVolumes = true;
    m->EnableFlag(MOVE_FLAG_VOLUMES);
    objects->AddGameObject(MH(m));
    objects->Activate();
    EXPECT_EQ(VolumeLog().size(), 1u);
    EXPECT_TRUE(world->CollisionGrid.Active);
    // Reset empties the memory (the mover's reset): the first test finds it inside again.
    objects->Reset();
    EXPECT_EQ(VolumeLog().size(), 2u);
    EXPECT_EQ(a->CountOf(57), 2);
    // Made active by hand, so that the inactive state checked below is the work of the container's
    // Deactivate.
    m->Activate();
    objects->Deactivate();
    EXPECT_FALSE(m->IsActive());
    EXPECT_FALSE(world->CollisionGrid.Active);
}

// The doomed mover is added last and so moves first within the group. Its deletion therefore
// happens while the other mover still waits for its turn in the same pass.
TEST_F(ObjectsGame_ZTest, AMoverDeletedByAVolumeHookDuringThePassIsSkippedAndDropped) {
    RecVol* va = nullptr;
    Volume(Vec3f(10, 0, 10), 1.0f, &va);
    RecMove* other = Mover<RecMove>(Vec3f(40, 0, 40), nullptr, "RecMove");
    other->Tag = "other:";
    other->Activate();
    objects->AddGameObject(MH(other));
    RecMove* m = Mover<RecMove>(Vec3f(10, 0, 10), nullptr, "RecMove");
    m->Tag = "doomed:";
    m->EnableFlag(MOVE_FLAG_VOLUMES);
    m->Activate();
    objects->AddGameObject(MH(m));
    // The node is remembered separately because the mover is deleted during the pass and cannot be
    // asked for it afterwards.
    Node_Z* body = m->Node;
    va->DeleteOnEnter = m->GetHandle();
    objects->Update(0.02f);
    // The doomed mover stopped inside its collision; the other one moved whole.
    EXPECT_EQ(Tags(MoveLog(), "UpdateCollision"), (std::vector<std::string>{"doomed:", "other:"}));
    EXPECT_EQ(Tags(MoveLog(), "Update"), std::vector<std::string>{"other:"});
    // The mover was gone before its own RestoreCollision step could run, yet its node must be back
    // in collision. Otherwise the body would stay in the world with nothing able to hit it.
    EXPECT_TRUE(body->GetFlag() & NODE_COLLIDES);
    // The dead entry keeps its place until the clipper's update drops it. Shortening the list in
    // the middle of the pass would shift the entries still to be visited.
    EXPECT_EQ(objects->Moves.GetSize(), 2);
    objects->Update(0.02f);
    clip->Update(0.02f);
    EXPECT_EQ(objects->Moves.GetSize(), 1);
    EXPECT_EQ(objects->Moves[0].Move, other);
}

TEST_F(ObjectsGame_ZTest, AMoverWithoutANodeIsNotListedAndPlayersAreMarked) {
    ObjectMove_Z* bare = NewMover();
    objects->AddGameObject(MH(bare));
    EXPECT_EQ(objects->Moves.GetSize(), 0);
    ObjectMove_Z* p = Mover(Vec3f(20, 0, 20));
    objects->AddGamePlayerObject(MH(p));
    EXPECT_EQ(objects->Moves.GetSize(), 1);
    // AddGamePlayerObject lists the mover like any other addition and sets the player flag on top.
    EXPECT_TRUE(p->HasFlag(MOVE_FLAG_PLAYER));
}

TEST_F(ObjectsGame_ZTest, AManyObjectMoverMovesEveryLiveObjectInThePass) {
    // Its Init sets the first-frame flag 0x1 that keeps other movers out of the list, and it needs no
    // node of its own: each object has one. Both a mover with a node and one without are listed.
    gData.ClassMgr->RegisterClass("ObjectsMove_Z", "ObjectMove_Z", ObjectsMove_Z::NewObject);
    ObjectsMove_Z* withNode = Mover<ObjectsMove_Z>(Vec3f(20, 0, 20), nullptr, "ObjectsMove_Z");
    ObjectsMove_Z* bare = NewMover<ObjectsMove_Z>("ObjectsMove_Z");
    ASSERT_TRUE(bare->HasFlag(MOVE_FLAG_FRAME_1));
    std::vector<Vec3f> starts;
    for (ObjectsMove_Z* m : {withNode, bare}) {
        m->SetNodeObjectNb(3);
        for (s32 i = 0; i < 3; ++i) {
            // starts grows across both movers, so the six objects stand 3 apart at x 10, 13, 16,
            // 19, 22 and 25 and do not overlap.
            const Vec3f p(10.0f + 3.0f * static_cast<f32>(starts.size()), 5, 10);
            starts.push_back(p);
            ObjectMove r;
            r.Node = H(Ball(p, 0.25f, "OBJ"));
            r.Speed = Vec3f(1.0f + static_cast<f32>(i), 0, 0);
            ASSERT_EQ(m->AddObjectMove(r), i);
        }
        m->BankId = 0;  // no bank manager: a removal only frees the slot
        m->RemoveObjectMove(1);
        m->Activate();
        objects->AddGameObject(MH(m));
    }
    ASSERT_EQ(objects->Moves.GetSize(), 2);
    objects->Update(0.5f);
    clip->Update(0.5f);  // the clipper passes over an entry without a node
    s32 k = 0;
    for (ObjectsMove_Z* m : {withNode, bare}) {
        // k steps in the loop header, so it also advances past the removed object and stays in
        // line with starts. Object 2 has speed 3, and half a second takes it 1.5 along x.
        for (s32 i = 0; i < 3; ++i, ++k) {
            if (i == 1) continue;  // removed: not moved
            ExpectVec(m->GetPos(i), starts[k] + Vec3f(0.5f * (1.0f + static_cast<f32>(i)), 0, 0));
        }
        // Looks at the scene node itself, since the mover's own idea of the position could be
        // right while the node was left behind.
        ExpectVec(static_cast<Node_Z*>(m == withNode ? withNode->GetObjectMove(0)->Node : bare->GetObjectMove(0)->Node)
                      ->GetWorldTranslation(),
                  starts[m == withNode ? 0 : 3] + Vec3f(0.5f, 0, 0));
    }
    // Still listed, and moving, the next frame.
    objects->Update(0.5f);
    // Entry 5 started at x 25. Two frames of 0.5 s at speed 3 bring it to 28.
    ExpectVec(bare->GetPos(2), starts[5] + Vec3f(3.0f, 0, 0));
}
