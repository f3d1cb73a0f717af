// The creature states: MOVE_STATES (147 states, INIT 0, INVALIDSTATE 1, DEATHEND 146) and
// g_StateInfos, each state's name and flag word. Both come from one constant table of rows (name,
// flag word, state function) in MoveStates_G.cpp, built at compile time; every question about a
// state's flags goes through it. Code elsewhere asks what a creature is doing by testing a flag bit
// of its current state (StateHasFlag), which answers false for a state outside the table.
#pragma once

#include "Engine/Includes/Types_Z.h"

class CreaturesMove_G;
struct PCommand_Z;

// clang-format off
enum MOVE_STATES : s32 {
    INIT = 0,
    INVALIDSTATE = 1,
    WAIT = 2,
    INACTIVE = 3,
    TELEPORTFALL = 4,
    UTURNBYCOMMAND = 5,
    WAITRTC = 6,
    WALK = 7,
    RUN = 8,
    RUNEND = 9,
    FALL = 10,
    NEARFALL = 11,
    RUNUTURNSTART = 12,
    RUNUTURNEND = 13,
    REPULSED = 14,
    DASH = 15,
    DASHFALL = 16,
    DASHBUMP = 17,
    DASHUTURNSTART = 18,
    DASHUTURNEND = 19,
    JUMP = 20,
    DASHJUMP = 21,
    DEGAGJUMP = 22,
    DOUBLEJUMP = 23,
    IMPACT = 24,
    IMPACTENEMIES = 25,
    IMPACTEJECTENEMIES = 26,
    IMPACTHIDE = 27,
    IMPACTWATER = 28,
    DEATHENEMIES = 29,
    DAZED = 30,
    SEENBYHUMAN = 31,
    CAUGHTBYHUMAN = 32,
    RELEASEDBYDOG = 33,
    IMPACTFALL = 34,
    FIRERUN = 35,
    SURPRISEDBYRAT = 36,
    SURPRISEDBYRATTURN = 37,
    SURPRISEDBYRATEND = 38,
    SURPRISEDBYRATCAUGHT = 39,
    SURPRISEDBYRATCAUGHTEND = 40,
    SURPRISETHROWINGGUARD = 41,
    PREPARETHROWINGGUARD = 42,
    SHOOTTHROWINGGUARD = 43,
    TAUNTTHROWINGGUARD = 44,
    CARRYSTART = 45,
    CARRYPICKUP = 46,
    CARRYEND = 47,
    CARRYENDBACK = 48,
    CARRYENDDROP = 49,
    CARRYWALK = 50,
    CARRYWAIT = 51,
    CARRYUSESTICK = 52,
    CARRYHIDE = 53,
    LANDBALL = 54,
    LANDBALLEND = 55,
    BALLWALKING = 56,
    LANDROPE = 57,
    LANDROPEJUMPEND = 58,
    LANDROPEJUMP = 59,
    AGGRIPROPE = 60,
    UPAGGRIPROPE = 61,
    WAITROPE = 62,
    UTURNROPE = 63,
    WALKROPE = 64,
    JUMPROPE = 65,
    FALLAGGRIPROPE = 66,
    FLYLAND = 67,
    FLY = 68,
    LANDBEAMRUN = 69,
    LANDBEAMRUNJUMPEND = 70,
    LANDBEAMRUNJUMP = 71,
    WAITBEAMRUN = 72,
    WALKBEAMRUN = 73,
    JUMPBEAMRUN = 74,
    UTURNBEAMRUN = 75,
    GLISMOVE = 76,
    GLISMOVEIMPACT = 77,
    GLISMOVEONOBJECT = 78,
    GLISJUMP = 79,
    LANDPOINTJUMP = 80,
    LANDPOINTJUMPJUMP = 81,
    LANDPOINTJUMPJUMPEND = 82,
    WAITPOINTJUMP = 83,
    JUMPPOINTJUMP = 84,
    GRAB = 85,
    CLIMB = 86,
    POLEGRAB = 87,
    POLELOOP = 88,
    POLEJUMP = 89,
    POLETURN = 90,
    WALLCLIMBWAIT = 91,
    WALLCLIMBMOVE = 92,
    WALLCLIMBGETUP = 93,
    WALLCLIMBGETDOWN = 94,
    WALLCLIMBLAND = 95,
    NOTICE = 96,
    NEARATTACK = 97,
    ATTACKSUCCESS = 98,
    ATTACKTHROW = 99,
    ATTACKBOUNCE = 100,
    ATTACKCHARGE = 101,
    ATTACKTHIEF = 102,
    ATTACKCHARGEIMPACT = 103,
    ATTACKCHARGESLIDE = 104,
    HIDEWAIT = 105,
    HIDERATTLE = 106,
    HIDEATTACK = 107,
    HIDEATTACKEND = 108,
    HIDEDEATH = 109,
    HIDEDEATHANIM = 110,
    TAPETTEATTACK = 111,
    PUNCH = 112,
    SKIDWAIT = 113,
    SKIDRUN = 114,
    SKIDJUMP = 115,
    SKIDDOUBLEJUMP = 116,
    STICKYWAIT = 117,
    STICKYRUN = 118,
    STICKYJUMPTRY = 119,
    SEMAPHORE_INIT = 120,
    SEMAPHORE_CORE = 121,
    PUSHLIFTSTART = 122,
    PUSHLIFTEND = 123,
    PUSHLIFTCURRENT = 124,
    RAFT = 125,
    RAFT_FRAPPE = 126,
    RAFTEXITJUMP = 127,
    RAFTEXITDOUBLEJUMP = 128,
    BUMPERSLINK = 129,
    BUMPERSEJECT = 130,
    BUMPERSJUMP = 131,
    BUMPERSCANCEL = 132,
    SHOOTTARGETINIT = 133,
    DROWN = 134,
    CONTROLPANEL_WAIT = 135,
    CONTROLPANEL_STRAF_LEFT = 136,
    CONTROLPANEL_STRAF_RIGHT = 137,
    CONTROLPANEL_ACTION_LEFT = 138,
    CONTROLPANEL_ACTION_RIGHT = 139,
    FISHING_WAIT = 140,
    STATIC_WAIT = 141,
    STATIC_ACTION = 142,
    SMELLOSEARCH = 143,
    CHECKPOINT = 144,
    DEATHBLUR = 145,
    DEATHEND = 146,
};
// clang-format on

constexpr s32 MOVE_STATE_COUNT = 147;
// The longest name a state may have (its record keeps a terminating zero after it).
constexpr s32 MOVE_STATE_NAME_MAX = 31;

// The flag bits of the states (bits not listed are never set).
constexpr u32 STATE_FLAG_OUT_OF_CONTROL = 0x1;        // the player is out of control
constexpr u32 STATE_FLAG_2 = 0x2;                     // no reader
constexpr u32 STATE_FLAG_JUMP = 0x20;                 // the jumps
constexpr u32 STATE_FLAG_HANGING = 0x40;              // hanging on a rope or a beam
constexpr u32 STATE_FLAG_POLE = 0x80;                 // the pole states
constexpr u32 STATE_FLAG_UTURN_HANGING = 0x100;       // turning round on a rope or a beam
constexpr u32 STATE_FLAG_SLIDE = 0x200;               // the slides
constexpr u32 STATE_FLAG_RAFT = 0x400;                // the raft states
constexpr u32 STATE_FLAG_POINT_JUMP = 0x800;          // standing on a jump point
constexpr u32 STATE_FLAG_HIT = 0x1000;                // impacts, deaths and captures
constexpr u32 STATE_FLAG_SURPRISED = 0x2000;          // a human surprised by the rat
constexpr u32 STATE_FLAG_THROWING_GUARD = 0x4000;     // the throwing guard's states
constexpr u32 STATE_FLAG_NO_EXTRAS = 0x8000;          // the player's extras stand aside
constexpr u32 STATE_FLAG_BUSY = 0x10000;              // carrying, hit, burning, searching
constexpr u32 STATE_FLAG_HEAD_FREE = 0x20000;         // the head orientation stands aside
constexpr u32 STATE_FLAG_USE_STICK = 0x40000;         // using a carried stick
constexpr u32 STATE_FLAG_GROUND = 0x80000;            // ground locomotion
constexpr u32 STATE_FLAG_LANDING = 0x100000;          // landing on a rope, a beam or a jump point
constexpr u32 STATE_FLAG_HURT = 0x200000;             // impacts and captures
constexpr u32 STATE_FLAG_PROTECTED = 0x400000;        // a request from outside is refused
constexpr u32 STATE_FLAG_BEAM = 0x800000;             // on a beam
constexpr u32 STATE_FLAG_CONTROL_PANEL = 0x1000000;   // at a control panel

// A state function: runs its state for one frame of the creature (the frame time in seconds, the
// frame's pad); its answer is read by nobody.
using StateFunc_G = s32 (*)(CreaturesMove_G* creature, f32 dt, PCommand_Z& pad);

// A state's record: its name, zero-terminated within 32 bytes, and its flag word.
struct StateInfo_G {
    char Name[MOVE_STATE_NAME_MAX + 1];
    u32 Flags;
};

// The 147 records, in state order; fixed from program start.
extern const StateInfo_G g_StateInfos[MOVE_STATE_COUNT];

// True for 0 to 146.
constexpr bool IsStateInTable(s32 state) { return state >= 0 && state < MOVE_STATE_COUNT; }
// The flag word of a state, 0 outside the table.
u32 StateFlags(s32 state);
// True when the state's flag word has any of the bits (false outside the table).
inline bool StateHasFlag(s32 state, u32 bits) { return (StateFlags(state) & bits) != 0; }
// The state's name, "" outside the table.
const char* StateName(s32 state);
// The function column of the table: each state's own function, in state order.
const StateFunc_G* DefaultStateFuncs();
