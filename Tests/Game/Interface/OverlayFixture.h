// Fixture of the overlay layer tests: the font fixture's registry and recording renderer (640 x 480),
// a manipulator manager, the game script manager (timed messages, the fade volume) and a derived
// test layer that records the calls it makes outside itself (fade volume, interface hide) and lets
// the test say whether there is a main player, a stream loading or a movie playing. Pages and
// agents record what they are given. Header only.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/GameCommands_G.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/BaseInGameDatas_G.h"
#include "Tests/Engine/Render/FontFixture.h"

// What the pages of a test layer were asked, in order ("init A", "update A", "draw A", ...).
inline std::vector<std::string> gOverlayPageLog;

struct OverlayTestPage : InterfacePage {
    explicit OverlayTestPage(const char* name, INTERFACEPAGE_STATE state = PAGE_SHOWN) : Name(name) { State = state; }
    void InitPage(BaseInGameDatas_G* owner) override {
        InterfacePage::InitPage(owner);
        gOverlayPageLog.push_back("init " + Name);
    }
    void ResetPage() override { gOverlayPageLog.push_back("reset " + Name); }
    void UpdatePage(f32) override { gOverlayPageLog.push_back("update " + Name); }
    void DrawInterfacePage(const Viewport_Z*, BaseInGameDatas_G*) override { gOverlayPageLog.push_back("draw " + Name); }
    bool NeedToBeDrawn() override { return Need; }
    std::string Name;
    bool Need = false;
};

struct OverlayTestLayer : BaseInGameDatas_G {
    static BaseObject_Z* New() { return new OverlayTestLayer; }
    void ApplyFadeVolume(f32 factor) override { Volumes.push_back(factor); }
    bool IsStreaming() override { return Streaming; }
    bool HasMainPlayer() override { return MainPlayer; }
    bool IsMoviePlaying() override { return Movie; }
    void HideGameInterface() override { ++Hides; }
    bool UpdateDialogText(f32 dt) override {
        ++DialogUpdates;
        return BaseInGameDatas_G::UpdateDialogText(dt);
    }
    void DrawDialogText(const Viewport_Z*) override { gOverlayPageLog.push_back("dialogue"); }
    void InitAfterSharedLoad() override {
        ++SharedLoads;
        BaseInGameDatas_G::InitAfterSharedLoad();
    }
    std::vector<f32> Volumes;
    bool Streaming = false, MainPlayer = true, Movie = false;
    s32 Hides = 0, DialogUpdates = 0, SharedLoads = 0;
};

// An agent that keeps the messages it receives.
struct OverlayTestAgent : Agent_Z {
    static BaseObject_Z* New() { return new OverlayTestAgent; }
};

class OverlayTest : public FontTest {
protected:
    static constexpr f32 kStep = 1.0f / 50.0f;

    void SetUp() override {
        FontTest::SetUp();
        rdr.SetSize(640, 480);
        gData.ManipulatorMgr = &manips;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Agent_Z", "ABC_Agent", nullptr);
        c.RegisterClass("OverlayTestAgent", "Agent_Z", &OverlayTestAgent::New);
        c.RegisterClass("OverlayTestLayer", "InGameDatas", &OverlayTestLayer::New);
        scripts = new ScriptManager_G;
        gData.ScriptMgr = scripts;
        gOverlayPageLog.clear();
        GLB_DebugWhiteFade = b_NoFadeAndStrip = 0;
        RtcScriptAgent_G::PlayingRtc = 0;
        InterfaceWindowDraw = 0;
        Layer = static_cast<OverlayTestLayer*>(c.NewObject(Name_Z("OverlayTestLayer")).GetPtr());
        ASSERT_NE(Layer, nullptr);
    }
    void TearDown() override {
        if (Layer) gData.ClassMgr->DeleteHandle(Layer->GetHandle());
        for (BaseObject_ZHdl& a : Agents) gData.ClassMgr->DeleteHandle(a);
        gData.ScriptMgr = nullptr;
        delete scripts;
        GLB_DebugWhiteFade = b_NoFadeAndStrip = 0;
        RtcScriptAgent_G::PlayingRtc = 0;
        FontTest::TearDown();
        gData.ManipulatorMgr = nullptr;
    }

    OverlayTestAgent* NewAgent() {
        const BaseObject_ZHdl h = scripts->NewAgent("OverlayTestAgent");
        Agents.push_back(h);
        return static_cast<OverlayTestAgent*>(h.GetPtr());
    }
    static BaseObject_ZHdl HandleOf(const BaseObject_Z* o) { return o ? o->GetHandle() : BaseObject_ZHdl(); }
    // The messages msg an agent has received (at once, not timed) and the last one's value.
    static s32 Received(const ABC_Agent* a, int msg, f32* value = nullptr) {
        s32 n = 0;
        for (const ABC_Message* m = a->GetIncomingMessages(); m; m = m->Next)
            if (m->Msg == msg) ++n, value ? (void)(*value = m->Param) : (void)0;
        for (const ABC_Message* m = a->GetCurrentMessages(); m; m = m->Next)
            if (m->Msg == msg) ++n, value ? (void)(*value = m->Param) : (void)0;
        return n;
    }
    // The timed messages msg queued with the script manager, with the last one's delay.
    s32 Timed(int msg, f32* delay = nullptr) const {
        s32 n = 0;
        for (const ABC_Message* m = scripts->GetTimedMessages(); m; m = m->Next)
            if (m->Msg == msg) ++n, delay ? (void)(*delay = m->Time) : (void)0;
        return n;
    }
    // An initialised layer, active on the full-screen viewport.
    OverlayTestLayer* Ready() {
        Layer->Init();
        Layer->ActivateDatas(6);
        return Layer;
    }
    void Frames(s32 n, f32 dt = kStep) {
        for (s32 i = 0; i < n; ++i) Layer->Update(dt);
    }

    ManipulatorManager_Z manips;
    ScriptManager_G* scripts = nullptr;
    OverlayTestLayer* Layer = nullptr;
    std::vector<BaseObject_ZHdl> Agents;
};
