// IT_FishMove_G: the plain mover of a fish (class "IT_FishMove_G"): an ObjectMove_Z that keeps its
// volume flag (0x2000) set, so that a fish takes part in trigger-volume detection; the fishing
// game moves the fish itself. Main thread only.
#pragma once

#include "Engine/Agents/ObjectMove_Z.h"

struct DYN_STATE;

class IT_FishMove_G : public ObjectMove_Z {
public:
    static BaseObject_Z* NewObject() { return new IT_FishMove_G; }
    IT_FishMove_G() { EnableFlag(MOVE_FLAG_VOLUMES); }
    ~IT_FishMove_G() override = default;
    // The mover's initial state (which clears the flags), the volume flag set again.
    void Init() override {
        ObjectMove_Z::Init();
        EnableFlag(MOVE_FLAG_VOLUMES);
    }
    // After each update of a body: the volume flag again.
    virtual void AfterUpdate(const DYN_STATE&, f32) { EnableFlag(MOVE_FLAG_VOLUMES); }
};
