// Mission_CookingSoupYesNo: set-up, the choice phase, the proposals, the answers and the throw.
#include "Game/MiniGames/Mission_CookingSoupYesNo.h"

#include <cstdio>

#include "Engine/Core/Random_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Interface/PageCookingSoupYesNo.h"
#include "Game/MiniGames/MiniGameTools_G.h"
#include "Game/Services/GameParticleMgr_G.h"

// Runs a pointing game in rounds. SetUpMission collects the places, their paths and the
// ingredients, and arms a short choice phase during which Update calls InitChoosen on its frames.
// Once the countdown is negative, a press on the wanted place starts the boy's reaction, a message
// in that animation starts the throw, and the throw's end scores and arms the next choice phase.
// PushPage copies the state to the HUD page, which also holds the address of PointedPlace. The
// destructor therefore takes that address back, unless the page already points at another owner.
Mission_CookingSoupYesNo::~Mission_CookingSoupYesNo() {
    if (PageCookingSoupYesNo* page = Page()) {
        if (page->PointedSink == &PointedPlace) page->PointedSink = nullptr;
        page->Game.Running = false;
    }
}

// Looked up through the main player's HUD on each call instead of being stored; callers must
// handle null.
PageCookingSoupYesNo* Mission_CookingSoupYesNo::Page() const {
    Player_G* p = MiniGameTools_G::MainPlayer();
    InGamePlayer_G* hud = MiniGameTools_G::HudOf(p);
    return hud ? &hud->CookingSoupYesNo : nullptr;
}

void Mission_CookingSoupYesNo::SetUpMission(bool restart) {
    MissionTemplate_G::SetUpMission(restart);
    if (Player_G* p = MiniGameTools_G::MainPlayer())
        if (gPlayerHooks.StopVibration) gPlayerHooks.StopVibration(p->GetPlayerPad());
    MiniGameTools_G::InstallPointerHitTest();
    FreezeAllMissionsRunningTime(false);
    PointerX = PointerY = 0.0f;
    TimeScale = SOUPYESNO_TIME_SCALE;
    PointedPlace = -1;
    SetFixCamera(0, 0.0f, 0.0f);
    SetSoundNode("SOUND_NODE");
    CreateSoundAgent("SOUND_SOUP");

    Node_Z* node = MiniGameTools_G::VolumeNode(this);
    PlaceCount = 0;
    // Clears all four slots first, so a restart that finds fewer places keeps no handle or spline
    // from the previous run.
    for (s32 k = 0; k < SOUPYESNO_PLACES; ++k) PlaceNodes[k] = Node_ZHdl(), Paths[k] = Path();
    // Stops at the first POS node that is missing or whose first son carries no spline, so the
    // filled places are contiguous from 0. With POS1, POS2 and POS4 present, PlaceCount ends at 2.
    for (s32 n = 1; n <= SOUPYESNO_PLACES && node; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "POS%d", static_cast<int>(n));
        Node_Z* place = MiniGameTools_G::FindInSubtree(node, name);
        Node_Z* son = place ? place->GetHeadSon() : nullptr;
        Object_Z* obj = son ? son->GetObject() : nullptr;
        if (!obj || obj->GetType() != OBJ_SPLINE) break;
        PlaceNodes[n - 1] = Node_ZHdl(place->GetHandle());
        Paths[n - 1].Node = Node_ZHdl(son->GetHandle());
        Paths[n - 1].Spline = static_cast<Spline_Z*>(obj);
        PlaceCount = n;
    }
    MissionVolumeAgent_G* volume = GetMissionVolume();
    IngredientCount = 0;
    for (s32 i = 0; i < SOUPYESNO_PLACES; ++i) IngredientNodes[i] = Node_ZHdl(), IngredientPictures[i] = BaseObject_ZHdl();
    // Takes the first four direct sons that carry a LOD object, in child order. The index given
    // here is also the ingredient's place, its path and its picture, so reordering the sons in the
    // scene changes the pairing.
    for (Node_Z* son = node ? node->GetHeadSon() : nullptr; son && IngredientCount < SOUPYESNO_PLACES; son = son->GetNext()) {
        Object_Z* obj = son->GetObject();
        if (!obj || obj->GetType() != OBJ_LOD) continue;
        IngredientNodes[IngredientCount] = Node_ZHdl(son->GetHandle());
        IngredientPictures[IngredientCount] = volume ? volume->GetMaterial(IngredientCount) : BaseObject_ZHdl();
        // Hidden until InitChoosen puts the ingredient at its place.
        son->Hide(false);
        ++IngredientCount;
    }
    // The volume's materials are read by fixed index: 0 to 3 for the ingredients, 9 for the place
    // panel, 10 to 15 for the gauge, 16 for the panel and 19 for the pointer.
    PlacePanelPicture = volume ? volume->GetMaterial(9) : BaseObject_ZHdl();
    for (s32 i = 0; i < 6; ++i) GaugePictures[i] = volume ? volume->GetMaterial(10 + i) : BaseObject_ZHdl();
    PanelPicture = volume ? volume->GetMaterial(16) : BaseObject_ZHdl();
    PointerPicture = volume ? volume->GetMaterial(19) : BaseObject_ZHdl();
    ThrowRunning = false;
    Score = 0;
    Target = SOUPYESNO_TARGET;
    Reacting = false;
    // A countdown of zero or more is what opens the choice phase, so the first active Update
    // begins with InitChoosen.
    ChoiceCountdown = SOUPYESNO_CHOICE_TIME;
    Finished = false;
    ThrowPosition = 0.0f;
    ThrownIngredient = WantedIngredient = 0;
    ReinitPadValue();
    if (CreaturesMove_G* m = MiniGameTools_G::MainMove()) {
        m->StaticWaitAnim = SOUPYESNO_ANIM_WAIT;
        m->SetCurrentState(STATIC_WAIT);
    }
    if (PageCookingSoupYesNo* page = Page()) {
        page->ShownPlaces = 0;
        page->PointedSink = &PointedPlace;
    }
    PushPage();
}

void Mission_CookingSoupYesNo::CleanMission() { DestroySoundAgent(); }

// Three points of ten give 0.3. A target of zero or less counts as reached, which also avoids the
// division.
f32 Mission_CookingSoupYesNo::GetReussitePercent() const {
    if (Target <= 0) return 1.0f;
    const f32 r = static_cast<f32>(Score) / static_cast<f32>(Target);
    return r > 1.0f ? 1.0f : r;
}

void Mission_CookingSoupYesNo::PushPage() {
    PageCookingSoupYesNo* page = Page();
    if (!page) return;
    SoupYesNoView& g = page->Game;
    g.Running = !Finished;
    g.PointerX = PointerX, g.PointerY = PointerY;
    g.RunningTime = RunningTime;
    // The page receives the ratio from 0 to 1, not the number of points.
    g.Score = GetReussitePercent();
    g.Panel = PanelPicture, g.PlacePanel = PlacePanelPicture, g.Cursor = PointerPicture;
    for (s32 i = 0; i < 6; ++i) g.Gauge[i] = GaugePictures[i];
    page->PointedSink = &PointedPlace;
}

void Mission_CookingSoupYesNo::InitChoosen() {
    PageCookingSoupYesNo* page = Page();
    // Without a page there is no gauge to wait for, so the real ratio stands in for the shown one.
    const f32 shown = page ? page->ShownRatio : GetReussitePercent();
    // Nine points give 0.9 and fail the test, ten give 1.0. If the gauge still lags behind, the
    // round is set up as usual and the test comes back on the next choice frame.
    if (GetReussitePercent() > 0.99f && shown >= 0.99f) {
        // Set before PushPage so that the page sees Running go false.
        Finished = true;
        PushPage();
        MissionSuccess();
        return;
    }
    // This runs on each choice frame, so the sound is restarted only after it has ended.
    if (!MiniGameTools_G::IsSoundPlaying(this, SOUPYESNO_SOUND_SHUFFLE)) MiniGameTools_G::PlaySound(this, SOUPYESNO_SOUND_SHUFFLE);
    // Only the ingredients found, each at the place of its index.
    const s32 places = UsablePlaces();
    for (s32 i = 0; i < places; ++i) {
        Node_Z* n = static_cast<Node_Z*>(IngredientNodes[i].GetPtr());
        Node_Z* place = static_cast<Node_Z*>(PlaceNodes[i].GetPtr());
        if (!n || !place) continue;
        n->UnHide(false);
        // Also brings back the ingredient that the last throw left at the end of its path.
        n->SetFromWorldTransRot(place->GetWorldTranslation(), place->GetRotInWorld());
    }
    if (page) page->ShownPlaces = places;
    for (s32 k = 0; k < places; ++k) {
        Node_Z* place = static_cast<Node_Z*>(PlaceNodes[k].GetPtr());
        const Vec3f p = place ? place->GetWorldTranslation() : Vec3f(0.0f, 0.0f, 0.0f);
        const f32 front = k == 0 ? -0.07f : k == 3 ? 0.02f : -0.02f;
        if (page) {
            // The anchor sits 0.1 below the place and is shifted by an amount that depends on its
            // index, while the pointing target keeps the unshifted position.
            page->SetAnchor(k, p - VEC3F_UP * 0.1f + VEC3F_FRONT * front);
            page->SetKey3DMousePos(k, p);
        }
    }
    if (places <= 0) return;  // no round without a place with its path and an ingredient
    // Drawn again on each choice frame; the draw of the last one stands for the round.
    WantedIngredient = Alea(0, places - 1);
    if (page) page->SetInterfaceBitmap(IngredientPictures[WantedIngredient]);
}

void Mission_CookingSoupYesNo::StartAnim(s32 ingredient) {
    ThrownIngredient = ingredient;
    ThrowRunning = true;
    ThrowPosition = 0.0f;
    // Withdraws the targets during the throw; the next InitChoosen shows them again.
    if (PageCookingSoupYesNo* page = Page()) page->ShownPlaces = 0;
}

void Mission_CookingSoupYesNo::StartNewProposition() { MiniGameTools_G::PlayStaticAction(SOUPYESNO_ANIM_PROPOSE, false); }

void Mission_CookingSoupYesNo::Update(f32 dt, bool frozen) {
    MissionTemplate_G::Update(dt, frozen);
    if (frozen || Finished) return;
    MiniGameTools_G::PointerOnlyForFirstPad();
    PointerX = MiniGameTools_G::ActionValue("WII_RPOINT_X");
    PointerY = MiniGameTools_G::ActionValue("WII_RPOINT_Y");
    PageCookingSoupYesNo* page = Page();
    if (page) page->UpdateWIICursor(dt);
    // Feeds the gauge alone: nothing in this Update fails the mission when the time passes
    // TimeScale.
    MiniGameTools_G::SetGaugeRatio(RunningTime, TimeScale);
    PushPage();

    // The test comes before the subtraction, so the frame that crosses zero still runs
    // InitChoosen. With dt 0.25 the countdown goes 0.5, 0.25, 0.0, -0.25: three frames, then the
    // phase is closed until a throw ends.
    if (ChoiceCountdown >= 0.0f && !Reacting) {
        ChoiceCountdown -= dt;
        InitChoosen();
        // InitChoosen may just have won the game, in which case no new choice is announced.
        if (ChoiceCountdown < 0.0f && !Finished) MiniGameTools_G::PlaySound(this, SOUPYESNO_SOUND_CHOSEN);
        PushPage();
        return;
    }
    if (UsablePlaces() <= 0) return;
    // The throw starts at the boy's message 215 of his reaction.
    if (Reacting && !ThrowRunning && MiniGameTools_G::HeroAnimCarriesMessage(SOUPYESNO_MSG_THROW)) {
        StartAnim(WantedIngredient);
        MiniGameTools_G::PlaySound(this, SOUPYESNO_SOUND_THROW2);
        MiniGameTools_G::PlaySound(this, SOUPYESNO_SOUND_THROW);
    }
    if (CreaturesMove_G* m = MiniGameTools_G::MainMove())
        if (m->GetCurrentState() == STATIC_WAIT) StartNewProposition();
    if (ThrowRunning) {
        // At 1.5 a second the path takes two thirds of a second. With dt 0.25 the position goes
        // 0.375, 0.75, then 1.125, which is cut to 1.
        ThrowPosition += SOUPYESNO_THROW_SPEED * dt;
        if (ThrowPosition >= 1.0f) {
            // The exact 1.0 matters: the arrival test below compares for equality.
            ThrowPosition = 1.0f;
            ThrowRunning = Reacting = false;
            // The point is given on arrival, not at the press.
            ++Score;
            ChoiceCountdown = SOUPYESNO_CHOICE_TIME;
        }
        const s32 place = ThrownIngredient >= 0 && ThrownIngredient < SOUPYESNO_PLACES ? ThrownIngredient : 0;
        const Path& path = Paths[place];
        Vec3f point(0.0f, 0.0f, 0.0f);
        if (path.Spline) {
            path.Spline->GetValueOnTrack(path.Node, ThrowPosition, point);
            if (Node_Z* n = static_cast<Node_Z*>(IngredientNodes[place].GetPtr())) n->SetFromWorldTrans(point);
        }
        if (ThrowPosition == 1.0f) {
            // Without a spline the point is still the origin, so no splash is played there.
            if (GameParticleMgr_G* fx = GameParticleMgr_G::Get())
                if (path.Spline) fx->PlayParticle(Name_Z("FX_SOUPLOUF"), MiniGameTools_G::VolumeNode(this), false, &point, -1, nullptr);
            MiniGameTools_G::PlaySound(this, SOUPYESNO_SOUND_POT);
        }
        PushPage();
        // No answer is read while an ingredient is in the air.
        return;
    }
    if (MiniGameTools_G::ActionJustPressed("MINIGAME_0") && PointedPlace != -1) {
        // Places and ingredients share their index, so the two can be compared directly.
        if (PointedPlace == WantedIngredient) {
            Answer = 1;
            // A second right press during the reaction does not restart it, so a round gives one
            // throw.
            if (!Reacting) {
                // The reactions follow each other by ingredient: ingredient 2 plays 380.
                MiniGameTools_G::PlayStaticAction(SOUPYESNO_ANIM_REACT + WantedIngredient, false);
                Reacting = true;
            }
            ReinitPadValue();
            if (page) page->SetWIICursorCorrectChoice();
        } else {
            Answer = 0;
            // The countdown is not armed here, so the same ingredient stays wanted after a
            // mistake.
            if (Score > 0) --Score;
            MiniGameTools_G::PlaySound(this, SOUPYESNO_SOUND_WRONG);
            if (page) page->SetWIICursorWrongChoice();
        }
    }
    PushPage();
}
