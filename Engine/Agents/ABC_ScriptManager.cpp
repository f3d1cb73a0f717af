// ABC_ScriptManager: agents by class name, the lists by set and state, the frame update, timed
// messages and the pools.
#include "Engine/Agents/ABC_ScriptManager.h"

#include <cstdio>

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Platform/OS/OS.h"

namespace {
// Number of the last manager built. It outlives the managers, so each new one takes a different
// serial than the one before it.
u32 g_NextSerial = 0;
// Indexed by Pool_Z in Refused, so the order here must follow the enum.
constexpr const char* kPoolNames[ABC_ScriptManager::NB_POOLS] = {"ABC_Message", "ABC_Behavior", "ABC_BehaviorHolder",
                                                                   "ABC_CategoryHolder", "ABC_CategoryData"};
}  // namespace

// A ceiling of zero or less falls back to ScriptPoolMaxBanks: 0 or -1 gives 256 banks, which at
// 256 records a bank is 65536 records per pool.
ABC_ScriptManager::ABC_ScriptManager(s32 maxBanksPerPool)
    : m_MaxBanks(maxBanksPerPool > 0 ? maxBanksPerPool : ScriptPoolMaxBanks) {
    // Zero is skipped when the counter wraps (0xFFFFFFFF goes to 1), because the destructor writes
    // 0 into its agents to mean that they have no manager.
    if (++g_NextSerial == 0) ++g_NextSerial;
    m_Serial = g_NextSerial;
    m_Messages.SetMaxBanks(m_MaxBanks);
    m_Behaviors.SetMaxBanks(m_MaxBanks);
    m_BehaviorHolders.SetMaxBanks(m_MaxBanks);
    m_CategoryHolders.SetMaxBanks(m_MaxBanks);
    m_Categories.SetMaxBanks(m_MaxBanks);
}

ABC_ScriptManager::~ABC_ScriptManager() {
    // Agents still listed keep no record or link of this manager (their records go with the banks,
    // the behaviours' local data freed first).
    for (AgentList_Z(&set)[4] : m_Lists)
        for (AgentList_Z& list : set) {
            for (ABC_Agent* a = list.Head; a;) {
                // The successor is read first, since the agent's links are cleared before the loop
                // moves on.
                ABC_Agent* next = a->m_NextAgent;
                ReleaseMessages(a->m_CurrentHead);
                ReleaseMessages(a->m_IncomingHead);
                ReleaseBehaviors(a->m_Behaviors);
                a->m_Behaviors = nullptr;
                a->m_CurrentHead = a->m_CurrentTail = a->m_IncomingHead = a->m_IncomingTail = nullptr;
                a->m_NextAgent = a->m_PrevAgent = nullptr;
                // With -1 here Unlink returns at once, so the agent is no longer looked up in
                // lists that are going away.
                a->m_ListSet = -1;
                a->m_MgrSerial = 0;
                a = next;
            }
            list.Head = list.Tail = nullptr;
        }
    // Waiting timed messages hang on the manager's own list and not on an agent, so the loop above
    // has not released them.
    ReleaseMessages(m_Timed);
    m_Timed = nullptr;
}

void ABC_ScriptManager::Init() {
    InitEngineScriptClasses();
    m_ClassesInit = true;
}

void ABC_ScriptManager::Shut() {
    // Only a preceding Init is undone; a second Shut, or one without Init, just leaves the flag
    // false.
    if (m_ClassesInit) ShutEngineScriptClasses();
    m_ClassesInit = false;
}

void ABC_ScriptManager::MarkHandles() {
    if (gGlobals.ClassMgr && StreamAgent.IsValid()) gGlobals.ClassMgr->MarkHandles(StreamAgent);
}

s32 ABC_ScriptManager::Minimize() {
    m_Messages.Minimize();
    m_Behaviors.Minimize();
    m_BehaviorHolders.Minimize();
    m_CategoryHolders.Minimize();
    m_Categories.Minimize();
    return 1;
}

// ---- agents and lists ----

ABC_AgentHdl ABC_ScriptManager::NewAgent(const Name_Z& className, const char* objectName) {
    ClassManager_Z* reg = gGlobals.ClassMgr;
    if (!reg || !className.ID) return ABC_AgentHdl();
    // The base class name is accepted outright; another name must be known to the registry as
    // inheriting from it. This is checked before creation, so a wrong class name normally makes no
    // object at all.
    if (className != Name_Z("ABC_Agent") && !reg->IsObjectInherit(className, Name_Z("ABC_Agent"))) return ABC_AgentHdl();
    const BaseObject_ZHdl h = objectName ? reg->NewObject(className, Name_Z(objectName)) : reg->NewObject(className);
    BaseObject_Z* object = h.GetPtr();
    if (!object) return ABC_AgentHdl();
    // The registry's answer was about names; the cast checks the real C++ type of what was made.
    // On a mismatch the object is deleted through its handle, so it does not linger in the
    // registry.
    ABC_Agent* agent = dynamic_cast<ABC_Agent*>(object);
    if (!agent) {
        ExceptionFonc_Z("agent", "ABC_ScriptManager", __LINE__, "NewAgent: the class makes no agent; object deleted",
                        className.ID);
        reg->DeleteHandle(h);
        return ABC_AgentHdl();
    }
    agent->SetName(className, false);
    agent->Manager();
    // Appended only if the calls above have not already listed it: Append overwrites the links, so
    // a second Append would break the list. The flags are read this late so that one set during
    // creation chooses the set.
    if (agent->m_ListSet < 0) Append(agent, SetOf(agent->AgentFlags), agent->m_State);
    return ABC_AgentHdl(h);
}

// The agent keeps its queued messages and behaviours, which go back to the pools only in
// AgentGone. It also keeps its m_State, and a later SetAgentState lists it again. A handle that
// gives no agent is ignored.
void ABC_ScriptManager::RemoveAgent(ABC_AgentHdl& handle) {
    ABC_Agent* agent = dynamic_cast<ABC_Agent*>(handle.GetPtr());
    if (!agent) return;
    DropTimed(agent, agent->GetHandle().GetValue(), 0);
    Unlink(agent);
}

// Returns what the agent holds before it disappears. The heads are cleared after each release
// because the release functions leave the caller's pointer as it was.
void ABC_ScriptManager::AgentGone(ABC_Agent* agent) {
    ReleaseMessages(agent->m_CurrentHead);
    ReleaseMessages(agent->m_IncomingHead);
    agent->m_CurrentHead = agent->m_CurrentTail = agent->m_IncomingHead = agent->m_IncomingTail = nullptr;
    ReleaseBehaviors(agent->m_Behaviors);
    agent->m_Behaviors = nullptr;
    // The handle no longer resolves in the destructor: timed messages are matched by its value.
    DropTimed(agent, agent->GetHandle().GetValue(), 0);
    Unlink(agent);
    // Compared by value for the same reason. The test for 0 keeps an agent without a handle from
    // matching an empty StreamAgent.
    if (StreamAgent.GetValue() == agent->GetHandle().GetValue() && agent->GetHandle().GetValue() != 0)
        StreamAgent = ABC_AgentHdl();
}

// Uses the set and state recorded by Append, not AgentFlags and m_State, which may have changed
// since; the wrong list's head or tail would be altered otherwise. Does nothing for an unlisted
// agent. For the only agent of a list both neighbours are null, so Head and Tail both become null.
void ABC_ScriptManager::Unlink(ABC_Agent* agent) {
    if (agent->m_ListSet < 0) return;
    AgentList_Z& list = m_Lists[agent->m_ListSet][agent->m_ListState];
    if (agent->m_PrevAgent) agent->m_PrevAgent->m_NextAgent = agent->m_NextAgent;
    else list.Head = agent->m_NextAgent;
    if (agent->m_NextAgent) agent->m_NextAgent->m_PrevAgent = agent->m_PrevAgent;
    else list.Tail = agent->m_PrevAgent;
    agent->m_NextAgent = agent->m_PrevAgent = nullptr;
    agent->m_ListSet = -1;
}

// The agent must be unlisted, and s must lie within the four states since it indexes m_Lists.
// Adding at the tail makes RunSet take agents in the order they entered the state.
void ABC_ScriptManager::Append(ABC_Agent* agent, s32 set, abc_agentState s) {
    AgentList_Z& list = m_Lists[set][s];
    agent->m_PrevAgent = list.Tail;
    agent->m_NextAgent = nullptr;
    if (list.Tail) list.Tail->m_NextAgent = agent;
    else list.Head = agent;
    list.Tail = agent;
    agent->m_ListSet = static_cast<s8>(set);
    agent->m_ListState = static_cast<s8>(s);
    agent->m_MgrSerial = m_Serial;
}

// The range test protects the index into m_Lists. Asking for the state the agent already has still
// moves it to the tail of its list.
void ABC_ScriptManager::SetAgentState(ABC_Agent* agent, abc_agentState s) {
    if (!agent || s < AGENT_NEW || s > AGENT_WOKEN) return;
    // The agent leaves the list it was put in (its set recorded then) and joins the set its flag
    // names now: a class that sets the pause-independent flag after NewAgent moves at its next change.
    Unlink(agent);
    Append(agent, SetOf(agent->AgentFlags), s);
    agent->m_State = s;
}

// ---- the frame ----

void ABC_ScriptManager::RunSet(s32 set) {
    // All woken agents are scheduled before the first one runs. An agent that enters the woken
    // list during the second loop therefore waits for the next update. Both loops end only because
    // the call on the head takes it off the list.
    AgentList_Z& woken = m_Lists[set][AGENT_WOKEN];
    while (ABC_Agent* a = woken.Head) a->SetState(AGENT_SCHEDULED);
    // The head is taken again before each run: a run that deletes or wakes the next agent cannot
    // leave a stale successor (Execution moves the agent out of the scheduled list first).
    AgentList_Z& scheduled = m_Lists[set][AGENT_SCHEDULED];
    while (ABC_Agent* a = scheduled.Head) a->Execution();
}

void ABC_ScriptManager::Update(f32 dt) {
    if (m_Updating) {
        ExceptionFonc_Z("!m_Updating", "ABC_ScriptManager", __LINE__, "Update called inside Update: ignored");
        return;
    }
    m_Updating = true;
    // Lets each pool report one refusal again during this update.
    for (bool& r : m_Reported) r = false;
    ++m_UpdateCount;
    // Delivered before the sets run, so agents run in this frame after their due messages have
    // reached them.
    CheckTimedMessages(dt);
    ClassManager_Z* reg = gGlobals.ClassMgr;
    // The pointer is kept in reg so that the call that lifts the ban at the end goes to the same
    // registry.
    if (reg) reg->ForbidCheckHandles(true);
    RunSet(0);
    // Read after set 0 has run, so a pause-independent agent that changes Paused decides whether
    // the normal set runs in this same update. The timed messages above used the earlier value.
    if (!Paused) {
        if (dt != 0.0f && gGlobals.AnimationMgr) gGlobals.AnimationMgr->SwapMsgArray();
        m_LastFrameTime = dt;
        // Advanced between the two sets: with CurrentTime at 10.0 and dt 0.5, set 0 runs at 10.0
        // and set 1 at 10.5. In pause neither the clock nor m_LastFrameTime changes.
        CurrentTime += dt;
        RunSet(1);
    }
    // Comes after both sets so that the records used by the whole update count towards the peak.
    MinimizeReserve();
    m_Updating = false;
    if (reg) reg->ForbidCheckHandles(false);
}

// ---- messages ----

void ABC_ScriptManager::Send(int msg, ABC_Agent* to, f32 param) {
    if (to) to->Receive(msg, BaseObject_ZHdl(), param);
}

// While the message waits, its Sender field holds the target's handle. New messages go to the head
// of the list, so of two that fall due in the same update the later sent is delivered first. If
// the pool refuses, the message is dropped.
void ABC_ScriptManager::SendTimed(int msg, ABC_Agent* to, f32 delay, f32 param) {
    if (!to) return;
    ABC_Message* m = GetNewMessage();
    if (!m) return;
    m->Msg = msg;
    m->Sender = to->GetHandle();
    m->Time = delay;
    m->Param = param;
    m->Next = m_Timed;
    m_Timed = m;
}

void ABC_ScriptManager::CheckTimedMessages(f32 dt) {
    ABC_Message* prev = nullptr;
    for (ABC_Message* m = m_Timed; m;) {
        ABC_Message* next = m->Next;
        // Resolved anew on each pass; a message whose target no longer resolves is released
        // undelivered, even in pause.
        ABC_Agent* to = dynamic_cast<ABC_Agent*>(m->Sender.GetPtr());
        bool unlink = false;
        if (!to) {
            unlink = true;
        } else if (!Paused || (to->AgentFlags & AGENT_FLAG_PAUSE_INDEPENDENT)) {
            // Counts down only while the target's set is running. A delay of 0.25 with dt 0.1
            // leaves 0.15, then 0.05, then falls below zero, so the third update delivers it. A
            // delay of 0 is due at the next pass that counts it.
            m->Time -= dt;
            unlink = m->Time <= 0.0f;
        }
        if (!unlink) {
            prev = m;
            m = next;
            continue;
        }
        if (prev) prev->Next = next;
        else m_Timed = next;
        m->Next = nullptr;
        if (to) {
            // The field held the target until now; it is emptied so that the receiver sees no
            // sender.
            m->Sender = BaseObject_ZHdl();
            // The record is handed to the agent and not released here; queued records return
            // through ReleaseMessages.
            to->Receive(m);
        } else {
            ReleaseMessage(m);
        }
        m = next;
    }
}

void ABC_ScriptManager::DropTimed(const ABC_Agent* to, u32 handleValue, int msg) {
    ABC_Message* prev = nullptr;
    for (ABC_Message* m = m_Timed; m;) {
        ABC_Message* next = m->Next;
        // Matches by handle value or by resolved pointer. Value 0 is left out, or an agent without
        // a handle would match every message with an empty one.
        const bool target = (handleValue != 0 && m->Sender.GetValue() == handleValue) || (to && m->Sender.GetPtr() == to);
        if (target && (msg == 0 || m->Msg == msg)) {
            if (prev) prev->Next = next;
            else m_Timed = next;
            ReleaseMessage(m);
        } else {
            // prev advances only past a message that stays, so it remains the right node to relink
            // after several removals in a row.
            prev = m;
        }
        m = next;
    }
}

void ABC_ScriptManager::FlushTimedMessagesTo(ABC_Agent* to, int msg) {
    if (to) DropTimed(to, to->GetHandle().GetValue(), msg);
}

ABC_AgentHdl ABC_ScriptManager::SetStreamAgent(const Name_Z& className) {
    // Assigned even when creation fails, so an unusable class name leaves StreamAgent null rather
    // than keeping the earlier agent.
    StreamAgent = NewAgent(className, nullptr);
    return StreamAgent;
}

// ---- pools ----

void ABC_ScriptManager::Refused(Pool_Z pool) {
    // Keeps a full pool from reporting every refused record; Update clears the flag.
    if (m_Reported[pool]) return;
    m_Reported[pool] = true;
    char text[96];
    std::snprintf(text, sizeof text, "Script pool %s full at its ceiling of %d banks", kPoolNames[pool], static_cast<int>(m_MaxBanks));
    ExceptionFonc_Z("pool", "ABC_ScriptManager", __LINE__, text, static_cast<u32>(pool), static_cast<u32>(m_MaxBanks));
}

ABC_Message* ABC_ScriptManager::GetNewMessage() {
    ABC_Message* m = m_Messages.Get();
    if (!m) {
        Refused(POOL_MESSAGE);
        return nullptr;
    }
    // Records are reused and ReleaseMessage does not clear them, so every field set here would
    // otherwise carry over from the previous use.
    m->Sender = BaseObject_ZHdl();
    m->Msg = 0;
    m->Next = nullptr;
    m->Time = -1.0f;
    m->Param = -1612.0f;
    return m;
}

void ABC_ScriptManager::ReleaseMessage(ABC_Message* message) {
    if (message) m_Messages.Release(message);
}

// Takes a whole chain, and null is an empty one. The caller must clear its own head afterwards,
// since it still points at released records.
void ABC_ScriptManager::ReleaseMessages(ABC_Message* list) {
    while (list) {
        ABC_Message* next = list->Next;
        m_Messages.Release(list);
        list = next;
    }
}

ABC_Behavior* ABC_ScriptManager::GetNewBehavior() {
    ABC_Behavior* b = m_Behaviors.Get();
    if (!b) {
        Refused(POOL_BEHAVIOR);
        return nullptr;
    }
    b->Reset();
    b->Behavior = nullptr;
    return b;
}

void ABC_ScriptManager::ReleaseBehaviors(ABC_Behavior* list) {
    while (list) {
        // Next and Categories are both read before Reset, and the category chain goes back to its
        // own pool before the behaviour does.
        ABC_Behavior* next = list->Next;
        ReleaseCategories(list->Categories);
        list->Reset();
        m_Behaviors.Release(list);
        list = next;
    }
}

ABC_BehaviorHolder* ABC_ScriptManager::GetNewBehaviorHolder() {
    ABC_BehaviorHolder* h = m_BehaviorHolders.Get();
    if (!h) {
        Refused(POOL_BEHAVIOR_HOLDER);
        return nullptr;
    }
    h->Next = nullptr;
    h->Behavior = nullptr;
    return h;
}

ABC_CategoryHolder* ABC_ScriptManager::GetNewCategoryHolder() {
    ABC_CategoryHolder* h = m_CategoryHolders.Get();
    if (!h) {
        Refused(POOL_CATEGORY_HOLDER);
        return nullptr;
    }
    h->Next = nullptr;
    h->Public = h->Private = nullptr;
    h->Category = 0;
    return h;
}

// Releases the table entries and both holder chains of each. The behaviours the holders point to
// are left alone, as the holders do not own them.
void ABC_ScriptManager::ReleaseCategoryHolders(ABC_CategoryHolder* table) {
    while (table) {
        ABC_CategoryHolder* next = table->Next;
        for (ABC_BehaviorHolder* list : {table->Public, table->Private})
            while (list) {
                ABC_BehaviorHolder* n = list->Next;
                m_BehaviorHolders.Release(list);
                list = n;
            }
        table->Public = table->Private = nullptr;
        m_CategoryHolders.Release(table);
        table = next;
    }
}

ABC_CategoryData* ABC_ScriptManager::GetNewCategory() {
    ABC_CategoryData* c = m_Categories.Get();
    if (!c) {
        Refused(POOL_CATEGORY);
        return nullptr;
    }
    // Only the link is initialised; the caller must fill in the rest of a reused record.
    c->Next = nullptr;
    return c;
}

void ABC_ScriptManager::ReleaseCategories(ABC_CategoryData* list) {
    while (list) {
        ABC_CategoryData* next = list->Next;
        m_Categories.Release(list);
        list = next;
    }
}

void ABC_ScriptManager::MinimizeReserve() {
    m_Messages.MinimizeReserve();
    m_Behaviors.MinimizeReserve();
    m_BehaviorHolders.MinimizeReserve();
    m_CategoryHolders.MinimizeReserve();
    m_Categories.MinimizeReserve();
}

// The pools are different template types and cannot share an array, hence the switch. A new pool
// needs a case here and in GetNbUsed, a name in kPoolNames, and a line in the constructor,
// Minimize and MinimizeReserve. NB_POOLS or another out-of-range value gives 0.
s32 ABC_ScriptManager::GetNbBanks(Pool_Z pool) const {
    switch (pool) {
    case POOL_MESSAGE: return m_Messages.GetNbBanks();
    case POOL_BEHAVIOR: return m_Behaviors.GetNbBanks();
    case POOL_BEHAVIOR_HOLDER: return m_BehaviorHolders.GetNbBanks();
    case POOL_CATEGORY_HOLDER: return m_CategoryHolders.GetNbBanks();
    case POOL_CATEGORY: return m_Categories.GetNbBanks();
    default: return 0;
    }
}

s32 ABC_ScriptManager::GetNbUsed(Pool_Z pool) const {
    switch (pool) {
    case POOL_MESSAGE: return m_Messages.GetNbUsed();
    case POOL_BEHAVIOR: return m_Behaviors.GetNbUsed();
    case POOL_BEHAVIOR_HOLDER: return m_BehaviorHolders.GetNbUsed();
    case POOL_CATEGORY_HOLDER: return m_CategoryHolders.GetNbUsed();
    case POOL_CATEGORY: return m_Categories.GetNbUsed();
    default: return 0;
    }
}
