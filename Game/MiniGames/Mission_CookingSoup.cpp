// Mission_CookingSoup: set-up, the rounds, the throw and its flight, the answers and the end.
#include "Game/MiniGames/Mission_CookingSoup.h"

#include <cstdlib>
#include <cstring>

#include "Engine/Agents/AnimatedAgent_Z.h"
#include "Engine/Agents/VolumeAgent_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Interface/PageCookingSoup.h"
#include "Game/MiniGames/CookingStation_G.h"
#include "Game/MiniGames/MiniGameTools_G.h"
#include "Game/MiniGames/Mission_FenworthMaking.h"
#include "Game/MiniGames/Mission_Heist.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/GameParticleMgr_G.h"

// The page holds a raw pointer to PointedPlace. It is cleared only when it is still this
// mission's, so a sink installed by another mission survives.
Mission_CookingSoup::~Mission_CookingSoup() {
    // The page must not write into a mission that is gone.
    if (PageCookingSoup* page = Page()) {
        if (page->PointedSink == &PointedPlace) page->PointedSink = nullptr;
        page->Game.Running = false;
    }
}

// Looked up again at each call instead of being kept, and null when there is no HUD; callers test
// the result before touching the page.
PageCookingSoup* Mission_CookingSoup::Page() const {
    Player_G* p = MiniGameTools_G::MainPlayer();
    InGamePlayer_G* hud = MiniGameTools_G::HudOf(p);
    return hud ? &hud->CookingSoup : nullptr;
}

namespace {
// The rats are the station's own actors, hidden with the rest of its sons until it starts: shown,
// the activity pass runs them (their players), and they stand (clip 1).
void SoupStartRat(Node_Z* node, AnimatedAgent_Z* rat) {
    node->UnHide(false);
    rat->SetAnim(1, 0);
}
}  // namespace

// Everything is reset before the volume is read, so a restart inherits no place, path, rat or
// flag. The modes and the ingredient count come from the volume's lines, and the later steps
// depend on them: the count splits the materials, LisandeMode decides whether rats are looked up.
void Mission_CookingSoup::SetUpMission(bool restart) {
    MissionTemplate_G::SetUpMission(restart);
    if (Player_G* p = MiniGameTools_G::MainPlayer())
        if (gPlayerHooks.StopVibration) gPlayerHooks.StopVibration(p->GetPlayerPad());
    MiniGameTools_G::InstallPointerHitTest();
    SessionMode = HeistMode = LisandeMode = false;
    Losing = LoseAnimOver = WinAnimStarted = TimeGiven = false;
    for (Agent_ZHdl& r : Rats) r = Agent_ZHdl();
    Ended = 0;
    FrameTime = 0.0f;
    PointedPlace = -1;
    // The off position holds until the first running Update reads the remote.
    PointerX = PointerY = SOUP_POINTER_OFF;
    FreezeAllMissionsRunningTime(false);
    SetFixCamera(0, 0.0f, 0.0f);
    SetSoundNode("SOUND_NODE");
    CreateSoundAgent("SOUND_SOUP");

    Node_Z* node = MiniGameTools_G::VolumeNode(this);
    // The places: POS1 to POS4, each with a first son carrying the flight path; the first that
    // fails ends the list.
    PlaceCount = 0;
    for (s32 k = 0; k < SOUP_PLACES; ++k) {
        PlaceNodes[k] = Node_ZHdl();
        Paths[k] = Path();
        Choices[k].Ingredient = -1;
    }
    for (s32 n = 1; n <= SOUP_PLACES && node; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "POS%d", static_cast<int>(n));
        Node_Z* place = MiniGameTools_G::FindInSubtree(node, name);
        Node_Z* son = place ? place->GetHeadSon() : nullptr;
        Object_Z* obj = son ? son->GetObject() : nullptr;
        // Stopping at the first failure keeps the valid places contiguous from index 0. With POS1
        // and POS2 good and POS3 lacking a spline son, PlaceCount is 2 even if POS4 is complete,
        // and rounds can draw from 0 to PlaceCount - 1 without gaps.
        if (!obj || obj->GetType() != OBJ_SPLINE) break;
        PlaceNodes[n - 1] = Node_ZHdl(place->GetHandle());
        Paths[n - 1].Node = Node_ZHdl(son->GetHandle());
        Paths[n - 1].Spline = static_cast<Spline_Z*>(obj);
        PlaceCount = n;
    }
    Flying = Answered = Complete = false;
    Rounds = Successes = 0;
    RoundLimit = SOUP_ROUNDS;
    ChoiceDelay = SOUP_CHOICE_DELAY;
    AnswerTime = 0.0f;
    FlightProgress = 0.0f;
    FlyingPlace = WantedPlace = 0;
    IngredientCount = 0;

    PageCookingSoup* page = Page();
    if (page) {
        page->SetLisande(false);
        page->SetChoiceCount(0);
        // The page writes the place under the pointer straight into this member, which is why the
        // destructor has to detach it.
        page->PointedSink = &PointedPlace;
    }
    SessionMode = MiniGameTools_G::FindLine(node, "MODE_FENWORTHMAKING");
    HeistMode = MiniGameTools_G::FindLine(node, "MODE_HEIST");
    if (MiniGameTools_G::FindLine(node, "LISANDE_MODE")) {
        LisandeMode = true;
        if (page) page->SetLisande(true);
    }
    char count[16] = {0};
    // Without this line the count stays 0, UsablePlaces answers 0 and no round is ever laid out.
    if (MiniGameTools_G::FindLine(node, "NB_COMPONENT", count, sizeof count)) {
        // Bounded on both sides: the tables hold 10, and a negative count is none.
        const long n = std::strtol(count, nullptr, 10);
        // For example "6" gives 6, "12" gives 10, and "-3" or a text without digits gives 0.
        IngredientCount = n < 0 ? 0 : n > SOUP_INGREDIENTS ? SOUP_INGREDIENTS : static_cast<s32>(n);
    }

    // The ingredients: the Lod children, index k taken when the volume has a material k.
    MissionVolumeAgent_G* volume = GetMissionVolume();
    const s32 materials = volume ? volume->GetNbMaterial() : 0;
    for (s32 i = 0; i < SOUP_INGREDIENTS; ++i) IngredientNodes[i] = Node_ZHdl(), IngredientBitmaps[i] = BaseObject_ZHdl();
    s32 k = 0;
    // k counts the Lod sons in order and pairs son k with material k. With a count of 6 but only 4
    // materials, entries 0 to 3 are filled and 4 and 5 stay null, which InitChoosen allows for
    // when it builds its pool.
    for (Node_Z* son = node ? node->GetHeadSon() : nullptr; son; son = son->GetNext()) {
        Object_Z* obj = son->GetObject();
        if (!obj || obj->GetType() != OBJ_LOD) continue;
        if (k >= materials) continue;
        if (k < IngredientCount) {
            IngredientNodes[k] = Node_ZHdl(son->GetHandle());
            IngredientBitmaps[k] = volume->GetMaterial(k);
            son->Hide(false);
        }
        ++k;
    }
    // The page's pictures follow the ingredients' materials: only the nine roles of the table.
    for (BaseObject_ZHdl& b : PageBitmaps) b = BaseObject_ZHdl();
    // The page's materials follow directly after the ingredients' in the volume: with 6
    // ingredients, picture 0 is material 6. Entries past the last material stay null. A null
    // volume gives 0 materials, so it is not dereferenced here.
    for (s32 d = 0; d <= SOUP_BITMAP_CURSOR; ++d)
        if (IngredientCount + d < materials) PageBitmaps[d] = volume->GetMaterial(IngredientCount + d);

    if (LisandeMode && node) {
        Node_Z* lisande = MiniGameTools_G::FindInSubtree(node, "DEF_LISANDE");
        if (auto* v = lisande ? dynamic_cast<VolumeAgent_Z*>(lisande->GetAgent().GetPtr()) : nullptr) {
            // The parameter list has no stored length; the first null node ends it.
            for (s32 i = 0;; ++i) {
                Node_Z* n = static_cast<Node_Z*>(v->GetNodeParam(i).GetPtr());
                if (!n) break;
                if (auto* a = dynamic_cast<AnimatedAgent_Z*>(n->GetAgent().GetPtr())) SoupStartRat(n, a);
            }
        }
        Node_Z* vize = MiniGameTools_G::FindInSubtree(node, "DEF_VIZE");
        if (auto* v = vize ? dynamic_cast<VolumeAgent_Z*>(vize->GetAgent().GetPtr()) : nullptr) {
            for (s32 i = 0; i < SOUP_PLACES; ++i) {
                Node_Z* n = static_cast<Node_Z*>(v->GetNodeParam(i).GetPtr());
                if (!n) break;
                // Rat i belongs to place i: the right answer later animates Rats[WantedPlace], so
                // the order of the volume's parameters must match POS1 to POS4.
                Rats[i] = n->GetAgent();
                if (auto* a = dynamic_cast<AnimatedAgent_Z*>(n->GetAgent().GetPtr())) SoupStartRat(n, a);
            }
        }
    }
    if (CreaturesMove_G* m = MiniGameTools_G::MainMove()) m->SetCurrentState(STATIC_WAIT);
    PushPage();
}

void Mission_CookingSoup::CleanMission() { DestroySoundAgent(); }

// Eleven successes give 0.917 and twelve give 1, so the 0.99 tests elsewhere pass only at the full
// count. The rounding up spares those tests from float error.
f32 Mission_CookingSoup::GetReussitePercent() const {
    const f32 r = static_cast<f32>(Successes) / static_cast<f32>(SOUP_SUCCESSES);
    return r > 0.99f ? 1.0f : r;
}

// In a heist, places 1 to 3 share one offset; otherwise places 2 and 3 share the last one.
Vec3f Mission_CookingSoup::CheckPoint(s32 place, const Vec3f& p) const {
    if (HeistMode) return place == 0 ? p + VEC3F_UP * 0.23f + VEC3F_FRONT * 0.05f : p + VEC3F_UP * 0.2f;
    if (place == 0) return p + VEC3F_UP * 0.1f - VEC3F_RIGHT * 0.03f - VEC3F_FRONT * 0.1f;
    if (place == 1) return p + VEC3F_UP * 0.05f - VEC3F_RIGHT * 0.1f - VEC3F_FRONT * 0.1f;
    return p + VEC3F_UP * 0.08f - VEC3F_RIGHT * 0.1f - VEC3F_FRONT * 0.1f;
}

bool Mission_CookingSoup::HasSound() const {
    // The sound double of the tests stands for the agent.
    return (SoundNode.GetPtr() && SoundAgent.GetPtr()) || gMiniGameHooks.PlaySound;
}

void Mission_CookingSoup::GiveAddedTime() {
    if (TimeGiven) return;
    // Set before the lookups, so a call that finds no volume or manager also uses up the single
    // grant. Alone, neither branch applies and no time is added.
    TimeGiven = true;
    MissionVolumeAgent_G* v = GetMissionVolume();
    MissionManager_G* mgr = Manager();
    if (!v || !mgr) return;
    MissionTemplate_G* container = nullptr;
    if (SessionMode && mgr->IsMissionActive(MISSION_TYPE_FENWORTHMAKING, &container) && container)
        static_cast<Mission_FenworthMaking*>(container)->TotalTime += v->GetAddedTime();
    else if (HeistMode && mgr->IsMissionActive(MISSION_TYPE_HEIST, &container) && container)
        static_cast<Mission_Heist*>(container)->AddTime(v->GetAddedTime());
}

// The page draws from this copy, not from the mission, so Update pushes again after changing
// state, including before several of its early returns.
void Mission_CookingSoup::PushPage() {
    PageCookingSoup* page = Page();
    if (!page) return;
    SoupGameView& g = page->Game;
    g.Running = true;
    g.PointerX = PointerX, g.PointerY = PointerY;
    g.FrameTime = FrameTime;
    g.RunningTime = RunningTime;
    g.Score = GetReussitePercent();
    g.Ended = Ended != 0;
    g.Complete = Complete;
    for (s32 i = 0; i < SOUP_BITMAP_COUNT; ++i) g.Bitmaps[i] = PageBitmaps[i];
    page->PointedSink = &PointedPlace;
}

// Handles the end checks before laying out a round. A win needs both the score and the value shown
// by the page to reach 0.99, so the page's display catches up first; without a page the score
// stands for both.
void Mission_CookingSoup::InitChoosen() {
    PageCookingSoup* page = Page();
    const f32 score = GetReussitePercent();
    const f32 shown = page ? page->ShownValue : score;
    if (score >= 0.99f && shown >= 0.99f) {
        FreezeAllMissionsRunningTime(true);
        if (HasSound()) {
            // Complete makes the sound start once, though this can be called on several frames.
            // Update then takes over: it waits for the sound, plays the win action and ends the
            // mission. Without sound, the branch below ends it at once.
            if (!Complete) {
                MiniGameTools_G::PlaySound(this, SOUP_SOUND_WIN);
                WinAnimStarted = false;
                Complete = true;
            }
        } else if (Ended == 0) {
            GiveAddedTime();
            Ended = 1;
            MissionSuccess();
        }
    } else if (Rounds >= RoundLimit && !SessionMode && !HeistMode && score < 0.99f) {
        // Alone the rounds run out; a twelfth success already won is never turned into a failure.
        Ended = -1;
        // The limit is tested before Rounds is raised, so the fifteenth round is played in full
        // and the failure comes when a sixteenth would be presented.
        MissionFailure(true);
        return;
    }
    if (Complete || score >= 0.99f) {
        // The last ingredient has reached the pot, so it is hidden, and no new round is laid even
        // if the page's value is still catching up.
        const s32 flown = Choices[FlyingPlace].Ingredient;
        if (flown >= 0)
            if (Node_Z* n = static_cast<Node_Z*>(IngredientNodes[flown].GetPtr())) n->Hide(false);
        return;
    }
    const s32 places = UsablePlaces();
    // Update calls this on every frame of the delay, but ChoiceDelay is below 0 only on the last
    // of them, so a presentation counts as one round however many times it is shuffled.
    if (ChoiceDelay < 0.0f && places > 0) ++Rounds;
    for (Node_ZHdl& h : IngredientNodes)
        if (Node_Z* n = static_cast<Node_Z*>(h.GetPtr())) n->Hide(false);
    if (page) page->SetChoiceCount(places);
    if (places <= 0) return;  // no round without an ingredient and a place
    // A different ingredient on every place: drawn among those not used this round (bounded).
    s32 pool[SOUP_INGREDIENTS];
    s32 free = 0;
    for (s32 i = 0; i < IngredientCount; ++i)
        if (IngredientNodes[i].GetPtr()) pool[free++] = i;
    // If fewer ingredient nodes exist than places, the loop below runs out of pool and the
    // remaining places keep -1, which users of Choices must test.
    for (s32 p = 0; p < SOUP_PLACES; ++p) Choices[p].Ingredient = -1;
    for (s32 p = 0; p < places && free > 0; ++p) {
        const s32 at = Alea(0, free - 1);
        const s32 ingredient = pool[at];
        // The last free entry fills the hole, so nothing repeats within a round. From {0, 1, 2,
        // 3}, drawing position 1 takes ingredient 1 and leaves {0, 3, 2}.
        pool[at] = pool[--free];
        if (!MiniGameTools_G::IsSoundPlaying(this, SOUP_SOUND_SHUFFLE)) MiniGameTools_G::PlaySound(this, SOUP_SOUND_SHUFFLE);
        Choices[p].Ingredient = ingredient;
        Node_Z* place = static_cast<Node_Z*>(PlaceNodes[p].GetPtr());
        const Vec3f at3 = place ? place->GetWorldTranslation() : Vec3f(0.0f, 0.0f, 0.0f);
        if (Node_Z* n = static_cast<Node_Z*>(IngredientNodes[ingredient].GetPtr())) {
            n->UnHide(false);
            if (place) n->SetFromWorldTransRot(at3, place->GetRotInWorld());
        }
        if (page) {
            page->SetCheckPoint(p, CheckPoint(p, at3));
            page->SetKey3DMousePos(p, at3);
        }
    }
    // Drawn last, after the places have received their ingredients, because the picture sent to
    // the page is looked up through the chosen place.
    WantedPlace = Alea(0, places - 1);
    if (page && Choices[WantedPlace].Ingredient >= 0) page->SetInterfaceBitmap(IngredientBitmaps[Choices[WantedPlace].Ingredient]);
}

// An index out of range falls back to place 0, so FlyingPlace can index Choices and Paths without
// further checks. The choice count of 0 takes the choices off the page during the flight.
void Mission_CookingSoup::StartAnim(s32 place) {
    FlyingPlace = place < 0 || place >= SOUP_PLACES ? 0 : place;
    Flying = true;
    FlightProgress = 0.0f;
    if (PageCookingSoup* page = Page()) page->SetChoiceCount(0);
}

bool Mission_CookingSoup::IsVizeAnimsAfterMsg(s32 message) {
    for (Agent_ZHdl& h : Rats) {
        Agent_Z* rat = dynamic_cast<Agent_Z*>(h.GetPtr());
        if (!rat) continue;
        // Without a hook of its own the rat's animation data answers, as at the other stations.
        const bool after = gSoupRatHooks.AfterMessage ? gSoupRatHooks.AfterMessage(rat, message) : CookingStation_G::RatAfterMessage(h, message);
        if (after) return true;
    }
    return false;
}

// The first call answers false; later ones repeat LoseAnimOver, which Update raises once the hero
// has left the action. The caller therefore has to keep polling while Update runs.
bool Mission_CookingSoup::LooseByTime() {
    if (!Losing) {
        MiniGameTools_G::ShowTextInfo(SOUP_TEXT_TIMEOUT_SESSION);
        Losing = true;
        LoseAnimOver = false;
        MiniGameTools_G::PlayStaticAction(SOUP_ANIM_DISAPPOINTED, false);
    }
    return LoseAnimOver;
}

// Acts as a chain of states with early returns: presentation, throw message, time-out, win
// sequence, then flight or answer. A state placed earlier blocks those after it, so a time-out
// stops a flight and the win sequence alike.
void Mission_CookingSoup::Update(f32 dt, bool frozen) {
    MissionTemplate_G::Update(dt, frozen);
    FrameTime = dt;
    if (frozen || Ended != 0) return;
    PageCookingSoup* page = Page();
    // The pointer: only the first remote's camera, and none once the game stops taking answers.
    if (!Losing && !Complete && !LoseAnimOver) {
        MiniGameTools_G::PointerOnlyForFirstPad();
        PointerX = MiniGameTools_G::ActionValue("WII_RPOINT_X");
        PointerY = MiniGameTools_G::ActionValue("WII_RPOINT_Y");
    } else {
        PointerX = PointerY = SOUP_POINTER_OFF;
    }
    if (page) page->UpdateWIICursor(dt);
    if (!SessionMode && !HeistMode) MiniGameTools_G::SetGaugeRatio(RunningTime, 20.0f);
    PushPage();

    // The round presentation: reshuffled on every frame of the delay, fixed when it ends.
    if (ChoiceDelay >= 0.0f && !Answered) {
        // The delay is lowered before InitChoosen so that the call on the closing frame sees a
        // negative value and counts the round.
        ChoiceDelay -= dt;
        if (MiniGameTools_G::MainPlayer()) InitChoosen();
        if (GetReussitePercent() < 0.99f && ChoiceDelay < 0.0f) MiniGameTools_G::PlaySound(this, SOUP_SOUND_ROUND);
        // Refilled on each frame of the delay, so the 2 s run from the moment the choices stop
        // changing.
        AnswerTime = SOUP_ANSWER_TIME;
        PushPage();
        return;
    }
    // The throw starts at the thrower's message 215 (only for a right answer of this round).
    if (Answered && !Flying) {
        const bool thrown = LisandeMode ? IsVizeAnimsAfterMsg(SOUP_MSG_THROW) : MiniGameTools_G::HeroAnimCarriesMessage(SOUP_MSG_THROW);
        if (thrown) {
            StartAnim(WantedPlace);
            MiniGameTools_G::PlaySound(this, SOUP_SOUND_THROW2);
            MiniGameTools_G::PlaySound(this, SOUP_SOUND_THROW);
        }
    }
    // The session's time-out: once the disappointed action is over the session may fail us.
    if (Losing || LoseAnimOver) {
        CreaturesMove_G* m = MiniGameTools_G::MainMove();
        // Both tests are needed: the animation must have changed and the hero must have left the
        // static action state.
        if (m && m->CurrentAnim != SOUP_ANIM_DISAPPOINTED && m->GetCurrentState() != STATIC_ACTION) LoseAnimOver = true;
        return;
    }
    if (Complete) {
        if (MiniGameTools_G::IsSoundPlaying(this, SOUP_SOUND_WIN)) return;
        // The win sequence advances on separate frames: the sound ends, the action starts, the
        // action ends. Only then is the time granted, before MissionSuccess closes the station.
        if (!WinAnimStarted) {
            WinAnimStarted = true;
            MiniGameTools_G::PlayStaticAction(SOUP_ANIM_WIN, false);
            MiniGameTools_G::ShowTextInfo(SOUP_TEXT_WON);
            return;
        }
        if (MiniGameTools_G::HeroAnim() == SOUP_ANIM_WIN) return;
        GiveAddedTime();
        Ended = 1;
        PushPage();
        MissionSuccess();
        return;
    }
    if (Flying) {
        FlightProgress += SOUP_FLIGHT_SPEED * dt;
        if (FlightProgress >= 1.0f) {
            // Clamped to exactly 1, which the equality test below relies on to play the landing
            // effects once. At 1.5 of the path a second the flight lasts about 0.67 s.
            FlightProgress = 1.0f;
            // The success is counted on landing, not on the right answer. Setting ChoiceDelay
            // again makes the next frame present a new round.
            ++Successes;
            Flying = Answered = false;
            ChoiceDelay = SOUP_CHOICE_DELAY;
        }
        const Path& path = Paths[FlyingPlace];
        Vec3f point(0.0f, 0.0f, 0.0f);
        // Without a spline the ingredient stays where it is and no particle is played, but the
        // flight still ends and counts.
        if (path.Spline) path.Spline->GetValueOnTrack(path.Node, FlightProgress, point);
        const s32 ingredient = Choices[FlyingPlace].Ingredient;
        if (Node_Z* n = ingredient >= 0 ? static_cast<Node_Z*>(IngredientNodes[ingredient].GetPtr()) : nullptr)
            if (path.Spline) n->SetFromWorldTrans(point);
        if (FlightProgress == 1.0f) {
            if (GameParticleMgr_G* fx = GameParticleMgr_G::Get())
                if (path.Spline) fx->PlayParticle(Name_Z("FX_SOUPLOUF"), MiniGameTools_G::VolumeNode(this), false, &point, -1, nullptr);
            MiniGameTools_G::PlaySound(this, SOUP_SOUND_POT);
        }
    } else {
        const f32 score = GetReussitePercent();
        // The clock stops at the full score; otherwise a late answer could take back the twelfth
        // success while the page's value catches up.
        if (score < 0.99f) AnswerTime -= dt;
        bool right = false, wrong = false;
        // A press with the pointer over no place (-1) is ignored, neither right nor wrong.
        if (MiniGameTools_G::ActionJustPressed("MINIGAME_0") && PointedPlace != -1) {
            right = PointedPlace == WantedPlace;
            wrong = !right;
        }
        // A wrong press and a late one end the same way: 7 successes become 6, 0 stays 0, and the
        // new delay brings another round on the next frame. Once Answered is set, the clock may
        // pass 0 during the throw without penalty.
        if ((wrong || AnswerTime < 0.0f) && !Answered) {
            ChoiceDelay = SOUP_CHOICE_DELAY;
            if (Successes > 0) --Successes;
            if (page) page->SetWIICursorWrongChoice();
            MiniGameTools_G::PlaySound(this, SOUP_SOUND_WRONG);
            PushPage();
            return;
        }
        if (right && !Answered) {
            if (page) page->SetWIICursorCorrectChoice();
            if (LisandeMode) {
                if (auto* rat = dynamic_cast<AnimatedAgent_Z*>(Rats[WantedPlace].GetPtr())) rat->SetAnim(SOUP_ANIM_RAT_THROW, 0);
            } else {
                // The action follows the place: place 2 plays 325.
                MiniGameTools_G::PlayStaticAction(SOUP_ANIM_THROW + WantedPlace, false);
            }
            // Blocks further answers until the landing clears it. The flight itself waits for the
            // thrower's message.
            Answered = true;
        }
    }
    // Reached at the full score only, so this call enters the win branch of InitChoosen and cannot
    // reshuffle the ingredients.
    if (GetReussitePercent() > 0.99f && page && page->ShownValue >= 0.99f) InitChoosen();
    PushPage();
}
