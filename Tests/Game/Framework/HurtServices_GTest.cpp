// The game's services for the hero's hits, death, checkpoint and catch: installed and removed with
// the creature services; without a script manager (no HUD, camera, missions, level) each answers
// "none" and does nothing; the checkpoint respawn reaches the condition objects with kind 13.
#include <gtest/gtest.h>

#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Creatures/States/CreatureStateHooks_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Framework/ServicesForCreatures_G.h"
#include "Game/Items/IT_Condition.h"

TEST(HurtServices, InstalledAnsweringNoneWithoutAGameAndRemoved) {
    ASSERT_EQ(ScriptManager_G::Get(), nullptr);
    gCreatureStateHooks = CreatureStateHooks_G{};
    InstallCreatureServices();
    CreatureStateHooks_G& h = gCreatureStateHooks;
    ASSERT_NE(h.HasHud, nullptr);
    ASSERT_NE(h.SendCamCommand, nullptr);
    ASSERT_NE(h.CheckPointConditions, nullptr);
    EXPECT_FALSE(h.HasHud());
    EXPECT_EQ(h.GetFadeState(), 0);
    EXPECT_FALSE(h.HasMainCamera());
    h.SendCamCommand(21, StateCamCommand_G{});
    h.StartFadeToBlack(0.3f);
    h.StartFadeFromBlack(0.5f);
    EXPECT_FALSE(h.CancelCheckPoint(nullptr));
    h.PlayerDied(nullptr);
    EXPECT_FALSE(h.IsChaseActive());
    h.ChaseDeathRtcWillStart();
    h.ChaseDeathRtcWillEnd();
    h.DecreaseLife(1);
    h.PlayDeathRtc("DTH_HEAL");
    h.SetFadeAfterRtc(false);
    h.SetMusicZone(0);
    h.AddDifficultyEvent(2, 33.0f, 180.0f);
    EXPECT_FLOAT_EQ(h.GetDifficultyValue(0), 0.0f);
    h.ResetAllGotoPlayer(nullptr);
    h.RefreshSightPage();
    ASSERT_NE(h.RefreshShakePage, nullptr);
    ASSERT_NE(h.PlayVibration, nullptr);
    h.RefreshShakePage();
    h.PlayVibration(nullptr, 1, 255);
    const s32 before = IT_Condition::Checks;
    h.CheckPointConditions();
    EXPECT_EQ(IT_Condition::Checks, before + 1);
    EXPECT_EQ(IT_Condition::LastKind, 13);
    RemoveCreatureServices();
    EXPECT_EQ(h.HasHud, nullptr);
    EXPECT_EQ(h.SendCamCommand, nullptr);
    EXPECT_EQ(h.CheckPointConditions, nullptr);
    EXPECT_EQ(h.DecreaseLife, nullptr);
    EXPECT_EQ(h.RefreshShakePage, nullptr);
    EXPECT_EQ(h.PlayVibration, nullptr);
    gCreatureStateHooks = CreatureStateHooks_G{};
}
