// ABC_Agent: declaring, activating and switching behaviours, the run, and the agent's side of the
// messages.
#include "Engine/Agents/ABC_Agent.h"

#include <cstring>

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/Globals_Z.h"

// Drives script agents through records and messages drawn from the script manager's pools.
// Declaration fills the class tables; activation turns a table entry, or a behaviour function
// given directly, into a per-agent record flagged active. Receive queues messages on the incoming
// list and wakes the agent; Execution then makes that list current, executes the active records
// and releases the messages. The statics below describe the run in progress, so Execution sets
// them before its loop and clears them after it. Manager() compares serials to notice a new
// manager and drops the links into the old one's pools.
ABC_Behavior* ABC_Agent::currentBehavior = nullptr;
void* ABC_Agent::behaviorLocalData = nullptr;
s32 ABC_Agent::behaviorLocalVariablesSize = 0;
s32 ABC_Agent::sequenceCurrentNesting = -1;
ABC_Agent* ABC_Agent::s_RunningAgent = nullptr;
// Raised by the destructor when the deleted agent is the one running; Execute tests it after each
// behaviour call that is followed by more work on the record.
bool ABC_Agent::s_RunOrphaned = false;

// ---- category entries and class tables ----

bool ABC_CategoryData::HasCategory(int category) const {
    for (const ABC_CategoryData* e = this; e; e = e->Next)
        if (e->Category == category) return true;
    return false;
}

// The first entry with the number decides. AddCategory keeps one entry per number in a record, so
// there is no second one to disagree with it.
bool ABC_CategoryData::HasPublicCategory(int category) const {
    for (const ABC_CategoryData* e = this; e; e = e->Next)
        if (e->Category == category) return e->IsPublic;
    return false;
}

ABC_CategoryHolder* ABC_CategoryTableOf(ABC_CategoryTable_Z& table) {
    ABC_ScriptManager* mgr = gGlobals.ScriptMgr;
    if (!mgr) return nullptr;
    // The check is made on reading: a table filled under serial 1 and read under serial 2 loses
    // its head here and counts as empty until behaviours are declared again.
    if (table.Serial != mgr->GetSerial()) {
        // Made with the pools of a manager that is gone: its records went with it.
        table.Head = nullptr;
        table.Serial = mgr->GetSerial();
    }
    return table.Head;
}

void ABC_SetCategoryTable(ABC_CategoryTable_Z& table, ABC_CategoryHolder* head) {
    table.Head = head;
    // The stamp must match the manager whose pools supplied the holders, or the next
    // ABC_CategoryTableOf drops the head just set.
    table.Serial = gGlobals.ScriptMgr ? gGlobals.ScriptMgr->GetSerial() : 0;
}

// ---- behaviour records ----

ABC_Behavior::~ABC_Behavior() {
    if (LocalDataSize != 0 && LocalData) Z_Free(LocalData);
}

// The category list is only unlinked: giving its entries back to the pool is left to the caller.
void ABC_Behavior::Reset() {
    if (LocalDataSize != 0 && LocalData) Z_Free(LocalData);
    LocalData = nullptr;
    LocalDataSize = 0;
    Flags = 0;
    Step = 0;
    Next = nullptr;
    Categories = nullptr;
}

bool ABC_Behavior::SetLocalDataSize(s32 n) {
    if (n <= 0) return true;
    if (LocalData) Z_Free(LocalData);
    LocalData = Z_Alloc(static_cast<size_t>(n), "ABC_Behavior local data", __FILE__, __LINE__, 8);
    if (!LocalData) {
        LocalDataSize = 0;
        return false;
    }
    // Zeroed because each later behaviour call loads its locals from this block, so the first call
    // after BHV_INIT sees zeros.
    std::memset(LocalData, 0, static_cast<size_t>(n));
    LocalDataSize = n;
    return true;
}

void ABC_Behavior::AddCategory(int category, bool isPublic) {
    // Declaring a number twice changes the public flag of the existing entry, so the last
    // declaration wins.
    for (ABC_CategoryData* e = Categories; e; e = e->Next)
        if (e->Category == category) {
            e->IsPublic = isPublic;
            return;
        }
    ABC_ScriptManager* mgr = gGlobals.ScriptMgr;
    ABC_CategoryData* e = mgr ? mgr->GetNewCategory() : nullptr;
    if (!e) return;
    e->Category = category;
    e->IsPublic = isPublic;
    e->Next = Categories;
    Categories = e;
}

void ABC_Behavior::AddPublicCategory(int category, const char*) { AddCategory(category, true); }
void ABC_Behavior::AddPrivateCategory(int category, const char*) { AddCategory(category, false); }

// Makes one pass through the protocol. A behaviour that is not started goes through codes 9, 10,
// 11, 14 and 15 in a single pass when its start condition holds, it does not end and its step
// condition is true; a started one begins at 11.
int ABC_Behavior::Execute(ABC_Agent* agent) {
    // The record goes back to the pool when a call deletes the agent: nothing is read from it then.
    const ABC_BehaviorFn fn = Behavior;
    // Set before the first call, so that Execution skips this record when it scans the list again
    // in the same run, even if the start condition fails.
    Flags |= FLAG_EXECUTED;
    int r;
    if (!(Flags & FLAG_STARTED)) {
        r = (agent->*fn)(BHV_START_CONDITION, this);
        if (ABC_Agent::IsRunOrphaned() || r == 0) return ABC_Agent::IsRunOrphaned() ? r : 0;
        Step = 0;
        Flags |= FLAG_STARTED;
        r = (agent->*fn)(BHV_START_ACTION, this);
        if (ABC_Agent::IsRunOrphaned()) return r;
    }
    r = (agent->*fn)(BHV_END_CONDITION, this);
    if (ABC_Agent::IsRunOrphaned()) return r;
    if (r == 1) {
        // Cleared before the end action, because the record may be gone after it. The active bit
        // stays, so the next run asks the start condition again unless something deactivates the
        // behaviour.
        Flags &= static_cast<u16>(~FLAG_STARTED);
        return (agent->*fn)(BHV_END_ACTION, this);
    }
    r = (agent->*fn)(BHV_CONDITION, this);
    if (ABC_Agent::IsRunOrphaned()) return r;
    // RunBehaviorSteps adds twice the step to codes 14 and 15: at step 2 the body sees 18 for the
    // condition and 19 for the action. The else action keeps code 13 at every step. Nothing reads
    // the record after these calls, so no orphan test follows.
    return r != 0 ? (agent->*fn)(BHV_ACTION, this) : (agent->*fn)(BHV_ELSE_ACTION, this);
}

// ---- the agent ----

ABC_Agent::~ABC_Agent() {
    // Raised before the records are given up, so the Execute and Execution frames still on the
    // stack return without using them.
    if (s_RunningAgent == this) s_RunOrphaned = true;
    LeaveManager();
}

ABC_ScriptManager* ABC_Agent::Manager() {
    ABC_ScriptManager* mgr = gGlobals.ScriptMgr;
    if (!mgr) return nullptr;
    if (m_MgrSerial != mgr->GetSerial()) {
        // Serial 0 means the agent has not yet adopted a manager, so it has no old links to
        // forget.
        if (m_MgrSerial != 0) {
            // Records of a manager that is gone went with its banks: forget them.
            m_Behaviors = nullptr;
            m_CurrentHead = m_CurrentTail = nullptr;
            m_IncomingHead = m_IncomingTail = nullptr;
            m_NextAgent = m_PrevAgent = nullptr;
            m_ListSet = -1;
        }
        m_MgrSerial = mgr->GetSerial();
    }
    return mgr;
}

void ABC_Agent::LeaveManager() {
    ABC_ScriptManager* mgr = gGlobals.ScriptMgr;
    // Does not go through Manager(), which would adopt the current manager. An agent whose records
    // belonged to an earlier one has nothing to give back here.
    if (!mgr || (m_MgrSerial != 0 && m_MgrSerial != mgr->GetSerial())) return;
    mgr->AgentGone(this);
}

bool ABC_Agent::AnswerAtOnce(int code, ABC_Behavior* bhv, ABC_BehaviorFn self, int& answer) {
    switch (code) {
    case BHV_ACTIVATE:
        _ActivateBehavior(self, -1);
        answer = 1;
        return true;
    case BHV_DEACTIVATE:
        _DeactivateBehavior(self);
        answer = 1;
        return true;
    case BHV_RESTART:
        _RestartBehavior(self);
        answer = 1;
        return true;
    case BHV_IS_ACTIVE:
    case BHV_IS_STARTED: {
        // Callers may pass no record; the agent's own list is then searched. BHV_GET_STEP below
        // makes no such search.
        const ABC_Behavior* r = bhv ? bhv : GetBehavior(self);
        answer = r ? ((r->Flags & (code == BHV_IS_ACTIVE ? ABC_Behavior::FLAG_ACTIVE : ABC_Behavior::FLAG_STARTED)) != 0) : 0;
        return true;
    }
    case BHV_GET_STEP:
        answer = bhv ? bhv->Step : -9999;
        return true;
    default:
        return false;
    }
}

// Asks the behaviour for its categories through a temporary record, then copies them into the
// class table. The function is called through this object, so an override in its class answers.
void ABC_Agent::DeclareBehavior(ABC_BehaviorFn bhv) {
    ABC_Behavior temp;
    (this->*bhv)(BHV_DECLARE, &temp);
    for (const ABC_CategoryData* e = temp.Categories; e; e = e->Next)
        AddBehaviorToCategory(bhv, e->Category, e->IsPublic, nullptr);
    // The entries come from the pool even though the record is on the stack, and the record's
    // destructor frees only local data.
    if (ABC_ScriptManager* mgr = gGlobals.ScriptMgr) mgr->ReleaseCategories(temp.Categories);
    temp.Categories = nullptr;
}

ABC_BehaviorHolder* ABC_Agent::AddBehaviorToCategory(ABC_BehaviorFn bhv, int category, bool isPublic, const char*) {
    ABC_ScriptManager* mgr = gGlobals.ScriptMgr;
    if (!mgr) return nullptr;
    ABC_CategoryHolder* holder = GetCategories();
    while (holder && holder->Category != category) holder = holder->Next;
    if (!holder) {
        holder = mgr->GetNewCategoryHolder();
        if (!holder) return nullptr;
        holder->Category = category;
        holder->Public = holder->Private = nullptr;
        holder->Next = GetCategories();
        SetCategories(holder);
    }
    // A reference to the list head inside the holder, so the assignment at the end links the new
    // entry into the table itself.
    ABC_BehaviorHolder*& list = isPublic ? holder->Public : holder->Private;
    // A parent class's InitClass runs again for each subclass: its members are not listed twice.
    for (ABC_BehaviorHolder* h = list; h; h = h->Next)
        if (h->Behavior == bhv) return h;
    ABC_BehaviorHolder* h = mgr->GetNewBehaviorHolder();
    if (!h) return nullptr;
    h->Behavior = bhv;
    h->Next = list;
    list = h;
    return h;
}

ABC_Behavior* ABC_Agent::GetBehavior(ABC_BehaviorFn bhv) const {
    for (ABC_Behavior* r = m_Behaviors; r; r = r->Next)
        if (r->Behavior == bhv) return r;
    return nullptr;
}

void ABC_Agent::_ActivateBehavior(ABC_BehaviorFn bhv, int category) {
    ABC_ScriptManager* mgr = Manager();
    ABC_Behavior* rec = GetBehavior(bhv);
    if (!rec) {
        if (!mgr) return;
        // A behaviour may activate another in the middle of its own call. Its locals are stored in
        // its record and its block pointer and size are kept, because the calls for the new record
        // go through the same statics; both are put back afterwards.
        ABC_Behavior* running = currentBehavior;
        void* savedData = behaviorLocalData;
        const s32 savedSize = behaviorLocalVariablesSize;
        if (running) running->StoreLocalVariables(savedData);
        rec = mgr->GetNewBehavior();
        if (!rec) return;
        rec->Behavior = bhv;
        (this->*bhv)(BHV_INIT, rec);
        (this->*bhv)(BHV_CREATED, rec);
        // Linked only after BHV_INIT and BHV_CREATED, so GetBehavior does not find the record
        // during those two calls.
        rec->Next = m_Behaviors;
        m_Behaviors = rec;
        if (running) {
            behaviorLocalData = savedData;
            behaviorLocalVariablesSize = savedSize;
            running->LoadLocalVariables(savedData);
        }
    }
    // With a category given, the record's own entries decide, not the class table: an override may
    // declare other categories than the table lists. A record that fails the test stays in the
    // list, inactive. -1 skips the test.
    if (category != -1 && (!rec->Categories || !rec->Categories->HasPublicCategory(category))) return;
    // Activating an active behaviour changes nothing, so it keeps its progress. An inactive one
    // loses its started bit and begins again at the start condition.
    if (!(rec->Flags & ABC_Behavior::FLAG_ACTIVE)) {
        rec->Flags |= ABC_Behavior::FLAG_ACTIVE;
        rec->Flags &= static_cast<u16>(~ABC_Behavior::FLAG_STARTED);
        m_BehaviorListChanged = true;
    }
}

void ABC_Agent::_DeactivateBehavior(ABC_BehaviorFn bhv) {
    // Only the active bit goes: no end action is sent, and the record keeps its local data.
    if (ABC_Behavior* r = GetBehavior(bhv)) r->Flags &= static_cast<u16>(~ABC_Behavior::FLAG_ACTIVE);
}

void ABC_Agent::_RestartBehavior(ABC_BehaviorFn bhv) {
    // The step is left alone here; Execute sets it to 0 once the start condition passes again.
    if (ABC_Behavior* r = GetBehavior(bhv)) r->Flags &= static_cast<u16>(~ABC_Behavior::FLAG_STARTED);
}

void ABC_Agent::_ActivateCategory(int category, ABC_CategoryHolder* table) {
    ABC_CategoryHolder* holder = table;
    while (holder && holder->Category != category) holder = holder->Next;
    if (!holder) return;
    // Private members are left out; they can still be activated directly by their function.
    for (ABC_BehaviorHolder* h = holder->Public; h; h = h->Next) _ActivateBehavior(h->Behavior, category);
}

int ABC_Agent::_GetCategory(const char*, ABC_CategoryHolder*) const { return -1; }

void ABC_Agent::DeactivateCategory(int category) {
    // Works from the agent's records and matches public and private entries alike, unlike
    // activation, which takes public ones only.
    for (ABC_Behavior* r = m_Behaviors; r; r = r->Next)
        if ((r->Flags & ABC_Behavior::FLAG_ACTIVE) && r->Categories && r->Categories->HasCategory(category))
            r->Flags &= static_cast<u16>(~ABC_Behavior::FLAG_ACTIVE);
}

void ABC_Agent::DeactivateAllBehaviors() {
    for (ABC_Behavior* r = m_Behaviors; r; r = r->Next) r->Flags &= static_cast<u16>(~ABC_Behavior::FLAG_ACTIVE);
}

void ABC_Agent::ResetAllBehaviorsExceptCategories(DynArray_Z<int, 4, 1, 1, 4>& categories) {
    const int n = categories.GetSize();
    for (ABC_Behavior* r = m_Behaviors; r; r = r->Next) {
        bool keep = false;
        for (int i = 0; i < n && !keep; ++i) keep = r->Categories && r->Categories->HasCategory(categories[i]);
        if (keep) continue;
        // With an empty array each record is reset, as is one without categories. Since the
        // executed bit goes too, a behaviour activated again during the same run can execute a
        // second time in it. Local data is kept.
        r->Flags &= static_cast<u16>(~(ABC_Behavior::FLAG_STARTED | ABC_Behavior::FLAG_EXECUTED | ABC_Behavior::FLAG_ACTIVE));
        r->Step = 0;
    }
}

// ---- messages ----

ABC_Message* ABC_Agent::GetNewMessage() {
    ABC_ScriptManager* mgr = Manager();
    return mgr ? mgr->GetNewMessage() : nullptr;
}

void ABC_Agent::Receive(int msg, const BaseObject_ZHdl& sender, f32 param) {
    ABC_ScriptManager* mgr = Manager();
    if (!mgr) return;
    ABC_Message* m = mgr->GetNewMessage();
    if (!m) return;
    m->Msg = msg;
    m->Sender = sender;
    m->Time = mgr->CurrentTime;
    m->Param = param;
    Receive(m);
}

void ABC_Agent::Receive(ABC_Message* message) {
    // Manager() comes before the list is touched: it clears a tail left from an earlier manager,
    // which would otherwise be written through below. Ownership passes to the agent only when the
    // message is queued.
    if (!message || !Manager()) return;
    message->Next = nullptr;
    if (m_IncomingTail) m_IncomingTail->Next = message;
    else m_IncomingHead = message;
    m_IncomingTail = message;
    // An agent already scheduled keeps that state. One that gets a message during its own run is
    // asleep by then, so it is woken again.
    if (m_State != AGENT_SCHEDULED) SetState(AGENT_WOKEN);
}

int ABC_Agent::Message(int msg) {
    for (const ABC_Message* m = m_CurrentHead; m; m = m->Next)
        if (m->Msg == msg) {
            m_LastSender = m->Sender;
            m_LastParam = m->Param;
            m_LastMsg = m->Msg;
            return 1;
        }
    return 0;
}

namespace {
// Unlinks the first message of that number from a list (head/tail kept right); null when none.
ABC_Message* TakeFirst(ABC_Message*& head, ABC_Message*& tail, int msg) {
    ABC_Message* prev = nullptr;
    for (ABC_Message* m = head; m; prev = m, m = m->Next) {
        if (m->Msg != msg) continue;
        if (prev) prev->Next = m->Next;
        else head = m->Next;
        // Removing 7 from the list 5, 7 moves the tail back to 5; removing a sole message leaves
        // both head and tail null.
        if (tail == m) tail = prev;
        m->Next = nullptr;
        return m;
    }
    return nullptr;
}

// Removes every message of that number (from that sender when given) and releases it.
bool TakeEvery(ABC_ScriptManager* mgr, ABC_Message*& head, ABC_Message*& tail, int msg, const ABC_Agent* sender) {
    bool removed = false;
    ABC_Message* prev = nullptr;
    for (ABC_Message* m = head; m;) {
        // Read before the release, since the message belongs to the pool afterwards.
        ABC_Message* next = m->Next;
        if (m->Msg == msg && (!sender || m->Sender.GetPtr() == sender)) {
            if (prev) prev->Next = next;
            else head = next;
            if (tail == m) tail = prev;
            mgr->ReleaseMessage(m);
            removed = true;
        } else {
            prev = m;
        }
        m = next;
    }
    return removed;
}
}  // namespace

int ABC_Agent::FlushMessage(int msg) {
    ABC_ScriptManager* mgr = Manager();
    if (!mgr) return 0;
    // One message at most is removed, and the current list is searched before the incoming one.
    ABC_Message* m = TakeFirst(m_CurrentHead, m_CurrentTail, msg);
    if (!m) m = TakeFirst(m_IncomingHead, m_IncomingTail, msg);
    if (!m) return 0;
    mgr->ReleaseMessage(m);
    return 1;
}

int ABC_Agent::FlushEveryMessage(int msg, ABC_Agent* sender) {
    ABC_ScriptManager* mgr = Manager();
    if (!mgr) return 0;
    const bool a = TakeEvery(mgr, m_CurrentHead, m_CurrentTail, msg, sender);
    const bool b = TakeEvery(mgr, m_IncomingHead, m_IncomingTail, msg, sender);
    return a || b;
}

int ABC_Agent::FlushAllMessages(bool alsoTimed) {
    ABC_ScriptManager* mgr = Manager();
    if (!mgr) return 0;
    // Taken before the lists are emptied. Timed messages do not count towards the answer.
    const bool any = m_CurrentHead || m_IncomingHead;
    ReleaseMessageList();
    mgr->ReleaseMessages(m_IncomingHead);
    m_IncomingHead = m_IncomingTail = nullptr;
    if (alsoTimed) mgr->FlushTimedMessagesTo(this, 0);
    return any;
}

void ABC_Agent::ReleaseMessageList() {
    if (ABC_ScriptManager* mgr = Manager()) mgr->ReleaseMessages(m_CurrentHead);
    m_CurrentHead = m_CurrentTail = nullptr;
}

void ABC_Agent::SwapMessageList() {
    // Moves rather than exchanges: the old current list is overwritten, so it must be released
    // first, as Execution does.
    m_CurrentHead = m_IncomingHead;
    m_CurrentTail = m_IncomingTail;
    m_IncomingHead = m_IncomingTail = nullptr;
}

// ---- the run ----

void ABC_Agent::Execution() {
    for (ABC_Behavior* r = m_Behaviors; r; r = r->Next) r->Flags &= static_cast<u16>(~ABC_Behavior::FLAG_EXECUTED);
    // Asleep before the behaviours run, so that a message or Activate during the run can wake the
    // agent again. Done after the loop, this would cancel that wake.
    SetState(AGENT_ASLEEP);
    ReleaseMessageList();
    SwapMessageList();
    m_BehaviorListChanged = false;
    s_RunningAgent = this;
    s_RunOrphaned = false;
    currentBehavior = m_Behaviors;
    for (;;) {
        // New records go in at the head, behind the scan, and a reactivated one may also lie
        // behind it. Once the list has changed, each pass therefore starts from the head, and the
        // executed bit keeps finished records from running twice.
        if (m_BehaviorListChanged) currentBehavior = m_Behaviors;
        ABC_Behavior* r = currentBehavior;
        while (r && (!(r->Flags & ABC_Behavior::FLAG_ACTIVE) || (r->Flags & ABC_Behavior::FLAG_EXECUTED))) r = r->Next;
        if (!r) break;
        currentBehavior = r;
        r->Execute(this);
        if (s_RunOrphaned) {
            // The agent was deleted by its own run: its records and lists are gone.
            currentBehavior = nullptr;
            behaviorLocalData = nullptr;
            s_RunningAgent = nullptr;
            s_RunOrphaned = false;
            return;
        }
    }
    currentBehavior = nullptr;
    s_RunningAgent = nullptr;
    // Messages last for one run: each behaviour executed in it could match them, and messages
    // received meanwhile wait on the incoming list.
    ReleaseMessageList();
}

// ---- state and pools ----

void ABC_Agent::Activate() {
    if (m_State != AGENT_SCHEDULED) SetState(AGENT_WOKEN);
}

void ABC_Agent::Deactivate() {
    // A new agent stays new. Behaviours and queued messages are untouched, so they are still there
    // when the agent is next woken.
    if (m_State != AGENT_NEW) SetState(AGENT_ASLEEP);
}

void ABC_Agent::SetState(abc_agentState state) {
    // The manager is called while m_State still holds the old state. Without a manager the state
    // is recorded all the same.
    if (ABC_ScriptManager* mgr = Manager()) mgr->SetAgentState(this, state);
    m_State = state;
}

ABC_Behavior* ABC_Agent::GetNewBehavior() {
    ABC_ScriptManager* mgr = Manager();
    return mgr ? mgr->GetNewBehavior() : nullptr;
}

void ABC_Agent::ReleaseBehaviors() {
    if (ABC_ScriptManager* mgr = Manager()) mgr->ReleaseBehaviors(m_Behaviors);
    m_Behaviors = nullptr;
}

ABC_CategoryHolder* ABC_Agent::GetNewCategoryHolder() {
    // Static, so there is no agent serial to compare; the manager is taken straight from the
    // globals.
    return gGlobals.ScriptMgr ? gGlobals.ScriptMgr->GetNewCategoryHolder() : nullptr;
}

ABC_BehaviorHolder* ABC_Agent::GetNewBehaviorHolder() {
    return gGlobals.ScriptMgr ? gGlobals.ScriptMgr->GetNewBehaviorHolder() : nullptr;
}

void ABC_Agent::ReleaseCategoryHolders(ABC_CategoryHolder* table) {
    if (gGlobals.ScriptMgr) gGlobals.ScriptMgr->ReleaseCategoryHolders(table);
}
