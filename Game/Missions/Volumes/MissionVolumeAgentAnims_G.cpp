// MissionVolumeAgent_G: the static queries over the list, the animated child volumes that mirror
// the mission's opened and won state, and the hide lists.
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"

#include "Engine/Scene/CollisionVol_Z.h"
#include "Game/Services/MissionDef_G.h"

// Answers lookups over the class-wide volume list and keeps each volume's animated child volumes
// in step with its mission's state. CheckAnims is the refresh: for each listed volume it runs the
// open, win and opened-but-not-won steps, which read MissionDef, resolve the child by handle and
// start or reset its animations. Started flags on the volume stop a later refresh from restarting
// an animation that was already started. The hide functions work separately, on a child's node
// parameters or on the direct sons.
MissionVolumeAgent_G* MissionVolumeAgent_G::GetVolumeForMissionDef(const MissionDef_G* def) {
    // A null def would otherwise match the first volume without a mission, since MissionDef starts
    // as null.
    if (!def) return nullptr;
    DynPtrArray_Z<MissionVolumeAgent_G*, 8, 4>& list = Instances();
    for (u32 i = 0; i < list.GetSize(); ++i)
        if (list[i] && list[i]->MissionDef == def) return list[i];
    return nullptr;
}

// The number is 0-based, so a node named with 1 is asked for as 0. When two volumes share type and
// number, the one registered first is returned.
MissionVolumeAgent_G* MissionVolumeAgent_G::GetVolumeType(MISSION_TYPE type, s32 number) {
    DynPtrArray_Z<MissionVolumeAgent_G*, 8, 4>& list = Instances();
    for (u32 i = 0; i < list.GetSize(); ++i)
        if (list[i] && list[i]->MissionType == type && list[i]->VolumeNumber == number) return list[i];
    return nullptr;
}

MissionVolumeAgent_G* MissionVolumeAgent_G::GetVolumeType(const Name_Z& type, s32 number) {
    DynPtrArray_Z<MissionVolumeAgent_G*, 8, 4>& list = Instances();
    for (u32 i = 0; i < list.GetSize(); ++i)
        if (list[i] && list[i]->VolumeType == type && list[i]->VolumeNumber == number) return list[i];
    return nullptr;
}

// pos is written only on success, so the caller's value survives a false return. A matching volume
// whose node is absent is passed over and the scan goes on.
bool MissionVolumeAgent_G::GetSmelloPos(Vec3f& pos) {
    DynPtrArray_Z<MissionVolumeAgent_G*, 8, 4>& list = Instances();
    for (u32 i = 0; i < list.GetSize(); ++i) {
        MissionVolumeAgent_G* v = list[i];
        const MissionDef_G* def = v ? v->MissionDef : nullptr;
        if (!def || !v->InSmello || def->IsWon(false) || !def->IsOpened(false)) continue;
        const Node_Z* node = static_cast<const Node_Z*>(v->GetNode().GetPtr());
        if (!node) continue;
        pos = node->GetWorldTranslation();
        return true;
    }
    return false;
}

// Null when the node is absent, has no object or carries another kind of object, so callers need
// one test only.
CollisionVol_Z* MissionVolumeAgent_G::ChildVolume(const Node_ZHdl& child) const {
    const Node_Z* node = static_cast<const Node_Z*>(child.GetPtr());
    Object_Z* obj = node ? node->GetObject() : nullptr;
    return obj && obj->GetType() == OBJ_COLLISIONVOL ? dynamic_cast<CollisionVol_Z*>(obj) : nullptr;
}

void MissionVolumeAgent_G::StartChildAnims(const Node_ZHdl& child) {
    const Node_Z* node = static_cast<const Node_Z*>(child.GetPtr());
    Object_Z* obj = node ? node->GetObject() : nullptr;
    if (auto* vol = obj && obj->GetType() == OBJ_COLLISIONVOL ? dynamic_cast<CollisionVol_Z*>(obj) : nullptr) vol->StartNodeAnims();
}

void MissionVolumeAgent_G::ResetChildAnims(const Node_ZHdl& child) {
    const Node_Z* node = static_cast<const Node_Z*>(child.GetPtr());
    Object_Z* obj = node ? node->GetObject() : nullptr;
    if (auto* vol = obj && obj->GetType() == OBJ_COLLISIONVOL ? dynamic_cast<CollisionVol_Z*>(obj) : nullptr) vol->ResetNodeAnims();
}

void MissionVolumeAgent_G::StartVolumeWin(bool atEnd) {
    // Counted before the tests, so the diagnostics include calls that start nothing.
    ++VolumeWins;
    LastVolumeWin = atEnd;
    if (!MissionDef || !MissionDef->IsWon(false) || WinStarted) return;
    CollisionVol_Z* vol = ChildVolume(WinVolume);
    // WinStarted is still false here, so a child that is absent now is tried again at the next
    // refresh.
    if (!vol) return;
    // Shared by both modes: whichever call gets here first decides whether the animation plays or
    // jumps to its end, and later calls return early.
    WinStarted = true;
    if (!atEnd) {
        vol->StartNodeAnims();
        return;
    }
    // A mission won before the level was loaded shows its won state without playing it.
    for (s32 i = 0; i < vol->GetNodeAnims().GetSize(); ++i)
        if (AnimFrame_Z* a = vol->GetNodeAnims()[i]) a->SetAnimOnTime(a->GetLength());
}

void MissionVolumeAgent_G::StartVolumeOpen() {
    if (!MissionDef) return;
    if (!MissionDef->IsOpened(false)) {
        // Clearing the flag lets the animation play again if the mission is closed and later
        // reopened.
        OpenStarted = false;
        ResetChildAnims(OpenVolume);
    } else if (!OpenStarted && ChildVolume(OpenVolume)) {
        // Set only once the child resolves; otherwise an absent child would be marked as started
        // and never animated.
        OpenStarted = true;
        StartChildAnims(OpenVolume);
    }
}

void MissionVolumeAgent_G::StartVolumeOpenNotWon() {
    if (!MissionDef) return;
    // The child is at rest both before the mission opens and after it is won; it animates only in
    // between.
    if (!MissionDef->IsOpened(false) || MissionDef->IsWon(false)) {
        ResetChildAnims(OpenNotWonVolume);
    } else if (!OpenNotWonStarted && ChildVolume(OpenNotWonVolume)) {
        OpenNotWonStarted = true;
        StartChildAnims(OpenNotWonVolume);
    }
}

// No started flag here: each call starts the animations again.
void MissionVolumeAgent_G::StartVolumeStart() {
    ++VolumeStarts;
    StartChildAnims(StartVolume);
}

void MissionVolumeAgent_G::CheckAnims() {
    ++AnimChecks;
    DynPtrArray_Z<MissionVolumeAgent_G*, 8, 4>& list = Instances();
    // A refresh may hide or show nodes, never add or remove volumes; the count is read each time.
    for (u32 i = 0; i < list.GetSize(); ++i) {
        MissionVolumeAgent_G* v = list[i];
        if (!v) continue;
        v->StartVolumeOpen();
        v->StartVolumeWin(false);
        v->StartVolumeOpenNotWon();
        v->KillEnemyIfWon();
    }
}

// Resolves the handle to a node, directly or through an agent, then applies the change to the
// nodes listed in that node's collision volume, not to the node itself.
void MissionVolumeAgent_G::VolumeHide(const BaseObject_ZHdl& volume, bool hide) {
    BaseObject_Z* object = volume.GetPtr();
    if (!object) return;
    // Recorded before the node is resolved, so a call that ends up hiding nothing is recorded too.
    if (RecordHideCalls) HideCalls.Add(HideCall{volume, hide});
    Node_Z* node = dynamic_cast<Node_Z*>(object);
    if (!node)
        if (auto* agent = dynamic_cast<Agent_Z*>(object)) node = static_cast<Node_Z*>(agent->GetNode().GetPtr());
    Object_Z* obj = node ? node->GetObject() : nullptr;
    auto* vol = obj && obj->GetType() == OBJ_COLLISIONVOL ? dynamic_cast<CollisionVol_Z*>(obj) : nullptr;
    if (!vol) return;
    for (s32 i = 0; i < CollisionVol_Z::NbParams; ++i) {
        Node_Z* listed = static_cast<Node_Z*>(vol->GetNodeParam(i).GetPtr());
        // A gap ends the list: with entries 0, 1 and 3 filled, entry 3 is left alone. A handle
        // that no longer resolves ends it in the same way.
        if (!listed) break;
        if (hide)
            listed->Hide(false);
        else
            listed->UnHide(false);
    }
}

void MissionVolumeAgent_G::HideAllVolumesSon(bool hide) {
    const Node_Z* node = static_cast<const Node_Z*>(GetNode().GetPtr());
    for (Node_Z* son = node ? node->GetHeadSon() : nullptr; son; son = son->GetNext()) {
        Object_Z* obj = son->GetObject();
        // Sons with another kind of object, or none, keep their visibility.
        if (!obj || obj->GetType() != OBJ_COLLISIONVOL) continue;
        if (hide)
            son->Hide(false);
        else
            son->UnHide(false);
    }
}

void MissionVolumeAgent_G::AbandonMission() {
    ResetChildAnims(AbandonVolume);
    HideAllVolumesSon(true);
}
