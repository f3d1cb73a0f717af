// Fixture of the per-player HUD tests: the overlay fixture's registry and recording renderer, and a
// HUD whose questions to the game (main player, missions, health, pad, pointer, camera, sight
// state) answer what the test sets, recording the icons and pie parts it draws. Header only.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "Game/Interface/InGamePlayer_G.h"
#include "Tests/Game/Interface/OverlayFixture.h"

struct PlayerHudUnderTest : InGamePlayer_G {
    static BaseObject_Z* New() { return new PlayerHudUnderTest; }
    bool HudInteractionsFrozen() override { return Frozen; }
    bool HudHasMainPlayer() override { return MainPlayer; }
    bool HasMainPlayer() override { return MainPlayer; }
    bool HudMainPlayerFenworth() override { return Fenworth; }
    s32 HudNbPlayers() override { return NbPlayers; }
    bool HudMissionActive(MISSION_TYPE t) override { return Active.count(t) != 0; }
    bool HudMissionStarted(MISSION_TYPE t) override { return Active.count(t) != 0 && Started; }
    bool HudContainerCounterOn() override { return ContainerCounter; }
    s32 HudChasePreload() override { return ChasePreload; }
    void HudHealth(s32& h, s32& m) override { h = Health, m = HealthMax; }
    bool HudActionPressed() override { return ActionPressed; }
    bool HudReadPointer(HudPointerInput& in) override {
        in = Pointer;
        return MainPlayer;
    }
    bool HudHasPointerCamera() override { return PointerCamera; }
    void HudSetPointerInput(u8 tap, f32 x, f32 y) override {
        CamTap = tap, CamPanX = x, CamPanY = y;
        ++CamWrites;
    }
    void HudEcoMode(s32 device, bool on) override { Eco.push_back({device, on ? 1 : 0}); }
    bool HudSight(HudSightState& out) override {
        out = Sight;
        return HasMove;
    }
    s32 HudWatchers(Vec3f* out, s32 max) override {
        s32 n = 0;
        for (const Vec3f& w : Watchers)
            if (n < max) out[n++] = w;
        return n;
    }
    bool HudCameraDirection(Vec3f& dir) override {
        dir = CamDir;
        return HasCamera;
    }
    void HudSightAlarm() override { ++Alarms; }
    s32 HudRadarTargets(HudRadarTarget*, s32) override { return 0; }
    void HudDrawIcon(ICONDRAW& icon) override { Icons.push_back(icon); }
    void HudDrawPie(CAKEPARTDRAW& pie) override { Pies.push_back(pie); }
    void HudDrawTextWindow(const Viewport_Z*, TEXTWINDOW& w) override {
        Windows.push_back({w.X1, w.Y1, w.X2, w.Y2, w.Scale, w.Text ? w.Text : ""});
    }
    bool HudLevelAgentFound() override { return LevelAgent; }
    bool HudBonusTimes(f32& turbo, f32& magnet, f32& invert) override {
        turbo = Bonus[0], magnet = Bonus[1], invert = Bonus[2];
        return HasAgent;
    }
    bool HudOwnerPosition(Vec3f& pos) override {
        pos = OwnerPos;
        return HasMove;
    }
    // The test's camera: a world point's x and y are its screen position; z < 0 lies behind it.
    bool HudProjectMain(const Vec3f& w, f32& sx, f32& sy) override {
        if (w.z < 0.0f) return false;
        sx = w.x, sy = w.y;
        return true;
    }
    bool HudHasPlayerAgent() override { return HasAgent; }
    bool HudCaughtByHuman() override { return Caught; }
    SemaphoreHudStation* HudSemaphore() override { return SemaStation; }
    ShootTargetHudStation* HudShootTarget() override { return ShootStation; }
    ControlPanelHudStation* HudControlPanel() override { return PanelStation; }

    bool Frozen = false, MainPlayer = true, Fenworth = false, Started = true, ContainerCounter = false;
    bool ActionPressed = false, PointerCamera = true, HasMove = true, HasCamera = true;
    s32 NbPlayers = 1, ChasePreload = -1, Health = 3, HealthMax = 3;
    std::set<MISSION_TYPE> Active;
    HudPointerInput Pointer;
    u8 CamTap = 0;
    f32 CamPanX = 0.0f, CamPanY = 0.0f;
    s32 CamWrites = 0, Alarms = 0;
    std::vector<std::pair<s32, s32>> Eco;
    HudSightState Sight;
    std::vector<Vec3f> Watchers;
    Vec3f CamDir{0.0f, 0.0f, -1.0f};
    std::vector<ICONDRAW> Icons;
    std::vector<CAKEPARTDRAW> Pies;
    struct WindowDrawn {
        f32 X1, Y1, X2, Y2, Scale;
        std::string Text;
    };
    std::vector<WindowDrawn> Windows;
    bool LevelAgent = true, HasAgent = true, Caught = false;
    f32 Bonus[3] = {0.0f, 0.0f, 0.0f};
    Vec3f OwnerPos{0.5f, 0.5f, 1.0f};
    SemaphoreHudStation* SemaStation = nullptr;
    ShootTargetHudStation* ShootStation = nullptr;
    ControlPanelHudStation* PanelStation = nullptr;
};

class PlayerHudTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        gData.ClassMgr->RegisterClass("PlayerHudUnderTest", "InGameDatas", &PlayerHudUnderTest::New);
        Hud = static_cast<PlayerHudUnderTest*>(gData.ClassMgr->NewObject(Name_Z("PlayerHudUnderTest")).GetPtr());
        ASSERT_NE(Hud, nullptr);
        Hud->Init();
        Hud->SetViewPort(6);
        gNoInterface = 0;
    }
    void TearDown() override {
        if (Hud) gData.ClassMgr->DeleteHandle(Hud->GetHandle());
        gNoInterface = 0;
        OverlayTest::TearDown();
    }
    // n frames: update then draw.
    void HudFrames(s32 n, f32 dt = kStep) {
        for (s32 i = 0; i < n; ++i) {
            Hud->Update(dt);
            Hud->Draw(static_cast<const Viewport_Z*>(nullptr));
        }
    }
    PlayerHudUnderTest* Hud = nullptr;
};
