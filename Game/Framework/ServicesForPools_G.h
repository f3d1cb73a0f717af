// What the per-game pools reach above them, and the creatures' entries for them: the item pool's
// sleep and wake-up of game agents, the emitters' listener (the first player's mover), and the
// creatures' ground effects, effects on bones and at points, the kill of a node's effects when a
// creature sleeps and the emitters' refresh by each creature's mover. Installed with the player
// services; each entry does nothing while the game has no such manager. Main thread only.
#pragma once

void InstallGamePoolHooks();
void RemoveGamePoolHooks();
