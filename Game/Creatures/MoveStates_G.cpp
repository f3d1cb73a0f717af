// The state table: one row per state (name, flag word, function) from which MOVE_STATES' records
// g_StateInfos and the default function column are built at compile time.
#include "Game/Creatures/MoveStates_G.h"

#include "Game/Creatures/States/CreatureStates_G.h"

namespace {
// Holds what the game knows of each movement state by default and answers look-ups by state
// number. The rows are the only place to edit: two builders split them at compile time into a
// table of name and flag records and a table of functions, so both share one index. A row is tied
// to its state by position alone. The checks catch a wrong row count or an overlong name, but two
// swapped rows still compile and give each state the other's name, flags and function. Nothing
// here changes at run time, so no set-up call is needed before the look-ups.
struct StateRow_G {
    // Points at the literal in the row. BuildInfos copies the characters into the fixed buffer of
    // the record, so readers of g_StateInfos do not depend on this pointer.
    const char* Name;
    // Bits are combined in one word, so a state can belong to several groups. POLEJUMP's 0x200a0,
    // for example, is the 0x20080 of the other three pole rows plus the 0x20 that JUMP carries
    // alone.
    u32 Flags;
    StateFunc_G Func;
};

// clang-format off
constexpr StateRow_G kStateRows[] = {
    {"INIT", 0x0, &PST_Func_Init},
    {"INVALIDSTATE", 0x0, &PST_Func_Invalid},
    {"WAIT", 0x80000, &PST_Func_Wait},
    {"INACTIVE", 0x1, &PST_Func_INACTIVE},
    {"TELEPORTFALL", 0x438003, &PST_Func_TeleportFall},
    {"UTURNBYCOMMAND", 0x0, &PST_Func_UturnByCommand},
    {"WAITRTC", 0x38002, &PST_Func_WaitRtc},
    {"WALK", 0x80000, &PST_Func_Walk},
    {"RUN", 0x80000, &PST_Func_Run},
    {"RUNEND", 0x80000, &PST_Func_RunEnd},
    {"FALL", 0x0, &PST_Func_Fall},
    {"NEARFALL", 0x0, &PST_Func_NearFall},
    {"RUNUTURNSTART", 0x0, &PST_Func_RunUturnStart},
    {"RUNUTURNEND", 0x0, &PST_Func_RunUturnEnd},
    {"REPULSED", 0x0, &PST_Func_Repulsed},
    {"DASH", 0x80000, &PST_Func_Dash},
    {"DASHFALL", 0x0, &PST_Func_DashFall},
    {"DASHBUMP", 0x0, &PST_Func_DashBump},
    {"DASHUTURNSTART", 0x0, &PST_Func_DashUturnStart},
    {"DASHUTURNEND", 0x0, &PST_Func_DashUturnEnd},
    {"JUMP", 0x20, &PST_Func_Jump},
    {"DASHJUMP", 0x20, &PST_Func_DashJump},
    {"DEGAGJUMP", 0x8020, &PST_Func_DegagJump},
    {"DOUBLEJUMP", 0x20, &PST_Func_DoubleJump},
    {"IMPACT", 0x231000, &PST_Func_Impact},
    {"IMPACTENEMIES", 0x231000, &PST_Func_ImpactEnemies},
    {"IMPACTEJECTENEMIES", 0x231000, &PST_Func_ImpactEjectEnemies},
    {"IMPACTHIDE", 0x231000, &PST_Func_ImpactHide},
    {"IMPACTWATER", 0x221000, &PST_Func_ImpactWater},
    {"DEATHENEMIES", 0x231000, &PST_Func_DeathEnemies},
    {"DAZED", 0x200000, &PST_Func_Dazed},
    {"SEENBYHUMAN", 0x639001, &PST_Func_SeenByHuman},
    {"CAUGHTBYHUMAN", 0x239000, &PST_Func_CaughtByHuman},
    {"RELEASEDBYDOG", 0x239000, &PST_Func_ReleasedByDog},
    {"IMPACTFALL", 0x231000, &PST_Func_ImpactFall},
    {"FIRERUN", 0x210000, &PST_Func_FireRun},
    {"SURPRISEDBYRAT", 0x2000, &PST_Func_SurprisedByRat},
    {"SURPRISEDBYRATTURN", 0x2000, &PST_Func_SurprisedByRatTurn},
    {"SURPRISEDBYRATEND", 0x0, &PST_Func_SurprisedByRatEnd},
    {"SURPRISEDBYRATCAUGHT", 0x2000, &PST_Func_SurprisedByRatCaught},
    {"SURPRISEDBYRATCAUGHTEND", 0x0, &PST_Func_SurprisedByRatCaughtEnd},
    {"SURPRISETHROWINGGUARD", 0x4000, &PST_Func_SurpriseThrowingGuard},
    {"PREPARETHROWINGGUARD", 0x4000, &PST_Func_PrepareThrowingGuard},
    {"SHOOTTHROWINGGUARD", 0x4000, &PST_Func_ShootThrowingGuard},
    {"TAUNTTHROWINGGUARD", 0x4000, &PST_Func_TauntThrowingGuard},
    {"CARRYSTART", 0x10000, &PST_Func_CarryStart},
    {"CARRYPICKUP", 0x10000, &PST_Func_CarryPickUp},
    {"CARRYEND", 0x10000, &PST_Func_CarryEnd},
    {"CARRYENDBACK", 0x10000, &PST_Func_CarryEndBack},
    {"CARRYENDDROP", 0x10000, &PST_Func_CarryEndDrop},
    {"CARRYWALK", 0x90000, &PST_Func_CarryWalk},
    {"CARRYWAIT", 0x90000, &PST_Func_CarryWait},
    {"CARRYUSESTICK", 0x70000, &PST_Func_CarryUseStick},
    {"CARRYHIDE", 0x11000, &PST_Func_CarryHide},
    {"LANDBALL", 0x28000, &PST_Func_LandBall},
    {"LANDBALLEND", 0x28000, &PST_Func_LandBallEnd},
    {"BALLWALKING", 0x8000, &PST_Func_BallWalking},
    {"LANDROPE", 0x120000, &PST_Func_LandRope},
    {"LANDROPEJUMPEND", 0x120040, &PST_Func_LandRopeJumpEnd},
    {"LANDROPEJUMP", 0x120000, &PST_Func_LandRopeJump},
    {"AGGRIPROPE", 0x20040, &PST_Func_AggripRope},
    {"UPAGGRIPROPE", 0x20040, &PST_Func_UpAggripRope},
    {"WAITROPE", 0x20040, &PST_Func_WaitRope},
    {"UTURNROPE", 0x20140, &PST_Func_UturnRope},
    {"WALKROPE", 0x20040, &PST_Func_WalkRope},
    {"JUMPROPE", 0x20020, &PST_Func_JumpRope},
    {"FALLAGGRIPROPE", 0x20040, &PST_Func_FallAggripRope},
    {"FLYLAND", 0x0, &PST_Func_FlyLand},
    {"FLY", 0x0, &PST_Func_Fly},
    {"LANDBEAMRUN", 0x120000, &PST_Func_LandBeamRun},
    {"LANDBEAMRUNJUMPEND", 0x120000, &PST_Func_LandBeamRunJumpEnd},
    {"LANDBEAMRUNJUMP", 0x120000, &PST_Func_LandBeamRunJump},
    {"WAITBEAMRUN", 0x820040, &PST_Func_WaitBeamRun},
    {"WALKBEAMRUN", 0x820040, &PST_Func_WalkBeamRun},
    {"JUMPBEAMRUN", 0x20020, &PST_Func_JumpBeamRun},
    {"UTURNBEAMRUN", 0x820140, &PST_Func_UTurnBeamRun},
    {"GLISMOVE", 0x20200, &PST_Func_GlisMove},
    {"GLISMOVEIMPACT", 0x20200, &PST_Func_GlisMoveImpact},
    {"GLISMOVEONOBJECT", 0x20200, &PST_Func_GlisMoveOnObject},
    {"GLISJUMP", 0x20220, &PST_Func_GlisJump},
    {"LANDPOINTJUMP", 0x120000, &PST_Func_LandPointJump},
    {"LANDPOINTJUMPJUMP", 0x120000, &PST_Func_LandPointJumpJump},
    {"LANDPOINTJUMPJUMPEND", 0x120800, &PST_Func_LandPointJumpJumpEnd},
    {"WAITPOINTJUMP", 0x20800, &PST_Func_WaitPointJump},
    {"JUMPPOINTJUMP", 0x20020, &PST_Func_JumpPointJump},
    {"GRAB", 0x20000, &PST_Func_Grab},
    {"CLIMB", 0x20000, &PST_Func_Climb},
    {"POLEGRAB", 0x20080, &PST_Func_PoleGrab},
    {"POLELOOP", 0x20080, &PST_Func_PoleLoop},
    {"POLEJUMP", 0x200a0, &PST_Func_PoleJump},
    {"POLETURN", 0x20080, &PST_Func_PoleTurn},
    {"WALLCLIMBWAIT", 0x0, &PST_Func_WallClimbWait},
    {"WALLCLIMBMOVE", 0x0, &PST_Func_WallClimbMove},
    {"WALLCLIMBGETUP", 0x0, &PST_Func_WallClimbGetUp},
    {"WALLCLIMBGETDOWN", 0x0, &PST_Func_WallClimbGetDown},
    {"WALLCLIMBLAND", 0x0, &PST_Func_WallClimbLand},
    {"NOTICE", 0x0, &PST_Func_Notice},
    {"NEARATTACK", 0x0, &PST_Func_NearAttack},
    {"ATTACKSUCCESS", 0x0, &PST_Func_AttackSuccess},
    {"ATTACKTHROW", 0x0, &PST_Func_AttackThrow},
    {"ATTACKBOUNCE", 0x0, &PST_Func_AttackBounce},
    {"ATTACKCHARGE", 0x0, &PST_Func_AttackCharge},
    {"ATTACKTHIEF", 0x0, &PST_Func_AttackThief},
    {"ATTACKCHARGEIMPACT", 0x0, &PST_Func_AttackChargeImpact},
    {"ATTACKCHARGESLIDE", 0x0, &PST_Func_AttackChargeSlide},
    {"HIDEWAIT", 0x0, &PST_Func_HideWait},
    {"HIDERATTLE", 0x0, &PST_Func_HideRattle},
    {"HIDEATTACK", 0x0, &PST_Func_HideAttack},
    {"HIDEATTACKEND", 0x0, &PST_Func_HideAttackEnd},
    {"HIDEDEATH", 0x0, &PST_Func_HideDeath},
    {"HIDEDEATHANIM", 0x0, &PST_Func_HideDeathAnim},
    {"TAPETTEATTACK", 0x0, &PST_Func_TapetteAttack},
    {"PUNCH", 0x0, &PST_Func_Punch},
    {"SKIDWAIT", 0x0, &PST_Func_SkidWait},
    {"SKIDRUN", 0x0, &PST_Func_SkidRun},
    {"SKIDJUMP", 0x20, &PST_Func_SkidJump},
    {"SKIDDOUBLEJUMP", 0x20, &PST_Func_SkidDoubleJump},
    {"STICKYWAIT", 0x0, &PST_Func_StickyWait},
    {"STICKYRUN", 0x0, &PST_Func_StickyRun},
    {"STICKYJUMPTRY", 0x0, &PST_Func_StickyJumpTry},
    {"SEMAPHORE_INIT", 0x0, &PST_Func_Semaphore_Init},
    {"SEMAPHORE_CORE", 0x0, &PST_Func_Semaphore_Core},
    {"PUSHLIFTSTART", 0x0, &PST_Func_PushLiftStart},
    {"PUSHLIFTEND", 0x0, &PST_Func_PushLiftEnd},
    {"PUSHLIFTCURRENT", 0x0, &PST_Func_PushLiftCurrent},
    {"RAFT", 0x20400, &PST_Func_Raft},
    {"RAFT_FRAPPE", 0x20400, &PST_Func_Raft_Frappe},
    {"RAFTEXITJUMP", 0x20420, &PST_Func_RaftExitJump},
    {"RAFTEXITDOUBLEJUMP", 0x20400, &PST_Func_RaftExitDoubleJump},
    {"BUMPERSLINK", 0x0, &PST_Func_BumpersLink},
    {"BUMPERSEJECT", 0x0, &PST_Func_BumpersEject},
    {"BUMPERSJUMP", 0x20, &PST_Func_BumpersJump},
    {"BUMPERSCANCEL", 0x0, &PST_Func_BumpersCancel},
    {"SHOOTTARGETINIT", 0x0, &PST_Func_ShootTarget_Init},
    {"DROWN", 0x431001, &PST_Func_Drown},
    {"CONTROLPANEL_WAIT", 0x1000000, &PST_Func_ControlPanelWait},
    {"CONTROLPANEL_STRAF_LEFT", 0x1000000, &PST_Func_ControlPanelStrafLeft},
    {"CONTROLPANEL_STRAF_RIGHT", 0x1000000, &PST_Func_ControlPanelStrafRight},
    {"CONTROLPANEL_ACTION_LEFT", 0x1000000, &PST_Func_ControlPanelActionLeft},
    {"CONTROLPANEL_ACTION_RIGHT", 0x1000000, &PST_Func_ControlPanelActionRight},
    {"FISHING_WAIT", 0x0, &PST_Func_FishingWait},
    {"STATIC_WAIT", 0x0, &PST_Func_StaticWait},
    {"STATIC_ACTION", 0x0, &PST_Func_StaticAction},
    {"SMELLOSEARCH", 0x30000, &PST_Func_SmelloSearch},
    {"CHECKPOINT", 0x439003, &PST_Func_CheckPoint},
    {"DEATHBLUR", 0x439003, &PST_Func_DeathBlur},
    {"DEATHEND", 0x439003, &PST_Func_DeathEnd},
};
// clang-format on
static_assert(sizeof(kStateRows) / sizeof(kStateRows[0]) == MOVE_STATE_COUNT, "one row per state");

// Counts the characters before the terminating zero. It is constexpr because NamesFit calls it
// inside a static_assert, where the whole computation must run in the compiler. The string must
// not be null.
constexpr s32 NameLength(const char* s) {
    s32 n = 0;
    while (s[n]) ++n;
    return n;
}
// Goes through the rows and fails on the first name that is too long. A name of exactly
// MOVE_STATE_NAME_MAX characters passes, since the record has one more byte for the zero.
constexpr bool NamesFit() {
    for (const StateRow_G& r : kStateRows)
        if (NameLength(r.Name) > MOVE_STATE_NAME_MAX) return false;
    return true;
}
// The copy in BuildInfos stops at the limit without reporting it, so an overlong name would be cut
// short. This check turns that into a build error; the longest name now,
// CONTROLPANEL_ACTION_RIGHT, has 25 characters.
static_assert(NamesFit(), "state names within 31 characters");

// The array is wrapped in a struct because a function cannot return a plain array by value, and
// BuildInfos has to hand back the finished table.
struct StateInfoTable_G {
    StateInfo_G Infos[MOVE_STATE_COUNT];
};
// Wrapped for the same reason as the records. The functions get their own array so that
// DefaultStateFuncs can give out a plain contiguous column of pointers, indexed by state.
struct StateFuncTable_G {
    StateFunc_G Funcs[MOVE_STATE_COUNT];
};

// Each name copied with a limit of 31 characters, the 32nd byte zero.
constexpr StateInfoTable_G BuildInfos() {
    // The empty braces matter: a constexpr function may not read or return indeterminate values,
    // and they give each record a defined start.
    StateInfoTable_G t{};
    for (s32 i = 0; i < MOVE_STATE_COUNT; ++i) {
        s32 n = 0;
        // The limit is tested before the character, and n is declared outside the loop so that the
        // next one continues where the copy stopped. For "WAIT" it stops at 4, on the literal's
        // zero.
        for (; n < MOVE_STATE_NAME_MAX && kStateRows[i].Name[n]; ++n) t.Infos[i].Name[n] = kStateRows[i].Name[n];
        // Runs up to and including MOVE_STATE_NAME_MAX, so at least one zero is written. "WAIT"
        // gets zeros in bytes 4 to 31; a name of 31 characters would get just the one in byte 31.
        for (; n <= MOVE_STATE_NAME_MAX; ++n) t.Infos[i].Name[n] = 0;
        t.Infos[i].Flags = kStateRows[i].Flags;
    }
    return t;
}
// Copies the pointers in row order, so entry i belongs to the same state as record i of
// BuildInfos.
constexpr StateFuncTable_G BuildFuncs() {
    StateFuncTable_G t{};
    for (s32 i = 0; i < MOVE_STATE_COUNT; ++i) t.Funcs[i] = kStateRows[i].Func;
    return t;
}
// This table follows MOVE_STATE_COUNT by itself, but g_StateInfos below copies it through a
// written-out list of the indices 0 to 146. A state added to the enum and the rows also needs
// R(147) in that list. Without it the last record would be filled with an empty name and zero
// flags, and no check here would report it.
constexpr StateInfoTable_G kInfos = BuildInfos();
// Unlike the records, this table is not copied again; DefaultStateFuncs gives out its address
// directly.
constexpr StateFuncTable_G kFuncs = BuildFuncs();
}  // namespace

// A copy of the built records, so that the table keeps its plain array type.
constinit const StateInfo_G g_StateInfos[MOVE_STATE_COUNT] = {
#define R(i) kInfos.Infos[i]
#define R10(i) R(i), R(i + 1), R(i + 2), R(i + 3), R(i + 4), R(i + 5), R(i + 6), R(i + 7), R(i + 8), R(i + 9)
    R10(0),   R10(10),  R10(20),  R10(30),  R10(40),  R10(50),  R10(60),  R10(70),  R10(80),  R10(90),
    R10(100), R10(110), R10(120), R10(130), R(140),   R(141),   R(142),   R(143),   R(144),   R(145),
    R(146),
#undef R10
#undef R
};

// The range test comes first, so a number outside the table reads nothing and gives 0. States such
// as FALL also have 0, so a caller cannot tell the two cases apart by the result.
u32 StateFlags(s32 state) { return IsStateInTable(state) ? g_StateInfos[state].Flags : 0; }
// Does not return null: a state outside the table gives an empty string. Both results have static
// storage, so the caller may keep the pointer and must not free it.
const char* StateName(s32 state) { return IsStateInTable(state) ? g_StateInfos[state].Name : ""; }
// Gives the first of MOVE_STATE_COUNT read-only entries that live as long as the program. Unlike
// the two look-ups above there is no range test, so the caller must keep its index inside the
// table. A caller that wants other functions for some states has to copy the column and change the
// copy.
const StateFunc_G* DefaultStateFuncs() { return kFuncs.Funcs; }
