// The state table: the records row for row, the flag bits against the states that carry them.
#include <cstring>
#include <set>

#include <gtest/gtest.h>

#include "Game/Creatures/MoveStates_G.h"

namespace {
// Id is used directly as an index into g_StateInfos, so a row must name a state inside the table.
// Name and Flags are the literal values expected at that index.
struct Row {
    s32 Id;
    const char* Name;
    u32 Flags;
};
// A sample of rows across the table: the first, the last, every flag family.
const Row kRows[] = {
    {0, "INIT", 0x0},          {1, "INVALIDSTATE", 0x0},      {2, "WAIT", 0x80000},
    {4, "TELEPORTFALL", 0x438003}, {6, "WAITRTC", 0x38002},   {22, "DEGAGJUMP", 0x8020},
    {31, "SEENBYHUMAN", 0x639001}, {52, "CARRYUSESTICK", 0x70000}, {75, "UTURNBEAMRUN", 0x820140},
    {89, "POLEJUMP", 0x200a0},  {127, "RAFTEXITJUMP", 0x20420}, {134, "DROWN", 0x431001},
    {139, "CONTROLPANEL_ACTION_RIGHT", 0x1000000}, {143, "SMELLOSEARCH", 0x30000}, {146, "DEATHEND", 0x439003},
};
}  // namespace

// Looking records up by plain number pins their order: a state inserted or moved in the table
// shifts the later ones, and the sampled rows after it stop matching.
TEST(MoveStates_GTest, RecordsMatchTheRows) {
    for (const Row& r : kRows) {
        EXPECT_STREQ(g_StateInfos[r.Id].Name, r.Name) << r.Id;
        EXPECT_EQ(g_StateInfos[r.Id].Flags, r.Flags) << r.Name;
    }
    // The rows above use bare numbers, so they can't notice the enumerators drifting from the
    // table. These three checks tie the enum to the same indices near the start, at the end and in
    // between.
    EXPECT_EQ(WAIT, 2);
    EXPECT_EQ(DEATHEND, 146);
    EXPECT_EQ(CONTROLPANEL_ACTION_RIGHT, 139);
}

TEST(MoveStates_GTest, EveryNameIsTerminatedWithinItsRecordAndUnique) {
    std::set<std::string> names;
    for (s32 i = 0; i < MOVE_STATE_COUNT; ++i) {
        // Index MOVE_STATE_NAME_MAX is the terminator's slot, so the longest name allowed has
        // exactly that many characters. A zero there also keeps strlen and the set insertion below
        // within the record.
        EXPECT_EQ(g_StateInfos[i].Name[MOVE_STATE_NAME_MAX], 0);
        EXPECT_GT(std::strlen(g_StateInfos[i].Name), 0u);
        names.insert(g_StateInfos[i].Name);
    }
    // The set drops repeats, so each duplicated name leaves its size one short of the state count.
    EXPECT_EQ(names.size(), static_cast<size_t>(MOVE_STATE_COUNT));
}

// Works from bit to states, the reverse of the row check. DROWN, for instance, is 0x431001, so it
// must turn up under 0x1, 0x1000, 0x10000, 0x20000 and 0x400000.
TEST(MoveStates_GTest, EachFlagBitIsCarriedByExactlyItsStates) {
    struct Bit {
        u32 Bit;
        std::set<s32> States;  // empty: check the count only
        // Compared for every bit, so where States is filled in, Count must equal its size.
        size_t Count;
    };
    // Giving a state one more flag means updating that bit's entry here, both count and list. A
    // bit new to the table needs an entry of its own.
    const Bit bits[] = {
        {0x1, {INACTIVE, TELEPORTFALL, SEENBYHUMAN, DROWN, CHECKPOINT, DEATHBLUR, DEATHEND}, 7},
        {0x2, {TELEPORTFALL, WAITRTC, CHECKPOINT, DEATHBLUR, DEATHEND}, 5},
        {0x20, {JUMP, DASHJUMP, DEGAGJUMP, DOUBLEJUMP, JUMPROPE, JUMPBEAMRUN, GLISJUMP, JUMPPOINTJUMP, POLEJUMP, SKIDJUMP,
                SKIDDOUBLEJUMP, RAFTEXITJUMP, BUMPERSJUMP}, 13},
        {0x40, {LANDROPEJUMPEND, AGGRIPROPE, UPAGGRIPROPE, WAITROPE, UTURNROPE, WALKROPE, FALLAGGRIPROPE, WAITBEAMRUN,
                WALKBEAMRUN, UTURNBEAMRUN}, 10},
        {0x80, {POLEGRAB, POLELOOP, POLEJUMP, POLETURN}, 4},
        {0x100, {UTURNROPE, UTURNBEAMRUN}, 2},
        {0x200, {GLISMOVE, GLISMOVEIMPACT, GLISMOVEONOBJECT, GLISJUMP}, 4},
        {0x400, {RAFT, RAFT_FRAPPE, RAFTEXITJUMP, RAFTEXITDOUBLEJUMP}, 4},
        {0x800, {LANDPOINTJUMPJUMPEND, WAITPOINTJUMP}, 2},
        {0x1000, {IMPACT, IMPACTENEMIES, IMPACTEJECTENEMIES, IMPACTHIDE, IMPACTWATER, DEATHENEMIES, SEENBYHUMAN,
                  CAUGHTBYHUMAN, RELEASEDBYDOG, IMPACTFALL, CARRYHIDE, DROWN, CHECKPOINT, DEATHBLUR, DEATHEND}, 15},
        {0x2000, {SURPRISEDBYRAT, SURPRISEDBYRATTURN, SURPRISEDBYRATCAUGHT}, 3},
        {0x4000, {SURPRISETHROWINGGUARD, PREPARETHROWINGGUARD, SHOOTTHROWINGGUARD, TAUNTTHROWINGGUARD}, 4},
        {0x8000, {TELEPORTFALL, WAITRTC, DEGAGJUMP, SEENBYHUMAN, CAUGHTBYHUMAN, RELEASEDBYDOG, LANDBALL, LANDBALLEND,
                  BALLWALKING, CHECKPOINT, DEATHBLUR, DEATHEND}, 12},
        {0x10000, {}, 26},
        {0x20000, {}, 56},
        {0x40000, {CARRYUSESTICK}, 1},
        {0x80000, {WAIT, WALK, RUN, RUNEND, DASH, CARRYWALK, CARRYWAIT}, 7},
        {0x100000, {LANDROPE, LANDROPEJUMPEND, LANDROPEJUMP, LANDBEAMRUN, LANDBEAMRUNJUMPEND, LANDBEAMRUNJUMP, LANDPOINTJUMP,
                    LANDPOINTJUMPJUMP, LANDPOINTJUMPJUMPEND}, 9},
        {0x200000, {IMPACT, IMPACTENEMIES, IMPACTEJECTENEMIES, IMPACTHIDE, IMPACTWATER, DEATHENEMIES, DAZED, SEENBYHUMAN,
                    CAUGHTBYHUMAN, RELEASEDBYDOG, IMPACTFALL, FIRERUN}, 12},
        {0x400000, {TELEPORTFALL, SEENBYHUMAN, DROWN, CHECKPOINT, DEATHBLUR, DEATHEND}, 6},
        {0x800000, {WAITBEAMRUN, WALKBEAMRUN, UTURNBEAMRUN}, 3},
        {0x1000000, {CONTROLPANEL_WAIT, CONTROLPANEL_STRAF_LEFT, CONTROLPANEL_STRAF_RIGHT, CONTROLPANEL_ACTION_LEFT,
                     CONTROLPANEL_ACTION_RIGHT}, 5},
    };
    u32 known = 0;
    for (const Bit& b : bits) {
        known |= b.Bit;
        std::set<s32> carriers;
        for (s32 i = 0; i < MOVE_STATE_COUNT; ++i)
            if (g_StateInfos[i].Flags & b.Bit) carriers.insert(i);
        EXPECT_EQ(carriers.size(), b.Count) << std::hex << b.Bit;
        // An empty list means the states are not spelled out, not that there are none: 0x10000 has
        // 26 carriers and would fail a comparison with the empty set.
        if (!b.States.empty()) {
            EXPECT_EQ(carriers, b.States) << std::hex << b.Bit;
        }
    }
    // The entries add up to 0x1ffffe3, so this fails for a state carrying 0x4, 0x8, 0x10 or
    // anything above 0x1000000.
    for (s32 i = 0; i < MOVE_STATE_COUNT; ++i) EXPECT_EQ(g_StateInfos[i].Flags & ~known, 0u) << g_StateInfos[i].Name;
}

TEST(MoveStates_GTest, QueriesOutsideTheTableAnswerNothing) {
    EXPECT_TRUE(StateHasFlag(DROWN, STATE_FLAG_PROTECTED));
    EXPECT_FALSE(StateHasFlag(WALK, STATE_FLAG_PROTECTED));
    // DEATHEND is 146, so 147 is the first index past the end, and -1 covers the lower bound. The
    // name must come back as an empty string, since EXPECT_STREQ fails on null.
    for (s32 s : {-1, 147, 100000}) {
        EXPECT_EQ(StateFlags(s), 0u);
        EXPECT_STREQ(StateName(s), "");
    }
    const StateFunc_G* f = DefaultStateFuncs();
    // Reads MOVE_STATE_COUNT entries from f, so the default array needs one for each state. Two
    // states sharing a function would shrink the set.
    std::set<StateFunc_G> distinct(f, f + MOVE_STATE_COUNT);
    EXPECT_EQ(distinct.size(), static_cast<size_t>(MOVE_STATE_COUNT));
}
