// Shop: the unlock operations the cheats run (each owned change through the item's setter) and the
// money cheats.
#include "Game/Extras/Shop.h"

void Shop::UnlockMultiplayerMode() {
    GameModes[3].SetOwned(true);
    ToBeSaved = true;
}

void Shop::UnlockRough() {
    OwnAll(Roughs);
    ToBeSaved = true;
}

void Shop::UnlockImages() {
    OwnAll(Images);
    ToBeSaved = true;
}

void Shop::UnlockVideos() {
    OwnAll(Videos);
    ToBeSaved = true;
}

void Shop::UnlockDreams() {
    OwnAll(Dreams);
    ToBeSaved = true;
}

void Shop::UnlockCookings() {
    OwnAll(Cookings);
    ToBeSaved = true;
}

void Shop::UnlockSlides() {
    OwnAll(Slides);
    ToBeSaved = true;
}

void Shop::UnlockMinigamesSolo() {
    OwnAll(Dreams);
    OwnAll(Cookings);
    OwnAll(Slides);
    ToBeSaved = true;
}

// The championships alone leave the flag as it was.
void Shop::UnlockChampionship() { OwnAll(Championships); }

void Shop::UnlockLevels() {
    OwnAll(Dreams);
    OwnAll(Cookings);
    OwnAll(Slides);
    OwnAll(MultiGames);
    ToBeSaved = true;
}

// Everything owned; the cheats owned but none switched on.
void Shop::UnlockAll() {
    OwnAll(Roughs);
    OwnAll(Videos);
    OwnAll(Images);
    OwnAll(Dreams);
    OwnAll(Cookings);
    OwnAll(Slides);
    OwnAll(MultiGames);
    OwnAll(Championships);
    OwnAll(GameModes);
    OwnAll(Cheats);
    ToBeSaved = true;
}

void Shop::Be5000PtsRicher() {
    AddMoney(5000);
    ToBeSaved = true;
}

void Shop::Be10000PtsRicher() {
    AddMoney(10000);
    ToBeSaved = true;
}

void Shop::Be50000PtsRicher() {
    AddMoney(50000);
    ToBeSaved = true;
}
