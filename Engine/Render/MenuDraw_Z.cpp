// Menu_Z: the display texts of the described menus (format and agent values) and their drawing
// (backdrop, mirrored frame, item texts in their colour scheme).
#include <cstdlib>
#include <cstring>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Core/ConsoleHooks_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/Render/Fonts_Z.h"
#include "Engine/Render/Menu_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Core/Globals_Z.h"

// Builds the text an item shows and draws the menu's current window of items. DrawMenu lays the
// backdrop at depth 1.3, the frame at 1.2 and the texts at TextDepth; without a valid frame only
// the texts are drawn. Each text is rebuilt by MakeString on every draw, so it follows the agent's
// values. The frame and the item positions are only read here, so InitMenuDisplay and LayoutItems
// have to run first.
void Menu_Z::MakeString(u32 i, char* out, u32 capacity) {
    if (!out || capacity == 0) return;
    out[0] = 0;
    MenuItem* item = GetItem(static_cast<s32>(i));
    if (!item) return;
    // One value per parameter, asked of the agent (65535, its "no value", without agent).
    VsprintfArg_Z args[MENU_ITEM_PARAMS];
    const s32 nbArgs = item->NbParams < MENU_ITEM_PARAMS ? item->NbParams : MENU_ITEM_PARAMS;
    Agent_Z* agent = Agent;
    for (s32 p = 0; p < nbArgs; ++p)
        args[p] = VsprintfArg_Z::FromInt(agent ? agent->GetDisplayValue(item->Keyword, item->Params[p]) : 65535);
    const char* format = item->Text;
    if (HasTextIds() && std::strncmp(item->Text, "TT(", 3) == 0) {
        // The item's text is terminated inside its 128 bytes; strtol stops there.
        const long id = std::strtol(item->Text + 3, nullptr, 10);
        // "TT(12" selects text 12. Without digits strtol gives 0, and a negative number becomes
        // -1.
        format = TT(id < 0 || id > TEXT_ID_COUNT ? -1 : static_cast<int>(id));
    }
    if (Vsprintf(out, capacity, format, args, nbArgs) < 0) {
        out[0] = 0;
        // The flag limits this to one report per item, as the text is built again on every draw.
        if (!item->FormatReported) {
            item->FormatReported = true;
            CoreConsole::PrintError(0, "%s line %d: the item's format is refused: empty text", DescName.Get(),
                                    static_cast<int>(item->Line));
        }
    }
}

void Menu_Z::DrawMenu(const Viewport_Z* vp) {
    Renderer_Z* r = vp ? vp->GetRenderer() : nullptr;
    if (!r) return;
    if (Frame.IsValid()) {
        // With X0 = 100 and X1 = 300 the centre is 200. The first quadrant reaches 201 and the
        // last starts at 199, so they overlap in the middle.
        const Vec2f c((X0 + X1) / 2.0f, (Y0 + Y1) / 2.0f);
        r->SetBlankMaterial();
        r->DrawQuad(Vec2f(0.0f, 0.0f), Vec2f(f32(vp->GetSizeX()), f32(vp->GetSizeY())), Background, 1.3f);
        r->SetActiveMaterial(GetFrameMaterial());
        const Vec3f white(1.0f, 1.0f, 1.0f);
        // The texture's (1, 1) corner meets the centre in every quadrant.
        r->DrawQuad(Vec2f(X0, Y0), Vec2f(c.x + 1.0f, c.y + 1.0f), Vec2f(0, 0), Vec2f(1, 1), white, 1.2f);
        // Mirrored left to right: u falls from 1 at the centre to 0 at the right edge, while v
        // runs as in the first quadrant.
        r->DrawQuad(Vec2f(c.x, Y0), Vec2f(X1, c.y), Vec2f(1, 0), Vec2f(0, 1), white, 1.2f);
        r->DrawQuad(Vec2f(X0, c.y), Vec2f(c.x, Y1), Vec2f(0, 1), Vec2f(1, 0), white, 1.2f);
        r->DrawQuad(Vec2f(c.x - 1.0f, c.y - 1.0f), Vec2f(X1, Y1), Vec2f(1, 1), Vec2f(0, 0), white, 1.2f);
    }
    if (const Fonts_Z* font = GetFont()) {
        const s32 n = GetNbItems();
        // Scroll 3 and Shown 5 give items 3 to 7, cut at the item count. A hidden item still uses
        // up a place in this window.
        for (s32 i = Scroll; i < Scroll + Shown && i < n; ++i) {
            if (i < 0) continue;
            const MenuItem* item = Items[i];
            if (item->IsHidden()) continue;
            char text[MENU_STRING_SIZE];
            MakeString(static_cast<u32>(i), text, sizeof text);
            f32 x = item->Position.x;
            const f32 y = item->Position.y;
            // Position.x is an anchor: at 320, a text 80 wide starts at 280 when centred and at
            // 240 when right-aligned.
            if ((item->Flags & MENU_ITEM_CENTER) == MENU_ITEM_CENTER) x -= static_cast<f32>(font->GetSizeStr(text)) / 2.0f;
            else if (item->Flags & MENU_ITEM_RIGHT) x -= static_cast<f32>(font->GetSizeStr(text));
            Vec3f top = NormalTop, bottom = NormalBottom;
            // Grey is tested first, so a greyed item stays grey even when it is the current one.
            if (item->Flags & MENU_ITEM_GREY) {
                top = GreyTop;
                bottom = GreyBottom;
            } else if (i == Current && (item->Flags & MENU_ITEM_ACCESS)) {
                top = SelectedTop;
                bottom = SelectedBottom;
            }
            font->DrawString(text, TruncToS32(x), TruncToS32(y), Color(top), Color(bottom), 1.0f, TextDepth);
        }
    }
    r->SetBlankMaterial();
}
