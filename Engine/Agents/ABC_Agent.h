// ABC_Agent: a script agent. What it does is a set of behaviours, member functions of its class
// that answer the numbered protocol behavior_state_type; behaviours are grouped in numbered
// categories (a class's table, ABC_CategoryHolder) and switched by them. Agents talk with numbered
// messages carrying a sender handle and one float (ABC_Message). An agent sleeps until a message,
// a timed message or Activate wakes it; the script manager (ABC_ScriptManager) then runs it once in
// its next update, and the run executes each active behaviour once.
//
// Every record (behaviours, messages, holders, category entries) comes from the script manager's
// pools (gGlobals.ScriptMgr); without a manager nothing is received or activated. Main thread only:
// one run at a time (the module-wide run state below).
//
// Writing a behaviour: declare it with ABC_BEHAVIOR_DECL(Name) in the class and write its body with
// ABC_RunBehavior (below), which answers the protocol's fixed codes; declare the class's behaviours
// in its static InitClass (first the parent's) with DeclareBehavior, and give the class its own
// category table with ABC_AGENT_CATEGORIES(Class, Parent).
#pragma once

#include <climits>
#include <cstring>

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/DynArray_Z.h"

class ABC_Agent;
class ABC_Behavior;
class ABC_ScriptManager;

// The codes a behaviour function is called with.
enum behavior_state_type : int {
    BHV_ACTIVATE = 0,         // script code: _ActivateBehavior(self, -1); answers 1
    BHV_DEACTIVATE = 1,       // _DeactivateBehavior(self); 1
    BHV_RESTART = 2,          // _RestartBehavior(self); 1
    BHV_IS_ACTIVE = 3,        // active bit of the record given, else of the agent's; 0 without one
    BHV_IS_STARTED = 4,       // started bit, found the same way
    BHV_CREATED = 5,          // sent once after BHV_INIT
    BHV_GET_STEP = 6,         // the record's step; -9999 without a record
    BHV_INIT = 7,             // declare categories, then size the locals; 1
    BHV_DECLARE = 8,          // declare categories only (temporary record); 1
    BHV_START_CONDITION = 9,  // 0: do not start
    BHV_START_ACTION = 10,
    BHV_END_CONDITION = 11,   // exactly 1 ends
    BHV_END_ACTION = 12,
    BHV_ELSE_ACTION = 13,     // the current step's condition is false
    BHV_CONDITION = 14,       // + 2 x step: the step's condition
    BHV_ACTION = 15,          // + 2 x step: the step's action
};
// The code a body sees for the condition and the action of step s.
constexpr int BHV_STEP_CONDITION(int step) { return BHV_CONDITION + 2 * step; }
constexpr int BHV_STEP_ACTION(int step) { return BHV_ACTION + 2 * step; }
// What a behaviour body answers for a code it has no code for (the protocol then answers 2).
constexpr int BHV_DEFAULT = INT_MIN;

// The agent's state, changed only through the script manager's SetAgentState.
enum abc_agentState : int { AGENT_NEW = 0, AGENT_ASLEEP = 1, AGENT_SCHEDULED = 2, AGENT_WOKEN = 3 };

// Agent flags: the agent runs while the script manager is paused.
constexpr u32 AGENT_FLAG_PAUSE_INDEPENDENT = 0x100000;
constexpr u32 AGENT_FLAG_ENGINE_AGENT = 0x200000;

// A behaviour: a member function of an agent class, converted to this type. It identifies the
// behaviour (pointer-to-member comparison) and dispatches through the object's table, so a
// subclass that overrides a behaviour function replaces that behaviour for its instances.
using ABC_BehaviorFn = int (ABC_Agent::*)(behavior_state_type, ABC_Behavior*);
#define ABC_BEHAVIOR_FN(memberFn) static_cast<ABC_BehaviorFn>(&memberFn)
// Declares a behaviour function in a class body.
#define ABC_BEHAVIOR_DECL(Name) virtual int Name(behavior_state_type state, ABC_Behavior* bhv)

// One category entry of a behaviour record.
struct ABC_CategoryData {
    ABC_CategoryData* Next = nullptr;
    int Category = 0;
    bool IsPublic = false;

    // 1 when any entry of the list from this one has the number.
    bool HasCategory(int category) const;
    // The public flag of the first entry with the number; false when absent.
    bool HasPublicCategory(int category) const;
};

// A class table entry's member.
struct ABC_BehaviorHolder {
    ABC_BehaviorHolder* Next = nullptr;
    ABC_BehaviorFn Behavior = nullptr;
};

// A class's category table entry: its public and private behaviours.
struct ABC_CategoryHolder {
    int Category = 0;
    ABC_BehaviorHolder* Public = nullptr;
    ABC_BehaviorHolder* Private = nullptr;
    ABC_CategoryHolder* Next = nullptr;
};

// A message: sender (null for a delivered timed message; the target while it waits), number,
// time (the clock when received; the remaining delay while timed), parameter.
struct ABC_Message {
    BaseObject_ZHdl Sender;
    int Msg = 0;
    ABC_Message* Next = nullptr;
    f32 Time = -1.0f;
    f32 Param = -1612.0f;
};

// One activated behaviour of one agent.
class ABC_Behavior {
public:
    static constexpr u16 FLAG_STARTED = 1;
    static constexpr u16 FLAG_EXECUTED = 2;
    static constexpr u16 FLAG_ACTIVE = 4;

    ABC_Behavior() = default;
    ~ABC_Behavior();
    ABC_Behavior(const ABC_Behavior&) = delete;
    ABC_Behavior& operator=(const ABC_Behavior&) = delete;

    // Flags cleared, step 0, local data freed, links null (the behaviour pointer stays).
    void Reset();
    // Allocates n bytes of local data (once per record; 0 does nothing). False when the heap refuses.
    bool SetLocalDataSize(s32 n);
    void LoadLocalVariables(void* dst) const {
        if (dst && LocalDataSize != 0 && LocalData) std::memcpy(dst, LocalData, static_cast<size_t>(LocalDataSize));
    }
    void StoreLocalVariables(const void* src) {
        if (src && LocalDataSize != 0 && LocalData) std::memcpy(LocalData, src, static_cast<size_t>(LocalDataSize));
    }
    void AddPublicCategory(int category, const char* name);
    void AddPrivateCategory(int category, const char* name);
    // One pass of the behaviour for its agent: the value of the last behaviour call (0 when the
    // start condition failed).
    int Execute(ABC_Agent* agent);

    bool IsActive() const { return (Flags & FLAG_ACTIVE) != 0; }
    bool IsStarted() const { return (Flags & FLAG_STARTED) != 0; }

    ABC_Behavior* Next = nullptr;
    ABC_CategoryData* Categories = nullptr;
    ABC_BehaviorFn Behavior = nullptr;
    void* LocalData = nullptr;
    s32 LocalDataSize = 0;
    u16 Flags = 0;
    s16 Step = 0;

private:
    void AddCategory(int category, bool isPublic);
};

// A class's category table: its head and the serial of the script manager whose pools hold it.
struct ABC_CategoryTable_Z {
    ABC_CategoryHolder* Head = nullptr;
    u32 Serial = 0;
};
// The table as the current script manager sees it: a table made with the pools of a manager that
// is gone is forgotten (null).
ABC_CategoryHolder* ABC_CategoryTableOf(ABC_CategoryTable_Z& table);
void ABC_SetCategoryTable(ABC_CategoryTable_Z& table, ABC_CategoryHolder* head);

class ABC_Agent : public BaseObject_Z {
public:
    ABC_Agent() = default;
    ~ABC_Agent() override;

    // The class's category table (none here); every script class gives its own.
    virtual ABC_CategoryHolder* GetCategories() { return nullptr; }
    virtual void SetCategories(ABC_CategoryHolder*) {}
    virtual void ActivateCategory(int) {}
    virtual int GetCategory(const char*) { return -1; }
    virtual void Suspend() {}
    virtual void Restore() {}

    // Declares the class's behaviours (nothing here); a class's first calls its parent's.
    static void InitClass() {}
    // Gives back the class's table (nothing here).
    static void ShutClass() {}

    // Declaring.
    void DeclareBehavior(ABC_BehaviorFn bhv);
    ABC_BehaviorHolder* AddBehaviorToCategory(ABC_BehaviorFn bhv, int category, bool isPublic, const char* name);

    // Activating.
    ABC_Behavior* GetBehavior(ABC_BehaviorFn bhv) const;
    void _ActivateBehavior(ABC_BehaviorFn bhv, int category);
    void _DeactivateBehavior(ABC_BehaviorFn bhv);
    void _RestartBehavior(ABC_BehaviorFn bhv);
    void _ActivateCategory(int category, ABC_CategoryHolder* table);
    int _GetCategory(const char* name, ABC_CategoryHolder* table) const;
    void DeactivateCategory(int category);
    void DeactivateAllBehaviors();
    void ResetAllBehaviorsExceptCategories(DynArray_Z<int, 4, 1, 1, 4>& categories);

    // Messages.
    void Receive(int msg, const BaseObject_ZHdl& sender, f32 param);
    void Receive(ABC_Message* message);
    // 1 when the current list has the number (its sender, parameter and number are then the last
    // message's); the message stays for the run's other behaviours.
    int Message(int msg);
    int FlushMessage(int msg);
    int FlushEveryMessage(int msg, ABC_Agent* sender);
    int FlushAllMessages(bool alsoTimed);
    void ReleaseMessageList();
    void SwapMessageList();
    ABC_Message* GetNewMessage();

    // One run (the script manager only).
    void Execution();

    // State.
    void Activate();
    void Deactivate();
    void SetState(abc_agentState state);
    abc_agentState GetState() const { return m_State; }

    // Pools of the script manager.
    ABC_Behavior* GetNewBehavior();
    void ReleaseBehaviors();
    static ABC_CategoryHolder* GetNewCategoryHolder();
    static ABC_BehaviorHolder* GetNewBehaviorHolder();
    static void ReleaseCategoryHolders(ABC_CategoryHolder* table);

    // Read-only views of the agent's lists, from their heads.
    const ABC_Behavior* GetBehaviors() const { return m_Behaviors; }
    const ABC_Message* GetCurrentMessages() const { return m_CurrentHead; }
    const ABC_Message* GetIncomingMessages() const { return m_IncomingHead; }
    // The message last matched by Message.
    const BaseObject_ZHdl& GetLastMessageSender() const { return m_LastSender; }
    f32 GetLastMessageParam() const { return m_LastParam; }
    int GetLastMessage() const { return m_LastMsg; }

    // The run in progress.
    static ABC_Behavior* currentBehavior;
    static void* behaviorLocalData;
    static s32 behaviorLocalVariablesSize;
    static s32 sequenceCurrentNesting;
    // True once the running agent was deleted by its own run: the run touches nothing more.
    static bool IsRunOrphaned() { return s_RunOrphaned; }

    // The fixed steps of the protocol around a behaviour body: codes 0-4 and 6 answered at once;
    // the module-wide locals set; categories declared (declare(record)) on codes 7 and 8; code 11
    // at step -1 ends; locals loaded from the record; 14 and 15 moved to the current step; then
    // body(code) answers (BHV_DEFAULT: 2; 7 and 8 always answer 1) and the locals are stored back.
    // locals: the function's block of local variables, or null.
    template <class Locals, class Declare, class Body>
    int RunBehavior(behavior_state_type state, ABC_Behavior* bhv, ABC_BehaviorFn self, Locals* locals, Declare&& declare,
                    Body&& body);
    template <class Declare, class Body>
    int RunBehavior(behavior_state_type state, ABC_Behavior* bhv, ABC_BehaviorFn self, Declare&& declare, Body&& body) {
        return RunBehavior(state, bhv, self, static_cast<char*>(nullptr), declare, body);
    }

    u32 AgentFlags = 0;

private:
    friend class ABC_ScriptManager;
    template <class Locals, class Declare, class Body>
    int RunBehaviorSteps(int code, ABC_Behavior* bhv, Locals* locals, Declare& declare, Body& body);
    // The answer of codes 0-4 and 6, or false for any other code.
    bool AnswerAtOnce(int code, ABC_Behavior* bhv, ABC_BehaviorFn self, int& answer);
    // Gives back the agent's records and leaves the manager (the destructor).
    void LeaveManager();
    // The script manager, adopted when the agent's records belonged to one that is gone; null
    // without one.
    ABC_ScriptManager* Manager();

    abc_agentState m_State = AGENT_NEW;
    ABC_Agent* m_NextAgent = nullptr;
    ABC_Agent* m_PrevAgent = nullptr;
    // The set of the list the agent is in (0 pause-independent, 1 normal), -1 when in none.
    s8 m_ListSet = -1;
    // The state of that list.
    s8 m_ListState = 0;
    bool m_BehaviorListChanged = false;
    ABC_Behavior* m_Behaviors = nullptr;
    ABC_Message* m_CurrentHead = nullptr;
    ABC_Message* m_CurrentTail = nullptr;
    ABC_Message* m_IncomingHead = nullptr;
    ABC_Message* m_IncomingTail = nullptr;
    BaseObject_ZHdl m_LastSender;
    f32 m_LastParam = -1612.0f;
    int m_LastMsg = 0;
    // The manager whose pools hold the agent's records (its serial; 0: none yet).
    u32 m_MgrSerial = 0;

    static ABC_Agent* s_RunningAgent;
    static bool s_RunOrphaned;
};

template <class Locals, class Declare, class Body>
int ABC_Agent::RunBehavior(behavior_state_type state, ABC_Behavior* bhv, ABC_BehaviorFn self, Locals* locals,
                           Declare&& declare, Body&& body) {
    int code = static_cast<int>(state);
    int answer = 0;
    if (AnswerAtOnce(code, bhv, self, answer)) return answer;
    // The block of the behaviour that called this one (a nested activation) comes back at the end:
    // the module-wide block never outlives its function.
    void* const outerData = behaviorLocalData;
    const s32 outerSize = behaviorLocalVariablesSize;
    behaviorLocalVariablesSize = locals ? static_cast<s32>(sizeof(Locals)) : 0;
    behaviorLocalData = locals;
    sequenceCurrentNesting = -1;
    const int result = RunBehaviorSteps(code, bhv, locals, declare, body);
    behaviorLocalData = outerData;
    behaviorLocalVariablesSize = outerSize;
    return result;
}

template <class Locals, class Declare, class Body>
int ABC_Agent::RunBehaviorSteps(int code, ABC_Behavior* bhv, Locals* locals, Declare& declare, Body& body) {
    if (!bhv) return 2;
    if (code == BHV_INIT || code == BHV_DECLARE) declare(bhv);
    if (code == BHV_END_CONDITION && bhv->Step == -1) return 1;
    bhv->LoadLocalVariables(locals);
    if (code >= BHV_CONDITION) code += 2 * bhv->Step;
    int result;
    if (code == BHV_INIT) {
        bhv->SetLocalDataSize(locals ? static_cast<s32>(sizeof(Locals)) : 0);
        result = 1;
    } else if (code == BHV_DECLARE) {
        result = 1;
    } else {
        result = body(code);
        if (result == BHV_DEFAULT) result = 2;
    }
    // A body that deleted its own agent left the record to the pool: it is not touched again.
    if (!s_RunOrphaned) bhv->StoreLocalVariables(locals);
    return result;
}

// A script class's own category table and its category operations; ActivateCategory goes through
// the class's table, then each ancestor's, most derived first. Put in the class body (public).
#define ABC_AGENT_CATEGORIES(Class, Parent)                                                            \
    static ABC_CategoryTable_Z& CategoryTable() {                                                      \
        static ABC_CategoryTable_Z table;                                                              \
        return table;                                                                                  \
    }                                                                                                  \
    static void ActivateCategoryTables(ABC_Agent* agent, int category) {                               \
        agent->_ActivateCategory(category, ABC_CategoryTableOf(CategoryTable()));                      \
        ABC_ParentCategories<Parent>::Activate(agent, category);                                       \
    }                                                                                                  \
    static int GetCategoryTables(const ABC_Agent* agent, const char* name) {                           \
        const int c = agent->_GetCategory(name, ABC_CategoryTableOf(CategoryTable()));                 \
        return c != -1 ? c : ABC_ParentCategories<Parent>::Get(agent, name);                           \
    }                                                                                                  \
    static void ShutClass() {                                                                          \
        ABC_Agent::ReleaseCategoryHolders(ABC_CategoryTableOf(CategoryTable()));                       \
        ABC_SetCategoryTable(CategoryTable(), nullptr);                                                \
    }                                                                                                  \
    ABC_CategoryHolder* GetCategories() override { return ABC_CategoryTableOf(CategoryTable()); }      \
    void SetCategories(ABC_CategoryHolder* h) override { ABC_SetCategoryTable(CategoryTable(), h); }   \
    void ActivateCategory(int category) override { ActivateCategoryTables(this, category); }           \
    int GetCategory(const char* name) override { return GetCategoryTables(this, name); }


// The ancestors' tables of a class: none above ABC_Agent.
template <class Parent> struct ABC_ParentCategories {
    static void Activate(ABC_Agent* agent, int category) { Parent::ActivateCategoryTables(agent, category); }
    static int Get(const ABC_Agent* agent, const char* name) { return Parent::GetCategoryTables(agent, name); }
};
template <> struct ABC_ParentCategories<ABC_Agent> {
    static void Activate(ABC_Agent*, int) {}
    static int Get(const ABC_Agent*, const char*) { return -1; }
};
