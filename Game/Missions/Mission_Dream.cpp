// Mission_Dream: the wrong-way watch.
#include "Game/Missions/Mission_Dream.h"

bool Mission_Dream::WatchWrongWay(f32 dt, f32 facing) {
    if (facing < 0.0f) {
        WrongWayTime += dt;
        if (WrongWayTime > DREAM_WRONG_WAY_TIME) WrongWayShown = true;
    } else {
        // A single frame at 0 or above restarts the count, so separate short backward turns never
        // add up.
        WrongWayTime = 0.0f;
        WrongWayShown = false;
    }
    return WrongWayShown;
}
