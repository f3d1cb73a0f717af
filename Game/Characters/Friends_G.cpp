// Friends_G: life cycle, the class-wide list and the contextual-sound behaviour (see the header).
#include "Game/Characters/Friends_G.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"

// Plain pointers that own nothing: an agent must leave the list before its memory goes, which
// unregistration and the destructor both see to.
DynPtrArray_Z<Friends_G*, 8, 4> Friends_G::instances;

namespace {
// A squared distance: 50 units.
constexpr f32 FRIEND_WAKE_SQR_DIST = 2500.0f;
constexpr int MSG_SOUND_A = 210;
constexpr int MSG_SOUND_B = 211;

void DeclareDefault(ABC_Behavior* bhv) { bhv->AddPublicCategory(CAT_DEFAULT, "cat_default"); }

// Removes the first match and keeps the order of the rest. One match is enough because
// AddToStaticList refuses duplicates; an absent agent changes nothing.
void RemoveFrom(DynPtrArray_Z<Friends_G*, 8, 4>& list, Friends_G* agent) {
    const u32 n = list.GetSize();
    for (u32 i = 0; i < n; ++i) {
        if (list[i] != agent) continue;
        for (u32 j = i + 1; j < n; ++j) list[j - 1] = list[j];
        list.SetSize(n - 1, false);
        return;
    }
}
}  // namespace

// Covers an agent destroyed without being unregistered; for one already out of the instances list,
// that removal finds nothing.
Friends_G::~Friends_G() { RemoveFromStaticList(); }

void Friends_G::InitClass() {
    Creatures_G::InitClass();
    // Declaring a behaviour needs an object, so a temporary one serves. It is never registered and
    // so never enters the list.
    Friends_G temp;
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Friends_G::CheckContextualSound));
    temp.GetCategoriesKeptOnReset().Flush();
}

void Friends_G::FreeInstances() { instances.Flush(); }

void Friends_G::Init() {
    // The current maximum is passed back unchanged; only the wake distance is new.
    SetSqrDistActive(GetMaxSqrDistActive(), FRIEND_WAKE_SQR_DIST);
    Creatures_G::Init();
    DeactivateAllBehaviors();
    if (HasFlag(KIND_FRIEND) && !HasFlag(KIND_PLAYER) && !GetMover() && gGlobals.ClassMgr) {
        const BaseObject_ZHdl h = gGlobals.ClassMgr->NewObject("FriendsMove_G");
        // When the class cannot be built or is no creature mover, the friend stays without one,
        // which is why users of Mover() test for null.
        if (dynamic_cast<CreaturesMove_G*>(h.GetPtr())) {
            SetObjectMove(h);
            FastMove = dynamic_cast<CreaturesMove_G*>(GetMover());
        }
    }
    // Must follow DeactivateAllBehaviors, which would switch these off again.
    ActivateCategory(0);
    _ActivateBehavior(ABC_BEHAVIOR_FN(Friends_G::CheckContextualSound), -1);
}

void Friends_G::Reset() {
    Creatures_G::Reset();
    DeactivateAllBehaviors();
    ActivateCategory(0);
    if (CreaturesMove_G* m = Mover()) m->ResetCommandStack();
    _ActivateBehavior(ABC_BEHAVIOR_FN(Friends_G::CheckContextualSound), -1);
}

void Friends_G::RegisterWithGame(Game_ZHdl& game) {
    AddToStaticList();
    Creatures_G::RegisterWithGame(game);
}

void Friends_G::UnRegisterFromGame(Game_ZHdl& game) {
    // Leaves the list before the base unregisters it, the reverse of RegisterWithGame.
    RemoveFromStaticList();
    Creatures_G::UnRegisterFromGame(game);
}

bool Friends_G::MarkHandles() {
    Creatures_G::MarkHandles();
    // The base's answer is dropped: the result is true in every case.
    return true;
}

void Friends_G::AddToStaticList() {
    Creatures_G::AddToStaticList();
    for (u32 i = 0; i < instances.GetSize(); ++i)
        if (instances[i] == this) return;
    instances.Add(this);
}

void Friends_G::RemoveFromStaticList() {
    Creatures_G::RemoveFromStaticList();
    RemoveFrom(instances, this);
}

void Friends_G::ContextualSound() {
    CreaturesMove_G* m = Mover();
    if (!m) return;
    // When both messages are present, 210 wins. The bit is added to the mover's flags, leaving the
    // others as they were.
    m->EventFlags |= Message(MSG_SOUND_A) ? FRIEND_EVENT_SOUND_210 : FRIEND_EVENT_SOUND_OTHER;
}

int Friends_G::CheckContextualSound(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Friends_G::CheckContextualSound), DeclareDefault, [this](int code) {
        // Either message lets the action run; ContextualSound then tests 210 again to choose the
        // bit, so from here the other bit means 211.
        if (code == BHV_STEP_CONDITION(0)) return (Message(MSG_SOUND_A) || Message(MSG_SOUND_B)) ? 1 : 0;
        if (code == BHV_STEP_ACTION(0)) {
            ContextualSound();
            return 0;
        }
        return BHV_DEFAULT;
    });
}
