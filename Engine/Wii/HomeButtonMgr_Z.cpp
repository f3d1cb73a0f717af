#include "Engine/Wii/HomeButtonMgr_Z.h"

void DrawHomeButtonMgr() {}
