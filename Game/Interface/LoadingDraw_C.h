// LoadingDraw_C: the loading screen drawn while a level's files are read. (Least form: whether it
// is shown; its drawing comes with the in-game interface.) Main thread only.
#pragma once

#include "Engine/Runtime/ManipulatorDraw_Z.h"

class LoadingDraw_C : public ManipulatorDraw_Z {
public:
    static BaseObject_Z* NewObject() { return new LoadingDraw_C; }
    virtual void StartDrawLoadingBitmap() {
        Shown = true;
        ++Starts;
    }
    virtual void EndDrawLoadingBitmap() {
        Shown = false;
        ++Ends;
    }
    bool Shown = false;
    s32 Starts = 0, Ends = 0;
};
