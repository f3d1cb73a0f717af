// PageCookingSoupYesNo: the items, the pointer test, the gauge and the cursor.
#include "Game/Interface/PageCookingSoupYesNo.h"

#include <algorithm>

#include "Game/Interface/BaseInGameDatas_G.h"
#include "Game/Interface/PagePointer_G.h"
#include "Game/Missions/MissionManager_G.h"

namespace {
// Runs the pointing game's page from the state the station writes into Game. Each draw while the
// game runs first finds the place under the pointer and reports it through PointedSink, then moves
// the gauge toward the score, and last draws gauge, place panel and cursor with that same result.
// The setters store targets, anchors and the right or wrong flash, which UpdateWIICursor counts
// down. InitPage has to come before them, since it adds the items and clears places and flash.
constexpr f32 kYesNoFlashTime = 0.25f;
constexpr f32 kYesNoGaugeStep = 0.005f;  // a drawn frame

// Does nothing for an item the page has not added; otherwise the pixel rectangle is refreshed
// after the new numbers are in.
void YesNoItem(InterfacePage& page, s32 id, f32 x, f32 y, f32 w, f32 h) {
    InterfaceItem* it = page.GetItem(id);
    if (!it) return;
    it->X = x, it->Y = y, it->Width = w, it->Height = h;
    it->UpdatePixelRect();
}
}  // namespace

// Clears places, gauge and flash, but leaves Game, PointedSink and WantedBitmap as they were.
void PageCookingSoupYesNo::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    ShownPlaces = 0;
    ShownRatio = 0.0f;
    for (Vec3f& p : Positions) p = Vec3f(0.0f, 0.0f, 0.0f);
    for (Vec3f& a : Anchors) a = Vec3f(0.0f, 0.0f, 0.0f);
    WrongFlash = RightFlash = false;
    FlashTime = 0.0f;
    X = 0.0f, Y = 0.0f, Width = 1.0f, Height = 1.0f;
    AppearType = APPEAR_FADE;
    AppearTime = DisappearTime = 0.5f;
    Items.Flush();
    // Adding order is drawing order: the panel (0) goes behind the picture (1), which lies wholly
    // inside it.
    for (s32 id : {0, 1, 4, 3}) AddItem(id);
    YesNoItem(*this, 0, 0.625f, 0.0625f, 0.15f, 0.1995f);
    YesNoItem(*this, 1, 0.645f, 0.091f, 0.11f, 0.1463f);
    YesNoItem(*this, 4, 0.85f, 0.229f, 0.075f, 0.431f);
    YesNoItem(*this, 3, 0.839f, 0.609f, 0.09f, 0.119997f);
    if (InterfaceItem* frame = GetItem(4)) {
        frame->BoxStyle = 17;
        frame->BoxColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
        frame->CornerScale = 1.0f;
    }
}

bool PageCookingSoupYesNo::NeedToBeDrawn() {
    MissionManager_G* mgr = MissionTemplate_G::Manager();
    return mgr && mgr->IsMissionActive(MISSION_TYPE_COOKINGSOUPYESNO, nullptr);
}

// The material is set only if item 1 exists. InitPage does not apply WantedBitmap again, so call
// this after it.
void PageCookingSoupYesNo::SetInterfaceBitmap(const BaseObject_ZHdl& bitmap) {
    WantedBitmap = bitmap;
    if (InterfaceItem* it = GetItem(1)) it->Material = PageCookingSoup::MaterialOf(bitmap);
}

// A place outside 0 to 3 is ignored. ShownPlaces is not touched here, and only places below it are
// tested.
void PageCookingSoupYesNo::SetKey3DMousePos(s32 place, const Vec3f& position) {
    if (place >= 0 && place < SOUPYESNO_PAGE_PLACES) Positions[place] = position;
}

void PageCookingSoupYesNo::SetAnchor(s32 place, const Vec3f& position) {
    if (place >= 0 && place < SOUPYESNO_PAGE_PLACES) Anchors[place] = position;
}

// Only one flash is on at a time: a new choice clears the other one and restarts the full 0.25 s.
void PageCookingSoupYesNo::SetWIICursorWrongChoice() {
    WrongFlash = true, RightFlash = false;
    FlashTime = kYesNoFlashTime;
}

void PageCookingSoupYesNo::SetWIICursorCorrectChoice() {
    RightFlash = true, WrongFlash = false;
    FlashTime = kYesNoFlashTime;
}

// With dt 0.1 the time goes 0.25, 0.15, 0.05, -0.05, so the flash ends on the third call.
void PageCookingSoupYesNo::UpdateWIICursor(f32 dt) {
    if (!WrongFlash && !RightFlash) return;
    FlashTime -= dt;
    if (FlashTime <= 0.0f) WrongFlash = RightFlash = false;
}

s32 PageCookingSoupYesNo::PointedPlace() {
    if (!gPagePointerHooks.HitTest) return -1;
    // The clamp keeps the test inside the four-entry arrays whatever ShownPlaces holds.
    return gPagePointerHooks.HitTest(Anchors, Positions, std::clamp(ShownPlaces, 0, SOUPYESNO_PAGE_PLACES), Game.PointerX,
                                     Game.PointerY, true, &PageCookingSoupYesNo::ProjectThrough, this);
}

// Static so that it can be handed over as a plain function; the page comes back through the first
// argument.
bool PageCookingSoupYesNo::ProjectThrough(void* page, const Vec3f& world, f32& x, f32& y) {
    if (gPagePointerHooks.Project) return gPagePointerHooks.Project(page, world, x, y);
    return page && static_cast<PageCookingSoupYesNo*>(page)->ProjectToScreen(world, x, y);
}

void PageCookingSoupYesNo::DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) {
    InterfacePage::DrawInterfacePage(vp, layer);
    // While the game is not running the sink keeps its last value and the gauge stands still.
    if (!Game.Running) return;
    const s32 pointed = PointedPlace();
    // Written on each running draw, -1 included, so the station also learns that the pointer has
    // left a place.
    if (PointedSink) *PointedSink = pointed;
    if (InterfaceItem* panel = GetItem(0)) panel->Material = PageCookingSoup::MaterialOf(Game.Panel);
    // 0.005 a drawn frame toward the score; the score itself during the first 0.5 s.
    if (Game.RunningTime < 0.5f) {
        ShownRatio = Game.Score;
    } else if (ShownRatio < Game.Score) {
        // The min stops the step at the score: from 0.498 toward 0.5 it gives 0.5, not 0.503. A
        // climb from 0 to 1 takes about 200 draws, whatever their length in time.
        ShownRatio = std::min(Game.Score, ShownRatio + kYesNoGaugeStep);
    } else if (ShownRatio > Game.Score) {
        ShownRatio = std::max(Game.Score, ShownRatio - kYesNoGaugeStep);
    }
    // The gauge gets a pointer to this local array, so it must stay alive until DrawVerticalJauge
    // returns.
    Material_ZHdl segments[SOUP_PAGE_GAUGE_SEGMENTS];
    for (s32 i = 0; i < SOUP_PAGE_GAUGE_SEGMENTS; ++i) segments[i] = PageCookingSoup::MaterialOf(Game.Gauge[i]);
    Jauge_Parameter gauge;
    gauge.Vp = vp, gauge.Layer = layer;
    gauge.X = 0.862f, gauge.Y = 0.239f, gauge.Width = 0.05f, gauge.Height = 0.39999f;
    gauge.NbSegments = SOUP_PAGE_GAUGE_SEGMENTS;
    gauge.Materials = segments;
    gauge.Value = ShownRatio;
    DrawVerticalJauge(&gauge);
    // Drawn after the gauge because they overlap: the gauge reaches down to about 0.639 and this
    // panel starts at 0.609, so it covers the gauge's foot.
    if (InterfaceItem* placePanel = GetItem(3)) {
        placePanel->Material = PageCookingSoup::MaterialOf(Game.PlacePanel);
        placePanel->DrawItem(vp);
    }
    // Last, so the cursor lies on top of everything the page draws.
    LastCursor = PageCookingSoup::DrawCursor(vp, layer, Game.Cursor, Game.PointerX, Game.PointerY, pointed >= 0, WrongFlash,
                                             RightFlash);
}
