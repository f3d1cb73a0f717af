// IT_Carrying: the class-wide list, attaching to and releasing from a carrier, and the call-backs
// the creature states reach the items through.
#include <gtest/gtest.h>

#include "Tests/Support/CreatureRigCarry.h"

namespace {
class ItCarryingTest : public CreatureRigCarryTest {};
}  // namespace

TEST_F(ItCarryingTest, ItemsAreListedInCreationOrderUntilDeleted) {
    const u32 before = IT_Carrying::GetAgentCount();
    RigCarryItem* a = Item(0, Vec3f(85, 0, 1));
    RigCarryItem* b = Item(0, Vec3f(85, 0, 2));
    RigCarryItem* c = Item(0, Vec3f(85, 0, 3));
    ASSERT_EQ(IT_Carrying::GetAgentCount(), before + 3);
    EXPECT_EQ(IT_Carrying::GetIndAgent(before), a);
    EXPECT_EQ(IT_Carrying::GetIndAgent(before + 2), c);
    gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(b->GetHandle()));
    ASSERT_EQ(IT_Carrying::GetAgentCount(), before + 2);
    EXPECT_EQ(IT_Carrying::GetIndAgent(before + 1), c);
}

// Attached: the carrier holds the item's mover and the item its carrier, the prompt is off, a stick
// stops colliding. Released: both cleared and made each other's collision partner, a stick collides
// again; hidden (asked, or always for a glider), the item stops colliding, waits to come back and
// keeps its prompt off.
TEST_F(ItCarryingTest, CarryAndReleaseByKind) {
    struct Row {
        u32 Flags;
        bool Hide;
        bool Away;
    };
    const Row rows[] = {{0, false, false}, {0, true, true}, {CARRY_FLAG_FLY, false, true}, {CARRY_FLAG_BATON, false, false}};
    for (const Row& row : rows) {
        TearDown();
        SetUp();
        Rig& r = Spawn({}, Vec3f(85, 0, 0));
        RigCarryItem* it = Item(row.Flags, Vec3f(85, 0, 0.3f));
        it->CarryObject(r.M);
        EXPECT_EQ(r.M->GetCarrying().GetPtr(), it->GetThrowMove());
        EXPECT_EQ(it->Carrier.GetPtr(), r.M);
        EXPECT_TRUE(it->IsCarried());
        EXPECT_EQ(it->Prompt.Disabled, 1);
        EXPECT_EQ(IT_Carrying::CarriedBy(r.M), it);
        EXPECT_EQ((it->GetNode()->GetFlag() & NODE_COLLIDES) != 0, !(row.Flags & CARRY_FLAG_BATON));
        it->StopCarryObject(false, row.Hide, -1.0f);
        EXPECT_FALSE(r.M->GetCarrying().IsValid());
        EXPECT_FALSE(it->Carrier.IsValid());
        EXPECT_FALSE(it->IsCarried());
        // Partners until they separate; a vanished item stays out of the world.
        EXPECT_EQ(r.M->CollisionPartner.GetPtr(), row.Away ? nullptr : it->GetThrowMove());
        EXPECT_EQ(it->GetThrowMove()->CollisionPartner.GetPtr(), row.Away ? nullptr : r.M);
        EXPECT_EQ(IT_Carrying::Stops, 1);
        EXPECT_EQ(IT_Carrying::LastRespawn, row.Hide || (row.Flags & CARRY_FLAG_FLY));
        EXPECT_EQ(IT_Carrying::LastCarrier, r.Owner);
        EXPECT_EQ((it->GetNode()->GetFlag() & NODE_COLLIDES) != 0, !row.Away);
        EXPECT_EQ(it->CheckRespawn(BHV_IS_ACTIVE, nullptr), row.Away ? 1 : 0);
        EXPECT_EQ(it->Prompt.Disabled, row.Away ? 1 : 0);
        EXPECT_TRUE(it->GetCarryingMove()->InFlight);
        // Released twice: nothing more happens (but a stick's collision flag).
        it->StopCarryObject(false, false, -1.0f);
        EXPECT_EQ(IT_Carrying::Stops, 1);
    }
}

// The enemies' hand-back lets go of what the creature carries; a deleted item leaves no carrier
// holding a dead mover.
TEST_F(ItCarryingTest, TheHandBackAndADeletedItemReleaseTheCarrier) {
    Rig& r = Spawn({}, Vec3f(85, 0, 0));
    RigCarryItem* it = Item(0, Vec3f(85, 0, 0.3f));
    it->CarryObject(r.M);
    IT_Carrying::StopCarryObject(r.Owner, false, false, -1);
    EXPECT_FALSE(r.M->GetCarrying().IsValid());
    EXPECT_EQ(IT_Carrying::LastCarrier, r.Owner);
    it->CarryObject(r.M);
    ASSERT_TRUE(r.M->GetCarrying().IsValid());
    gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(it->GetHandle()));
    EXPECT_EQ(IT_Carrying::CarriedBy(r.M), nullptr);
    EXPECT_FALSE(r.M->GetCarrying().IsValid());
}

// The call-backs answer the carried item's kind, stick length, glide coefficient and pick sphere.
TEST_F(ItCarryingTest, TheCreatureCallBacksAnswerTheItemsFields) {
    Rig& r = Spawn({}, Vec3f(85, 0, 0));
    RigCarryItem* it = Item(CARRY_FLAG_BATON | CARRY_FLAG_SMALL, Vec3f(85, 0, 0.3f));
    it->StickValue = 0.7f;
    it->FlyGravityFactor = 0.5f;
    it->RadiusCoef = 2.0f;
    PCommand_Z pad;
    EXPECT_EQ(gCommandHooks.GetCarriedItem(r.M), nullptr);
    it->CarryObject(r.M);
    Agent_Z* a = gCommandHooks.GetCarriedItem(r.M);
    ASSERT_EQ(a, it);
    EXPECT_EQ(gCommandHooks.GetItemStateFlags(a), CARRY_FLAG_BATON | CARRY_FLAG_SMALL);
    EXPECT_EQ(gCreatureStateHooks.CarryStickLength(a), 0.7f);
    EXPECT_EQ(gCreatureStateHooks.CarryFlyGravity(a), 0.5f);
    Sphere_Z s(Vec3f(0, 0, 0), 0.0f);
    f32 scale = 0.0f;
    ASSERT_TRUE(gCreatureStateHooks.CarryPickSphere(a, s, scale));
    EXPECT_EQ(s.Radius, 0.2f);
    EXPECT_EQ(scale, 2.0f);
    EXPECT_FALSE(gCreatureStateHooks.CarryPickSphere(r.Owner, s, scale));
    EXPECT_TRUE(gCreatureHooks.IsCarrying(r.M));
    gCreatureHooks.StopCarry(r.M, false, true, -1.0f);
    EXPECT_FALSE(gCreatureHooks.IsCarrying(r.M));
    EXPECT_TRUE(IT_Carrying::LastRespawn);
}

// The search without a creature or without items answers 2; an item straight above the creature's
// mid-height point is tested along the raw difference (not a unit vector): a reach of 0.5 covers
// half of it, a reach of 1.0 all of it.
TEST_F(ItCarryingTest, ThePickUpSearchWithoutCreatureOrItemsAndStraightAbove) {
    Rig& r = Spawn({}, Vec3f(85, 0, 0));
    Steps(2);
    EXPECT_EQ(IT_Carrying::CollisionWithPlayer(VEC3F_NULL, nullptr), 2);
    EXPECT_EQ(IT_Carrying::CollisionWithPlayer(VEC3F_NULL, r.M), 2);
    const Vec3f mid = r.M->FramePos + Vec3f(0, 0.5f * r.Owner->GetPersoHeight(), 0);
    RigCarryItem* it = Item(0, Vec3f(mid.x, 0, mid.z));
    // The action sphere 0.3 above the mid-height point, radius 0.1 (the node sits on the floor).
    it->ActionSphere = Sphere_Z(Vec3f(0, mid.y + 0.3f, 0), 0.1f);
    Param(41, 0.5f);
    EXPECT_EQ(IT_Carrying::CollisionWithPlayer(VEC3F_NULL, r.M), 2);
    Param(41, 1.0f);
    EXPECT_EQ(IT_Carrying::CollisionWithPlayer(VEC3F_NULL, r.M), 0);
    EXPECT_EQ(static_cast<IT_Carrying*>(r.M->CarryCandidate), it);
}

// The nearest item counts hidden ones and takes the first of equal distances; the first active
// one by object name skips hidden ones; the magnet point is none without a "MAGNET" sphere.
TEST_F(ItCarryingTest, TheListsQueriesAndTheMagnetPoint) {
    EXPECT_EQ(IT_Carrying::GetNearestCarrying(Vec3f(0, 0, 0)), nullptr);
    RigCarryItem* a = Item(0, Vec3f(85, 0, 1));
    RigCarryItem* b = Item(0, Vec3f(85, 0, -1));
    a->GetNode()->Hide(false);
    EXPECT_EQ(IT_Carrying::GetNearestCarrying(Vec3f(85, 0, 0)), a);
    EXPECT_EQ(IT_Carrying::GetNearestCarrying(Vec3f(85, 0, -0.5f)), b);
    const Name_Z object = static_cast<Node_Z*>(b->GetNode())->GetObject()->GetName();
    EXPECT_EQ(IT_Carrying::GetFirstActiveCarrying(object), b);
    b->GetNode()->Hide(false);
    EXPECT_EQ(IT_Carrying::GetFirstActiveCarrying(object), nullptr);
    Vec3f p(7, 7, 7);
    EXPECT_FALSE(a->GetMagnetPoint(p));
    Vec3f local(1, 1, 1);
    IT_Carrying::ComputeMagnetSphere(a->GetNode(), local);
    EXPECT_EQ(local, VEC3F_NULL);
    a->MagnetPoint = Vec3f(0, 0.5f, 0);
    ASSERT_TRUE(a->GetMagnetPoint(p));
    EXPECT_NEAR((p - Vec3f(85, 0.5f, 1)).GetNorm(), 0.0f, 1e-5f);
    EXPECT_FALSE(a->IsCarriedByPlayer());
}

// Taking the bottom item of a stack of three: the two above go under the bottom item's father
// (each one's own sons first, so the top one is handed over before the middle one falls) and each
// falls with the fall record (up, gravity -5).
TEST_F(ItCarryingTest, TakingTheBottomOfAStackDropsTheItemsAbove) {
    Rig& r = Spawn({}, Vec3f(85, 0, 0));
    RigCarryItem* bottom = Item(0, Vec3f(87, 0, 0));
    RigCarryItem* middle = Item(0, Vec3f(87, 0.3f, 0));
    RigCarryItem* top = Item(0, Vec3f(87, 0.6f, 0));
    Node_Z* father = static_cast<Node_Z*>(bottom->GetNode())->GetParent();
    ASSERT_NE(father, nullptr);
    ASSERT_TRUE(bottom->GetThrowMove()->ChangeLink(middle->GetNode(), bottom->GetNode(), true, 0));
    ASSERT_TRUE(middle->GetThrowMove()->ChangeLink(top->GetNode(), middle->GetNode(), true, 0));
    ASSERT_EQ(static_cast<Node_Z*>(top->GetNode())->GetParent(), static_cast<Node_Z*>(middle->GetNode()));
    bottom->CarryObject(r.M);
    for (RigCarryItem* it : {middle, top}) {
        EXPECT_EQ(static_cast<Node_Z*>(it->GetNode())->GetParent(), father);
        ObjectThrow_Z* m = it->GetThrowMove();
        EXPECT_EQ(m->Speed, VEC3F_UP);
        EXPECT_EQ(m->LastAccel.y, -5.0f);
        EXPECT_FALSE(m->Thrower.IsValid());
    }
    EXPECT_EQ(static_cast<Node_Z*>(bottom->GetNode())->GetHeadSon(), nullptr);
    EXPECT_TRUE(bottom->IsCarried());
}

// TESTCOL: an item reached by the hands is taken only when the cast along the creature's move meets
// the item's own node first: a wall between them, or a cast that meets nothing, leaves it; an item
// without TESTCOL is taken through the wall.
TEST_F(ItCarryingTest, ATestColItemIsTakenOnlyWhenTheCastMeetsItFirst) {
    Rig& r = Spawn({}, Vec3f(85, 0, 0));
    Steps(2);
    const Vec3f mid = r.M->FramePos + Vec3f(0, 0.5f * r.Owner->GetPersoHeight(), 0);
    RigCarryItem* it = Item(0, Vec3f(mid.x, 0, mid.z + 0.5f));
    // The item's node a face towards the creature 0.4 ahead of it (the rig's surfaces are placed
    // in the level's frame on nodes at the origin); its hands' sphere 0.5 ahead at mid height.
    Node_Z* face = Surface({mid.x - 0.3f, 0.0f, mid.z + 0.4f}, {0, 1, 0}, {0.6f, 0, 0}, CreatureWorld::FLOOR, "ITEMFACE");
    it->Give(face, it->GetThrowMove());
    it->ActionSphere = Sphere_Z(Vec3f(mid.x, mid.y, mid.z + 0.5f), 0.2f);
    Param(41, 1.0f);
    const Vec3f ahead(0, 0, 1), behind(0, 0, -1);
    struct Row {
        bool TestCol, Wall;
        Vec3f Move;
        s32 Answer;
    } const rows[] = {
        {true, false, ahead, 0},   // the cast meets the item first
        {true, false, behind, 2},  // the cast meets nothing
        {false, true, ahead, 0},   // no cast: the wall does not matter
        {true, true, ahead, 2},    // the wall first
    };
    Node_Z* wall = nullptr;
    for (const Row& row : rows) {
        SCOPED_TRACE(int(&row - rows));
        if (row.Wall && !wall) wall = Surface({mid.x - 0.5f, 0.0f, mid.z + 0.2f}, {0, 1, 0}, {1, 0, 0}, CreatureWorld::FLOOR, "CASTWALL");
        it->ActionFlags = row.TestCol ? ITEM_ACTION_TESTCOL : 0;
        r.M->CarryCandidate = IT_CarryingHdl();
        EXPECT_EQ(IT_Carrying::CollisionWithPlayer(row.Move, r.M), row.Answer);
        EXPECT_EQ(static_cast<IT_Carrying*>(r.M->CarryCandidate), row.Answer == 0 ? it : nullptr);
        // The creature collides again after the cast.
        EXPECT_TRUE(r.M->FastNode->GetFlag() & NODE_COLLIDES);
    }
}
