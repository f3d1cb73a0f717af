// The Home Button Menu manager.
#pragma once

// Advances the menu's state machine and runs the menu; the end of every frame without a stop request.
void DrawHomeButtonMgr();
