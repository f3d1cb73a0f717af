// The creatures' footprints and weapon trails reach the interface's scene overlays through
// gCreatureExtrasHooks: InstallSceneOverlayServices sets the footprint and trail call-backs (with
// the level-object services), RemoveSceneOverlayServices clears them. Main thread only.
#pragma once

void InstallSceneOverlayServices();
void RemoveSceneOverlayServices();
