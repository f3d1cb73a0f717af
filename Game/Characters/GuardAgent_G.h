// GuardAgent_G: the script agent of a human guard that watches a place. It reads its settings from
// its node's user-define lines, runs its sight check about ten times a second (a timed message 107
// to itself), can be blinded by the messages 233 and 234, reports to the player's mover which
// guards see the player and which ones the player is in danger from, and drives its reaction
// animations through its GuardMove_G. The static sight tests (InSight, TestEyeCollision, CanSee,
// GetVolumeMaterial, GetLinkPosAndRot) use no guard: the wandering and throwing humans' commands
// and the seen-by-human states share them.
//
// Code by concern: GuardAgent_G.cpp (life cycle, settings, the list, the sight check),
// GuardSight_G.cpp (the static sight tests and the animation part). Main thread only.
#pragma once

#include "Engine/Agents/AnimatedAgent_Z.h"
#include "Engine/Core/Quat.h"
#include "Engine/Includes/DynArray_Z.h"

class CreaturesMove_G;
class PlayerMove_G;
class PlayerMove_GHdl;
class Skel_Z;
class UserDefine_Z;

DECLARE_HDL_Z(GuardAgent_G, AnimatedAgent_ZHdl);

// The guard's messages: the sight loop, blind and sighted again.
constexpr int GUARD_MSG_SIGHT = 107;
constexpr int GUARD_MSG_BLIND = 233;
constexpr int GUARD_MSG_UNBLIND = 234;
constexpr f32 GUARD_MSG_PARAM = -1612.0f;
// The next sight check: usually, blind near or far, without a player, hidden.
constexpr f32 GUARD_CHECK_DELAY = 0.1f;
constexpr f32 GUARD_CHECK_DELAY_BLIND_NEAR = 0.2f;
constexpr f32 GUARD_CHECK_DELAY_NO_PLAYER = 3.0f;
constexpr f32 GUARD_CHECK_DELAY_HIDDEN = 5.0f;
// The sight thresholds (cosines) of an idle and a reacting guard, and the range a reacting guard
// gains at each check.
constexpr f32 GUARD_COS_IDLE = 0.98f;
constexpr f32 GUARD_COS_REACTING = 0.93f;
constexpr f32 GUARD_RANGE_GAIN = 0.3f;
// The eye rays' include mask.
constexpr u64 GUARD_EYE_RAY_MASK = (0x6E1ull << 32) | 0x2ull;
// The bone of a character GetLinkPosAndRot reads.
constexpr s32 GUARD_LINK_BONE = 17;
// The guard's animations: the watch, the sighting and end ones (plus the part), the catch.
constexpr s32 GUARD_ANIM_WATCH = 0;
constexpr s32 GUARD_ANIM_SEE = 91;
constexpr s32 GUARD_ANIM_END = 98;
constexpr s32 GUARD_ANIM_CATCH = 103;
constexpr s32 GUARD_ANIM_CATCH_LOOP = 104;
constexpr s32 GUARD_ANIM_RELEASE = 105;
// The key-frame messages that mark the parts 0 to 3 of the watch animation.
constexpr s32 GUARD_MSG_PART_FIRST = 224;

class GuardAgent_G : public AnimatedAgent_Z {
public:
    ABC_AGENT_CATEGORIES(GuardAgent_G, AnimatedAgent_Z)

    GuardAgent_G() = default;
    // Leaves the list.
    ~GuardAgent_G() override;
    static BaseObject_Z* NewObject() { return new GuardAgent_G; }
    // The animated agent's classes, then CheckSight and CheckBlind declared.
    static void InitClass();

    // The base registration, the list, both behaviours on, the first sight check asked, the eyes
    // from the node, the settings to their defaults and then from the user-define lines, the
    // guard's GuardMove_G made.
    void RegisterWithGame(Game_ZHdl& game) override;
    bool MarkHandles() override;

    ABC_BEHAVIOR_DECL(CheckSight);
    ABC_BEHAVIOR_DECL(CheckBlind);

    // One sight check (the action of CheckSight): answers the delay of the next one.
    f32 RunSightCheck();

    void AddToStaticList();
    void RemoveFromStaticList();
    // The keywords of the user-define (unknown lines are skipped; a missing value keeps the default).
    void InterPretUserDefine(UserDefine_Z* text);
    // The object's user-define first, then the node's own: the node's lines win.
    void GetUserDefineValues();
    // Each override above 0 replaces the caller's value.
    void UpdateGuardParameters(f32* distMin, f32* distMax, f32* valueMin, f32* valueMax) const;
    // The guard caught the player: its manipulator plays the catch.
    void CatchRat();
    // The part (0 to 3) of the watch animation playing now: the latest part message before the
    // current time, 0 without one.
    s32 GetAnimationPart();
    // The guard's manipulator (null before registration).
    class GuardMove_G* GetGuardMove() const;
    // The settings' defaults.
    void SetDefaults();
    // The player's mover of a game (the first registered player of that game whose mover is a
    // player's); playerId >= 0 asks for that player. Null: none.
    static PlayerMove_G* GetGamePlayer(const Game_ZHdl& game, s32 playerId = -1);
    // The world centre of the skeleton's sphere of that name; false without it.
    static bool SkelSphereCentre(Skel_Z* skel, Node_Z* node, const Name_Z& name, Vec3f& centre);

    // ---- the sight tests that use no guard (GuardSight_G.cpp) ----
    // The cosine of the horizontal angle from front to the target seen from the eye; 0 behind, out
    // of range or closer than 0.001. front is not normalised and its vertical part does not count.
    static f32 InSight(const Vec3f& target, const Vec3f& eye, const Vec3f& front, const f32& range);
    // The head ray, then the body ray, from the eye to the player: true when they reach it (a
    // carriable item the player carries and the player's own node do not block). The float is not
    // read.
    static bool TestEyeCollision(const Vec3f& eye, const f32& range, PlayerMove_GHdl player);
    // The same on a mover.
    static bool TestEyeCollision(const Vec3f& eye, CreaturesMove_G* player);
    // False only when the node's link node carries a sight volume whose state byte is clear.
    static bool CanSee(Node_Z* node);
    // Material index of the object of the node's link node when that node's agent is a sight volume;
    // null otherwise.
    static MaterialAnim_ZHdl GetVolumeMaterial(Node_Z* node, s32 index);
    // World position and rotation of bone 17 of a character's skeleton; false without agent,
    // skeleton or bone.
    static bool GetLinkPosAndRot(Vec3f& pos, Quat& rot, Node_ZHdl character);

    // ---- fields ----
    Vec3f EyeFront{0, 0, 1};
    Vec3f EyePos{0, 0, 0};
    Vec3f GuardPos{0, 0, 0};
    f32 SeeDist = 2.0f;
    bool DontCatch = false;
    bool Kills = false;
    f32 KillTime = 0.5f;
    bool Blind = false;
    f32 GuardDistMin = -1.0f, GuardDistMax = -1.0f, GuardValueMin = -1.0f, GuardValueMax = -1.0f;
    Manipulator_ZHdl GuardMove;
    // The last check's answers (what the reports carried), for the tools that read them.
    bool LastSees = false, LastDanger = false;

    static DynPtrArray_Z<GuardAgent_G*, 8, 4> instances;
    // How many sight checks ran, over every guard (for tests and statistics).
    static inline u32 SightChecks = 0;
};
