// WALK, RUN and RUNEND through the rig: the speed table of the changes, the animations and their
// speeds, the running animation's direction and rise, the stop after a run.
#include "Tests/Support/CreatureRig.h"

class CreatureWalkStatesTest : public CreatureRigTest {};

TEST_F(CreatureWalkStatesTest, Explore) {
    RigOwnerSettings s;
    s.Player = true;
    Rig& r = Spawn(s);
    ASSERT_NE(r.M, nullptr);
    Hold(r, Stick(0, 0), 8);
    Hold(r, Stick(0, 0.5f), 20);
    Hold(r, Stick(0, 1.0f), 30);
    Hold(r, Stick(0, 0.0f), 30);
    for (int i = 0; i < 3; ++i) {
        Step();
        std::printf("nodeflag %x carrier %p flags %llx ", r.M->FastNode->GetFlag(), (void*)(ObjectThrow_Z*)r.M->Carrier, (unsigned long long)r.M->Flags);
        std::printf("floor lines %d spheres %d speed %f ", CreatureWorld::Of(Level.Floor)->Lines, CreatureWorld::Of(Level.Floor)->Spheres, r.M->GetSpeed().y);
        std::printf("contact %x line %p low %x dist %f under %d obj %p\n", r.M->GetMoveFlagsHigh() & 0x800, r.M->LineHitObject,
                    r.M->GetMoveFlagsLow(), r.M->GroundWork2, (int)r.M->GroundUnderFeet, (void*)(ObjectsGame_Z*)Game->Objects);
    }
    Steps(85);
    std::printf("%s", r.Dump().c_str());
}
