// The creatures' entries for the current game's particle pool and sound emitters: their ground
// effects, their effects on bones and at points, the kill of a node's effects when a creature
// sleeps, and the emitters' refresh by each creature's mover. Installed with the player services;
// each entry does nothing while the game has no such manager. Main thread only.
#pragma once

void InstallGamePoolHooks();
void RemoveGamePoolHooks();
