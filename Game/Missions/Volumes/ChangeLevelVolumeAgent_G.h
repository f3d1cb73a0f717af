// ChangeLevelVolumeAgent_G: a level exit. The volume's node is named after the destination level
// (a level the game-definition script declared, its name compared without regard to the case of A
// to Z); its direct children show whether that level is unlocked: once it is, the "OPEN" child
// volume plays its node animations and the children without a volume (closed-door decorations)
// are hidden. A player walking in leaves for the destination at once, behind a 0.3 s fade and the
// program's pause, or, with the node's line "WITHMENU", after the change-level question (pause
// menu 9, which answers yes through PrepareForNextLevel).
//
// The node's lines: "NOTFORDEMO" (kept, read by nothing), "WITHMENU", "NOSMELLO" (the smell trail
// never leads here), "CHARACTER <name>" (the next level's character; the first declared one
// otherwise) and "START_BASE <word>" (the next level's start base "_<word>"); later lines win.
//
// The registered volumes are listed class-wide in registration order (instances), from
// RegisterWithGame to the destructor; the smell trail and the play-through tool read the level
// index, the no-smell flag and the node of each. The question names the volume by its registry id
// (MissionRegistry_G::RegisterVolume), never by address. Main thread only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"
#include "Engine/Includes/DynArray_Z.h"

class ChangeLevelVolumeAgent_G;
DECLARE_HDL_Z(ChangeLevelVolumeAgent_G, VolumeAgent_ZHdl);

// The pause menu the question opens, and the script message that makes the level agent change level.
constexpr s32 CHANGE_LEVEL_QUESTION_MENU = 9;
constexpr int CHANGE_LEVEL_MESSAGE = 121;
// The fade to black and the delay of the message, in seconds.
constexpr f32 CHANGE_LEVEL_FADE_TIME = 0.3f;

class ChangeLevelVolumeAgent_G : public VolumeAgent_Z {
public:
    ABC_AGENT_CATEGORIES(ChangeLevelVolumeAgent_G, VolumeAgent_Z)

    static BaseObject_Z* NewObject() { return new ChangeLevelVolumeAgent_G; }
    static void InitClass() { VolumeAgent_Z::InitClass(); }
    // Unlisted; a question that named the volume names nothing from now on.
    ~ChangeLevelVolumeAgent_G() override;

    // The agent's own, then the three flags cleared.
    void Init() override;
    // Nothing: the volume keeps what RegisterWithGame found.
    void Reset() override {}

    // ---- Game/Framework/ChangeLevelVolumeAgentFramework_G.cpp ----
    // The agent's own, listed, the level index by the node's name (-1 for a name no declared level
    // has, reported once), the flags, and with an unlocked destination the OPEN child's animations
    // started and the children without a volume hidden (without their sons).
    void RegisterWithGame(Game_ZHdl& game) override;
    // A player, with a destination: the question (WITHMENU) or the direct change. The volume's own
    // animations are not started. Enemies, objects and friends are ignored.
    void Entering(const Agent_ZHdl& agent) override;
    // The level agent's next character (the first declared character, or CHARACTER's word, cut to
    // the agent's 15 characters with one report) and the game's start base (cleared, or "_" and
    // START_BASE's word). Also the question's yes answer.
    void PrepareForNextLevel();

    // The volume's id in console lines and menu parameters (0 when the registry has no room).
    s32 GetVolumeId();

    // ---- the fields ----
    s32 LevelIndex = -1;  // the destination in the game script manager's level list, -1 none
    bool NotForDemo = false;
    bool WithMenu = false;
    bool NoSmell = false;

    // Diagnostics (tests): the reports made.
    s32 Reports = 0;

    // The class-wide list, in registration order; empty at program start and once every volume is gone.
    static DynPtrArray_Z<ChangeLevelVolumeAgent_G*, 8, 4>& Instances();
    static inline DynPtrArray_Z<ChangeLevelVolumeAgent_G*, 8, 4>& instances = Instances();
    void AddToStaticList();
    void RemoveFromStaticList();

    // One report naming the node (its identifier "#XXXXXXXX" when its text is not known).
    void Report(const char* what);
    const char* NodeNameText() const;

private:
    // Direct level change (Entering's step 3).
    void ChangeNow();
    mutable char NameText[12] = {};
};
