// ConditionVolumeAgent_G: the conditions of its node's lines and the child lists they apply.
#include "Game/Missions/Volumes/ConditionVolumeAgent_G.h"

#include <cstdio>
#include <strings.h>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Scene/CollisionVol_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Game/Creatures/InstanceList_G.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"
#include "Game/Services/NodeSettings_G.h"
#include "Game/Services/UnLockEvents_G.h"

namespace {
// CheckConditions picks three of these six names by the result, one per effect. A child named for
// the other case then matches none of the three and lands in its final branch.
constexpr Name_Z kCondOkHide{"OK_HIDE"}, kCondOkUnhide{"OK_UNHIDE"}, kCondOkStart{"OK_START"};
constexpr Name_Z kCondNotOkHide{"NOTOK_HIDE"}, kCondNotOkUnhide{"NOTOK_UNHIDE"}, kCondNotOkStart{"NOTOK_START"};
}  // namespace

// The list is a function-local static, built on the first call, so it can be used whatever the
// order in which the program's globals are constructed.
DynPtrArray_Z<ConditionVolumeAgent_G*, 8, 4>& ConditionVolumeAgent_G::STC_Instances() {
    static DynPtrArray_Z<ConditionVolumeAgent_G*, 8, 4> list;
    return list;
}

namespace {
// Both UnRegisterFromGame and the destructor come through here, so a volume that was unregistered
// and is then destroyed passes twice; the second time it is no longer in the list.
void ConditionUnlist(ConditionVolumeAgent_G* v) {
    InstanceListRemove(ConditionVolumeAgent_G::STC_Instances(), v);
    if (ConditionVolumeAgent_G::STC_Instances().GetSize() == 0) ConditionVolumeAgent_G::STC_Instances().Flush();
}

// The node's name for reports (its identifier, "#XXXXXXXX", when its text is not known).
const char* ConditionNodeText(const Node_Z* node) {
    // One buffer serves every call, so an identifier returned from it lasts only until the next
    // call that needs the fallback. It needs 10 bytes: the sign, eight hex digits and the
    // terminator.
    static char id[12];
    const char* text = node && gGlobals.ClassMgr ? gGlobals.ClassMgr->GetNameStrFromId(node->GetName()) : nullptr;
    if (text && *text) return text;
    // A null node reads as "#00000000".
    std::snprintf(id, sizeof id, "#%08X", node ? static_cast<unsigned>(node->GetName().ID) : 0u);
    return id;
}
}  // namespace

ConditionVolumeAgent_G::~ConditionVolumeAgent_G() { ConditionUnlist(this); }

void ConditionVolumeAgent_G::RegisterWithGame(Game_ZHdl& game) {
    Agent_Z::RegisterWithGame(game);
    InstanceListAdd(STC_Instances(), this);
    // The first check runs at once, so the children match the player's progress without waiting
    // for the next CheckAllConditions.
    CheckConditions();
}

void ConditionVolumeAgent_G::UnRegisterFromGame(Game_ZHdl& game) {
    // The volume leaves the list before the base lets go of it, so CheckAllConditions can no
    // longer reach it from here on.
    ConditionUnlist(this);
    Agent_Z::UnRegisterFromGame(game);
}

bool ConditionVolumeAgent_G::IsConditionOK() {
    Node_Z* node = static_cast<Node_Z*>(GetNode().GetPtr());
    UserDefine_Z* user = node ? node->GetUserDefine() : nullptr;
    // Without a user define there are no conditions to fail, so the OK children apply.
    if (!user) return true;
    bool ok = true;
    u32 length = 0;
    for (char* line = user->GetFirstCommand(length); line; line = user->GetNextCommand(length)) {
        char key[EXT_WORD_SIZE], kind[EXT_WORD_SIZE], a[EXT_WORD_SIZE], b[EXT_WORD_SIZE];
        EXT_InterpLine(line, length, key, kind, a, b, nullptr);
        const bool must = !strcasecmp(key, "OK");
        // strcasecmp gives 0 on a match, so "ok" and "OK" are the same key. Lines with any other
        // first word are skipped, as the node may carry settings that are not conditions.
        if (!must && strcasecmp(key, "NOTOK")) continue;
        UnlockInfo_G info;
        info.GetValues(kind, a, b);
        // BadLineReported belongs to the volume, not to the line: after the first report, further
        // bad lines and later checks stay silent, but their result still counts below.
        if ((info.Kind == UnlockInfo_G::NONE || info.Invalid) && !BadLineReported) {
            // Bad level data: the line counts as a condition that does not hold.
            BadLineReported = true;
            ++Reports;
            char text[224];
            // The precisions keep the text within its buffer: at most 40 + 8 + 3 * 40 = 168
            // characters from the words and 47 fixed ones make 215, or 216 with the terminator.
            std::snprintf(text, sizeof text, "Condition volume %.40s: \"%.8s %.40s %.40s %.40s\" is no unlock condition", ConditionNodeText(node), key, kind,
                          a, b);
            ExceptionFonc_Z("unlock condition", __FILE__, __LINE__, text);
        }
        const bool holds = info.ConditionOkToUnlock(false);
        // One failed line decides the result, and no later line can restore it. A condition that
        // does not hold fails an OK line and satisfies a NOTOK line; one that holds does the
        // reverse.
        if (must ? !holds : holds) ok = false;
    }
    return ok;
}

// No earlier result is kept, so each call applies the hides, shows and animation starts again even
// when nothing changed since the last one.
void ConditionVolumeAgent_G::CheckConditions() {
    ++Checks;
    const bool ok = IsConditionOK();
    const Node_Z* node = static_cast<const Node_Z*>(GetNode().GetPtr());
    // Only direct sons are visited; a volume deeper in the subtree is not reached, whatever its
    // name.
    for (Node_Z* son = node ? node->GetHeadSon() : nullptr; son; son = son->GetNext()) {
        Object_Z* obj = son->GetObject();
        // The type is compared first, so the cast is tried only on collision volumes; sons without
        // an object or with another kind of object are passed over.
        auto* vol = obj && obj->GetType() == OBJ_COLLISIONVOL ? dynamic_cast<CollisionVol_Z*>(obj) : nullptr;
        if (!vol) continue;
        const Name_Z name = son->GetName();
        const BaseObject_ZHdl child(son->GetHandle());
        const Name_Z& hide = ok ? kCondOkHide : kCondNotOkHide;
        const Name_Z& unhide = ok ? kCondOkUnhide : kCondNotOkUnhide;
        const Name_Z& start = ok ? kCondOkStart : kCondNotOkStart;
        if (name == hide)
            MissionVolumeAgent_G::VolumeHide(child, true);
        else if (name == unhide)
            MissionVolumeAgent_G::VolumeHide(child, false);
        else if (name == start)
            vol->StartNodeAnims();
        else
            // Every other child volume, the other case's start child among them; the other case's
            // hides and shows stay as they are.
            vol->ResetNodeAnims();
    }
}

// Volumes are checked in list order, so when two of them hide and show the same node, the later
// registered one has the last word.
void ConditionVolumeAgent_G::CheckAllConditions() {
    DynPtrArray_Z<ConditionVolumeAgent_G*, 8, 4>& list = STC_Instances();
    // A check hides or shows nodes, never adds or removes volumes; the count is read each time.
    for (u32 i = 0; i < list.GetSize(); ++i)
        if (list[i]) list[i]->CheckConditions();
}
