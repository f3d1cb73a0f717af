// IT_Carrying and its mover: what they ask of the script manager (the item's object text), of
// the missions (the landings) and of the run's trace.
#include <cstdio>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Framework/Trace_G.h"
#include "Game/Items/IT_Carrying.h"
#include "Game/Items/IT_CarryingMove.h"
#include "Game/Items/ItemTrace_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Platform/VI/VI.h"

void IT_Carrying::ShowObjectText() {
    ScriptManager_G* s = ScriptManager_G::Get();
    if (!s || !gData.ClassMgr) return;
    const Name_Z cls = gData.ClassMgr->GetClassName(BaseObject_ZHdl(GetHandle()));
    s->DisplayObjectTextInfo(cls, TextId, TextDuration, s->GetCarryingTexts());
}

void IT_CarryingMove::ReportLanding() {
    ScriptManager_G* s = ScriptManager_G::Get();
    MissionManager_G* missions = s ? s->GetMissionManagerPtr() : nullptr;
    if (missions) missions->CarryingLanded(GetOwner());
    IT_Carrying::TraceEvent("LANDED", Node);
}

void IT_Carrying::TraceEvent(const char* event, Node_Z* node) {
    if (node) ItemTrace(event, node);
}
