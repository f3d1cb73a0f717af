// The carrying states on the rig: the pick-up search and test, reaching for and lifting an item,
// putting it down (stepping back from a wall, giving up at an edge), the hits that make it fall
// from the hands, and walking and waiting with it.
#include <gtest/gtest.h>

#include "Tests/Support/CreatureRigCarry.h"

namespace {
class CreatureCarryTest : public CreatureRigCarryTest {};

RigOwnerSettings CarryPlayer() {
    RigOwnerSettings s;
    s.Player = true;
    return s;
}
}  // namespace

TEST_F(CreatureCarryTest, ProbeStandsAndHolds) {
    Rig& r = Spawn(CarryPlayer(), Vec3f(85, 0, 0));
    RigCarryItem* it = Item(0, Vec3f(85, 0, 0.4f));
    Steps(3);
    Hold(r, it);
    std::printf("skel %d nb %d\n", (int)r.M->GetSkelObject().IsValid(), r.M->GetSkelObject().IsValid() ? static_cast<Skel_Z*>(r.M->GetSkelObject().GetPtr())->GetNbBonesStored() : -1);
    std::printf("after hold %d carrier %d\n", (int)Holds(r, it), (int)it->CarrierHdl.IsValid());
    r.M->Update(Dt);
    std::printf("after update %d\n", (int)r.M->GetCarrying().IsValid());
    Pass(Dt);
    std::printf("after pass %d\n", (int)r.M->GetCarrying().IsValid());
    std::printf("after step %d %d\n", (int)Holds(r, it), (int)r.M->GetCarrying().IsValid());
    Steps(2);
    std::printf("%s\n", r.Dump().c_str());
    EXPECT_TRUE(Holds(r, it));
    EXPECT_TRUE(r.M->GroundUnderFeet);
}
