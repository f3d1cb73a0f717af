// MovingAgent_Z, Throwable_Z, LodAgent_Z, Breakable_Z and SkinAgent_Z: their movers, the throw
// behaviour and the action animation.
#include "Tests/Engine/Agents/EngineAgentFixture.h"

using MovingAgent_ZTest = EngineAgentTest;

namespace {
// A class name whose ID is 0 gives an empty string. std::to_string never returns one, so a handle
// without a class name cannot match an expected mover.
std::string MoverClass(const BaseObject_ZHdl& h) { return gData.ClassMgr->GetClassName(h).ID ? std::to_string(gData.ClassMgr->GetClassName(h).ID) : ""; }
}  // namespace

TEST_F(MovingAgent_ZTest, EachClassMakesItsOneMover) {
    const struct {
        const char* cls;
        u32 extra;
        const char* mover;
    } cases[] = {
        {"MovingAgent_Z", 0, "ObjectMove_Z"},  {"Throwable_Z", 0, "ObjectThrow_Z"}, {"Breakable_Z", 0, "ObjectThrow_Z"},
        {"LodAgent_Z", 0, "LodMove_Z"},
    };
    // SCOPED_TRACE adds the class name to each failure. The ASSERT_NE checks leave the whole test,
    // so the cases after a null agent or mover are not run.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls);
        MovingAgent_Z* a = NewAgent<MovingAgent_Z>(c.cls);
        ASSERT_NE(a, nullptr);
        const ObjectMove_Z* m = a->GetObjectMove();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(MoverClass(a->GetObjectMove()), std::to_string(Name_Z(c.mover).ID));
        EXPECT_EQ(m->Agent, a->GetHandle());
        EXPECT_NE(a->ScriptFlags() & AGENT_FLAG_MOVE_SET, 0u);
    }
    // Exactly one mover each: a LodAgent_Z made only its LodMove_Z.
    const s32 before = gData.ClassMgr->GetClassRec(gData.ClassMgr->GetClassIndex(Name_Z("ObjectThrow_Z"))).Counter;
    // The ObjectThrow_Z counter is compared instead of the agent's mover, because a mover made
    // first and then replaced would not show through GetObjectMove.
    NewAgent<LodAgent_Z>("LodAgent_Z");
    EXPECT_EQ(gData.ClassMgr->GetClassRec(gData.ClassMgr->GetClassIndex(Name_Z("ObjectThrow_Z"))).Counter, before);
    // With 0x10 set before Init, a vehicle mover.
    LodAgent_Z v;
    // Init picks the mover class from this flag, so the flag has to be set first. That is why v is
    // a plain local here and does not come from NewAgent.
    v.EnableScriptFlag(AGENT_FLAG_VEHICULE_MOVE);
    v.Init();
    EXPECT_NE(dynamic_cast<VehiculeMove_Z*>(v.GetObjectMove().GetPtr()), nullptr);
    // v is never registered with a game, so no UnRegisterFromGame disposes of its mover; it is
    // deleted by hand while v still holds the handle.
    gData.ClassMgr->DeleteHandle(v.GetObjectMove());
    // A handle that does not resolve is refused.
    MovingAgent_Z* a = NewAgent<MovingAgent_Z>("MovingAgent_Z");
    const ObjectMove_ZHdl kept = a->GetObjectMove();
    // Creation already set this flag. Clearing it first lets the last check show that the refused
    // handle did not set it again.
    a->DisableScriptFlag(AGENT_FLAG_MOVE_SET);
    a->SetObjectMove(BaseObject_ZHdl());
    EXPECT_EQ(a->GetObjectMove(), kept);
    EXPECT_EQ(a->ScriptFlags() & AGENT_FLAG_MOVE_SET, 0u);
}

TEST_F(MovingAgent_ZTest, TheMoverTakesTheNodeAndReplacesItInTheGame) {
    MovingAgent_Z* a = NewAgent<MovingAgent_Z>("MovingAgent_Z");
    Node_ZHdl n = NewNode("BOX");
    a->UseNode(n);
    const ObjectMove_ZHdl m = a->GetObjectMove();
    EXPECT_EQ(m->Node, n);
    Game_ZHdl g = NewGame();
    a->RegisterWithGame(g);
    // The order matters: the node is registered first, then the mover goes in and the node comes
    // out, so the game ends up holding the mover alone.
    EXPECT_EQ(ObjectsOf(g)->Log, (std::vector<std::string>{"+node " + Val(n), "+mover " + Val(m), "-node " + Val(n)}));
    ObjectsOf(g)->Log.clear();
    a->UnRegisterFromGame(g);
    // Unregistering runs the swap backwards: the node returns, is taken out itself, and the mover
    // goes last. After that the agent's mover handle no longer resolves.
    EXPECT_EQ(ObjectsOf(g)->Log, (std::vector<std::string>{"+node " + Val(n), "-node " + Val(n), "-mover " + Val(m)}));
    EXPECT_FALSE(a->GetObjectMove().IsValid());
}

TEST_F(MovingAgent_ZTest, SuspensionDuringAThrowLeavesTheMoverRunning) {
    Throwable_Z* t = NewAgent<Throwable_Z>("Throwable_Z");
    ObjectMove_Z* m = t->GetObjectMove();
    m->Activate();
    t->EnableScriptFlag(AGENT_FLAG_THROWN);
    // The mover is active and the thrown flag is set directly, without a start message. The same
    // Suspend call is repeated below with the flag cleared, so the flag alone makes the
    // difference.
    t->Suspend();
    EXPECT_TRUE(m->IsActive());
    t->DisableScriptFlag(AGENT_FLAG_THROWN);
    t->Suspend();
    EXPECT_FALSE(m->IsActive());
    t->Restore();
    EXPECT_TRUE(m->IsActive());
}

TEST_F(MovingAgent_ZTest, BrokenBreakableKeepsItsIntactMoverOff) {
    Breakable_Z* b = NewAgent<Breakable_Z>("Breakable_Z");
    RecBreak* pieces = dynamic_cast<RecBreak*>(b->GetBreakMove().GetPtr());
    ASSERT_NE(pieces, nullptr);
    Node_ZHdl n = NewNode("VASE");
    b->UseNode(n);
    // The break mover is linked to the intact one, so a breakable carries two movers and the
    // states below decide which of them runs.
    EXPECT_EQ(pieces->BreakObject, b->GetObjectMove());
    Game_ZHdl g = NewGame();
    b->RegisterWithGame(g);
    EXPECT_EQ(ObjectsOf(g)->Log.back(), "+mover " + Val(b->GetBreakMove()));
    EXPECT_EQ(pieces->Agent, b->GetHandle());
    ObjectMove_Z* m = b->GetObjectMove();
    b->EnableScriptFlag(AGENT_FLAG_BROKEN);
    // The intact mover is switched on by hand so that Restore has something to turn off; otherwise
    // the check would pass even if Restore did nothing.
    m->Activate();
    b->Restore();
    EXPECT_FALSE(m->IsActive());
    EXPECT_FALSE(pieces->IsActive());  // no piece live
    pieces->Live = true;
    b->Restore();
    EXPECT_FALSE(m->IsActive());
    EXPECT_TRUE(pieces->IsActive());
    pieces->Live = false;
    b->Suspend();
    EXPECT_FALSE(pieces->IsActive());
    // Live is true again before Reset, so the pieces staying off afterwards cannot be put down to
    // there being no live piece.
    pieces->Live = true;
    b->Reset();
    EXPECT_EQ(b->ScriptFlags() & AGENT_FLAG_BROKEN, 0u);
    EXPECT_EQ(pieces->Resets, 1);
    EXPECT_FALSE(pieces->IsActive());
    // With the broken flag cleared by Reset, the same Restore call now starts the intact mover.
    b->Restore();
    EXPECT_TRUE(m->IsActive());
    b->UnRegisterFromGame(g);
    EXPECT_EQ(ObjectsOf(g)->Log.back(), "-mover " + Val(b->GetBreakMove()));
    EXPECT_TRUE(b->GetBreakMove().IsValid());  // kept
}

TEST_F(MovingAgent_ZTest, ThrowParametersAndContactMessages) {
    Throwable_Z* t = NewAgent<Throwable_Z>("Throwable_Z");
    ObjectMoveData_Z d;
    // A value other than the expected -9.8 is stored first, which proves that GetThrowParameters
    // overwrites what the caller had.
    d.Gravity = 3.0f;
    t->GetThrowParameters(&d);
    const f32 expected[] = {-9.8f, 0.0f, -1.0f, 0.0f, 12.0f, 12.0f, 0.0f, 0.0f, -1.0f, 0.0f, 1.1f, 2.0f};
    // The order must match expected entry by entry, since the loop compares by index and prints
    // only that index on failure.
    const f32 got[] = {d.Gravity,   d.GroundFactor, d.LiveTime,  d.Reserved0, d.ThrowSpeed,   d.ThrowSpeed2,
                       d.ThrowPitch, d.ThrowPitch2, d.Reserved1, d.Reserved2, d.BounceFactor, d.RestSpeed};
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(got[i], expected[i]) << i;
    EXPECT_EQ(d.ReservedId, -1);
    EXPECT_FLOAT_EQ(d.ReservedRot.w, 1.0f);
    EXPECT_FLOAT_EQ(d.Speed.x + d.Speed.y + d.Speed.z, 0.0f);
    EXPECT_FALSE(d.Thrower.IsValid());
    // A fresh structure starts with 0.8 and about -80 degrees in radians, so the zeros found above
    // for GroundFactor and ThrowPitch were written by the call.
    ObjectMoveData_Z fresh;
    EXPECT_FLOAT_EQ(fresh.GroundFactor, 0.8f);
    EXPECT_FLOAT_EQ(fresh.ThrowPitch, -1.3962634f);
    EXPECT_EQ(t->UnLinked(), t->GetHandle());
    int msg = 0;
    EXPECT_EQ(t->GetCollisionMessageContactActive(msg), 0);
    t->SetCollisionMessageContactActive(71);
    t->SetCollisionMessageContactPassive(72);
    EXPECT_EQ(t->GetCollisionMessageContactPassive(msg), 1);
    EXPECT_EQ(msg, 72);
    t->Reset();
    EXPECT_EQ(t->GetCollisionMessageContactActive(msg), 0);
}

// CheckThrown over runs of messages: 65 starts a throw, 66 ends it; a contact 69 or 70 switches
// the contact messages off once the mover has no collision partner.
TEST_F(MovingAgent_ZTest, CheckThrownFollowsTheThrow) {
    // Each inner list is queued whole and then handled by one Update. {{65}, {69}} takes two
    // updates and drops the contact messages, while {{65, 69}} takes one and keeps them.
    const struct {
        const char* name;
        std::vector<std::vector<int>> runs;
        bool partner;
        bool contactsKept;
        bool thrown;
    } cases[] = {
        {"start", {{65}}, false, true, true},
        {"start and end", {{65}, {66}}, false, true, false},
        {"contact without partner", {{65}, {69}}, false, false, true},
        {"contact 70 without partner", {{65}, {70}}, false, false, true},
        {"contact with partner", {{65}, {69}}, true, true, true},
        {"start and contact in one run", {{65, 69}}, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Throwable_Z* t = NewAgent<Throwable_Z>("Throwable_Z");
        ObjectMove_Z* m = t->GetObjectMove();
        // A mover without node or agent is enough as partner here.
        if (c.partner) m->CollisionPartner = ObjectMove_ZHdl(gData.ClassMgr->NewObject("ObjectMove_Z"));
        // A contact message must be set beforehand, or the getter would return 0 in every case and
        // contactsKept could not be told apart.
        t->SetCollisionMessageContactActive(71);
        for (const std::vector<int>& run : c.runs) {
            for (int msg : run) t->Receive(msg, BaseObject_ZHdl(), 0.0f);
            scripts->Update(0.1f);
        }
        int msg = 0;
        EXPECT_EQ(t->GetCollisionMessageContactActive(msg) == 1, c.contactsKept);
        EXPECT_EQ((t->ScriptFlags() & AGENT_FLAG_THROWN) != 0, c.thrown);
    }
}

TEST_F(MovingAgent_ZTest, SkinActionPlaysAnimationFiveAndReturnsOnce) {
    std::vector<Animation_Z*> list = AddAnims("STATUE", {0, 5});
    // list[1] is the second number asked for, animation 5; its 2 s length is what the end
    // message's delay is checked against.
    list[1]->Duration = 2.0f;
    SkinAgent_Z* s = NewAgent<SkinAgent_Z>("SkinAgent_Z");
    Node_ZHdl n = NewNode("STATUE", OBJ_LOD, NODE_ANIMATED);
    s->UseNode(n);
    PlayAnim_Z* p = s->GetPlayAnim();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(s->GetSequenceManager(), nullptr);
    s->Receive(MSG_SKIN_ACT, BaseObject_ZHdl(), 0.0f);
    scripts->Update(0.1f);
    const ABC_Message* timed = scripts->GetTimedMessages();
    ASSERT_NE(timed, nullptr);
    EXPECT_EQ(timed->Msg, MSG_SKIN_ACT_END);
    // The tolerance of 0.11 leaves room for the one 0.1 s update that has just run.
    EXPECT_NEAR(timed->Time, 2.0f, 0.11f);
    EXPECT_FLOAT_EQ(timed->Param, -1612.0f);
    EXPECT_NE(p->GetLayer(0).Flags & MixAnim_Z::STARTED, 0);
    // A second 75 a second later restarts the action and its timer: one timed 76 waits.
    scripts->Update(1.0f);
    s->Receive(MSG_SKIN_ACT, BaseObject_ZHdl(), 0.0f);
    scripts->Update(0.1f);
    ASSERT_NE(scripts->GetTimedMessages(), nullptr);
    // Had the first timer survived, it would be a second entry in the list, with only about 1 s
    // left.
    EXPECT_EQ(scripts->GetTimedMessages()->Next, nullptr);
    EXPECT_NEAR(scripts->GetTimedMessages()->Time, 2.0f, 0.11f);
    // Its end brings animation 0 back once.
    for (int i = 0; i < 4; ++i) scripts->Update(0.6f);
    // Four steps of 0.6 s make 2.4 s, longer than the roughly 2 s left, so the end message has
    // been delivered and no new one was queued.
    EXPECT_EQ(scripts->GetTimedMessages(), nullptr);
    EXPECT_FALSE(s->GetBehaviors()->IsStarted());

    // Without animation 5 nothing is played or sent.
    AddAnims("PLAIN", {0});
    SkinAgent_Z* q = NewAgent<SkinAgent_Z>("SkinAgent_Z");
    Node_ZHdl qn = NewNode("PLAIN", OBJ_LOD, NODE_ANIMATED);
    q->UseNode(qn);
    q->Receive(MSG_SKIN_ACT, BaseObject_ZHdl(), 0.0f);
    scripts->Update(0.1f);
    EXPECT_EQ(scripts->GetTimedMessages(), nullptr);
    EXPECT_EQ(static_cast<PlayAnim_Z*>(q->GetPlayAnim())->GetLayer(0).Flags & MixAnim_Z::STARTED, 0);
}
