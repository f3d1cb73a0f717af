// CheatPurchase: switching a cheat on and off, and the effects the unlocking and money cheats run on
// the game manager's shop.
#include "Game/Extras/Purchase.h"

#include "Game/Extras/Shop.h"

void CheatPurchase::SetActivated(bool on) {
    Activated = on;
    Shop* shop = Shop::GetCurrent();
    switch (Id) {
        case 1:
        case 4:
            // The difficulty choices once offered stay offered.
            Activated = true;
            return;
        case 19:
            if (shop) shop->UnlockAll();
            return;
        default: break;
    }
    if (Id < 10 || Id > 22) return;
    // The one-shot effects run when switched on; switching them off leaves them on.
    if (!on) {
        Activated = true;
        return;
    }
    if (!shop) return;
    switch (Id) {
        case 10: shop->UnlockMultiplayerMode(); break;
        case 11: shop->UnlockConceptArt(); break;
        case 12: shop->UnlockChampionship(); break;
        case 13: shop->UnlockLevels(); break;
        case 14: shop->UnlockVideos(); break;
        case 15: shop->UnlockImages(); break;
        case 16: shop->UnlockDreams(); break;
        case 17: shop->UnlockSlides(); break;
        case 18: shop->UnlockMinigamesSolo(); break;
        case 20: shop->Be5000PtsRicher(); break;
        case 21: shop->Be10000PtsRicher(); break;
        case 22: shop->Be50000PtsRicher(); break;
        default: break;
    }
}
