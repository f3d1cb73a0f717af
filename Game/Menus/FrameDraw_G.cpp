// A frame's debug outline, drawn with its dialog's grid in the menu manager's debug mode.
#include "Game/Menus/Dialog_G.h"
#include "Game/Menus/Frame_G.h"

void Frame_G::Draw(const Viewport_Z* vp, DrawParam& param) {
    if (!Dialog) return;
    // A default button over the frame's rectangle that says what it is; freed at once.
    Button_G label(-1, Dialog);
    label.SetPosAndSize(X, Y, W, H);
    label.SetAddText("Frame");
    label.DrawButton(vp, param);
}
