// PageCookingSoup: the items, the wobble, the pointer test, the gauge and the cursor.
#include "Game/Interface/PageCookingSoup.h"

#include <algorithm>
#include <cmath>

#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Game/Interface/BaseInGameDatas_G.h"
#include "Game/Interface/PagePointer_G.h"
#include "Game/Missions/MissionManager_G.h"

namespace {
constexpr f32 kSoupFlashTime = 0.25f;
constexpr f32 kSoupGaugeSpeed = 0.4f;  // per second of the game's frame time
// Both rectangles are x, y, width and height; they put the board and picture near the bottom of
// the screen instead of the top.
constexpr f32 kSoupBoardLisande[4] = {0.4125f, 0.75f, 0.175f, 0.23275f};
constexpr f32 kSoupPictureLisande[4] = {0.44f, 0.81f, 0.1f, 0.133f};
// Radians per second, one for each phase. The differing rates keep the motion from repeating
// quickly: the slowest cycle takes about 12.6 s, the fastest about 3.7 s.
constexpr f32 kSoupWobbleSpeeds[4] = {0.5f, 0.7f, 1.3f, 1.7f};

// Places an item that has already been added; an unknown id is ignored.
void SoupPageItem(InterfacePage& page, s32 id, f32 x, f32 y, f32 w, f32 h) {
    InterfaceItem* it = page.GetItem(id);
    if (!it) return;
    it->X = x, it->Y = y, it->Width = w, it->Height = h;
    it->UpdatePixelRect();
}
}  // namespace

// Tries the animation first, then a plain material. A null handle or another type fails both casts
// and gives an empty handle.
Material_ZHdl PageCookingSoup::MaterialOf(const BaseObject_ZHdl& bitmap) {
    if (auto* a = dynamic_cast<MaterialAnim_Z*>(bitmap.GetPtr())) return *a->GetMaterial();
    if (auto* m = dynamic_cast<Material_Z*>(bitmap.GetPtr())) return Material_ZHdl(m->GetHandle());
    return Material_ZHdl();
}

SoupCursorDraw PageCookingSoup::DrawCursor(const Viewport_Z* vp, BaseInGameDatas_G* layer, const BaseObject_ZHdl& bitmap,
                                          f32 px, f32 py, bool big, bool wrong, bool right) {
    SoupCursorDraw out;
    // Written as a negated test so that a NaN coordinate is refused too; a pointer that is off, at
    // -1000, also ends here with Shown false.
    if (!(px >= 0.0f && px <= 1.0f && py >= 0.0f && py <= 1.0f)) return out;
    // Without a layer a 640 by 480 screen is assumed, so the returned record is still filled in:
    // (0.5, 0.5) gives (320, 240). Nothing is drawn in that case.
    const f32 w = layer ? static_cast<f32>(layer->VpW) : 640.0f, h = layer ? static_cast<f32>(layer->VpH) : 480.0f;
    out.Shown = true;
    out.Size = big ? 32.0f : 16.0f;
    out.X = px * w, out.Y = py * h;
    out.Colour = right ? Color(0.0f, 0.5f, 0.0f, 1.0f) : wrong ? Color(0.5f, 0.0f, 0.0f, 1.0f) : Color(0.5f, 0.5f, 0.5f, 1.0f);
    if (!layer) return out;
    ICONDRAW icon;
    icon.Vp = vp;
    icon.Material = MaterialOf(bitmap);
    icon.X1 = out.X - out.Size * 0.5f, icon.X2 = out.X + out.Size * 0.5f;
    icon.Y1 = out.Y - out.Size * 0.5f, icon.Y2 = out.Y + out.Size * 0.5f;
    icon.Depth = 0.0505f;
    icon.IconColor = out.Colour;
    icon.UvTopLeft = Vec2f(0.0f, 0.0f);
    icon.UvBottomRight = Vec2f(0.99999f, 0.99999f);
    layer->DrawIconInVp(icon);
    return out;
}

// Static and taking a void pointer so that it can be passed to the hit test as a plain function;
// the page pointer is the one PointedPlace supplies. An installed projection hook takes precedence
// over the page's own.
bool PageCookingSoup::ProjectThrough(void* page, const Vec3f& world, f32& x, f32& y) {
    if (gPagePointerHooks.Project) return gPagePointerHooks.Project(page, world, x, y);
    return page && static_cast<PageCookingSoup*>(page)->Project(world, x, y);
}

// Puts the animation, targets, flashes and items back to their starting state. Game, PointedSink
// and WantedBitmap are left as they are.
void PageCookingSoup::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    ChoiceCount = 0, ShownValue = 0.0f, Lisande = false;
    for (Vec3f& t : Targets) t = Vec3f(0.0f, 0.0f, 0.0f);
    for (Vec3f& c : CheckPoints) c = Vec3f(0.0f, 0.0f, 0.0f);
    WrongFlash = RightFlash = false;
    FlashTime = 0.0f;
    X = 0.0f, Y = 0.0f, Width = 1.0f, Height = 1.0f;
    AppearType = APPEAR_FADE;
    AppearTime = DisappearTime = 0.5f;
    Items.Flush();
    for (s32 id : {0, 1, 4, 3}) AddItem(id);
    SoupPageItem(*this, 0, 0.4125f, 0.05f, 0.175f, 0.23275f);
    SoupPageItem(*this, 1, 0.44f, 0.086f, 0.12f, 0.1596f);
    SoupPageItem(*this, 4, 0.85f, 0.229f, 0.075f, 0.431f);
    SoupPageItem(*this, 3, 0.837f, 0.619f, 0.09f, 0.119997f);
    for (s32 id : {0, 1, 3})
        if (InterfaceItem* it = GetItem(id)) it->TextureIndex = 0;
    if (InterfaceItem* frame = GetItem(4)) {
        frame->BoxStyle = 17;
        frame->BoxColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
        frame->CornerScale = 1.0f;
    }
    // The resting rectangles have to be restored here because drawing with Lisande set overwrites
    // them.
    const f32 board[4] = {0.4125f, 0.05f, 0.175f, 0.23275f}, picture[4] = {0.44f, 0.086f, 0.12f, 0.1596f};
    std::copy(board, board + 4, BoardRect);
    std::copy(picture, picture + 4, PictureRect);
    for (f32& p : WobblePhases) p = 0.0f;
}

bool PageCookingSoup::NeedToBeDrawn() {
    MissionManager_G* mgr = MissionTemplate_G::Manager();
    // Null is passed for the mission because only the answer matters here.
    return mgr && mgr->IsMissionActive(MISSION_TYPE_COOKINGSOUP, nullptr);
}

void PageCookingSoup::SetInterfaceBitmap(const BaseObject_ZHdl& bitmap) {
    WantedBitmap = bitmap;
    if (InterfaceItem* it = GetItem(1)) it->Material = MaterialOf(bitmap);
}

void PageCookingSoup::SetKey3DMousePos(s32 place, const Vec3f& position) {
    if (place >= 0 && place < SOUP_PAGE_PLACES) Targets[place] = position;
}

void PageCookingSoup::SetCheckPoint(s32 place, const Vec3f& position) {
    if (place >= 0 && place < SOUP_PAGE_PLACES) CheckPoints[place] = position;
}

// The clamp keeps the count within the four-entry arrays given to the hit test.
void PageCookingSoup::SetChoiceCount(s32 count) { ChoiceCount = std::clamp(count, 0, SOUP_PAGE_PLACES); }

void PageCookingSoup::SetWIICursorCorrectChoice() {
    RightFlash = true, WrongFlash = false;
    FlashTime = kSoupFlashTime;
}

void PageCookingSoup::SetWIICursorWrongChoice() {
    WrongFlash = true, RightFlash = false;
    FlashTime = kSoupFlashTime;
}

// The draw only reads the flash flags; this call is what ends a flash. At 60 frames a second the
// 0.25 s lasts about 15 calls.
void PageCookingSoup::UpdateWIICursor(f32 dt) {
    if (!WrongFlash && !RightFlash) return;
    FlashTime -= dt;
    if (FlashTime <= 0.0f) WrongFlash = RightFlash = false;
}

// Tests the first ChoiceCount places against the pointer last stored in Game. Without a hit test
// installed the answer is -1, as when no place is pointed at.
s32 PageCookingSoup::PointedPlace() {
    if (!gPagePointerHooks.HitTest) return -1;
    return gPagePointerHooks.HitTest(CheckPoints, Targets, ChoiceCount, Game.PointerX, Game.PointerY, false,
                                     &PageCookingSoup::ProjectThrough, this);
}

void PageCookingSoup::DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) {
    if (!Game.Running) {
        InterfacePage::DrawInterfacePage(vp, layer);
        return;
    }
    // The board and the wanted picture go once the game has ended or is complete.
    const bool over = Game.Ended || Game.Complete;
    InterfaceItem* board = GetItem(0);
    InterfaceItem* picture = GetItem(1);
    // Set before the base page draws, so the change shows in this same frame.
    if (board) board->Hidden = over ? 1 : 0;
    if (picture) picture->Hidden = over ? 1 : 0;
    if (Lisande) {
        // Copied on every draw while Lisande is set; clearing the flag alone does not bring the
        // first rectangles back, InitPage does.
        std::copy(kSoupBoardLisande, kSoupBoardLisande + 4, BoardRect);
        std::copy(kSoupPictureLisande, kSoupPictureLisande + 4, PictureRect);
    }
    // The wobble, from the phases before this frame's advance.
    f32 s[4];
    for (s32 k = 0; k < 4; ++k) {
        // The sine is taken before the phase advances, so the first draw after InitPage has no
        // offset.
        s[k] = std::sin(WobblePhases[k]);
        WobblePhases[k] += kSoupWobbleSpeeds[k] * Game.FrameTime;
    }
    if (board) {
        board->X = BoardRect[0] + 0.005f * s[0], board->Y = BoardRect[1] + 0.005f * s[1];
        board->Width = BoardRect[2] + 0.005f * s[2], board->Height = BoardRect[3] + 0.005f * s[3];
        board->UpdatePixelRect();
    }
    if (picture) {
        // The picture shares the board's two position waves at twice the strength, so the two sway
        // together. It can move up to 0.0125 from rest on each axis, while its size stays fixed.
        picture->X = PictureRect[0] + 0.01f * s[0] + 0.0025f * s[2];
        picture->Y = PictureRect[1] + 0.01f * s[1] + 0.0025f * s[3];
        picture->Width = PictureRect[2], picture->Height = PictureRect[3];
        picture->UpdatePixelRect();
    }
    InterfacePage::DrawInterfacePage(vp, layer);

    const s32 pointed = PointedPlace();
    // Written on every draw while the game runs, including -1, so an old choice does not linger
    // once the pointer leaves a place.
    if (PointedSink) *PointedSink = pointed;

    if (board) board->Material = MaterialOf(Game.Bitmaps[SOUP_BITMAP_BOARD]);
    // The gauge follows the score at 0.4 a second, never passing it; at once in the first 0.5 s.
    if (Game.RunningTime < 0.5f) {
        ShownValue = Game.Score;
    } else {
        const f32 step = kSoupGaugeSpeed * Game.FrameTime;
        // The min and max stop the gauge at the score. With a frame time of 0.02 the step is
        // 0.008, so going from 0.500 to a score of 0.505 ends at 0.505, not 0.508.
        if (ShownValue < Game.Score) ShownValue = std::min(Game.Score, ShownValue + step);
        else if (ShownValue > Game.Score) ShownValue = std::max(Game.Score, ShownValue - step);
    }
    Material_ZHdl segments[SOUP_PAGE_GAUGE_SEGMENTS];
    // Bitmap 0 is the gauge's icon, so the six segments start at 1.
    for (s32 i = 0; i < SOUP_PAGE_GAUGE_SEGMENTS; ++i) segments[i] = MaterialOf(Game.Bitmaps[1 + i]);
    Jauge_Parameter gauge;
    gauge.Vp = vp, gauge.Layer = layer;
    gauge.X = 0.862f, gauge.Y = 0.239f, gauge.Width = 0.05f, gauge.Height = 0.39999002f;
    gauge.NbSegments = SOUP_PAGE_GAUGE_SEGMENTS;
    gauge.Materials = segments;
    gauge.Value = ShownValue;
    DrawVerticalJauge(&gauge);
    if (InterfaceItem* icon = GetItem(3)) {
        icon->Material = MaterialOf(Game.Bitmaps[SOUP_BITMAP_GAUGE_ICON]);
        // Drawn after the gauge so that the icon lies over it.
        icon->DrawItem(vp);
    }
    // The cursor comes last, after everything it may pass over, and is large while a place is
    // pointed at.
    LastCursor = DrawCursor(vp, layer, Game.Bitmaps[SOUP_BITMAP_CURSOR], Game.PointerX, Game.PointerY, pointed >= 0,
                            WrongFlash, RightFlash);
}
