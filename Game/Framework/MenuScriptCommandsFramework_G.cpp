// The start of a menu script pass: the first pass keeps a packed copy of the script in the script
// manager, which later passes run instead of reading the disc.
#include "Game/Menus/MenuScriptCommands.h"

#include <cstring>

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/Pack_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Menus/MenuManager_G.h"

namespace {
void KeepPackedMenuScript(ScriptManager_G& scripts) {
    Console_Z* cons = gData.Cons;
    const char* text = cons ? cons->GetCurrentInterpBuffer() : nullptr;
    const s32 size = cons ? cons->GetCurrentInterpSize() : 0;
    if (!text || size <= 0) return;
    Pack_Z pack(static_cast<u32>(size));
    // The answer is the space saved (negative for a text that grows); a refusal packs nothing.
    pack.Pack(reinterpret_cast<const u8*>(text), size, 0);
    const u32 packed = pack.GetPackedSize();
    if (packed == 0) return;
    u8* copy = static_cast<u8*>(Z_ALLOC_ALIGN(packed, "MenuScript", 4));
    if (!copy) {
        Console_Z::PrintErrorString(0, "Menu script %s: no memory for its packed copy", MENU_SCRIPT_NAME);
        return;
    }
    std::memcpy(copy, pack.GetPackedData(), packed);
    scripts.MenuScript = copy;
    scripts.MenuScriptSize = packed;
}
}  // namespace

namespace MenuScript {
bool StartMENUDefinition() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (scripts && !scripts->MenuScript) KeepPackedMenuScript(*scripts);
    BeginPass();
    menuPlafeforme = MENU_PLATFORM_ALL;
    if (MenuManager_G* menus = currentMenuManager) menus->ResetStyles();
    currentPlafeforme = MENU_PLATFORM_REVO;
    return true;
}
}  // namespace MenuScript
