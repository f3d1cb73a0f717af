// IT_COLLECT_G: a collectable's registration, words, taking rule and pick-up.
#include "Game/Items/ItemTrace_G.h"
#include "Game/Items/IT_COLLECT_G.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Items/IT_Break.h"
#include "Game/Items/IT_COLLECTMove_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/CharacterWords_G.h"
#include "Game/Services/LevelData_G.h"
#include "Game/Services/NodeSettings_G.h"

namespace {
// Null when there is no script manager or no current level data, so each caller tests the result
// before using the progress record.
LevelAdvancement_G* CollectProgress() {
    ScriptManager_G* s = ScriptManager_G::Get();
    LevelData_G* level = s ? static_cast<LevelData_G*>(s->GetCurrentLevelData()) : nullptr;
    return level ? level->GetAdvancement() : nullptr;
}
}  // namespace

// The kind flag is what the mover's GetCollect tests before it casts its agent to this class.
// Without it the mover finds no collectable, and Step returns before the refusal, the drop and the
// near animation. Joining the shared list is left to RegisterWithGame and WakeUp.
IT_COLLECT_G::IT_COLLECT_G() {
    AgentFlags |= AGENT_FLAG_SOUND_CLASS;
    EnableKindFlag(KIND_COLLECTABLE);
}

// The shared list holds bare pointers, so a destroyed collectable must leave it here whether or
// not it was unregistered first.
IT_COLLECT_G::~IT_COLLECT_G() { RemoveFromList(); }

void IT_COLLECT_G::InitClass() {
    ObjectAgent_G::InitClass();
    IT_COLLECT_G temp;
    temp.GetCategoriesKeptOnReset().Flush();
}

// Null when there is no mover or when it is of another class. The callers test for this, so a
// collectable can also work without its own mover.
IT_COLLECTMove_G* IT_COLLECT_G::GetCollectMove() const { return dynamic_cast<IT_COLLECTMove_G*>(GetMover()); }

// Registration and WakeUp both come here, so the search keeps a collectable from being listed
// twice.
void IT_COLLECT_G::AddToList() {
    CollectList_G& list = STC_Instances();
    for (u32 i = 0; i < list.GetSize(); ++i)
        if (list[i] == this) return;
    list.Add(this);
}

// Closes the gap by shifting instead of swapping in the last entry, because saved bits follow the
// list's order. Removing B from A, B, C, D leaves A, C, D. A collectable that is not listed
// changes nothing.
void IT_COLLECT_G::RemoveFromList() {
    CollectList_G& list = STC_Instances();
    const u32 n = list.GetSize();
    for (u32 i = 0; i < n; ++i) {
        if (list[i] != this) continue;
        for (u32 j = i + 1; j < n; ++j) list[j - 1] = list[j];
        if (n == 1)
            list.Flush();
        else
            list.SetSize(n - 1, false);
        return;
    }
}

// Each word only switches its setting one way, and unknown words are passed over. NOANIM can only
// clear Animate, for example, which is why RegisterWithGame sets it to true just before the call.
void IT_COLLECT_G::ReadObjectWords() {
    UserDefine_Z* text = IT_Break::ObjectText(GetNode());
    if (!text) return;
    CharWords::Line w;
    u32 length = 0;
    for (char* line = text->GetFirstCommand(length); line; line = text->GetNextCommand(length)) {
        CharWords::SplitLine(line, length, w);
        if (CharWords::SameWord(w[0], "NOANIM"))
            Animate = false;
        else if (CharWords::SameWord(w[0], "NEEDSAVE"))
            NeedSave = true;
        else if (CharWords::SameWord(w[0], "REGENERATE"))
            Regenerate = true;
        else if (CharWords::SameWord(w[0], "FARCOLLECT")) {
            // FARCOLLECT without a number keeps the magnet distance already set.
            if (w[1][0]) MagnetDist = CharWords::ReadFloat(w[1]);
        } else if (CharWords::SameWord(w[0], "VISION")) {
            if (Node_Z* n = GetNode()) n->EnableFlag(NODE_SPECIAL_VISION);
        }
    }
}

void IT_COLLECT_G::RegisterWithGame(Game_ZHdl& game) {
    AddToList();
    ObjectAgent_G::RegisterWithGame(game);
    Animate = true;
    ReadObjectWords();
    IT_COLLECTMove_G* move = GetCollectMove();
    // Declared to the game by the registration above; it runs from now on.
    if (move) move->Activate();
    // Its words may have changed what its step has to do.
    if (move) move->Wake();
    ForgetNearTable();
    // A step of zero seconds gives the node its first pose without advancing the fade-in.
    if (Animate && move) move->AnimObject(0.0f);
    Node_Z* node = GetNode();
    char value[EXT_WORD_SIZE];
    // Tested after the object's words, so DONTNEEDSAVE on the node wins over a NEEDSAVE line.
    if (node && EXT_Getparameter(node, "DONTNEEDSAVE", value, -1, nullptr, nullptr)) NeedSave = false;
    if (LevelAdvancement_G* progress = CollectProgress()) progress->RestorePosForAgent(Agent_ZHdl(GetHandle()));
    // Read after the progress record has had its chance to restore the position, so the resting
    // place is where the node stands now. Drops end there, and a flight that is called off returns
    // there.
    if (node) RestPos = node->GetWorldTranslation();
}

void IT_COLLECT_G::UnRegisterFromGame(Game_ZHdl& game) {
    RemoveFromList();
    MovingAgent_Z::UnRegisterFromGame(game);
}

void IT_COLLECT_G::Sleep() {
    if (NeedSave)
        ExceptionFonc_Z("!NeedSave", __FILE__, __LINE__,
                        "IT_COLLECT_G::Sleep: a saved collectable leaves the list: the saved bits after it shift");
    RemoveFromList();
}

void IT_COLLECT_G::WakeUp() { AddToList(); }

// Undoes the hiding and the Taken mark left by Collected, but leaves Ready as it is.
void IT_COLLECT_G::Reset() {
    if (Node_Z* n = GetNode()) n->UnHide(false);
    Taken = false;
}

// With showRefusal false, a collectable that already has a target player is turned down. With it
// true, as on a pick-up, the flight does not prevent the taking. A null player skips the class
// test.
bool IT_COLLECT_G::CanTakeThisCollect(Player_G* player, bool showRefusal) {
    if (Taken || !Ready) return false;
    IT_COLLECTMove_G* move = GetCollectMove();
    if (move && move->GetTargetPlayer() && !showRefusal) return false;
    if (!player) return true;
    const Name_Z cls = gData.ClassMgr ? gData.ClassMgr->GetClassName(BaseObject_ZHdl(GetHandle())) : Name_Z();
    if (!player->CantPickUpObject(cls)) return true;
    if (showRefusal && move) {
        // The trace is written only when a refusal begins. StartRefusal is still called each time,
        // since it zeroes the fade-back timer and so keeps the item dimmed while the attempts go
        // on.
        if (!move->Refusal) ItemTrace("REFUSED", GetNode());
        move->StartRefusal();
    }
    return false;
}

void IT_COLLECT_G::Collected(Player_G* player) {
    if (CanTakeThisCollect(player, true)) Collected(player, false);
}

// Applies no taking rule itself; the one-argument overload checks that first. With fromSave the
// freeze test, the trace, the progress record and the missions are all skipped, so a restored
// pick-up is not counted again.
void IT_COLLECT_G::Collected(Player_G* player, bool fromSave) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (!fromSave) {
        const LevelAgent_G* level = scripts ? static_cast<LevelAgent_G*>(scripts->GetLevelAgent().GetPtr()) : nullptr;
        // Leaves before anything is changed, so the collectable can still be taken once
        // interactions resume.
        if (level && level->PlayerInteractionsFreezed()) return;
    }
    // Ends any flight while the node is still shown; if there was a target, this also puts the
    // node back at RestPos.
    if (IT_COLLECTMove_G* move = GetCollectMove()) move->SetTargetPlayer(nullptr);
    Node_Z* node = GetNode();
    if (node) node->Hide(true);
    Taken = true;
    AgentFlags &= ~AGENT_FLAG_SUSPEND_KEEPS;
    if (!fromSave) {
        ItemTrace("COLLECTED", node);
        if (LevelAdvancement_G* progress = CollectProgress()) progress->RemoveAgent(Agent_ZHdl(GetHandle()));
        if (MissionManager_G* missions = scripts ? scripts->GetMissionManagerPtr() : nullptr)
            missions->CollectedObject(this, player);
    }
    IT_Break::InterUserDef(node, fromSave);
}

bool IT_COLLECT_G::CollectFarFormCamera() {
    IT_COLLECTMove_G* move = GetCollectMove();
    // Without a mover of its own class a collectable counts as far.
    return !move || move->FarFromCamera;
}

void IT_COLLECT_G::GotoPlayer(Player_G* player) {
    if (IT_COLLECTMove_G* move = GetCollectMove()) {
        if (player && move->GetTargetPlayer() != player) ItemTrace("MAGNET", GetNode());
        // Runs even for an unchanged target, and each call with a player restarts the flight speed
        // from zero. A null player cancels the flight.
        move->SetTargetPlayer(player);
    }
}

void IT_COLLECT_G::CollectAppear(bool immediate) {
    if (IT_COLLECTMove_G* move = GetCollectMove()) move->CollectAppear(immediate);
}

void IT_COLLECT_G::ChangePos(const Vec3f& pos) {
    // RestPos has to move along with the node, otherwise the end of a drop or a cancelled flight
    // would bring the collectable back to its old place.
    RestPos = pos;
    if (Node_Z* n = GetNode()) {
        n->SetFromWorldTrans(pos);
        n->Changed();
        n->Update();
    }
}
