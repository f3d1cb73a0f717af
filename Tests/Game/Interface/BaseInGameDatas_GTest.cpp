// The overlay layer: its class row, Init's steps, Reset, activation, the name tables, the shared
// resources, the sounds, the pages and the order of its update and draw.
#include "Game/Interface/BaseInGameDatas_G.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <typeinfo>

#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Runtime/Movie_Z.h"
#include "Game/Interface/InGame3DParam.h"
#include "Tests/Game/Interface/OverlayFixture.h"

namespace {
using LayerLog = std::vector<std::string>;
}  // namespace

// Creating by this name gives the engine's own type, because the row's factory is
// InGameDatas_Z::NewObject. Code that makes an object this way cannot cast it to the overlay
// layer.
TEST_F(OverlayTest, TheClassNameMakesAPlainEngineHudObject) {
    ClassManager_Z& c = *gData.ClassMgr;
    c.RegisterClass("InGameDatas", "ManipulatorDraw", &InGameDatas_Z::NewObject);
    c.RegisterClass("BaseInGameDatas_G", "InGameDatas", &InGameDatas_Z::NewObject);
    BaseObject_ZHdl h = c.NewObject(Name_Z("BaseInGameDatas_G"));
    ASSERT_NE(h.GetPtr(), nullptr);
    // typeid on the dereferenced pointer compares the exact dynamic type; a cast alone would also
    // accept a derived class.
    EXPECT_EQ(typeid(*h.GetPtr()), typeid(InGameDatas_Z));
    EXPECT_EQ(dynamic_cast<BaseInGameDatas_G*>(h.GetPtr()), nullptr);
    c.DeleteHandle(h);
}

TEST_F(OverlayTest, InitRunsItsStepsInOrder) {
    OverlayTestPage a("A"), b("B");
    Layer->AddPage(&a);
    Layer->AddPage(&b);
    rdr.GetViewport(6)->SetPosAndSize(0, 0, 640, 480);
    // Everything away from its rest first.
    Layer->SetGroup(5);
    // Each value differs from what Init should leave, so a step that was left out shows up as a
    // failed check instead of passing on a value that was already right.
    Layer->FadeState = FADE_BLACK, Layer->FadeLevel = 1.0f, Layer->FadeSkipNext = 0, Layer->FaderBlocked = true;
    Layer->StripState = STRIP_OPEN, Layer->StripSize = 0.2f, Layer->StripSkipNext = 0;
    Layer->SepiaAmount = Layer->SepiaTarget = 0.5f, Layer->DialogShown = true;
    Layer->Clock = 3.0f, Layer->DrawRatio = 2.0f, Layer->LayoutCacheIndex = 2, Layer->LastFrameTime = 0.1f;
    Layer->VpX = Layer->VpY = 7, Layer->VpW = Layer->VpH = 9;
    ArrayBox[4].MargeTop = 0.0f;
    ArrayBox[18].MargeBottom = 0.0f;
    const s32 loads = Layer->SharedLoads;  // the creation ran Init once already
    Layer->Init();
    // Counted as a difference because creating the layer has already run Init; an absolute number
    // would depend on the setup.
    EXPECT_EQ(Layer->SharedLoads, loads + 1);
    EXPECT_EQ(Layer->GetGroup(), 23);
    // The box table is global, not part of the layer, and Init writes these margins again on each
    // run. The zeros stored above would otherwise stay.
    EXPECT_EQ(ArrayBox[4].MargeTop, 3.0f);
    EXPECT_EQ(ArrayBox[18].MargeBottom, 15.0f);
    EXPECT_EQ(Layer->FadeState, FADE_NONE);
    EXPECT_EQ(Layer->FadeLevel, 0.0f);
    EXPECT_EQ(Layer->FadeSkipNext, 1);
    EXPECT_FALSE(Layer->FaderBlocked);
    EXPECT_EQ(Layer->StripState, STRIP_CLOSED);
    EXPECT_EQ(Layer->StripSize, 0.0f);
    EXPECT_EQ(Layer->StripSkipNext, 1);
    EXPECT_EQ(Layer->SepiaAmount, 0.0f);
    EXPECT_EQ(Layer->SepiaTarget, 0.0f);
    EXPECT_FALSE(Layer->DialogShown);
    EXPECT_EQ(Layer->LastFrameTime, 0.0f);
    EXPECT_EQ(Layer->VpX, 0);
    EXPECT_EQ(Layer->VpY, 0);
    // The rectangle comes from viewport 6, sized at the top of the test, and replaces the 7s and
    // 9s without any activation.
    EXPECT_EQ(Layer->VpW, 640);
    EXPECT_EQ(Layer->VpH, 480);
    EXPECT_EQ(Layer->Clock, 0.0f);
    EXPECT_EQ(Layer->DrawRatio, 1.0f);
    EXPECT_EQ(Layer->LayoutCacheIndex, -1);
    // Pages are initialised in the order they were added, once each.
    EXPECT_EQ(gOverlayPageLog, (LayerLog{"init A", "init B"}));
    EXPECT_EQ(a.Owner, Layer);
}

TEST_F(OverlayTest, ResetKeepsARunningFadeAndTheStrips) {
    OverlayTestPage a("A"), b("B");
    Layer->AddPage(&a);
    Layer->AddPage(&b);
    Ready();
    // The last flag keeps the fade between the strips. It is set so that the test can show Reset
    // clearing it while the fade itself runs on.
    Layer->StartFadeToBlack(2.0f, BaseObject_ZHdl(), 0, 0.0f, false, false, true);
    Layer->StartStripOn(0.5f, 0.2f);
    Layer->StartSepiaFilter(0.3f, 0.6f);
    Frames(10);
    const f32 elapsed = Layer->FadeElapsed, level = Layer->FadeLevel, strip = Layer->StripSize;
    ASSERT_GT(elapsed, 0.0f);
    // Ready has already run the pages' init, so the log is emptied to leave only what Reset adds.
    gOverlayPageLog.clear();
    Layer->Reset();
    EXPECT_EQ(gOverlayPageLog, (LayerLog{"reset A", "reset B"}));
    EXPECT_EQ(Layer->FadeState, FADE_TO_BLACK);
    EXPECT_EQ(Layer->FadeElapsed, elapsed);
    EXPECT_EQ(Layer->FadeLevel, level);
    EXPECT_EQ(Layer->StripState, STRIP_OPENING);
    EXPECT_EQ(Layer->StripSize, strip);
    EXPECT_EQ(Layer->Clock, 0.0f);
    EXPECT_EQ(Layer->LastFrameTime, 0.0f);
    EXPECT_EQ(Layer->SepiaAmount, 0.0f);
    EXPECT_EQ(Layer->SepiaTarget, 0.0f);
    EXPECT_EQ(Layer->FadeBetweenStrips, 0);
    // A single update is enough to move the fade, so Reset has not armed the skipped first update
    // again.
    Frames(1);
    EXPECT_GT(Layer->FadeElapsed, elapsed);
}

TEST_F(OverlayTest, ActivationReReadsTheViewportAndMovesOnlyToAnotherOne) {
    Layer->Init();
    rdr.GetViewport(1)->SetPosAndSize(320, 0, 320, 240);
    rdr.GetViewport(6)->SetPosAndSize(0, 0, 640, 480);
    Layer->ActivateDatas(1);
    ASSERT_TRUE(Layer->IsActive());
    EXPECT_EQ(Layer->GetViewport(), 1);
    // The viewport keeps a count of the objects attached to it. It must still be 1 after the
    // second activation below: asking again for the same viewport must not attach the layer twice.
    EXPECT_EQ(rdr.GetViewport(1)->GetNbManips(), 1);
    EXPECT_EQ(Layer->VpX, 320);
    EXPECT_EQ(Layer->VpW, 320);
    // The same viewport: still active there, the rectangle read again.
    rdr.GetViewport(1)->SetPosAndSize(300, 10, 330, 250);
    Layer->ActivateDatas(1);
    EXPECT_TRUE(Layer->IsActive());
    EXPECT_EQ(rdr.GetViewport(1)->GetNbManips(), 1);
    EXPECT_EQ(Layer->VpX, 300);
    EXPECT_EQ(Layer->VpY, 10);
    EXPECT_EQ(Layer->VpH, 250);
    // Another one: it leaves the first.
    Layer->ActivateDatas(6);
    EXPECT_TRUE(Layer->IsActive());
    EXPECT_EQ(Layer->GetViewport(), 6);
    // Leaving the old viewport is part of the move. Without it the layer would be attached to both
    // and could be drawn twice.
    EXPECT_EQ(rdr.GetViewport(1)->GetNbManips(), 0);
    EXPECT_EQ(rdr.GetViewport(6)->GetNbManips(), 1);
    EXPECT_EQ(Layer->VpW, 640);
}

// Names and ids are parallel tables read by index, so a changed order would give a drawing the
// wrong material without any error. The rows checked are spread from the first entry to the last.
TEST_F(OverlayTest, TheTextureAndSoundTablesHoldTheirNames) {
    struct Row {
        s32 Index;
        const char* Name;
    } rows[] = {{0, "INT_FOND_NOIR"},  {1, "INT_WHITE"},       {18, "INT_KAVO"},        {26, "VORSHAM_COLERE02"},
                {42, "FX_SMELLO"},     {48, "TRACEPAS"},       {51, "WII_CURSEUR2"},    {63, "INT_CARTOUCHE"},
                {73, "INT_BOXMENU_BOOK"}, {81, "INT_BOX_SHADOW"}, {90, "INT_TIMER_FULL"}, {95, "INT_FLECHE"}};
    for (const Row& r : rows) {
        EXPECT_STREQ(STC_TextureNames[r.Index], r.Name) << r.Index;
        EXPECT_EQ(STC_TextureIds[r.Index], Name_Z(r.Name)) << r.Index;
    }
    // 96 distinct names.
    for (s32 i = 0; i < NB_INTERFACE_TEXTURES; ++i)
        for (s32 j = i + 1; j < NB_INTERFACE_TEXTURES; ++j) EXPECT_STRNE(STC_TextureNames[i], STC_TextureNames[j]);
    const char* sounds[] = {"I_Me_change", "I_Me_valid", "I_Me_Invalid", "I_Me_Back", "I_Me_Shift", "I_Me_TurnPage",
                            "I_It_3",      "I_It_2",     "I_It_1",       "I_It_GO",   "_ring",      "_timerheist"};
    // The bound is the program's constant while the expected list here has twelve names, so adding
    // a sound means extending this list too, or the loop reads past its end.
    for (s32 i = 0; i < NB_INTERFACE_SOUNDS; ++i) EXPECT_STREQ(arraySoundsName[i], sounds[i]) << i;
}

// The sounds load by the paths "DB:>SOUNDS>SFX>MENU>" + name + ".WAV"; a missing one stays silent.
struct OverlaySoundClasses : ClassManager_Z {
    // Stands in for the resource lookup: it notes the path and answers with a planted handle or an
    // empty one. Testing count first keeps operator[] from adding an entry for each missing path.
    BaseObject_ZHdl AssumeGetResourceObject(const char* path) override {
        Asked.push_back(path);
        return Loaded.count(path) ? Loaded[path] : BaseObject_ZHdl();
    }
    std::vector<std::string> Asked;
    std::map<std::string, BaseObject_ZHdl> Loaded;
};

TEST_F(OverlayTest, InitSoundsAsksEachPathAndKeepsWhatResolves) {
    OverlaySoundClasses classes;
    ClassManager_Z* before = gData.ClassMgr;
    // Made through the real manager before the swap, since the replacement has only this lookup
    // prepared.
    const BaseObject_ZHdl sound = before->NewResource(Name_Z("Sound_Z"), Name_Z("DB:>SOUNDS>SFX>MENU>I_Me_Back.WAV"));
    classes.Loaded["DB:>SOUNDS>SFX>MENU>I_Me_Back.WAV"] = sound;
    gData.ClassMgr = &classes;
    Layer->InitSounds();
    // Put back before the first assertion. A failed ASSERT returns from the test at once and would
    // leave the global pointing at a local object that is gone.
    gData.ClassMgr = before;
    ASSERT_EQ(classes.Asked.size(), 12u);
    for (s32 i = 0; i < NB_INTERFACE_SOUNDS; ++i)
        EXPECT_EQ(classes.Asked[i], std::string("DB:>SOUNDS>SFX>MENU>") + arraySoundsName[i] + ".WAV");
    EXPECT_EQ(*Layer->GetMenuSound(3), sound);
    // Two kinds of absence: a valid index whose sound did not load gives a pointer to an empty
    // handle, while an index outside 0 to 11 gives a null pointer. Callers have to check for both.
    EXPECT_FALSE(Layer->GetMenuSound(0)->IsValid());
    EXPECT_EQ(Layer->GetMenuSound(12), nullptr);
    EXPECT_EQ(Layer->GetMenuSound(-1), nullptr);
}

TEST_F(OverlayTest, ASecondSharedLoadKeepsTheRowsFoundAndFillsTheMissingOnes) {
    // Makes a material and an animation of the same name, links them and registers the animation
    // with the material manager. The pair holds the animation first and the material second.
    auto anim = [&](const char* name) {
        const BaseObject_ZHdl m = gData.ClassMgr->NewResource(Name_Z("Material_Z"), Name_Z(name));
        const BaseObject_ZHdl a = gData.ClassMgr->NewResource(Name_Z("MaterialAnim_Z"), Name_Z(name));
        static_cast<MaterialAnim_Z*>(a.GetPtr())->SetMaterial(Material_ZHdl(m));
        gData.MaterialMgr->AddMaterialAnim(MaterialAnim_ZHdl(a));
        return std::make_pair(a, m);
    };
    const auto white = anim("INT_WHITE");
    Layer->InitAfterSharedLoad();
    EXPECT_EQ(BaseInGameDatas_G::BigFontID, 255);  // no "BIG_FONT"
    // The slot stores the material behind the animation, not the animation. Index 1 belongs to
    // INT_WHITE in the name table.
    EXPECT_EQ(Layer->InterfaceTextures[1], white.second);
    EXPECT_FALSE(Layer->InterfaceTextures[95].IsValid());
    // The row found stays even when its name now answers another material.
    const BaseObject_ZHdl other = gData.ClassMgr->NewResource(Name_Z("Material_Z"), Name_Z("OTHER"));
    // The animation now leads to another material, so a fresh lookup of INT_WHITE would give a
    // different answer from the one stored.
    static_cast<MaterialAnim_Z*>(white.first.GetPtr())->SetMaterial(Material_ZHdl(other));
    const auto arrow = anim("INT_FLECHE");
    Layer->InitAfterSharedLoad();
    // A filled slot is left alone and only empty ones are looked up again, so a later load can
    // supply INT_FLECHE without disturbing handles already in use.
    EXPECT_EQ(Layer->InterfaceTextures[1], white.second);
    EXPECT_EQ(Layer->InterfaceTextures[95], arrow.second);
    EXPECT_FALSE(Layer->InterfaceTextures[0].IsValid());
}

// The id is a position in the system's list of fonts. OTHER is added first and takes 0, so
// BIG_FONT gets 1; 255 means that no such font is listed.
TEST_F(OverlayTest, BigFontIdIsTheIndexOfTheSharedBigFont) {
    ASSERT_NE(LoadFont(StandardBlock(), "DB:>FONTS>OTHER.VFONT"), nullptr);
    ASSERT_NE(LoadFont(StandardBlock(), "BIG_FONT"), nullptr);
    ASSERT_TRUE(Sys().LoadFont("DB:>FONTS>OTHER.VFONT"));
    Layer->InitAfterSharedLoad();
    // BIG_FONT has been created by now but not yet added to the system's list, and that alone does
    // not give it an id.
    EXPECT_EQ(BaseInGameDatas_G::BigFontID, 255);
    ASSERT_TRUE(Sys().LoadFont("BIG_FONT"));
    Layer->InitAfterSharedLoad();
    EXPECT_EQ(BaseInGameDatas_G::BigFontID, 1);
    EXPECT_EQ(BaseInGameDatas_G::SmallFontID, 255);
    // Every new layer starts both at none.
    BaseInGameDatas_G::BigFontID = 7;
    // The ids are static, so constructing any layer clears them for the existing ones too. They
    // hold again only after another shared load.
    OverlayTestLayer fresh;
    EXPECT_EQ(BaseInGameDatas_G::BigFontID, 255);
}

TEST_F(OverlayTest, HideInGameWindowsStoresTheOpposite) {
    Layer->HideInGameWindows(true);
    EXPECT_EQ(InterfaceWindowDraw, 0);
    Layer->HideInGameWindows(false);
    EXPECT_EQ(InterfaceWindowDraw, 1);
    EXPECT_TRUE(Layer->MustDrawStripInBaseClass());
}

TEST_F(OverlayTest, UpdateNeedToBeDrawnCachesEachPagesAnswer) {
    OverlayTestPage a("A"), b("B");
    a.Need = true;
    Layer->AddPage(&a);
    Layer->AddPage(&b);
    // A stale true on the page that answers no: the cached answer must be overwritten in both
    // directions, not just switched on.
    b.NeedDraw = true;
    Layer->UpdateNeedToBeDrawn();
    EXPECT_TRUE(a.NeedDraw);
    EXPECT_FALSE(b.NeedDraw);
}

// The page state gates two things: a hidden page gets neither update nor draw, a minimized one is
// updated but not drawn, and a shown one gets both.
TEST_F(OverlayTest, PagesAreUpdatedByStateAndOnlyWithAMainPlayer) {
    OverlayTestPage hidden("H", PAGE_HIDDEN), quiet("Q", PAGE_MINIMIZED), shown("S", PAGE_SHOWN);
    Layer->AddPage(&hidden);
    Layer->AddPage(&quiet);
    Layer->AddPage(&shown);
    Ready();
    Layer->DialogShown = true, Layer->Dialog.Duration = 1.0f, Layer->Dialog.Elapsed = 0.0f;
    Layer->StartFadeToBlack(1.0f, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
    Layer->StartStripOn(1.0f, 0.2f);
    Layer->StartSepiaFilter(0.0f, 1.0f);
    gOverlayPageLog.clear();
    Layer->MainPlayer = false;
    Frames(3);
    EXPECT_TRUE(gOverlayPageLog.empty());
    // Without a main player fades, strips, sepia and the dialogue text still advance.
    EXPECT_GT(Layer->FadeLevel, 0.0f);
    EXPECT_GT(Layer->StripSize, 0.0f);
    // Exact because sepia skips no update: three steps are 0.06. The fade and the strips lose
    // their first update, so above they are only checked for having moved.
    EXPECT_NEAR(Layer->SepiaAmount, 3 * kStep, 1e-6);
    EXPECT_EQ(Layer->DialogUpdates, 3);
    EXPECT_NEAR(Layer->Clock, 3 * kStep, 1e-6);
    Layer->MainPlayer = true;
    Frames(1);
    EXPECT_EQ(gOverlayPageLog, (LayerLog{"update Q", "update S"}));
    EXPECT_EQ(Layer->LastFrameTime, kStep);
    gOverlayPageLog.clear();
    Layer->Draw(rdr.GetViewport(6));
    // The dialogue text is drawn before the pages, and the minimized page is absent although it
    // was updated a moment ago.
    EXPECT_EQ(gOverlayPageLog, (LayerLog{"dialogue", "draw S"}));
}

TEST_F(OverlayTest, TheDialogueTextStopsWithItsTimeAndStandsStillUnderAnErrorScreen) {
    Ready();
    // Two and a half steps avoid an end that falls exactly on a step, where rounding would decide
    // which update is the last.
    Layer->DialogShown = true, Layer->Dialog.Duration = 2.5f * kStep, Layer->Dialog.Elapsed = 0.0f;
    PermanentDrawCurError = 2;
    // Five steps would be twice the text's time. It is still shown because its clock stands still
    // while the error value is set.
    Frames(5);
    EXPECT_TRUE(Layer->DialogShown);
    PermanentDrawCurError = 0;
    Frames(2);
    EXPECT_TRUE(Layer->DialogShown);
    // The third counted step brings the time to 3 steps, past 2.5, and the text switches itself
    // off.
    Frames(1);
    EXPECT_FALSE(Layer->DialogShown);
}

TEST_F(OverlayTest, DrawOrderIsPagesSepiaThenTheFadeAndNothingWhileInactive) {
    OverlayTestPage shown("S");
    Layer->AddPage(&shown);
    Layer->Init();
    Layer->SetBlackScreen();
    Layer->StartSepiaFilter(0.5f, 0.5f);
    // Black screen and sepia are both set, so there would be quads to draw. Init alone does not
    // make the layer active, and an inactive one draws nothing.
    Layer->Draw(rdr.GetViewport(6));
    EXPECT_TRUE(rdr.Calls.empty());
    EXPECT_TRUE(gOverlayPageLog.size() == 1);  // only the page's init
    Layer->ActivateDatas(6);
    rdr.SetSize(1280, 960);
    Layer->Draw(rdr.GetViewport(6));
    // The ratio was 1 after Init and is worked out again while drawing: 1280 by 960 is twice 640
    // by 480.
    EXPECT_EQ(Layer->DrawRatio, 2.0f);
    const auto quads = rdr.Of("Quad");
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].Top.r, 0.245f);  // sepia first
    EXPECT_FLOAT_EQ(quads[1].Top.a, 1.0f);    // the fade over it
    EXPECT_EQ(gOverlayPageLog.back(), "draw S");
}

// The movie only suppresses drawing. The fade and the sepia keep their state, so both quads are
// back as soon as it ends, with no new start call.
TEST_F(OverlayTest, WhileAMoviePlaysOnlyTheDialogueTextDrawsEvenAtFullBlack) {
    OverlayTestPage shown("S");
    Layer->AddPage(&shown);
    Ready();
    Layer->SetBlackScreen();
    Layer->StartSepiaFilter(0.5f, 0.5f);
    Layer->DialogShown = true, Layer->Dialog.Duration = 1.0f, Layer->Dialog.Elapsed = 0.0f;
    Layer->Movie = true;
    gOverlayPageLog.clear();
    Layer->Draw(rdr.GetViewport(6));
    EXPECT_EQ(gOverlayPageLog, (LayerLog{"dialogue"}));
    EXPECT_TRUE(rdr.Of("Quad").empty());
    Layer->Movie = false;
    Layer->Draw(rdr.GetViewport(6));
    EXPECT_EQ(rdr.Of("Quad").size(), 2u);
}

TEST_F(OverlayTest, InGame3DParamResetsFieldByField) {
    InGame3DParam p;
    // Fills each byte with 0x7F, so a float reads about 3.4e38 and a field that Reset forgets
    // cannot pass as zero. The cast to void* tells the compiler that overwriting a class object is
    // intended.
    std::memset(static_cast<void*>(&p), 0x7F, sizeof(p));
    p.Reset();
    EXPECT_EQ(p.Animated, 1);
    EXPECT_EQ(p.Game.GetPtr(), nullptr);
    for (f32 f : {p.ViewX, p.ViewY, p.ViewW, p.ViewH, p.Fov, p.Near, p.Far, p.Scale, p.OmniStart, p.OmniEnd})
        EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(p.Object.GetID(), 0u);
    for (const Vec3f& v : {p.LightColor, p.Ambient, p.Direction, p.Position}) EXPECT_EQ(v.x + v.y + v.z, 0.0f);
    EXPECT_EQ(p.Rotation.x, 0.0f);
    EXPECT_EQ(p.Rotation.y, 0.0f);
    EXPECT_EQ(p.Rotation.z, 0.0f);
    // Two of the checked fields do not rest at zero: Animated is 1 and this one is 90. Clearing
    // the whole structure with zeros would therefore not be the same as Reset.
    EXPECT_EQ(p.Rotation.w, 90.0f);
    EXPECT_EQ(p.Translation.x, 0.0f);
    EXPECT_EQ(p.Translation.y, 0.0f);
    EXPECT_EQ(p.Translation.z, 0.0f);
}
