// Viewport_Z: the ordered list of draw manipulators and the viewport's draw of them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/ManipulatorDraw_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Support/ProgramState.h"

namespace {

std::vector<std::string> g_Drawn;

struct Painter : ManipulatorDraw_Z {
    std::string Tag;
    std::function<void()> OnDraw;
    const Viewport_Z* Seen = nullptr;
    void Draw(const Viewport_Z* vp) override {
        Seen = vp;
        g_Drawn.push_back(Tag);
        if (OnDraw) OnDraw();
    }
    static BaseObject_Z* New() { return new Painter; }
};

class Viewport_ZTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        g_Drawn.clear();
        gData.ClassMgr = new ClassManager_Z;
        gData.ClassMgr->RegisterClass("Painter", nullptr, &Painter::New);
    }
    void TearDown() override {
        // A test's renderer lived on its stack: gone before the collection marks the renderer's handles.
        gData.MainRdr = nullptr;
        gData.ClassMgr->CheckHandles();
        delete gData.ClassMgr;
        gData.ClassMgr = nullptr;
    }
    Painter* Make(const std::string& tag, ActivableGroup_Z group) {
        Painter* p = static_cast<Painter*>(gData.ClassMgr->NewObject("Painter").GetPtr());
        p->Tag = tag;
        p->SetGroup(group);
        p->Activate();
        return p;
    }
    static ManipulatorDraw_ZHdl H(const Painter* p) { return p->GetHandle(); }
    std::vector<std::string> Listed() const {
        std::vector<std::string> out;
        for (s32 i = 0; i < vp.GetNbManips(); ++i)
            out.push_back(static_cast<Painter*>(static_cast<ManipulatorDraw_Z*>(vp.GetManip(i)))->Tag);
        return out;
    }
    Viewport_Z vp;
};

}  // namespace

TEST_F(Viewport_ZTest, ListIsOrderedByGroupNewcomerFirst) {
    Painter* a = Make("a", 23);
    Painter* b = Make("b", 20);
    Painter* c = Make("c", 23);
    Painter* d = Make("d", 26);
    for (Painter* p : {a, b, c, d}) EXPECT_TRUE(vp.RegisterManip(H(p)));
    EXPECT_TRUE(vp.RegisterManip(H(a)));  // listed already: unchanged
    EXPECT_EQ(Listed(), (std::vector<std::string>{"b", "c", "a", "d"}));
    vp.UnregisterManip(H(c));
    vp.UnregisterManip(H(c));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"b", "a", "d"}));
    EXPECT_FALSE(vp.RegisterManip(ManipulatorDraw_ZHdl()));
}

TEST_F(Viewport_ZTest, FullListAndStaleEntries) {
    std::vector<Painter*> ps;
    for (int i = 0; i < Viewport_Z::MaxManips; ++i) {
        ps.push_back(Make("p" + std::to_string(i), 10 + i % 4));
        ASSERT_TRUE(vp.RegisterManip(H(ps.back())));
    }
    Painter* early = Make("early", 5);
    EXPECT_FALSE(vp.RegisterManip(H(early)));  // would go before others: refused
    Painter* late = Make("late", 27);
    EXPECT_TRUE(vp.RegisterManip(H(late)));  // sorts last: takes the last place
    EXPECT_EQ(vp.GetNbManips(), Viewport_Z::MaxManips);
    EXPECT_EQ(Listed().back(), "late");
    // A deleted manipulator's entry is skipped by the draw and dropped by the next registration.
    gData.ClassMgr->DeleteHandle(H(ps[0]));
    DrawInfo_Z di;
    vp.Draw(di);
    EXPECT_EQ(g_Drawn.size(), size_t(Viewport_Z::MaxManips - 1));
    EXPECT_TRUE(vp.RegisterManip(H(early)));
    EXPECT_EQ(Listed().front(), "early");
    EXPECT_EQ(vp.GetNbManips(), Viewport_Z::MaxManips);
}

TEST_F(Viewport_ZTest, DrawGivesTheViewportToEveryListedManipulatorInOrder) {
    Painter* a = Make("a", 23);
    Painter* b = Make("b", 24);
    Painter* off = Make("off", 25);
    off->Deactivate();
    for (Painter* p : {a, b, off}) vp.RegisterManip(H(p));
    vp.SetPosAndSize(10, 20, 300, 200);
    DrawInfo_Z di;
    di.Pass = 4;
    vp.Draw(di);
    // Being listed is what draws: an inactive manipulator still draws until it unregisters.
    EXPECT_EQ(g_Drawn, (std::vector<std::string>{"a", "b", "off"}));
    EXPECT_EQ(a->Seen, &vp);
    EXPECT_EQ(di.Vp, &vp);
    EXPECT_EQ(di.X, 10.0f);
    EXPECT_EQ(di.H, 200.0f);
    EXPECT_EQ(di.Pass, 0);

    // One that unregisters itself during its draw ends the loop for the frame.
    g_Drawn.clear();
    a->OnDraw = [&] { vp.UnregisterManip(H(a)); };
    vp.Draw(di);
    EXPECT_EQ(g_Drawn, std::vector<std::string>{"a"});
    g_Drawn.clear();
    vp.Draw(di);
    EXPECT_EQ(g_Drawn, (std::vector<std::string>{"b", "off"}));
}

TEST_F(Viewport_ZTest, RendererDrawsPlayerViewportsThenTheFullScreenOne) {
    Renderer_Z r;
    gData.MainRdr = &r;
    Painter* overlay = Make("overlay", 23);
    Painter* player = Make("player", 23);
    Painter* second = Make("second", 23);
    EXPECT_TRUE(overlay->VpRegister());  // viewport 6 by default
    EXPECT_TRUE(player->VpRegister(0));
    EXPECT_TRUE(second->VpRegister(1));
    r.Draw(1.0f / 60.0f);
    EXPECT_EQ(g_Drawn, std::vector<std::string>{"overlay"});  // no player viewport laid out
    g_Drawn.clear();
    r.InitViewport(2);
    r.Draw(1.0f / 60.0f);
    EXPECT_EQ(g_Drawn, (std::vector<std::string>{"player", "second", "overlay"}));
    EXPECT_EQ(overlay->Seen, &r.Viewports[6]);
    EXPECT_EQ(r.ActiveViewport, 6);
    g_Drawn.clear();
    player->VpUnRegister();
    r.Draw(1.0f / 60.0f);
    EXPECT_EQ(g_Drawn, (std::vector<std::string>{"second", "overlay"}));

    // Without a handle there is nothing to register.
    Painter loose;
    EXPECT_FALSE(loose.VpRegister());
    gData.MainRdr = nullptr;  // r goes before the collection of TearDown
}
