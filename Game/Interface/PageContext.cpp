// The one-frame context box.
#include "Game/Interface/PageContext.h"

// Builds a box with a centred text item inset by a tenth on each side, so the text spans 0.1 to
// 0.9 of the box, and shows it for one draw each time NeedDraw is raised.
void PageContext::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    X = 0.8f, Y = 0.0f, Width = 0.2f, Height = 0.1f;
    AppearType = APPEAR_NONE;
    AppearTime = DisappearTime = 0.1f;
    Items.Flush();
    AddItem(0);
    AddItem(1);
    InterfaceItem* box = GetItem(0);
    box->X = 0.0f, box->Y = 0.0f, box->Width = 1.0f, box->Height = 1.0f;
    box->BoxStyle = 8;
    box->BoxColor = Color(0.0f, 0.0f, 0.5f, 0.85f);
    box->Fill = 1.0f;
    InterfaceItem* text = GetItem(1);
    text->X = 0.1f, text->Y = 0.1f, text->Width = 0.8f, text->Height = 0.8f;
    text->TextId = -1;
    text->Text = ContextText;
    text->TextScale = 1.5f;
    text->HAlign = 1;
    ContextText[0] = '\0';
    UpdateMinAndMax();
}

void PageContext::DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) {
    InterfacePage::DrawInterfacePage(vp, layer);
    // Lowered only after the base draw, so the flag must be raised again for every further frame
    // the box should show.
    NeedDraw = false;
}
