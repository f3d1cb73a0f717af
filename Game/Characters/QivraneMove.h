// QivraneMove: the mover of the companion apparition. (Least form: its switch; the apparition's
// movement comes with it.) Main thread only.
#pragma once

#include "Engine/Agents/LodMove_Z.h"

class QivraneMove : public LodMove_Z {
public:
    static BaseObject_Z* NewObject() { return new QivraneMove; }
    // The companion moves (and shows) while the flag is set.
    void SetQivraneActivFlag(bool on) { ActivFlag = on; }
    bool ActivFlag = false;
};
