// The level objects' services for the creatures: the jump points, the bumpers and the walking
// balls, the mission volumes told of a landing on a point, the action prompts and the player count
// (gLevelObjectHooks, with the bumper and ball entries of gStateToolHooks and gCreatureExtrasHooks).
// Installed and removed with the player services; tests install them alone.
#pragma once

void InstallLevelObjectServices();
// The hooks cleared, the hidden prompts forgotten.
void RemoveLevelObjectServices();
