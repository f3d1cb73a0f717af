// TEXTWINDOW: a text window of the 2D overlay (the dialogue box's among them). (Least form: the text
// it was set up with and how often; its layout and drawing come with the in-game interface.) Main
// thread only.
#pragma once

#include "Engine/Includes/String_Z.h"

struct TEXTWINDOW {
    String_Z<256> Text;
    s32 Inits = 0;
};
