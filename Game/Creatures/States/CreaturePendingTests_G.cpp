// The exit tests of the families of states still to come: each answers "no" (false; the carry test
// 2, nothing to pick up) until its family replaces it here; the file goes when it is empty. An
// installed stand-in (gPendingExitTests) is told each call and gives the answer instead.
#include "Game/Creatures/States/CreatureStates_G.h"

// Gives the exit tests one shared body: each passes its own name and the creature to a helper,
// which asks the installed Answer or falls back to a fixed value. The name is all that tells one
// test from another, so it must stay in step with what an Answer compares against.
PendingExitTests_G gPendingExitTests;

namespace {
// Answer replaces pending completely, so its result must be in the code of the test named, not a
// general yes or no.
s32 PendingAnswer(const char* test, CreaturesMove_G* creature, s32 pending) {
    return gPendingExitTests.Answer ? gPendingExitTests.Answer(test, creature) : pending;
}
// Any non-zero answer becomes true, so 1, 2 and -1 are all a yes; pending 0 gives false.
bool PendingTest(const char* test, CreaturesMove_G* creature) { return PendingAnswer(test, creature, 0) != 0; }
}  // namespace

// The number goes back unchanged: 2 is the idle answer here, so the 0 that means no elsewhere is a
// different result.
s32 PST_TOOLS_CheckCarryObject(CreaturesMove_G* c, PCommand_Z&) { return PendingAnswer("PST_TOOLS_CheckCarryObject", c, 2); }
bool PST_DoesImpactEnemy(CreaturesMove_G* c) { return PendingTest("PST_DoesImpactEnemy", c); }
bool PST_TOOLS_DoesNotice(CreaturesMove_G* c, f32) { return PendingTest("PST_TOOLS_DoesNotice", c); }
bool PST_TOOLS_DoesLostObjective(CreaturesMove_G* c) { return PendingTest("PST_TOOLS_DoesLostObjective", c); }
bool PST_TOOLS_DoesNearAttack(CreaturesMove_G* c) { return PendingTest("PST_TOOLS_DoesNearAttack", c); }
bool PST_TOOLS_DoesAttackBounce(CreaturesMove_G* c) { return PendingTest("PST_TOOLS_DoesAttackBounce", c); }
bool PST_TOOLS_DoesAttackThrow(CreaturesMove_G* c) { return PendingTest("PST_TOOLS_DoesAttackThrow", c); }
bool PST_TOOLS_DoesAttackCharge(CreaturesMove_G* c) { return PendingTest("PST_TOOLS_DoesAttackCharge", c); }
bool PST_TOOLS_DoesAttackThief(CreaturesMove_G* c) { return PendingTest("PST_TOOLS_DoesAttackThief", c); }
bool PST_TOOLS_DoesAttackSucceeded(CreaturesMove_G* c) { return PendingTest("PST_TOOLS_DoesAttackSucceeded", c); }
bool PST_TOOLS_DoesPunch(CreaturesMove_G* c, PCommand_Z&) { return PendingTest("PST_TOOLS_DoesPunch", c); }
// The line result is not written, even when Answer says yes, so a caller cannot read a hit from
// it.
bool PST_TOOLS_CanClimbWall(CreaturesMove_G* c, PCommand_Z&, ColLineResult_Z&, bool, bool, Vec3f, f32) {
    return PendingTest("PST_TOOLS_CanClimbWall", c);
}
// As with the wall test, a yes leaves the line result as the caller passed it.
bool PST_Tools_IsGlissadeUnder(CreaturesMove_G* c, ColLineResult_Z&, bool, f32) {
    return PendingTest("PST_Tools_IsGlissadeUnder", c);
}
bool PST_Tools_IsGlissadeObjectUnder(CreaturesMove_G* c) { return PendingTest("PST_Tools_IsGlissadeObjectUnder", c); }
bool PST_Tools_IsSkidUnder(CreaturesMove_G* c) { return PendingTest("PST_Tools_IsSkidUnder", c); }
bool PST_DoesLandBall(CreaturesMove_G* c, PCommand_Z&) { return PendingTest("PST_DoesLandBall", c); }
bool PST_TOOLS_CanGrabPole(CreaturesMove_G* c, PCommand_Z&, f32) { return PendingTest("PST_TOOLS_CanGrabPole", c); }
// The pad is not forwarded, so an Answer that depends on buttons has to get them elsewhere.
bool PST_DoesFly(CreaturesMove_G* c, PCommand_Z&) { return PendingTest("PST_DoesFly", c); }
bool PST_DoesUseStick(CreaturesMove_G* c, PCommand_Z&) { return PendingTest("PST_DoesUseStick", c); }
bool PST_DoesUseHide(CreaturesMove_G* c, PCommand_Z&) { return PendingTest("PST_DoesUseHide", c); }
