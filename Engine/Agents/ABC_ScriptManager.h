// ABC_ScriptManager: the engine's script manager (gGlobals.ScriptMgr; the game installs its
// subclass). It creates agents by class name, keeps every agent in one of eight lists (two sets,
// pause-independent and normal, by four states), runs the woken agents once a frame (the
// pause-independent set first), delivers timed messages, owns the pools every agent-side record
// comes from, registers the engine's script classes, and offers the empty hooks through which the
// engine reports game, world, stream and material events to the game's subclass.
//
// Pools are banked (256 records a bank) with a ceiling of banks per pool (ScriptPoolMaxBanks, a
// constructor parameter): at the ceiling a record is refused, what needed it does nothing (a
// message is dropped, a behaviour not created) and the pool is reported once per update through
// the assertion channel. Banks wholly free beyond the peak use since the previous update go back
// at the end of each update; Minimize gives back every wholly free bank.
//
// The clock is the sum of the unpaused frame times. Update is not re-entrant: a nested call is
// reported and does nothing. Agents must be gone before the manager; one that outlives it keeps
// no link to it. Main thread only.
#pragma once

#include "Engine/Agents/ABC_Agent.h"
#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/BnkLinkArray_Z.h"
#include "Engine/Includes/HashTable_Z.h"
#include "Engine/Includes/StaticArray_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Runtime/GameHdl_Z.h"

class Agent_Z;
class DrawInfo_Z;
struct Message_Z;
struct Param_Z;
struct RegMessage_Z;

// The ceiling of banks of each script pool (256 records a bank).
constexpr s32 ScriptPoolMaxBanks = 256;
constexpr s32 ScriptPoolBank = 256;

class ABC_ScriptManager {
public:
    // The five pools, in their order.
    enum Pool_Z : s32 { POOL_MESSAGE = 0, POOL_BEHAVIOR = 1, POOL_BEHAVIOR_HOLDER = 2, POOL_CATEGORY_HOLDER = 3,
                        POOL_CATEGORY = 4, NB_POOLS = 5 };

    explicit ABC_ScriptManager(s32 maxBanksPerPool = ScriptPoolMaxBanks);
    virtual ~ABC_ScriptManager();
    ABC_ScriptManager(const ABC_ScriptManager&) = delete;
    ABC_ScriptManager& operator=(const ABC_ScriptManager&) = delete;

    // Registers the engine's script classes (ProgramInit).
    virtual void Init();
    // Gives their tables back.
    virtual void Shut();
    // Marks the stream agent.
    virtual void MarkHandles();
    virtual void Draw(DrawInfo_Z&) {}
    // Reads the engine's symbol headers (messages, animations, sounds) from the disc.
    virtual void ReadEnumFromFiles();
    virtual void NoteTrackInterpMessage(StaticArray_Z<Param_Z, 16, 1, 1>&, Message_Z&) {}
    virtual s32 NoteTrackGlobalFlag(Message_Z&) { return 0; }
    virtual s32 MateriaInterpColFlag(const char*) { return 0; }
    virtual s32 MateriaInterpRdrFlag(const char*) { return 0; }
    virtual s32 MateriaInterpObjFlag(const char*) { return 0; }
    virtual s32 MateriaRemoveColFlag(const char*) { return 0; }
    virtual s32 MateriaRemoveRdrFlag(const char*) { return 0; }
    virtual s32 MateriaRemoveObjFlag(const char*) { return 0; }
    virtual s32 InterGraphFlag(const char*) { return 0; }
    virtual s32 InterGraphFlag(u64) { return 0; }
    // What the games tell the game layer.
    virtual void GameSet(const Game_ZHdl&) {}
    virtual void GameAgentSet(const Game_ZHdl&) {}
    virtual void RemoveGame(const Game_ZHdl&) {}
    virtual void GameRemoved() {}
    // An agent was given its game (Agent_Z::RegisterWithGame): the game's subclass lists it for its
    // checks of what a level holds.
    virtual void AgentRegistered(const Agent_Z&) {}
    virtual void GameReseted(const Game_ZHdl&) {}
    virtual void ActivateGame(const Game_ZHdl&) {}
    virtual void ViewportDone(const Game_ZHdl&) {}
    // A world was registered with the world manager.
    virtual void WorldAdded(const World_ZHdl&) {}
    virtual void UpdateIndependentResources(const World_ZHdl&) {}
    virtual void InterpKeyframeMsg(const RegMessage_Z&) {}
    virtual void StreamRestored(const Node_ZHdl&) {}
    virtual void StreamRemoving(const Game_ZHdl&, const Node_ZHdl&) {}
    // A leaf node of a sub-world was made live in the game's world (once per leaf).
    virtual void StreamDone(const Game_ZHdl&, const Node_ZHdl&) {}
    virtual void StreamDone(const Game_ZHdl&, s32 index) { (void)index; }
    // The frame's script step.
    virtual void Update(f32 dt);
    // Gives back every wholly free bank; 1.
    virtual s32 Minimize();

    // Creates an agent of the script class through the class registry and lists it (state 0);
    // the null handle when the class is no agent class or nothing can be made. Init is not called.
    virtual ABC_AgentHdl NewAgent(const Name_Z& className, const char* objectName);
    ABC_AgentHdl NewAgent(const char* className) { return NewAgent(className ? Name_Z(className) : Name_Z(), nullptr); }
    // Drops the agent's timed messages and unlists it (the agent is not deleted).
    void RemoveAgent(ABC_AgentHdl& agent);
    // Moves the agent to the tail of the list of state s; the caller then stores s in the agent.
    void SetAgentState(ABC_Agent* agent, abc_agentState s);

    // The message at once, with no sender.
    void Send(int msg, ABC_Agent* to, f32 param);
    // The message after delay seconds of the target's set's clock, with no sender.
    void SendTimed(int msg, ABC_Agent* to, f32 delay, f32 param);
    // Drops the timed messages of that number (0: any) to the agent.
    void FlushTimedMessagesTo(ABC_Agent* to, int msg);
    void CheckTimedMessages(f32 dt);

    // Creates the stream agent (any earlier one is only forgotten); its handle, or null.
    ABC_AgentHdl SetStreamAgent(const Name_Z& className);
    // Reads an enumeration body of a source header on the disc into the table (name -> position).
    // False when the path leaves the disc root or the file cannot be read.
    bool ReadEnumFromFile(const char* path, const char* prefix, HashTableBase_Z<Name_ZHash_Z>& table);

    // Pools (null when refused).
    ABC_Message* GetNewMessage();
    void ReleaseMessage(ABC_Message* message);
    void ReleaseMessages(ABC_Message* list);
    ABC_Behavior* GetNewBehavior();
    void ReleaseBehaviors(ABC_Behavior* list);
    ABC_BehaviorHolder* GetNewBehaviorHolder();
    ABC_CategoryHolder* GetNewCategoryHolder();
    void ReleaseCategoryHolders(ABC_CategoryHolder* table);
    ABC_CategoryData* GetNewCategory();
    void ReleaseCategories(ABC_CategoryData* list);
    // Gives back the wholly free banks beyond what the peak use since the last call needs.
    void MinimizeReserve();

    // Read-only views.
    const ABC_Message* GetTimedMessages() const { return m_Timed; }
    const ABC_Agent* GetFirstAgent(s32 set, abc_agentState state) const { return m_Lists[set][state].Head; }
    static const ABC_Agent* GetNextAgent(const ABC_Agent* agent) { return agent->m_NextAgent; }
    f32 GetLastFrameTime() const { return m_LastFrameTime; }
    u32 GetUpdateCount() const { return m_UpdateCount; }
    u32 GetSerial() const { return m_Serial; }
    s32 GetNbBanks(Pool_Z pool) const;
    s32 GetNbUsed(Pool_Z pool) const;
    bool IsUpdating() const { return m_Updating; }
    HashTableBase_Z<Name_ZHash_Z>& GetMessageNames() { return m_MessageNames; }
    HashTableBase_Z<Name_ZHash_Z>& GetAnimSymbols() { return m_AnimSymbols; }
    HashTableBase_Z<Name_ZHash_Z>& GetSoundSymbols() { return m_SoundSymbols; }

    // Registration of the engine's script classes (Init and Shut).
    static void InitEngineScriptClasses();
    static void ShutEngineScriptClasses();

    // Set by the program's pause, cleared when the frame ends the pause.
    bool Paused = false;
    // The clock: the sum of the unpaused frame times; stamped on immediate messages.
    f32 CurrentTime = 0.0f;
    // The agent told when a packed file has been loaded.
    ABC_AgentHdl StreamAgent;

    // Set index of a flag word: 0 pause-independent, 1 normal.
    static s32 SetOf(u32 agentFlags) { return (agentFlags & AGENT_FLAG_PAUSE_INDEPENDENT) ? 0 : 1; }

private:
    struct AgentList_Z {
        ABC_Agent* Head = nullptr;
        ABC_Agent* Tail = nullptr;
    };
    void Unlink(ABC_Agent* agent);
    void Append(ABC_Agent* agent, s32 set, abc_agentState s);
    // Runs the woken agents of a set.
    void RunSet(s32 set);
    // Drops the timed messages whose target is that handle value (or resolves to that agent).
    void DropTimed(const ABC_Agent* to, u32 handleValue, int msg);
    // A refused record: reported once per update.
    void Refused(Pool_Z pool);
    // Called by an agent that goes: its records back, its lists left.
    void AgentGone(ABC_Agent* agent);

    f32 m_LastFrameTime = 0.0f;
    u32 m_UpdateCount = 0;
    ABC_Message* m_Timed = nullptr;
    HashTableBase_Z<Name_ZHash_Z> m_MessageNames;
    HashTableBase_Z<Name_ZHash_Z> m_AnimSymbols;
    HashTableBase_Z<Name_ZHash_Z> m_SoundSymbols;
    AgentList_Z m_Lists[2][4];
    BnkLinkArray_Z<ABC_Message, ScriptPoolBank, 4> m_Messages;
    BnkLinkArray_Z<ABC_Behavior, ScriptPoolBank, 8> m_Behaviors;
    BnkLinkArray_Z<ABC_BehaviorHolder, ScriptPoolBank, 8> m_BehaviorHolders;
    BnkLinkArray_Z<ABC_CategoryHolder, ScriptPoolBank, 8> m_CategoryHolders;
    BnkLinkArray_Z<ABC_CategoryData, ScriptPoolBank, 8> m_Categories;
    s32 m_MaxBanks;
    u32 m_Serial;
    bool m_Reported[NB_POOLS] = {};
    bool m_Updating = false;
    bool m_ClassesInit = false;

    friend class ABC_Agent;
};
