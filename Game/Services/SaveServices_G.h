// The save slots and the unlock rules as the game's console commands reach them ("Save", "Load",
// "InitLanguageMC", the rule lookup of "ForceUnLock" and "TeleportToMission", the money of "BeRich");
// installed at the game's start-up. Main thread only.
#pragma once

void InstallSaveServices();
