// ChangeLevelVolumeAgent_G: the class-wide list of level exits, their life cycle, id and reports.
#include "Game/Missions/Volumes/ChangeLevelVolumeAgent_G.h"

#include <cstdio>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/InstanceList_G.h"
#include "Game/Missions/MissionRegistry_G.h"

// Keeps the class-wide list of level exits, gives each exit its registry id and words its reports.
// The list is a function-local static, built on the first call, so the header's reference can bind
// to it during static initialisation whatever the order of the source files. The destructor takes
// the volume out of both the list and the registry.
DynPtrArray_Z<ChangeLevelVolumeAgent_G*, 8, 4>& ChangeLevelVolumeAgent_G::Instances() {
    static DynPtrArray_Z<ChangeLevelVolumeAgent_G*, 8, 4> list;
    return list;
}

ChangeLevelVolumeAgent_G::~ChangeLevelVolumeAgent_G() {
    RemoveFromStaticList();
    MissionRegistry_G::UnregisterVolume(GetHandle());
}

void ChangeLevelVolumeAgent_G::Init() {
    VolumeAgent_Z::Init();
    NotForDemo = WithMenu = NoSmell = false;
}

void ChangeLevelVolumeAgent_G::AddToStaticList() { InstanceListAdd(Instances(), this); }

void ChangeLevelVolumeAgent_G::RemoveFromStaticList() {
    InstanceListRemove(Instances(), this);
}

s32 ChangeLevelVolumeAgent_G::GetVolumeId() { return MissionRegistry_G::RegisterVolume(GetHandle()); }

// The fallback text lives in the volume's own NameText, so the next fallback call on the same
// volume overwrites it. "#", eight hex digits and the terminator take 10 of its 12 bytes; without
// a node it reads "#00000000".
const char* ChangeLevelVolumeAgent_G::NodeNameText() const {
    const Node_Z* node = static_cast<const Node_Z*>(GetNode().GetPtr());
    const char* text = node && gGlobals.ClassMgr ? gGlobals.ClassMgr->GetNameStrFromId(node->GetName()) : nullptr;
    if (text && *text) return text;
    std::snprintf(NameText, sizeof NameText, "#%08X", node ? static_cast<unsigned>(node->GetName().ID) : 0u);
    return NameText;
}

void ChangeLevelVolumeAgent_G::Report(const char* what) {
    ++Reports;
    char text[160];
    // A longer text is cut to 159 characters, never written past the buffer.
    std::snprintf(text, sizeof text, "Change-level volume %s: %s", NodeNameText(), what);
    ExceptionFonc_Z("change-level volume", __FILE__, __LINE__, text);
}
