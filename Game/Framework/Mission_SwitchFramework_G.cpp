// Mission_Switch: the success rule read from the volume's lines, the listed enemies, the tests of
// each rule on the manager's events and the smell trail's targets.
#include "Game/Missions/Mission_Switch.h"

#include <strings.h>

#include "Engine/Agents/ObjectThrow_Z.h"
#include "Engine/Agents/VolumeAgent_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Scene/CollisionVol_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Engine/World/Collision_Z.h"
#include "Game/Characters/EnemyGenerator_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Framework/MissionObjectiveTools_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Items/IT_Carrying.h"
#include "Game/Missions/Volumes/EndMissionVolumeAgent_G.h"

using namespace MissionObjective;

namespace {
// The keywords in mode order (mode 12 has none).
const char* const kSwitchKeywords[SWITCH_RULE_NEVER] = {
    "SWITCH_NOW",           "SWITCH_ENTER",           "SWITCH_POINTJUMP",           "SWITCH_LANDPOINTJUMP",
    "SWITCH_ACTION",        "SWITCH_CARRYOBJECT",     "SWITCH_CARRYOBJECTNAME",     "SWITCH_CARRYOBJECTNAMEACTION",
    "SWITCH_DROPOBJECTS",   "SWITCH_KILLENEMIES",     "SWITCH_ENEMYENTER",          "SWITCH_ENEMYNAMEENTER",
};

// Gives null while there is no script manager, so each caller tests the result before using it.
EnemyGenerator_G* SwitchGenerator() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts ? scripts->GetEnemyGenerator() : nullptr;
}
// The name of a mover's level-of-detail object (its item's or enemy's name); empty without one.
Name_Z SwitchLodName(BaseObject_Z* move) {
    auto* thrown = dynamic_cast<ObjectThrow_Z*>(move);
    auto* lod = thrown ? static_cast<Object_Z*>(thrown->GetLodObject().GetPtr()) : nullptr;
    return lod ? lod->GetName() : Name_Z();
}
Name_Z SwitchItemName(IT_Carrying* item) { return item ? SwitchLodName(item->GetThrowMove()) : Name_Z(); }
// The handle may point to an agent or directly to a node. An agent gives its node; anything that
// is neither gives null.
Node_Z* SwitchNodeOfHandle(const BaseObject_ZHdl& h) {
    BaseObject_Z* o = h.GetPtr();
    if (auto* agent = dynamic_cast<Agent_Z*>(o)) return NodeOf(agent);
    return dynamic_cast<Node_Z*>(o);
}
}  // namespace

// The position in kSwitchKeywords is the mode number, so the table must keep the order of the
// SWITCH_RULE values. Case is ignored: "switch_action" gives 4. Null or an unknown word gives -1.
s32 Mission_Switch::ModeOfKeyword(const char* keyword) {
    if (!keyword) return -1;
    for (s32 m = 0; m < SWITCH_RULE_NEVER; ++m)
        if (!strcasecmp(keyword, kSwitchKeywords[m])) return m;
    return -1;
}

// Enemies holds the generator's ids, not pointers, so each use looks the dummy up again. The
// result is null for an index outside the list or without a generator.
DummyGen* Mission_Switch::ListedDummy(s32 i) const {
    EnemyGenerator_G* generator = SwitchGenerator();
    return generator && i >= 0 && i < EnemyCount ? generator->GetDummy(Enemies[i]) : nullptr;
}

// A listed enemy whose dummy cannot be found counts as not killed. An empty list gives true.
bool Mission_Switch::AllListedKilled() const {
    for (s32 i = 0; i < EnemyCount; ++i) {
        const DummyGen* d = ListedDummy(i);
        if (!d || d->State != DUMMY_FINISHED) return false;
    }
    return true;
}

// Collects enemies from two places in order: the direct sons of the volume's node, then the node
// parameters of its first NodeVolumeAgent_G. The order matters, since the ENEMYENTER rule uses
// entry 0. Nothing filters duplicates, so an enemy found in both places takes two entries.
void Mission_Switch::GetEnemies() {
    EnemyCount = 0;
    EnemyGenerator_G* generator = SwitchGenerator();
    Node_Z* root = VolumeNode(*this);
    if (!generator || !root) return;
    bool full = false;
    auto add = [&](Node_Z* node) {
        DummyGen* d = node ? generator->GetDummyForNode(Node_ZHdl(node->GetHandle())) : nullptr;
        if (!d) return;
        // A list that is exactly full raises no flag; only one more valid enemy does. Nodes
        // without a dummy were dropped above and never count towards the limit.
        if (EnemyCount == SWITCH_MAX_ENEMIES) {
            full = true;
            return;
        }
        Enemies[EnemyCount++] = generator->GetDummyId(d);
    };
    for (Node_Z* son = root->GetHeadSon(); son && !full; son = son->GetNext()) add(son);
    if (auto* nodes = dynamic_cast<VolumeAgent_Z*>(GetVolumeId(0, Name_Z("NodeVolumeAgent_G"))))
        for (s32 i = 0; !full; ++i) {
            const Node_ZHdl& h = nodes->GetNodeParam(i);
            // The parameter list ends at the first invalid handle, so entries after a gap are not
            // read.
            if (!h.IsValid()) break;
            add(static_cast<Node_Z*>(h.GetPtr()));
        }
    // EnemyListFullReported keeps this to one report for the mission object, however often it is
    // set up again.
    if (full && !EnemyListFullReported) {
        ExceptionFonc_Z("switch enemies <= 32", __FILE__, __LINE__, "Switch mission: more than 32 enemies, the others are not listed");
        EnemyListFullReported = true;
    }
}

void Mission_Switch::SetUpMission(bool restart) {
    MissionTemplate_G::SetUpMission(restart);
    // The defaults are written before the lines are read. With no rule line the mode stays
    // SWITCH_RULE_NEVER, and then neither Update nor the events report success.
    Mode = SWITCH_RULE_NEVER;
    ItemName = Name_Z();
    EnemyName = Name_Z();
    HideCarrying = false;
    StopCarrying = true;
    Node_Z* root = VolumeNode(*this);
    if (UserDefine_Z* user = root ? root->GetUserDefine() : nullptr) {
        u32 length = 0;
        for (char* line = user->GetFirstCommand(length); line; line = user->GetNextCommand(length)) {
            char key[EXT_WORD_SIZE], word[EXT_WORD_SIZE];
            EXT_InterpLine(line, length, key, word, nullptr, nullptr, nullptr);
            const s32 mode = ModeOfKeyword(key);
            // Lines that name no rule are passed over, since the same text also carries flags such
            // as HIDECARRYINGWHENSUCCESS, read further down.
            if (mode < 0) continue;
            // The last rule line decides.
            Mode = mode;
            // The word after the keyword is an enemy's name for one rule and an item's name for
            // the rules that take one. A name from an earlier line stays stored even when a later
            // line changes the mode.
            if (mode == SWITCH_RULE_ENEMYNAMEENTER)
                EnemyName = Name_Z(word);
            else if (ModeTakesName(mode))
                ItemName = Name_Z(word);
        }
    }
    if (root) root->UnHide(true);
    if (Has(root, "DONTSTOPCARRYINGWHENSUCCESS")) StopCarrying = false;
    if (Has(root, "HIDECARRYINGWHENSUCCESS")) HideCarrying = true;
    GetEnemies();
    // Enemies already finished go back to waiting, or a replay would count them as killed from the
    // start. GetEnemies must run first, since this loop walks its list.
    if (Mode == SWITCH_RULE_KILLENEMIES)
        for (s32 i = 0; i < EnemyCount; ++i)
            if (DummyGen* d = ListedDummy(i); d && d->State == DUMMY_FINISHED) d->State = DUMMY_WAITING;
    PlayerInside = false;
}

// Tests the current rule for a player already inside the end volume. carried is filled whatever
// the rule and the result, because Update needs the item after success.
bool Mission_Switch::EnterConditionHolds(IT_Carrying*& carried) {
    CreaturesMove_G* move = MainMove();
    carried = move ? IT_Carrying::CarriedBy(move) : nullptr;
    if (!move) return false;
    const MOVE_STATES state = move->GetCurrentState();
    MissionVolumeAgent_G* volume = GetMissionVolume();
    switch (Mode) {
        case SWITCH_RULE_ENTER: return true;
        case SWITCH_RULE_POINTJUMP: return state == WAITPOINTJUMP;
        // Accepts the landing itself and the wait that can follow it, so the rule still holds if
        // the landing state is over when it is tested.
        case SWITCH_RULE_LANDPOINTJUMP: return state == LANDPOINTJUMPJUMPEND || state == WAITPOINTJUMP;
        case SWITCH_RULE_ACTION: return move->Command.Button(PAD_CONTEXT).Pressed != 0;
        case SWITCH_RULE_CARRYOBJECT: return carried && volume && volume->CarryingUnderVolume(carried);
        case SWITCH_RULE_CARRYOBJECTNAME: return carried && SwitchItemName(carried) == ItemName;
        case SWITCH_RULE_CARRYOBJECTNAMEACTION:
            // The right item is not enough here: the hero's current state must also have the
            // use-stick flag.
            return carried && SwitchItemName(carried) == ItemName && StateHasFlag(state, STATE_FLAG_USE_STICK);
        default: return false;
    }
}

void Mission_Switch::Update(f32 dt, bool frozen) {
    MissionTemplate_G::Update(dt, frozen);
    if (!MainPlayer()) return;
    // This rule needs neither the volume nor an event, only a player, and is met in the first
    // update that has one.
    if (Mode == SWITCH_RULE_NOW) {
        if (!Won) MissionSuccess();
        return;
    }
    // The comparison relies on the SWITCH_RULE values being in sequence: modes 1 to 7 are polled
    // here while the player is inside. Modes 8 to 11 are decided by the event methods below.
    if (!PlayerInside || Mode < SWITCH_RULE_ENTER || Mode > SWITCH_RULE_CARRYOBJECTNAMEACTION || Won) return;
    IT_Carrying* carried = nullptr;
    if (!EnterConditionHolds(carried)) return;
    MissionSuccess();
    if (!carried) return;
    Node_Z* itemNode = NodeOf(carried);
    // For this rule dropping and hiding are separate options. With the defaults, StopCarrying true
    // and HideCarrying false, the item is dropped and stays visible.
    if (Mode == SWITCH_RULE_CARRYOBJECT) {
        if (StopCarrying) carried->StopCarryObject(false, false, -1.0f);
        if (HideCarrying && itemNode) itemNode->Hide(true);
    } else if ((Mode == SWITCH_RULE_CARRYOBJECTNAME || Mode == SWITCH_RULE_CARRYOBJECTNAMEACTION) && HideCarrying) {
        // For the named rules the item is dropped only when it is also to be hidden; StopCarrying
        // plays no part.
        carried->StopCarryObject(false, false, -1.0f);
        if (itemNode) itemNode->Hide(true);
    }
}

void Mission_Switch::EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) {
    (void)who;
    // Only the first end node counts. The node itself is tested too, because two null nodes would
    // otherwise compare equal and put the player inside.
    if (volume && NodeOf(volume) && NodeOf(volume) == FirstEndNode(*this)) PlayerInside = true;
}

void Mission_Switch::ExitEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) {
    (void)who;
    if (PlayerInside && volume && NodeOf(volume) == FirstEndNode(*this)) PlayerInside = false;
}

// Each carried item has its own end box, and one outside its box fails the whole check. Items
// whose end node has no collision box are skipped, and without a mission volume the answer is
// true.
bool Mission_Switch::CheckEveryCarrying() {
    MissionVolumeAgent_G* volume = GetMissionVolume();
    if (!volume) return true;
    for (s32 i = 0; i < volume->CarriedCount && i < MISSION_MAX_CARRIED; ++i) {
        Node_Z* end = static_cast<Node_Z*>(volume->CarriedItems[i].EndVolumeNode.GetPtr());
        auto* box = end ? dynamic_cast<CollisionVol_Z*>(end->GetObject()) : nullptr;
        if (!box || box->GetVolumes().GetSize() == 0) continue;
        Node_Z* item = SwitchNodeOfHandle(volume->CarriedItems[i].Item);
        if (!item) return false;
        Box_Z b;
        // Only the first box of the collision object is used, and the item is tested by its
        // origin, not by its size.
        box->GetVolumeBox(end, 0, b);
        if (!PointVsBox(item->GetWorldTranslation(), b)) return false;
    }
    return true;
}

void Mission_Switch::CarryingLanded(IT_Carrying* item) {
    MissionVolumeAgent_G* volume = GetMissionVolume();
    if (Mode != SWITCH_RULE_DROPOBJECTS || !item || !volume || Won) return;
    // The item that just landed must be in place, and so must all the others, so success comes
    // with the last good drop, in whatever order they are made.
    if (volume->CarryingUnderVolume(item) && CheckEveryCarrying()) MissionSuccess();
}

void Mission_Switch::EnemyKilled(Creatures_G* enemy) {
    (void)enemy;
    // The whole list is checked again at each kill, whichever enemy died. The last one's dummy
    // must already be in DUMMY_FINISHED when this is called, or its death is missed.
    if (Mode == SWITCH_RULE_KILLENEMIES && !Won && AllListedKilled()) MissionSuccess();
}

void Mission_Switch::EnemyEnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) {
    if (!volume || NodeOf(volume) != FirstEndNode(*this) || Won) return;
    if (Mode == SWITCH_RULE_ENEMYENTER) {
        const DummyGen* d = ListedDummy(0);
        // Only the first listed enemy counts. The validity test keeps an empty agent handle from
        // matching an empty who.
        if (d && d->Agent.IsValid() && d->Agent == who) MissionSuccess();
    } else if (Mode == SWITCH_RULE_ENEMYNAMEENTER) {
        auto* agent = static_cast<Agent_Z*>(who.GetPtr());
        auto* creature = dynamic_cast<Creatures_G*>(agent);
        if (creature && SwitchLodName(creature->GetCreatureMove()) == EnemyName) MissionSuccess();
    }
}

// Gives the point the trail should lead to, which changes with the player's progress. out is
// written only when the result is true.
bool Mission_Switch::GetMissionSmelloObjectif(Vec3f& out) {
    Node_Z* end = FirstEndNode(*this);
    auto atEnd = [&]() {
        if (!end) return false;
        out = end->GetWorldTranslation();
        return true;
    };
    CreaturesMove_G* move = MainMove();
    IT_Carrying* carried = move ? IT_Carrying::CarriedBy(move) : nullptr;
    MissionVolumeAgent_G* volume = GetMissionVolume();
    switch (Mode) {
        case SWITCH_RULE_ENTER:
        case SWITCH_RULE_POINTJUMP:
        case SWITCH_RULE_LANDPOINTJUMP:
        case SWITCH_RULE_ACTION:
        case SWITCH_RULE_CARRYOBJECTNAMEACTION:
        case SWITCH_RULE_ENEMYENTER:
        case SWITCH_RULE_ENEMYNAMEENTER: return atEnd();
        case SWITCH_RULE_CARRYOBJECT:
            // Once the carried item is in place the trail leads to the end; before that, to the
            // first listed item that is not hidden.
            if (carried && volume && volume->CarryingUnderVolume(carried)) return atEnd();
            for (s32 i = 0; volume && i < volume->CarriedCount && i < MISSION_MAX_CARRIED; ++i) {
                Node_Z* item = SwitchNodeOfHandle(volume->CarriedItems[i].Item);
                if (item && !(item->GetFlag() & NODE_HIDDEN)) {
                    out = item->GetWorldTranslation();
                    return true;
                }
            }
            return false;
        case SWITCH_RULE_CARRYOBJECTNAME: {
            if (carried && SwitchItemName(carried) == ItemName) return atEnd();
            IT_Carrying* first = IT_Carrying::GetFirstActiveCarrying(ItemName);
            Node_Z* node = NodeOf(first);
            if (!node) return false;
            out = node->GetWorldTranslation();
            return true;
        }
        case SWITCH_RULE_KILLENEMIES:
            for (s32 i = 0; i < EnemyCount; ++i) {
                const DummyGen* d = ListedDummy(i);
                // Leads to the first enemy, in list order, that is unfinished and has a node, not
                // to the nearest one.
                if (d && d->State != DUMMY_FINISHED && d->GetNode()) {
                    out = d->GetNode()->GetWorldTranslation();
                    return true;
                }
            }
            return false;
        // The NOW, DROPOBJECTS and NEVER rules have no target.
        default: return false;
    }
}
