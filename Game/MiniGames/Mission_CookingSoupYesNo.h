// Mission_CookingSoupYesNo: the soup pointing station (kind 25, "COOKINGSOUPYESNO"), the soup
// game's simpler sister. Up to four ingredients stand at four marked places ("POS1" to "POS4",
// each with a first son carrying its path to the pot); each round the page shows the wanted
// ingredient's picture, the player points at its place and presses MINIGAME_0. A right answer has
// the kitchen boy throw it along its path into the pot and scores a point; a wrong one costs a
// point (never below 0) and flashes the cursor red. Ten points win once the page's gauge shows
// them. No time-out of its own: inside the cooking session the session's time-out fails it.
// Its page (PageCookingSoupYesNo) decides which place the pointer is over. Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Missions/MissionTemplate_G.h"

class Spline_Z;
class PageCookingSoupYesNo;

constexpr s32 SOUPYESNO_PLACES = 4;
constexpr s32 SOUPYESNO_TARGET = 10;
constexpr f32 SOUPYESNO_CHOICE_TIME = 0.5f;
constexpr f32 SOUPYESNO_TIME_SCALE = 60.0f;
constexpr f32 SOUPYESNO_THROW_SPEED = 1.5f;
constexpr s32 SOUPYESNO_ANIM_WAIT = 322, SOUPYESNO_ANIM_PROPOSE = 369, SOUPYESNO_ANIM_REACT = 378;
constexpr s32 SOUPYESNO_MSG_THROW = 215;
constexpr s32 SOUPYESNO_SOUND_POT = 34, SOUPYESNO_SOUND_SHUFFLE = 100, SOUPYESNO_SOUND_THROW = 101,
              SOUPYESNO_SOUND_CHOSEN = 102, SOUPYESNO_SOUND_THROW2 = 108, SOUPYESNO_SOUND_WRONG = 109;

class Mission_CookingSoupYesNo : public MissionTemplate_G {
public:
    Mission_CookingSoupYesNo() { Type = MISSION_TYPE_COOKINGSOUPYESNO; }
    ~Mission_CookingSoupYesNo() override;
    void Update(f32 dt, bool frozen) override;
    void SetUpMission(bool restart) override;
    // Destroys the sound agent.
    void CleanMission() override;
    void GameActivated() override {}

    // The round's set-up (every frame of the choice phase): the win check, the ingredients at the
    // places, the page's targets and the wanted ingredient.
    void InitChoosen();
    // The throw of the ingredient starts.
    void StartAnim(s32 ingredient);
    // score / target, at most 1.
    f32 GetReussitePercent() const;
    // The boy proposes again (static action 369).
    void StartNewProposition();
    void ReinitPadValue() { Answer = 0; }
    PageCookingSoupYesNo* Page() const;
    // The places a round uses: min(places, ingredients); 0 plays no round.
    s32 UsablePlaces() const { return PlaceCount < IngredientCount ? PlaceCount : IngredientCount; }

    struct Path {
        Node_ZHdl Node;
        Spline_Z* Spline = nullptr;
    };
    s32 PlaceCount = 0;
    Node_ZHdl PlaceNodes[SOUPYESNO_PLACES];
    Path Paths[SOUPYESNO_PLACES];
    s32 IngredientCount = 0;
    Node_ZHdl IngredientNodes[SOUPYESNO_PLACES];
    BaseObject_ZHdl IngredientPictures[SOUPYESNO_PLACES];
    BaseObject_ZHdl PlacePanelPicture;
    BaseObject_ZHdl PanelPicture;
    BaseObject_ZHdl GaugePictures[6];
    BaseObject_ZHdl PointerPicture;
    f32 PointerX = 0.0f, PointerY = 0.0f;
    s32 ThrownIngredient = 0;
    bool ThrowRunning = false;
    bool Reacting = false;
    f32 ThrowPosition = 0.0f;
    s32 WantedIngredient = 0;
    s32 Score = 0;
    s32 Target = SOUPYESNO_TARGET;
    f32 ChoiceCountdown = SOUPYESNO_CHOICE_TIME;
    f32 TimeScale = SOUPYESNO_TIME_SCALE;
    u8 Answer = 0;
    bool Finished = false;
    s32 PointedPlace = -1;

private:
    void PushPage();
};
