// IT_Condition: the level's condition objects. A node whose editor text has a line
// "CONDITION_OBJECT" gets one record (ConditionObj) whose rule lines make it appear, disappear, jump
// to another node, start or reset its animation by the state of the game: the missions (opened,
// running, won, closed), the story's progress, the character played, the cutscenes and the events
// (a mission started or cleaned, the player died). The manager reads its records from the world's
// nodes when the game is activated (SharedDataInit), evaluates every record once a frame (Update)
// and again at each event (CheckOneCondition).
//
// Rule lines are "<ACTION><CONDITION> [argument] [destination]", e.g. "UNHIDE_M_WON MISSION_1" or
// "TELEP_M_END MISSION_1 DEST01"; switches "HIDEBYRTC", "DEFAULTHIDE", "DONTHIDEUNHIDE" (any case).
// A record keeps at most 32 rule lines: later ones are reported once per node and ignored.
// Missions are resolved when read (records outlive levels); nodes are kept as handles and
// resolved at each use. A line whose mission, level or node matched nothing is never met (an
// O_HIDDEN line on no node leaves the pending visibility as it is; a TELEP_ to no node does
// nothing).
//
// The evaluation and the look-ups reach the missions, the script manager and the cutscenes: they
// are defined in Game/Framework/IT_ConditionFramework_G.cpp. Main thread only.
#pragma once

#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Runtime/GameHdl_Z.h"
#include "Engine/Runtime/Manipulator_Z.h"
#include "Engine/Scene/Node_Z.h"

class MissionDef_G;

// The kinds of event the condition objects are evaluated with (0: the per-frame evaluation).
constexpr s32 CONDITION_KIND_NONE = 0;
constexpr s32 CONDITION_KIND_MISSION_STARTED = 5;
constexpr s32 CONDITION_KIND_MISSION_CLEANED = 6;
constexpr s32 CONDITION_KIND_CHECKPOINT_RESPAWN = 13;

// Condition kinds of a rule line.
enum ConditionKind_G : s32 {
    COND_NONE = 0,
    COND_M_CLOSED = 1,
    COND_M_NOTOPEN = 2,
    COND_M_OPEN = 3,
    COND_M_RUNNING = 4,
    COND_M_START = 5,
    COND_M_END = 6,
    COND_M_WON = 7,
    COND_M_100 = 8,
    COND_R_RUNNING = 9,
    COND_M_WONCLOSED = 10,
    COND_L_OPEN = 11,
    COND_P_PLAYER = 12,
    COND_P_DIED = 13,
    COND_LAUNCHED_FROM_STORY = 14,
    COND_LAUNCHED_FROM_MENU = 15,
    COND_O_HIDDEN = 16,
    COND_PLATEFORM_WII = 17,
    COND_G_DEMO = 18,
};

// Action kinds of a rule line.
enum ConditionAction_G : s32 {
    COND_ACT_NONE = 0,
    COND_ACT_TELEP = 1,
    COND_ACT_HIDE = 2,
    COND_ACT_UNHIDE = 3,
    COND_ACT_RESET = 4,
    COND_ACT_STARTANIM = 5,
    COND_ACT_STOP = 6,
};

// The messages a condition object's node agent sends itself when the node is hidden or shown.
constexpr s32 MSG_CONDITION_HIDE = 231;
constexpr s32 MSG_CONDITION_SHOW = 232;
constexpr f32 CONDITION_MSG_VALUE = -1612.0f;

// One event for the condition objects: its kind, the mission of kinds 5 and 6 (null otherwise) and
// the name of the object of the main player's mover (which character is played; 0 without one).
struct ConditionSet {
    // The character is read from the main player when there is one.
    ConditionSet(s32 event = CONDITION_KIND_NONE, MissionDef_G* mission = nullptr);
    s32 Event = CONDITION_KIND_NONE;
    MissionDef_G* Mission = nullptr;
    Name_Z Character;
};

// One rule line of a condition object.
struct ConditionLine_G {
    s32 Condition = COND_NONE;
    s32 Action = COND_ACT_NONE;
    MissionDef_G* Mission = nullptr;  // the M_ conditions
    s32 Level = -1;                   // L_OPEN: the level's index, -1 when none matched
    Node_ZHdl Watched;                // O_HIDDEN
    Node_ZHdl Target;                 // TELEP_
    Name_Z Character;                 // P_PLAYER
    Name_Z Cutscene;                  // R_RUNNING
};

// One condition node's record (a plain record, copied by value).
struct ConditionObj {
    static constexpr s32 MaxLines = 32;

    // The condition and action kinds of a rule line's first word (0 when not recognised): the
    // condition found anywhere in it (case-sensitive, in the search order), the action only at its
    // start.
    static void ReadKeyword(const char* word, s32& condition, s32& action);
    // A switch word: 1 HIDEBYRTC, 2 DEFAULTHIDE, 3 DONTHIDEUNHIDE (any case), else 0.
    static s32 ReadSwitch(const char* word);

    // Reads the node's own editor text into the record (switches, rule lines with their arguments);
    // a record neither shown by default nor keeping its visibility hides its node.
    void ParseUserDef(Node_Z* node);
    // Evaluates the record with the event (see the header's banner).
    void CheckConditions(const ConditionSet* event, const Game_ZHdl& game);
    // Argument look-ups, null (and reported) when nothing matches: a mission of the current level
    // by name or "#LEVEL#MISSION"; a node of the record's node's world.
    MissionDef_G* GetMission(const char* name) const;
    Node_Z* GetNodeByName(const char* name) const;
    // Hide or show the node (nothing when already so): its agent is sent 231 or 232, a carried
    // item is let go before it is hidden.
    void HideNode();
    void UnHideNode();

    bool Paused = false;
    Node_ZHdl Node;
    bool KeepVisibility = false;
    bool ShownByDefault = true;
    bool HideInCutscenes = false;
    bool WatchesCutscenes = false;
    s32 LineCount = 0;
    // Rule lines past the 32nd that were ignored (reported once).
    s32 DroppedLines = 0;
    ConditionLine_G Lines[MaxLines];
};

class IT_Condition : public Manipulator_Z {
public:
    static BaseObject_Z* NewObject();
    IT_Condition();
    ~IT_Condition() override;
    void Reset() override;
    void Update(f32 dt) override;
    void Activate() { Manipulator_Z::Activate(); }

    // The manager the events reach: the latest one made or given a game (null when none).
    static IT_Condition* Get() { return Current; }

    // Remembers the game and reads the condition objects below its world's root. A second call
    // adds nothing (a node already listed ends the walk).
    void SharedDataInit(const Game_ZHdl& game);
    // Adds (remove false) or removes (remove true) the records of the nodes below root.
    void ParseHierarchy(const Node_ZHdl& root, bool remove);
    // Every record, in list order, evaluated with the event.
    void CheckOneCondition(ConditionSet* event);
    // Sets or clears the paused flag of every record of that node.
    void PauseConditionObject(const Node_ZHdl& node);
    void UnPauseConditionObject(const Node_ZHdl& node);
    // The first record whose node has this name and is not hidden; null when none.
    ConditionObj* GetFirstUnhidedConditionName(const Name_Z& name);
    // Empties the list and releases its storage.
    void Minimize();

    s32 GetNbObjects() const { return Objects.GetSize(); }
    ConditionObj* GetObject(s32 i) { return i >= 0 && i < Objects.GetSize() ? &Objects[i] : nullptr; }
    const Game_ZHdl& GetGame() const { return Game; }

    // The entries the other layers call: forwarded to the current manager (nothing without one),
    // and counted with the last node, kind and mission (what the level's diagnostics show).
    static void PauseConditionObject(Node_Z* node);
    static void UnPauseConditionObject(Node_Z* node);
    static void CheckOneCondition(const ConditionSet& set);
    static inline s32 Pauses = 0, Resumes = 0;
    static inline Node_Z* LastNode = nullptr;
    static inline s32 Checks = 0;
    static inline s32 LastKind = -1;
    static inline MissionDef_G* LastMission = nullptr;

private:
    static inline IT_Condition* Current = nullptr;
    DynArray_Z<ConditionObj, 4, 1, 1, 4> Objects;
    Game_ZHdl Game;
};
