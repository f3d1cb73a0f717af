// IT_Break: breaking a breakable and the missions' hit call (they reach the level's progress and
// the mission manager, above the items).
#include "Game/Items/ItemTrace_G.h"
#include "Game/Items/IT_Break.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Items/IT_COLLECT_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/LevelData_G.h"

namespace {
MissionManager_G* BreakMissions() {
    ScriptManager_G* s = ScriptManager_G::Get();
    return s ? s->GetMissionManagerPtr() : nullptr;
}

// The level's progress (null: no current level data).
LevelAdvancement_G* BreakProgress() {
    ScriptManager_G* s = ScriptManager_G::Get();
    LevelData_G* level = s ? static_cast<LevelData_G*>(s->GetCurrentLevelData()) : nullptr;
    return level ? level->GetAdvancement() : nullptr;
}

// The collectable of a son whose agent's class is IT_COLLECT_G or one of its clones; null otherwise.
IT_COLLECT_G* BreakCollectOf(Node_Z* son) {
    BaseObject_Z* agent = son->GetAgent().GetPtr();
    if (!agent || !gData.ClassMgr) return nullptr;
    Name_Z source;
    gData.ClassMgr->IsCloneClass(gData.ClassMgr->GetClassName(BaseObject_ZHdl(agent->GetHandle())), source);
    if (source != Name_Z("IT_COLLECT_G")) return nullptr;
    return IT_COLLECT_G::GetCollect(son);
}

// Whether the son stays hidden; a collectable that does not drops out of the breakable at from.
bool BreakSonStaysHidden(Node_Z* son, bool fromSave, const Vec3f& from) {
    IT_COLLECT_G* k = BreakCollectOf(son);
    if (!k) return false;
    if (k->NeedSave) {
        LevelAdvancement_G* progress = BreakProgress();
        if (!progress) return false;
        const s32 id = IT_COLLECT_G::GetIdFromCollect(son);
        if (id >= 0 && id < progress->CollectedBits.GetSize() && progress->CollectedBits.GetBit(id)) return true;
    } else if (fromSave) {
        return true;
    }
    IT_COLLECT_G::WaitBeforeToTake(son, BREAK_DROP_DELAY, from);
    return false;
}
}  // namespace

void IT_Break::Break(bool fromSave) {
    ++Breaks;
    Node_Z* node = Node;
    if (!fromSave) ItemTrace("BROKEN", node);
    InterUserDef(node, fromSave);
    if (node) {
        const Vec3f from = node->GetWorldTranslation();
        for (Node_Z* son = node->GetHeadSon(); son; son = son->GetNext()) {
            if (BreakSonStaysHidden(son, fromSave, from)) continue;
            son->UnHide(true);
            if (IT_BreakMove* f = Flash) {
                f->SetColor(1.0f);
                f->Enabled = false;
                f->Deactivate();
            }
        }
    }
    if (!fromSave)
        if (MissionManager_G* missions = BreakMissions()) missions->BreakObject(this);
    DisableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS);
    EnableScriptFlag(AGENT_FLAG_RESTORE_KEEPS);
    Suspend();
}

void IT_Break::OnHit() {
    if (MissionManager_G* missions = BreakMissions()) missions->OnIT_BreakHit(this);
}
