// IT_Condition: the grammar of a condition object's words, the records' list (the hierarchy walk,
// pauses, look-up by name) and the hiding and showing of a record's node.
#include "Game/Items/IT_Condition.h"

#include <cstring>
#include <strings.h>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Items/IT_Carrying.h"
#include "Game/Services/NodeSettings_G.h"

namespace {
// One row of a search table: the text to look for and the COND_ or COND_ACT_ value it gives.
// ReadKeyword stops at the first row that matches, so the order of the rows decides between words
// that contain each other.
struct CondKeyword {
    const char* Word;
    s32 Kind;
};
// The conditions in the order they are searched inside the word (M_WONCLOSED before M_WON, which
// it holds).
const CondKeyword kConditionWords[] = {
    {"M_CLOSED", COND_M_CLOSED},
    {"M_START", COND_M_START},
    {"M_END", COND_M_END},
    {"M_OPEN", COND_M_OPEN},
    {"M_NOTOPEN", COND_M_NOTOPEN},
    {"M_RUNNING", COND_M_RUNNING},
    {"M_WONCLOSED", COND_M_WONCLOSED},
    {"M_100", COND_M_100},
    {"M_WON", COND_M_WON},
    {"R_RUNNING", COND_R_RUNNING},
    {"L_OPEN", COND_L_OPEN},
    {"P_PLAYER", COND_P_PLAYER},
    {"P_DIED", COND_P_DIED},
    {"O_HIDDEN", COND_O_HIDDEN},
    {"PLATEFORM_WII", COND_PLATEFORM_WII},
    {"G_DEMO", COND_G_DEMO},
    {"LAUNCHED_FROM_STORY", COND_LAUNCHED_FROM_STORY},
    {"LAUNCHED_FROM_MENU", COND_LAUNCHED_FROM_MENU},
};
// The actions in the order their prefixes are tried.
const CondKeyword kActionWords[] = {
    {"TELEP_", COND_ACT_TELEP},   {"HIDE_", COND_ACT_HIDE}, {"RESET_", COND_ACT_RESET},
    {"STARTANIM_", COND_ACT_STARTANIM}, {"STOP_", COND_ACT_STOP}, {"UNHIDE_", COND_ACT_UNHIDE},
};

// True when the node's editor text has a line whose first word is "CONDITION_OBJECT".
bool IsConditionNode(Node_Z* node) {
    UserDefine_Z* define = node ? node->GetUserDefine() : nullptr;
    if (!define) return false;
    u32 length = 0;
    for (char* line = define->GetFirstCommand(length); line; line = define->GetNextCommand(length)) {
        char word[EXT_WORD_SIZE];
        // Only the first word matters here, so the four argument outputs are passed as null.
        EXT_InterpLine(line, length, word, nullptr, nullptr, nullptr, nullptr);
        if (!strcasecmp(word, "CONDITION_OBJECT")) return true;
    }
    return false;
}
}  // namespace

void ConditionObj::ReadKeyword(const char* word, s32& condition, s32& action) {
    // Both answers are set before anything is read, so a null or unknown word leaves them at 0,
    // and one may be found without the other.
    condition = COND_NONE;
    action = COND_ACT_NONE;
    if (!word) return;
    for (const CondKeyword& k : kConditionWords)
        if (std::strstr(word, k.Word)) {
            condition = k.Kind;
            break;
        }
    // The action must start the word because "UNHIDE_" contains "HIDE_". "UNHIDE_M_WON" fails the
    // HIDE_ row at its first letter and reaches UNHIDE_, giving action 3 with condition 7.
    for (const CondKeyword& k : kActionWords)
        if (!std::strncmp(word, k.Word, std::strlen(k.Word))) {
            action = k.Kind;
            break;
        }
}

// The whole word has to match, unlike the partial matches of ReadKeyword; 0 means that the word is
// no switch.
s32 ConditionObj::ReadSwitch(const char* word) {
    if (!word) return 0;
    if (!strcasecmp(word, "HIDEBYRTC")) return 1;
    if (!strcasecmp(word, "DEFAULTHIDE")) return 2;
    if (!strcasecmp(word, "DONTHIDEUNHIDE")) return 3;
    return 0;
}

void ConditionObj::HideNode() {
    Node_Z* node = Node;
    // Leaving early when the node is already hidden keeps the rules, which are evaluated every
    // frame, from sending the message again each time.
    if (!node || (node->GetFlag() & NODE_HIDDEN)) return;
    if (Agent_Z* agent = dynamic_cast<Agent_Z*>(node->GetAgent().GetPtr())) {
        // A carried item is let go before it hears of its hiding.
        if (IT_Carrying* item = dynamic_cast<IT_Carrying*>(agent)) item->StopCarryObject(false, false, -1.0f);
        // Sent while the node is still visible; the hiding itself comes last.
        agent->Send(MSG_CONDITION_HIDE, agent, CONDITION_MSG_VALUE);
        // The message or the letting go may have removed the node.
        if (!(node = Node)) return;
    }
    node->Hide(false);
}

void ConditionObj::UnHideNode() {
    Node_Z* node = Node;
    if (!node || !(node->GetFlag() & NODE_HIDDEN)) return;
    if (Agent_Z* agent = dynamic_cast<Agent_Z*>(node->GetAgent().GetPtr())) {
        agent->Send(MSG_CONDITION_SHOW, agent, CONDITION_MSG_VALUE);
        // The node is read again through its handle because the agent's answer to the message may
        // have removed it.
        if (!(node = Node)) return;
    }
    node->UnHide(false);
}

BaseObject_Z* IT_Condition::NewObject() { return new IT_Condition; }

// The newest manager takes over the static entries at once, before it has a game or any records.
IT_Condition::IT_Condition() { Current = this; }

IT_Condition::~IT_Condition() {
    Objects.Flush();
    // Cleared only when this manager is still the current one, so destroying an older manager does
    // not cut off a newer one.
    if (Current == this) Current = nullptr;
}

// The records are not read again here; the list stays empty until ParseHierarchy next adds to it.
void IT_Condition::Reset() { Objects.Flush(); }

void IT_Condition::Minimize() { Objects.Flush(); }

void IT_Condition::SharedDataInit(const Game_ZHdl& game) {
    Current = this;  // the activated game's manager takes the events
    Game = game;
    const Game_Z* g = game;
    World_Z* world = g ? static_cast<World_Z*>(g->World) : nullptr;
    if (world) ParseHierarchy(world->Root, false);
}

// Walks the tree without recursion: each stack entry is the first node of a chain of siblings, and
// the inner loop follows that chain to its end. The root itself is not tested, only the nodes
// below it.
void IT_Condition::ParseHierarchy(const Node_ZHdl& rootHdl, bool remove) {
    const Node_Z* root = rootHdl;
    if (!root || !root->GetHeadSon()) return;
    // The pending child chains; it grows as deep trees need.
    DynPtrArray_Z<Node_Z*, 32, 4> stack;
    // Add answers ~0u when it finds no room.
    if (stack.Add(root->GetHeadSon()) == ~0u) return;
    while (stack.GetSize() > 0) {
        Node_Z* chain = stack[stack.GetSize() - 1];
        stack.SetSize(stack.GetSize() - 1, true);
        for (Node_Z* node = chain; node; node = node->GetNext()) {
            // The sons are stacked before the node is tested, so condition nodes below an ordinary
            // node are found too.
            if (Node_Z* son = node->GetHeadSon())
                if (stack.Add(son) == ~0u) {
                    ExceptionFonc_Z("stack", __FILE__, __LINE__, "IT_Condition: no room for the walk, it stops");
                    return;
                }
            if (!IsConditionNode(node)) continue;
            // Records hold handles, so the node is compared as a handle.
            const Node_ZHdl handle(node->GetHandle());
            s32 found = -1;
            for (s32 i = 0; i < Objects.GetSize() && found < 0; ++i)
                if (Objects[i].Node == handle) found = i;
            if (remove) {
                if (found >= 0) Objects.Remove(found);
                continue;
            }
            // This ends the whole walk, not just this branch: records added earlier in the call
            // stay, and the chains still on the stack are not visited.
            if (found >= 0) return;  // this tree was read already
            const s32 at = Objects.Add();
            if (at < 0) {
                ExceptionFonc_Z("Add", __FILE__, __LINE__, "IT_Condition: no room for a condition object");
                return;
            }
            // The slot starts from a default record, so no lines or flags from earlier contents
            // can carry over.
            Objects[at] = ConditionObj();
            // The node must be set before the text is parsed, because parsing may hide the
            // record's node and looks names up in that node's world.
            Objects[at].Node = handle;
            Objects[at].ParseUserDef(node);
        }
    }
}

void IT_Condition::Update(f32) {
    // A default event has kind 0 and no mission, which marks the per-frame evaluation.
    ConditionSet event;
    CheckOneCondition(&event);
}

void IT_Condition::PauseConditionObject(const Node_ZHdl& node) {
    for (s32 i = 0; i < Objects.GetSize(); ++i)
        if (Objects[i].Node == node) Objects[i].Paused = true;
}

void IT_Condition::UnPauseConditionObject(const Node_ZHdl& node) {
    for (s32 i = 0; i < Objects.GetSize(); ++i)
        if (Objects[i].Node == node) Objects[i].Paused = false;
}

// The result points into the list's own storage, so do not keep it across a call that adds,
// removes or empties records.
ConditionObj* IT_Condition::GetFirstUnhidedConditionName(const Name_Z& name) {
    for (s32 i = 0; i < Objects.GetSize(); ++i) {
        const Node_Z* node = Objects[i].Node;
        if (node && node->GetName() == name && !(node->GetFlag() & NODE_HIDDEN)) return &Objects[i];
    }
    return nullptr;
}

// The call is counted even without a manager or with a null node; only the forwarding needs both.
// LastNode is a plain pointer that does not follow the node's lifetime.
void IT_Condition::PauseConditionObject(Node_Z* node) {
    ++Pauses;
    LastNode = node;
    if (Current && node) Current->PauseConditionObject(Node_ZHdl(node->GetHandle()));
}

void IT_Condition::UnPauseConditionObject(Node_Z* node) {
    ++Resumes;
    LastNode = node;
    if (Current && node) Current->UnPauseConditionObject(Node_ZHdl(node->GetHandle()));
}

void IT_Condition::CheckOneCondition(const ConditionSet& set) {
    ++Checks;
    LastKind = set.Event;
    LastMission = set.Mission;
    // The manager's method takes a pointer it may write through, so it gets a copy and the
    // caller's event stays as it was.
    ConditionSet copy = set;
    if (Current) Current->CheckOneCondition(&copy);
}
