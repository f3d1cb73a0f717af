// Mission_ControlPanel: its set-up from the station volume (levers, standing positions, animated
// nodes, lights, icons), the start, the frame (strafes, flicks, points, shuffle, the twelfth
// point's end delay and the added time), what it answers the player's registration, the clean-up.
#include "Game/MiniGames/Mission_ControlPanel.h"

#include <cstring>

#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/Agents/VolumeAgent_Z.h"
#include "Engine/Anim/AnimFrame_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Framework/MissionObjectiveTools_G.h"
#include "Game/Items/IT_Switch.h"
#include "Game/MiniGames/Mission_Heist.h"
#include "Game/MiniGames/StationHero_G.h"
#include "Game/MiniGames/StationInput_G.h"

using namespace MissionObjective;

namespace {
// The node of that name below the volume's node.
Node_Z* PanelFind(Node_Z* root, const char* name) {
    if (!root) return nullptr;
    // The search starts from the first son, so a root without sons gives null.
    Node_Z* son = root->GetHeadSon();
    return son ? static_cast<Node_Z*>(son->FindNodeByName(name).GetPtr()) : nullptr;
}
// The node parameters of the named node's volume agent, from 0 to the first that is no node, at
// most capacity (a longer list is reported once).
template <class F> void PanelParams(Node_Z* root, const char* name, s32 capacity, F take) {
    Node_Z* holder = PanelFind(root, name);
    auto* agent = holder ? dynamic_cast<VolumeAgent_Z*>(holder->GetAgent().GetPtr()) : nullptr;
    if (!agent) return;
    for (s32 i = 0;; ++i) {
        const Node_ZHdl& h = agent->GetNodeParam(i);
        if (!h.IsValid() || !h.GetPtr()) return;
        // Tested after the handle, so a list of exactly capacity nodes ends quietly above and one
        // more node is what raises the report. The callback therefore never runs more than
        // capacity times, which callers filling fixed arrays rely on.
        if (i == capacity) {
            char report[96];
            std::snprintf(report, sizeof report, "Control panel: %s lists more than %d nodes, the others are ignored", name,
                          static_cast<int>(capacity));
            ExceptionFonc_Z("control-panel table", __FILE__, __LINE__, report);
            return;
        }
        take(static_cast<Node_Z*>(h.GetPtr()));
    }
}
Material_ZHdl PanelIcon(MissionVolumeAgent_G* volume, s32 i) {
    // A volume with too few materials gives an empty handle instead of reading past its list.
    if (!volume || i >= volume->GetNbMaterial()) return Material_ZHdl();
    auto* anim = dynamic_cast<MaterialAnim_Z*>(volume->GetMaterial(i).GetPtr());
    return anim && anim->GetMaterial() ? Material_ZHdl(*anim->GetMaterial()) : Material_ZHdl();
}
void PanelCamera(s32 command) {
    Player_G* player = MainPlayer();
    Game_Z* game = player ? static_cast<Game_Z*>(player->GetGame().GetPtr()) : nullptr;
    if (!game || game->CameraAgents.GetSize() == 0) return;
    auto* agent = static_cast<CameraAgent_Z*>(game->CameraAgents[0].GetPtr());
    auto* cam = agent ? dynamic_cast<CameraMove_G*>(agent->GetCameraManipulator(-1).GetPtr()) : nullptr;
    if (!cam) return;
    // The command goes out with a zeroed block in which the shot flag and both smoothing values
    // are 1. If a link from player to camera is missing, the function has already returned without
    // sending.
    CAM_COMMUNICATION com = CAM_COMMUNICATION::Zeroed();
    com.Shot = 1, com.PosSmooth = 1.0f, com.TargetSmooth = 1.0f;
    cam->SendCAMCommand(command, &com);
}
AnimFrame_Z* PanelAnimOn(World_Z* world, Node_Z* node) {
    return world && node ? static_cast<AnimFrame_Z*>(world->GetAnimationOnNode(Node_ZHdl(node->GetHandle())).GetPtr()) : nullptr;
}
}  // namespace

// Gathers the four values once, so that the strafe and flick tests of a frame all see the same
// reading.
ControlPanelInput Mission_ControlPanel::ReadInput() {
    ControlPanelInput in;
    in.Left = StationInput::Value(INPUTDEF_LEFT_ACTION);
    in.Right = StationInput::Value(INPUTDEF_RIGHT_ACTION);
    in.RemoteY = StationInput::Value(INPUTDEF_WII_RACC_Y);
    in.NunchukY = StationInput::Value(INPUTDEF_WII_LACC_Y);
    return in;
}

void Mission_ControlPanel::SetUpMission(bool restart) {
    MissionTemplate_G::SetUpMission(restart);
    if (Player_G* p = MainPlayer())
        if (gData.InputMgr) gData.InputMgr->Vibration(p->GetPlayerPad(), 0, 0);
    Score = 0, ScoreNeeded = CONTROLPANEL_SCORE_NEEDED, NextLight = 0, LightCount = 0;
    EndDelay = CONTROLPANEL_END_DELAY, LeftLatch = RightLatch = -1;
    Node_Z* root = VolumeNode(*this);
    char word[EXT_WORD_SIZE] = {};
    Node_Z* start = nullptr;
    // The start node has to be found before the standing positions are read, because the reader
    // below compares each position with it.
    if (root && EXT_Getparameter(root, "START_AT_DUMMY", word, -1, nullptr, nullptr)) start = PanelFind(root, word);
    HeistMode = true;  // "MODE_HEIST" or not, the station runs in heist mode
    CameraPos = CameraTarget = Node_ZHdl();
    if (Node_Z* n = PanelFind(root, "CAMERA_POS")) CameraPos = Node_ZHdl(n->GetHandle());
    if (Node_Z* n = PanelFind(root, "CAMERA_TARGET")) CameraTarget = Node_ZHdl(n->GetHandle());
    // Emptied first, since the reader below appends; a second set-up would otherwise double the
    // levers. The same holds for the positions further down.
    PanelSwitchNodes.Flush();
    PositionRange = 0;
    PanelParams(root, "DEFINITION_SWITCH", CONTROLPANEL_MAX_LEVERS, [&](Node_Z* n) {
        n->UnHide(false);
        PanelSwitchNodes.Add(Node_ZHdl(n->GetHandle()));
        const auto* s = dynamic_cast<IT_Switch*>(n->GetAgent().GetPtr());
        const u8 h = s ? s->GetMaxPos() : 0;
        // Keeps the smallest range among the levers, 0 meaning none read yet: maximum positions 4,
        // 3 and 5 give 4, then 3, then 3. The common range is thus one that all three can reach.
        PositionRange = PositionRange == 0 ? h : (h < PositionRange ? h : PositionRange);
    });
    PanelPosNodes.Flush();
    PanelParams(root, "DEFINITION_DUMMYPOS", CONTROLPANEL_MAX_POSITIONS, [&](Node_Z* n) {
        n->UnHide(false);
        // The size before the Add is the index this node is about to get, so a start node listed
        // third gives 2.
        if (n == start) CurrentPanelIndex = static_cast<u8>(PanelPosNodes.GetSize());
        PanelPosNodes.Add(Node_ZHdl(n->GetHandle()));
    });
    AnimNodeCount = 0, NextAnimNode = 0;
    PanelParams(root, "DEFINITION_ANIMNODE", CONTROLPANEL_MAX_ANIMNODES, [&](Node_Z* n) {
        n->UnHide(false);
        // Rewinds the animation, which Point starts later, so a replay begins from the same pose.
        if (AnimFrame_Z* a = PanelAnimOn(GetWorld(), n)) a->ResetAnim();
        AnimNodes[AnimNodeCount++] = Node_ZHdl(n->GetHandle());
    });
    if (Node_Z* lights = PanelFind(root, "DEFINITION_BOUTONS")) {
        bool reported = false;
        // The lights are taken in sibling order, and Point hides them in that same order, so
        // reordering the sons changes which goes out first.
        for (Node_Z* son = lights->GetHeadSon(); son; son = son->GetNext()) {
            if (LightCount == CONTROLPANEL_MAX_LIGHTS) {
                if (!reported) ExceptionFonc_Z("control-panel lights <= 16", __FILE__, __LINE__, "Control panel: more than 16 lights, the others are ignored");
                reported = true;
                break;
            }
            Lights[LightCount++] = Node_ZHdl(son->GetHandle());
            son->UnHide(false);
        }
    }
    IconZero = PanelIcon(GetMissionVolume(), 2);
    IconOther = PanelIcon(GetMissionVolume(), 3);
    // Comes after the levers and their common range have been read above.
    GenerateNextWantedPos();
    StationHero::State(CONTROLPANEL_WAIT);
    SetFixCamera(0, 0.0f, 0.0f);
    Player_G* player = MainPlayer();
    Node_Z* hero = player ? NodeOf(player) : nullptr;
    // An index without a position node leaves the hero where he is.
    if (Node_Z* at = GetPositionNode(CurrentPanelIndex))
        if (hero) hero->SetTranslation(at->GetWorldTranslation()), hero->SetRotation(at->GetRotInWorld());
    Ready = true;
    Shuffling = false;
    ShuffleTimeLeft = 0.0f;
}

void Mission_ControlPanel::StartMission() {
    MissionTemplate_G::StartMission();
    // Update and RegisterPlayer act while State is 0; Update sets it to 1 once the success has
    // been declared.
    State = 0;
    StationHero::State(CONTROLPANEL_WAIT);
    Player_G* player = MainPlayer();
    Node_Z* hero = player ? NodeOf(player) : nullptr;
    if (Node_Z* at = GetPositionNode(CurrentPanelIndex)) {
        const Vec3f pos = at->GetWorldTranslation();
        // The move gets the position as well as the node further down, so that both agree on where
        // the hero stands.
        if (CreaturesMove_G* move = StationHero::Move()) move->SetMyFuturePos(pos, true);
        const Node_Z* cp = static_cast<const Node_Z*>(CameraPos.GetPtr());
        const Node_Z* ct = static_cast<const Node_Z*>(CameraTarget.GetPtr());
        if (hero && cp && ct) {
            // The hero looks the way the camera looks, flattened so that he stays upright: from a
            // camera at (0, 3, 0) to a target at (4, 1, 0) the difference (4, -2, 0) becomes (4,
            // 0, 0) and then (1, 0, 0).
            Vec3f facing = ct->GetWorldTranslation() - cp->GetWorldTranslation();
            facing.y = 0.0f;
            // The squared length is tested, so the limit is a length of 0.001. A camera looking
            // straight down leaves no direction to normalize, and the hero keeps his rotation.
            if (facing.GetNorm2() > 0.000001f) facing.Normalize(), hero->SetRotation(Quat(Vec3f(0.0f, 0.0f, 1.0f), facing));
        }
        SetFixCamera(0, 0.0f, 0.0f);
        if (hero) hero->SetTranslation(pos);
    }
    CreateSoundAgentOnPlayer("SOUND_SOUP");
}

void Mission_ControlPanel::RegisterPlayer(Player_G* player) {
    (void)player;
    // Once the station is won, a registration must not put the hero and the camera back into the
    // station.
    if (State != 0) return;
    Ready = true;
    StationHero::State(CONTROLPANEL_WAIT);
    SetFixCamera(0, 0.0f, 0.0f);
}

void Mission_ControlPanel::Throw(bool right) {
    // Two levers per standing position, left then right: position 2 has levers 4 and 5.
    const s32 lever = 2 * CurrentPanelIndex + (right ? 1 : 0);
    // An odd lever count or a start position past the levers: no lever to throw.
    if (lever >= LeverCount()) return;
    // Read before WorkSwitch is called, as the arm's animation depends on where the lever stands
    // before the throw: the right arm plays 319 from zero and 318 otherwise, the left 321 and 320.
    const bool atZero = LeverPos(lever) == 0;
    LastLeverAnim = right ? (atZero ? 319 : 318) : (atZero ? 321 : 320);
    // The hero stays in CONTROLPANEL_WAIT: the station throws the lever itself and only plays his arm's move.
    StationHero::Anim(LastLeverAnim);
    WorkSwitch(CurrentPanelIndex, right);
}

void Mission_ControlPanel::Point() {
    // The score rises even when no light is left, so the end of the game does not depend on how
    // many lights the level has.
    ++Score;
    if (NextLight < LightCount) {
        if (Node_Z* light = static_cast<Node_Z*>(Lights[NextLight].GetPtr())) light->Hide(false);
        ++NextLight;
        // Each third point puts out two lights. Points 1 and 2 hide lights 0 and 1; point 3 hides
        // light 2, NextLight becomes 3, and the branch hides light 3 too and moves on to 4. The
        // same happens at 7, 11 and 15, so twelve points clear sixteen lights. It also starts the
        // next animated node and plays 110 in place of 108.
        if (NextLight == 3 || NextLight == 7 || NextLight == 11 || NextLight == 15) {
            if (NextAnimNode < AnimNodeCount) {
                if (AnimFrame_Z* a = PanelAnimOn(GetWorld(), static_cast<Node_Z*>(AnimNodes[NextAnimNode].GetPtr()))) a->DoStart(0.0f, 0.0f, -1.0f);
                ++NextAnimNode;
            }
            PlaySound(110);
            LastPointSound = 110;
            if (NextLight < LightCount)
                if (Node_Z* light = static_cast<Node_Z*>(Lights[NextLight].GetPtr())) light->Hide(false);
            // Advanced even when there was no such light; the test against LightCount at the top
            // then keeps further points away from the array.
            ++NextLight;
        } else {
            PlaySound(108);
            LastPointSound = 108;
        }
    }
}

void Mission_ControlPanel::Update(f32 dt, bool frozen) {
    MissionTemplate_G::Update(dt, frozen);
    if (!MainPlayer() || frozen || State != 0 || !Ready) return;
    const ControlPanelInput in = ReadInput();
    CreaturesMove_G* move = StationHero::Move();
    // Strafes and throws need the hero back in his waiting state, and they end with the last
    // point, so the levers cannot be moved away during the end delay.
    if (move && move->GetCurrentState() == CONTROLPANEL_WAIT && Score < ScoreNeeded) {
        // Left is tried first when both are pressed. The limits keep the index on a pair of
        // levers: with six levers the last position is 6 / 2 - 1 = 2.
        if (in.Left > 0.8f && CurrentPanelIndex != 0) move->SetCurrentState(CONTROLPANEL_STRAF_LEFT);
        else if (in.Right > 0.8f && CurrentPanelIndex < LeverCount() / 2 - 1) move->SetCurrentState(CONTROLPANEL_STRAF_RIGHT);
        // The stick's actions keep an analog floor, so a stick at rest reads exactly 0.
        if (in.Left == 0.0f && in.Right == 0.0f) {
            // Two separate tests, so both levers of the position can be thrown in the same frame.
            // Each hand has its own latch.
            if (Flick(RightLatch, in.RemoteY)) Throw(true);
            if (Flick(LeftLatch, in.NunchukY)) Throw(false);
        }
    }
    if (Shuffling) {
        // New wanted positions are drawn on all frames of the shuffle, including the one on which
        // the time runs out; that last draw is the one the player has to match.
        GenerateNextWantedPos();
        ShuffleTimeLeft -= dt;
        if (ShuffleTimeLeft <= 0.0f) {
            Shuffling = false;
            PlaySound(102);
        } else if (!GetSoundIsPlaying(100)) {
            PlaySound(100);
        }
        // Leaves before the lever check, so a draw that happens to match the levers during the
        // shuffle gives no point.
        return;
    }
    if (!CheckAllSwitchWantedPos()) return;
    // Later frames of the end delay come through here again with the levers still matching; the
    // test keeps them from adding points.
    if (Score < ScoreNeeded) Point();
    if (Score >= ScoreNeeded) {
        // The countdown already starts on the frame of the last point, and no new shuffle begins.
        EndDelay -= dt;
        if (EndDelay <= 0.0f) {
            if (HeistMode)
                if (Mission_Heist* heist = Mission_Heist::Active())
                    if (MissionVolumeAgent_G* volume = GetMissionVolume()) heist->AddTime(volume->GetAddedTime());
            MissionSuccess();
            // Closes Update from the next frame on, so the success and the added time are given
            // once.
            State = 1;
        }
        return;
    }
    // A point short of the goal starts a new round: the shuffle blocks scoring until its time has
    // run out.
    Shuffling = true;
    ShuffleTimeLeft = CONTROLPANEL_SHUFFLE_TIME;
    GenerateNextWantedPos();
}

void Mission_ControlPanel::CleanMission() {
    MissionTemplate_G::CleanMission();
    // Undoes what the station imposed: the hero leaves the panel's waiting state and the camera is
    // sent the game command.
    StationHero::State(WAIT);
    PanelCamera(CAM_CMD_GAME);
}
