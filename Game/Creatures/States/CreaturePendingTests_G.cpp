// The exit tests of the families of states still to come: each answers "no" (false; the carry test
// 2, nothing to pick up) until its family replaces it here; the file goes when it is empty. An
// installed stand-in (gPendingExitTests) is told each call and gives the answer instead.
#include "Game/Creatures/States/CreatureStates_G.h"

PendingExitTests_G gPendingExitTests;

namespace {
s32 PendingAnswer(const char* test, CreaturesMove_G* creature, s32 pending) {
    return gPendingExitTests.Answer ? gPendingExitTests.Answer(test, creature) : pending;
}
bool PendingTest(const char* test, CreaturesMove_G* creature) { return PendingAnswer(test, creature, 0) != 0; }
}  // namespace

s32 PST_TOOLS_StandInAnswer(const char* test, CreaturesMove_G* creature, s32 no) { return PendingAnswer(test, creature, no); }

bool PST_DoesImpactPlayer(CreaturesMove_G* c) { return PendingTest("PST_DoesImpactPlayer", c); }
}
bool PST_DoesImpactHeight(CreaturesMove_G* c) { return PendingTest("PST_DoesImpactHeight", c); }
