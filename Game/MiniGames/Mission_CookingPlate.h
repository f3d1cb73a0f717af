// Mission_CookingPlate: the plate station (kind 36, "COOKINGPLATE"). A plate model (a child of
// "DEF_PLATE") asks for its components slot by slot ("HIDE_<slot>_<component>" objects of its
// skeleton, from 01); a presenter shows one component at a time and the player accepts it with a
// remote flick or refuses it with a nunchuk flick. Accepting the asked one puts it on the plate;
// accepting another, or refusing the asked one, empties the plate and starts it again. Four
// plates completed win (text 3610, a 0.5 s pause, the hero's 430, then MissionSuccess). Alone it
// loses by its time limit (3615, 431); with "MODE_FENWORTHMAKING" or "MODE_HEIST" the container
// decides and gets 0.5 s at the fourth plate and the volume's added time at the win.
// "RAT_MODE": three rats ("DEF_RAT1" to "DEF_RAT3" lines) present, and the camera travels along
// the two paths of "DEF_SPLINE" after each right component (answers wait while it moves).
// With no plate model nothing is proposed; a negative component is never proposed. Main thread only.
#pragma once

#include "Engine/Includes/Color.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Interface/PageCookingPlate.h"
#include "Game/Missions/MissionTemplate_G.h"

class Skel_Z;

constexpr s32 PLATE_MAX_MODELS = 10;
constexpr s32 PLATE_SLOTS = 10;
constexpr s32 PLATE_COMPONENTS = 10;
constexpr s32 PLATE_RATS = 3;
constexpr s32 PLATE_HUD_BITMAPS = 13;  // materials 10 to 22
constexpr s32 PLATE_TO_WIN = 4;
constexpr u16 PLATE_NONE = 0xFFFF;
constexpr f32 PLATE_PROPOSAL_TIME = 5.5f;
constexpr f32 PLATE_PAUSE = 0.5f;
constexpr f32 PLATE_FLICK = 1.2f;
constexpr f32 PLATE_CONTAINER_BONUS = 0.5f;
constexpr s32 PLATE_ANIM_RAT_IDLE = 1, PLATE_ANIM_PRESENT = 368, PLATE_ANIM_PUT = 378, PLATE_ANIM_PUT_AWAY = 388,
              PLATE_ANIM_TAKE_BACK = 398, PLATE_ANIM_WIN = 430, PLATE_ANIM_LOSE = 431;
constexpr s32 PLATE_MSG_PRESENTED = 215;
constexpr s32 PLATE_SOUND_PRESENT = 32, PLATE_SOUND_RIGHT = 108, PLATE_SOUND_WRONG = 109, PLATE_SOUND_PLATE = 110;
constexpr s32 PLATE_TEXT_WON = 3610, PLATE_TEXT_TIMEOUT = 3615;

class Mission_CookingPlate : public MissionTemplate_G, public PlateGameView_G {
public:
    Mission_CookingPlate() { Type = MISSION_TYPE_COOKINGPLATE; }
    ~Mission_CookingPlate() override = default;

    void Update(f32 dt, bool frozen) override;
    void SetUpMission(bool restart) override;
    void StartMission() override;
    void RegisterPlayer(Player_G*) override {}
    void StaticActionEnded(Creatures_G*) override {}
    bool PauseTimerInHeistOrFenworth() override { return Result != 0; }

    void InitDefPlateComponent(u8 plate);
    void ShowComponent(u8 component);
    void HideComponent(u8 component);
    void GenerateAskedComponent();
    void GeneratePropositionComponent(bool again);
    Material_ZHdl GetAskedComponentMat() const override;
    s32 GetNbUnusedComponent() const;
    static void GetRatAndAnimIndexFromComponent(s32 component, s32& rat, s32& anim);
    bool IsVizeAnimsAfterMsg(long message) const;
    void BeginCameraSplineMvt(u8 side);
    void UpdateCameraSplineMvt(f32 dt);
    // The loss by time; answers the ended flag.
    bool LooseByTime();

    Material_ZHdl PlateHudBitmap(s32 material) const override;
    Color PlateAcceptColor() const override { return AcceptColor; }
    Color PlateRefuseColor() const override { return RefuseColor; }

    Node_ZHdl Plates[PLATE_MAX_MODELS];
    Node_ZHdl RatNodes[PLATE_RATS];
    Material_ZHdl Icons[PLATE_COMPONENTS];
    Material_ZHdl RatIcons[PLATE_COMPONENTS];
    Material_ZHdl HudBitmaps[PLATE_HUD_BITMAPS];  // material 10 + i
    Color AcceptColor = Color(0.0f, 1.0f, 0.0f, 0.0f);
    Color RefuseColor = Color(1.0f, 0.0f, 0.0f, 0.0f);
    Object_ZHdl Splines[2];
    Node_ZHdl SplineNodes[2];
    f32 CameraT = 0.0f;
    f32 CameraSpeed = 1.0f;
    Name_Z SlotNames[PLATE_SLOTS];
    s8 SlotComponent[PLATE_SLOTS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    f32 ProposalTimer = 0.0f;
    f32 TotalTime = 0.0f;
    f32 PauseTimer = -1.0f;
    u8 NbPlates = 0, CurrentPlate = 0;
    u8 AskedSlots = 0, SlotsToFill = 0, Extras = 0;
    u8 PlatesDone = 0, Correct = 0;
    s8 Asked = -1, Proposed = -1;
    u8 CameraSide = 0;
    u16 PresentingRat = PLATE_NONE, PresentingAnim = PLATE_NONE, PresentingComponent = PLATE_NONE;
    u8 Available[PLATE_COMPONENTS] = {};
    bool AcceptPending = false, RefusePending = false, RatMode = false, RatPuttingAway = false;
    bool SessionMode = false, HeistMode = false, CameraMoving = false, WinPending = false, LosePending = false;
    bool Ended = false, EndTextPending = false;
    s8 Result = 0;
    s16 RemoteGesture = 0, NunchukGesture = 0;

private:
    Skel_Z* PlateSkel() const;
    // The hero's requested animation is the presentation (368 + c) or 388 + c of the proposal.
    bool ProposalPresented() const;
    void ReadAnswers(bool& accept, bool& refuse);
    void OnAccept();
    void OnRefuse();
    void RestartPlate(bool again);
    void Present(s32 component);
    PageCookingPlate* Page() const;
};
