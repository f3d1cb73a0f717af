// A condition object hiding and showing its node: the node's agent hears message 231 when it is
// hidden and 232 when it is shown again (value -1612), once a change; a carried item is let go
// before it hears of its hiding.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Agents/ABC_Agent.h"
#include "Game/Items/IT_Condition.h"
#include "Tests/Support/CreatureRigCarry.h"

namespace {
class ConditionHideTest : public CreatureRigCarryTest {};

// The values of the messages of that number waiting for the agent, in order.
std::vector<f32> Waiting(const ABC_Agent* a, int msg) {
    std::vector<f32> out;
    for (const ABC_Message* m = a->GetIncomingMessages(); m; m = m->Next)
        if (m->Msg == msg) out.push_back(m->Param);
    return out;
}
}  // namespace

TEST_F(ConditionHideTest, HidingLetsACarriedItemGoAndTellsTheAgentAndShowingTellsItAgain) {
    Rig& r = Spawn({}, Vec3f(85, 0, 0));
    RigCarryItem* it = Item(0, Vec3f(85, 0, 0.3f));
    it->CarryObject(r.M);
    ASSERT_TRUE(it->IsCarried());
    const s32 stops = IT_Carrying::Stops;
    ConditionObj o;
    o.Node = Node_ZHdl(it->GetNode()->GetHandle());
    EXPECT_TRUE(Waiting(it, 231).empty());

    o.HideNode();
    EXPECT_TRUE(it->GetNode()->GetFlag() & NODE_HIDDEN);
    EXPECT_FALSE(it->IsCarried());
    EXPECT_FALSE(r.M->GetCarrying().IsValid());
    EXPECT_EQ(IT_Carrying::Stops, stops + 1);
    EXPECT_EQ(MSG_CONDITION_HIDE, 231);
    EXPECT_EQ(Waiting(it, 231), std::vector<f32>({-1612.0f}));
    EXPECT_TRUE(Waiting(it, 232).empty());
    // Already hidden: nothing more.
    o.HideNode();
    EXPECT_EQ(Waiting(it, 231).size(), 1u);
    EXPECT_EQ(IT_Carrying::Stops, stops + 1);

    o.UnHideNode();
    EXPECT_FALSE(it->GetNode()->GetFlag() & NODE_HIDDEN);
    EXPECT_EQ(Waiting(it, 232), std::vector<f32>({-1612.0f}));
    o.UnHideNode();
    EXPECT_EQ(Waiting(it, 232).size(), 1u);
    // An item nobody carries is hidden without a release.
    o.HideNode();
    EXPECT_EQ(IT_Carrying::Stops, stops + 1);
    EXPECT_EQ(Waiting(it, 231).size(), 2u);
}
