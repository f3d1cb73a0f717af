// Mission_CookingSoup: the soup station (kind 24, "COOKINGSOUP"), a pointing game with the remote.
// Up to four ingredient places ("POS1" to "POS4", each with a first son carrying the flight path
// to the pot) stand around the pot; each round lays a different ingredient on every place, the
// page shows the wanted one's picture and the player points at its place and presses MINIGAME_0
// within 2 s. A right choice has the cook (the hero, or in the "LISANDE_MODE" version the rat at
// that place) throw the ingredient along its path into the pot; a wrong or late one takes a
// success away. Twelve successes win; alone the player has 15 rounds. It runs alone, as a station
// of the cooking session ("MODE_FENWORTHMAKING") or of a heist ("MODE_HEIST"); its page
// (PageCookingSoup) decides which place the pointer is over while it is drawn. Main thread only.
#pragma once

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Missions/MissionTemplate_G.h"

class Spline_Z;
class PageCookingSoup;

constexpr s32 SOUP_PLACES = 4;
constexpr s32 SOUP_INGREDIENTS = 10;
constexpr s32 SOUP_PAGE_BITMAPS = 10;
constexpr s32 SOUP_SUCCESSES = 12;
constexpr s32 SOUP_ROUNDS = 15;
constexpr f32 SOUP_CHOICE_DELAY = 0.5f;
constexpr f32 SOUP_ANSWER_TIME = 2.0f;
constexpr f32 SOUP_FLIGHT_SPEED = 1.5f;  // of the path a second
constexpr f32 SOUP_POINTER_OFF = -1000.0f;
// Sounds of the station's sound agent.
constexpr s32 SOUP_SOUND_POT = 34, SOUP_SOUND_SHUFFLE = 100, SOUP_SOUND_THROW = 101, SOUP_SOUND_ROUND = 102,
              SOUP_SOUND_THROW2 = 108, SOUP_SOUND_WRONG = 109, SOUP_SOUND_WIN = 110;
// The hero's static actions (323 + place: the throw from that place), the rats' throw, messages.
constexpr s32 SOUP_ANIM_THROW = 323, SOUP_ANIM_RAT_THROW = 378, SOUP_ANIM_WIN = 430, SOUP_ANIM_DISAPPOINTED = 431;
constexpr s32 SOUP_MSG_THROW = 215;
constexpr s32 SOUP_TEXT_WON = 3600, SOUP_TEXT_TIMEOUT_SESSION = 3605;

// Whether a rat's current animation has passed a timed message (null: the agent's animation data,
// read as the other cooking stations read their rats', CookingStation_G::RatAfterMessage).
struct SoupRatHooks_G {
    bool (*AfterMessage)(Agent_Z* rat, s32 message) = nullptr;
};
inline SoupRatHooks_G gSoupRatHooks;

class Mission_CookingSoup : public MissionTemplate_G {
public:
    Mission_CookingSoup() { Type = MISSION_TYPE_COOKINGSOUP; }
    ~Mission_CookingSoup() override;
    void Update(f32 dt, bool frozen) override;
    void SetUpMission(bool restart) override;
    // The base success waits for its fade.
    bool DelayedSuccess() override { return true; }
    // Destroys the sound agent only.
    void CleanMission() override;
    void GameActivated() override {}
    // Once won or failed.
    bool PauseTimerInHeistOrFenworth() override { return Ended != 0; }

    // Presents a round (the frame calls it on every frame of the choice delay): the win check,
    // the round limit, the shuffle of the ingredients over the places and the wanted place.
    void InitChoosen();
    // The throw from a place starts: its ingredient flies.
    void StartAnim(s32 place);
    // successes / 12, 1 once that is above 0.99.
    f32 GetReussitePercent() const;
    // The first of the rats whose current animation has passed the message.
    bool IsVizeAnimsAfterMsg(s32 message);
    // The cooking session's time-out: the first call shows text 3605 and starts the disappointed
    // action; answers whether it is over (the station may then be failed).
    bool LooseByTime();

    // The check point of a place (world position plus the fixed offsets of the mode).
    Vec3f CheckPoint(s32 place, const Vec3f& position) const;
    PageCookingSoup* Page() const;

    struct Choice {
        s32 Ingredient = -1;
    };
    struct Path {
        Node_ZHdl Node;
        Spline_Z* Spline = nullptr;
    };
    Choice Choices[SOUP_PLACES];
    s32 PlaceCount = 0;
    Node_ZHdl PlaceNodes[SOUP_PLACES];
    Path Paths[SOUP_PLACES];
    s32 IngredientCount = 0;
    Node_ZHdl IngredientNodes[SOUP_INGREDIENTS];
    BaseObject_ZHdl IngredientBitmaps[SOUP_INGREDIENTS];
    BaseObject_ZHdl PageBitmaps[SOUP_PAGE_BITMAPS];
    f32 PointerX = 0.0f, PointerY = 0.0f;
    f32 FrameTime = 0.0f;
    s32 FlyingPlace = 0;
    bool Flying = false;
    f32 FlightProgress = 0.0f;
    s32 WantedPlace = 0;
    s32 Rounds = 0;
    s32 RoundLimit = SOUP_ROUNDS;
    s32 Successes = 0;
    f32 ChoiceDelay = 0.0f;
    f32 AnswerTime = 0.0f;
    bool Complete = false;
    bool WinAnimStarted = false;
    bool Answered = false;
    bool LoseAnimOver = false;
    bool Losing = false;
    bool SessionMode = false;
    bool HeistMode = false;
    bool LisandeMode = false;
    Agent_ZHdl Rats[SOUP_PLACES];
    s8 Ended = 0;
    s32 PointedPlace = -1;
    // The places the rounds use: min(places, ingredients); 0 presents no round.
    s32 UsablePlaces() const { return PlaceCount < IngredientCount ? PlaceCount : IngredientCount; }
    // The volume's added time went to the container (once).
    bool TimeGiven = false;

private:
    bool HasSound() const;
    void GiveAddedTime();
    void PushPage();
};
