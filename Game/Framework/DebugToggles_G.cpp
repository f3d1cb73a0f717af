// The game's debug toggles, their console commands and the cheat items of the pop-up menu.
#include "Game/Framework/DebugToggles_G.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/PopupMenu_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/ScriptManager_G.h"

// Holds the debug toggle bytes and gives two ways to change them: console commands, and the cheat
// items of a pop-up menu. RegisterDebugCommands hands the handlers of kDebugCommands to the
// console and one item per row of kCheatItems to its menu. Both routes write the same bytes, so a
// toggle changed by one is seen by the other. Three creature displays exclude one another, and the
// level music bytes are set by a typed letter instead of being inverted. ResetDebugToggles puts
// all the bytes back to 0.
u8 FLAG_TestDurLow = 0;
u8 FLAG_DebugDynamicInfo = 0;
u8 FLAG_PlayerInvincible = 0;
u8 FLAG_PlayerInvisible = 0;
u8 FLAG_FreezeTheCons = 0;
u8 FLAG_InfiniteVision = 0;
u8 FLAG_DebugEnnemies = 0;
u8 FLAG_DebugWaitAnim = 0;
u8 FLAG_DebugPlayerLight = 0;
u8 FLAG_DebugPlayerHead = 0;
u8 FLAG_DebugFIRE = 0;
u8 FLAG_DebugCreatureState = 0;
u8 FLAG_DebugCreatureUD = 0;
u8 FLAG_DebugCreatureUDLod = 0;
u8 FLAG_DebugCreatureGotoPos = 0;
u8 FLAG_DebugActionSphere = 0;
u8 FLAG_DebugSightGuard = 0;
u8 FLAG_DebugSmell = 0;
u8 FLAG_DebugWandering = 0;
u8 FLAG_DebugPlayerPos = 0;
u8 FLAG_DebugFollowPath = 0;
u8 FLAG_PlayerUnlimWeapons = 0;
u8 FLAG_DebugAllWeapons = 0;
u8 FLAG_DebugContextualMusic = 0;
u8 FLAG_LevelMusicA = 0;
u8 FLAG_LevelMusicB = 0;
u8 FLAG_LevelMusicC = 0;
u8 GBL_CheatNoRtc = 0;

namespace {
// The byte's address is a template argument, so each toggle gets its own function without
// parameters, which is the form DebugCommand_G::Handler needs.
template <u8* Flag> bool Toggle() {
    *Flag = *Flag ? 0 : 1;
    return true;
}

// The three creature displays share the screen: turning one on turns the other two off.
template <u8* Flag> bool ToggleCreatureDisplay() {
    *Flag = *Flag ? 0 : 1;
    // Only turning a display on touches the others. With the state display at 1, toggling UD sets
    // UD to 1 and the state display to 0; toggling UD again leaves all three at 0.
    if (*Flag) {
        for (u8* other : {&FLAG_DebugCreatureState, &FLAG_DebugCreatureUD, &FLAG_DebugCreatureUDLod})
            if (other != Flag) *other = 0;
    }
    return true;
}

// Makes the shared in-game data object if the script manager has none yet, then runs its
// initialisation. An object that already exists is kept and goes through InitAfterSharedLoad
// again.
bool CreatGlobalInGameDatas() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (!scripts || !gData.ClassMgr) return true;
    // A reference to the manager's own handle, so the assignment below stores the new object in
    // the manager and not in a local copy.
    GlobalInGameDatas_GHdl& datas = *scripts->GetInGameDatas();
    if (!datas.IsValid()) {
        // The class manager creates by class name and returns a base handle, so the type is
        // checked before the handle is kept. An object of another type is deleted at once, as
        // nothing else here would hold it.
        const BaseObject_ZHdl made = gData.ClassMgr->NewObject("GlobalInGameDatas_G");
        if (dynamic_cast<GlobalInGameDatas_G*>(made.GetPtr())) datas = GlobalInGameDatas_GHdl(made);
        else if (made.IsValid()) gData.ClassMgr->DeleteHandle(made);
    }
    if (GlobalInGameDatas_G* d = datas) d->InitAfterSharedLoad();
    return true;
}

// "MovePlayerTo x y z": every game's first player is to move there. The player's mover carries the
// pending move out on its frame; until the player movers exist the command checks its words only.
bool MovePlayerTo() {
    // The count includes the command word itself: the three coordinates are parameters 1 to 3,
    // hence at least 4.
    if (!gData.Cons || gData.Cons->GetNbParam() < 4) return true;
    for (u32 i = 1; i <= 3; ++i)
        if (!gData.Cons->IsParamFloat(i)) return true;
    return true;
}

bool DebugLevelMusic() {
    // All three are cleared first, so at most one letter is on afterwards. A word other than A, B
    // or C, in either case, therefore turns all of them off.
    FLAG_LevelMusicA = FLAG_LevelMusicB = FLAG_LevelMusicC = 0;
    const char* word = gData.Cons ? gData.Cons->GetParamStr(1) : "";
    if (!strcmp(word, "A") || !strcmp(word, "a")) FLAG_LevelMusicA = 1;
    else if (!strcmp(word, "B") || !strcmp(word, "b")) FLAG_LevelMusicB = 1;
    else if (!strcmp(word, "C") || !strcmp(word, "c")) FLAG_LevelMusicC = 1;
    return true;
}

struct DebugCommand_G {
    const char* Name;
    bool (*Handler)();
};

// The row order is the index order of GetDebugCommandName. NB_DEBUG_COMMANDS must follow the
// table: an extra row does not compile, while a missing one leaves a row with a null name and
// handler.
const DebugCommand_G kDebugCommands[NB_DEBUG_COMMANDS] = {
    {"CreatGlobalInGameDatas", &CreatGlobalInGameDatas},
    {"TestDurLow", &Toggle<&FLAG_TestDurLow>},
    {"DebugDynamicInfo", &Toggle<&FLAG_DebugDynamicInfo>},
    {"PlayerInvincible", &Toggle<&FLAG_PlayerInvincible>},
    {"GPlayerInvisible", &Toggle<&FLAG_PlayerInvisible>},
    {"PlayerUnlimWeapons", &Toggle<&FLAG_PlayerUnlimWeapons>},
    {"FreezeTheCons", &Toggle<&FLAG_FreezeTheCons>},
    {"InfiniteVision", &Toggle<&FLAG_InfiniteVision>},
    {"DebugTheEnnemies", &Toggle<&FLAG_DebugEnnemies>},
    {"DebugWaitAnim", &Toggle<&FLAG_DebugWaitAnim>},
    {"DeBugCreatureState", &ToggleCreatureDisplay<&FLAG_DebugCreatureState>},
    {"DeBugActionSphere", &Toggle<&FLAG_DebugActionSphere>},
    {"DebugContextualMusic", &Toggle<&FLAG_DebugContextualMusic>},
    {"MovePlayerTo", &MovePlayerTo},
    {"DebugLevelMusic", &DebugLevelMusic},
    {"DeBugCreatureUD", &ToggleCreatureDisplay<&FLAG_DebugCreatureUD>},
    {"DeBugCreatureUDLod", &ToggleCreatureDisplay<&FLAG_DebugCreatureUDLod>},
    {"DeBugCreatureGotoPos", &Toggle<&FLAG_DebugCreatureGotoPos>},
    {"DebugPlayerPos", &Toggle<&FLAG_DebugPlayerPos>},
    {"DebugFollowPath", &Toggle<&FLAG_DebugFollowPath>},
    {"DebugAllWeapons", &Toggle<&FLAG_DebugAllWeapons>},
    {"DeBugPlayerLight", &Toggle<&FLAG_DebugPlayerLight>},
    {"DeBugPlayerHead", &Toggle<&FLAG_DebugPlayerHead>},
    {"DeBugFIRE", &Toggle<&FLAG_DebugFIRE>},
    {"DeBugWANDering", &Toggle<&FLAG_DebugWandering>},
    {"DeBugSightGUARD", &Toggle<&FLAG_DebugSightGuard>},
    {"DeBugSMELL", &Toggle<&FLAG_DebugSmell>},
};

struct CheatItem_G {
    u32 Id;
    const char* Text;
    u8* Flag;
};

// A row is found by its position and not by its Id, since the ids have a gap: 40133 is row 2, not
// row 3. GBL_CheatNoRtc is reachable only from here, as no console command toggles it.
const CheatItem_G kCheatItems[NB_CHEAT_ITEMS] = {
    {40130, "Player Invincible  (pi)", &FLAG_PlayerInvincible},
    {40131, "Player Invisible  (gpi)", &FLAG_PlayerInvisible},
    {40133, "Freeze the Cons    (fzc)", &FLAG_FreezeTheCons},
    {40134, "Infinite Vision    (iv)", &FLAG_InfiniteVision},
    {40135, "Cheat No Rtc       (cnr)", &GBL_CheatNoRtc},
    {40136, "Unlimited Weapons  (puw)", &FLAG_PlayerUnlimWeapons},
    {40137, "Debug All Weapons  (daw)", &FLAG_DebugAllWeapons},
};

// An item's parameter is its row in the cheat table: items keep no pointer to a byte.
u8* CheatFlagOf(const PopupItem_Z& item) {
    // Rows 0 to 6 give a byte; a parameter of 7 or more gives null, which both item procedures
    // take as nothing to do.
    return item.Parameter < static_cast<u32>(NB_CHEAT_ITEMS) ? kCheatItems[item.Parameter].Flag : nullptr;
}
}  // namespace

const char* GetDebugCommandName(s32 i) { return i >= 0 && i < NB_DEBUG_COMMANDS ? kDebugCommands[i].Name : nullptr; }

void ItemProc_HvbFlag(PopupItem_Z& item) {
    if (u8* flag = CheatFlagOf(item)) *flag = *flag ? 0 : 1;
}

// The state is read from the byte at each call, so a change made from the console shows as well.
void ItemState_HvbFlag(PopupItem_Z& item) {
    if (const u8* flag = CheatFlagOf(item)) item.State = *flag ? 1 : 0;
}

void RegisterDebugCommands() {
    Console_Z* cons = gData.Cons;
    if (!cons) return;
    for (const DebugCommand_G& c : kDebugCommands) cons->AddCommand(c.Name, c.Handler, "No Comment");
    PopupMenu_Z* menu = cons->GetPopupMenu();
    if (!menu) return;
    // The two pushes are matched by the two pops below; without them, items added later would land
    // inside "Cheats".
    menu->PushSubItem("ROZU");
    menu->PushSubItem("Cheats");
    // The row number i travels as the item's parameter, from which CheatFlagOf finds the byte
    // again.
    for (s32 i = 0; i < NB_CHEAT_ITEMS; ++i)
        menu->AddItem(kCheatItems[i].Id, kCheatItems[i].Text, &ItemProc_HvbFlag, &ItemState_HvbFlag, static_cast<u32>(i),
                      nullptr);
    menu->PopSubItem();
    menu->PopSubItem();
}

// The list is written by hand: a new toggle must be added here too, or it keeps its value across a
// reset.
void ResetDebugToggles() {
    for (u8* flag : {&FLAG_TestDurLow, &FLAG_DebugDynamicInfo, &FLAG_PlayerInvincible, &FLAG_PlayerInvisible,
                     &FLAG_FreezeTheCons, &FLAG_InfiniteVision, &FLAG_DebugEnnemies, &FLAG_DebugWaitAnim,
                     &FLAG_DebugPlayerLight, &FLAG_DebugPlayerHead, &FLAG_DebugFIRE, &FLAG_DebugCreatureState,
                     &FLAG_DebugCreatureUD, &FLAG_DebugCreatureUDLod, &FLAG_DebugCreatureGotoPos,
                     &FLAG_DebugActionSphere, &FLAG_DebugSightGuard, &FLAG_DebugSmell, &FLAG_DebugWandering,
                     &FLAG_DebugPlayerPos, &FLAG_DebugFollowPath, &FLAG_PlayerUnlimWeapons, &FLAG_DebugAllWeapons,
                     &FLAG_DebugContextualMusic, &FLAG_LevelMusicA, &FLAG_LevelMusicB, &FLAG_LevelMusicC,
                     &GBL_CheatNoRtc})
        *flag = 0;
}
