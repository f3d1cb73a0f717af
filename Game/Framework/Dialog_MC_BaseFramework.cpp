// What the save-slot dialog base asks of the game above the menus: the slot manager, the
// automatic play-through, the save images, the slot's level title and the launch of the profile.
#include "Engine/Includes/String_Z.h"
#include "Game/Extras/Shop.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/LogicLevel_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/GlobalInGameDatas_G.h"
#include "Game/Menus/Dialog_MC_Base.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Services/LevelData_G.h"

// Connects the save-slot dialogs to the script manager and the game manager. BuildImage prepares
// the data that a kind of save needs, FindLevelTitle names a slot's level, and CallBack_LaunchGame
// starts the loaded profile or a new game. Each step gives up quietly when a manager it needs is
// absent.
bool Dialog_MC_Base::IsAutoCompletion() {
    ScriptManager_G* s = ScriptManager_G::Get();
    const GlobalInGameDatas_G* hud = s ? static_cast<GlobalInGameDatas_G*>(s->GetInGameDatas()->GetPtr()) : nullptr;
    return hud && hud->IsAutoCompletion();
}

MemoryCardManager_C* Dialog_MC_Base::FindSlotManager() { return MemoryCardManager_C::Get(); }

bool Dialog_MC_Base::ShopNeedsSaving() {
    HVBGameMgr_G* game = GameMgr();
    return game && game->GetShop().NeedToBeSaved();
}

// The slot kind chooses how much goes into the image: full for the slot kinds, a single section
// for scores, extras, shop or options.
void Dialog_MC_Base::BuildImage(s32 kind) {
    HVBGameMgr_G* game = GameMgr();
    if (!game) return;
    switch (kind) {
    case MC_KIND_SAVE:
    case MC_KIND_DELETE:
    case MC_KIND_INGAME: game->FakeSave(MC_MODE_FULL); break;
    case MC_KIND_CREATE:
        // A new slot must hold a fresh game, so the save structure, the advancement and the shop
        // are all reset before FakeSave; an image built earlier would carry the previous profile's
        // progress.
        game->InitSaveStruct(false);
        if (ScriptManager_G* s = ScriptManager_G::Get()) s->ResetAdvancement();
        game->GetShop().Reset();
        game->FakeSave(MC_MODE_FULL);
        break;
    case MC_KIND_SCORES: game->FakeSave(MC_MODE_SCORES); break;
    case MC_KIND_EXTRAS: game->FakeSave(MC_MODE_EXTRAS); break;
    case MC_KIND_SHOP: game->FakeSave(MC_MODE_SHOP); break;
    case MC_KIND_OPTIONS: game->FakeSave(MC_MODE_OPTIONS); break;
    default: break;  // load and autosave build nothing
    }
}

bool Dialog_MC_Base::FindLevelTitle(s32 levelDataId, char* out, s32 size) {
    ScriptManager_G* s = ScriptManager_G::Get();
    if (!s || !out || size <= 0 || levelDataId < 0 || levelDataId >= s->GetNbLevelData()) return false;
    const LevelData_GHdl handle = s->GetLevelData(levelDataId);
    const LevelData_G* level = static_cast<const LevelData_G*>(handle.GetPtr());
    if (!level) return false;
    ButtonText text;
    // Level data without a name text gets the fixed text 7019. Otherwise the title comes from the
    // logic level that owns the level data, and a level data without one yields false.
    if (level->NameTextId == 0) {
        Button_G::TTMINMAJ(text, 7019, 0);
    } else {
        const LogicLevel_G* logic = static_cast<const LogicLevel_G*>(s->GetLogicLevelForLevelData(handle).GetPtr());
        if (!logic) return false;
        Button_G::TTMINMAJ(text, logic->NameTextId, 0);
    }
    StrCopyBounded_Z(out, static_cast<u32>(size), text.Get());
    return true;
}

void Dialog_MC_Base::CallBack_LaunchGame() {
    ScriptManager_G* s = ScriptManager_G::Get();
    HVBGameMgr_G* game = GameMgr();
    if (!s || !game || !Manager) return;
    // Null when the game's logic agent is not a menu one; the launch calls below are then skipped.
    MenuLogicAgent_G* agent = dynamic_cast<MenuLogicAgent_G*>(s->GetLogicAgent(*Manager->GetGame()).GetPtr());
    // Index 0 in the header means no level to resume, so the code falls through to a new game,
    // launched with -1 and true in place of an index and false.
    const s32 index = game->GetHeader().LevelDataId;
    if (index != 0) {
        if (LevelAgent_G* level = static_cast<LevelAgent_G*>(s->GetLevelAgent().GetPtr())) level->LaunchFlag = 1;
        if (agent) agent->LaunchGame(index, false);
        return;
    }
    game->BeginNewGame(1, 1);
    if (agent) agent->LaunchGame(-1, true);
}
