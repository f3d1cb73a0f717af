// The game's services for the hiding enemies, the watching creatures and the missions' poses (the
// block of gCreatureStateHooks they read): the enemy's snap range, event behaviour and end, its
// spawn point's swallowed items and reward, the first player's detection, the carried items, the
// condition objects and the breakables, and the mission manager's reports and running missions.
// Installed with the player services. Main thread only.
#pragma once

#include "Engine/Includes/Vec3f.h"
#include "Game/Creatures/States/CreatureStateHooks_G.h"

void InstallWatcherServices();
void RemoveWatcherServices();

// The spawn point's next reward moved to pos, shown and taken no sooner than wait seconds later;
// false when the enemy has no spawn point or it has nothing to show.
bool WatcherShowReward(Creatures_G* enemy, const Vec3f& pos, f32 wait);
// The player's detection from its movement object; false (the zero state) for a mover that is no
// player's.
bool WatcherPlayerSight(CreaturesMove_G* player, PlayerSightState_G& out);
// The running push-lift mission's values; false when none runs.
bool WatcherPushLift(PushLiftState_G& out);
