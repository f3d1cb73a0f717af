// IT_Carrying: the carrying of an object by a creature. (Least form: the drops are counted, with the
// carrier; carrying comes with the items.) Main thread only.
#pragma once

#include "Engine/Includes/Types_Z.h"

class Agent_Z;
class Creatures_G;

class IT_Carrying {
public:
    // The creature lets go of what it carries (thrown: thrown rather than dropped; slot -1: any).
    static void StopCarryObject(Creatures_G* carrier, bool thrown, bool silent, s32 slot) {
        (void)thrown, (void)silent, (void)slot;
        ++Stops;
        LastCarrier = carrier;
    }
    static inline s32 Stops = 0;
    static inline Creatures_G* LastCarrier = nullptr;
    // The item is carried by the creature from now on. Counted, with the item and its carrier.
    static void CarryObject(Agent_Z* item, Creatures_G* carrier) {
        ++Carries;
        LastCarried = item;
        LastCarrier = carrier;
    }
    static inline s32 Carries = 0;
    static inline Agent_Z* LastCarried = nullptr;
};
