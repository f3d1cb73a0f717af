// Mission_Wii_Crepe: set-up, the chain of static actions, the pan, the spreading and sliding
// crepe, the flip gesture and the rumble.
#include "Game/MiniGames/Mission_Wii_Crepe.h"

#include <cmath>

#include "Engine/Core/Random_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Scene/Mesh_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/MiniGames/MiniGameTools_G.h"
#include "Game/MiniGames/Mission_Wii_Wash.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"

namespace {
// Radians, an eighth of a full turn. PanFromRemote multiplies it by a sine, so it is the largest
// tilt the remote can give the pan.
constexpr f32 kCrepeTilt = 0.7853982f;
constexpr f32 kCrepeRumbleEvery = 2.0f;

// Keeps only the axis of q and turns by the given angle about it. A q without rotation has a
// near-zero vector part and so no axis to normalise, hence the early return.
Quat CrepeTurn(const Quat& q, f32 angle) {
    Vec3f axis(q.x, q.y, q.z);
    const f32 n2 = axis.GetNorm2();
    if (n2 <= 1e-12f) return QUAT_NULL;
    axis *= InvSqrt(1.0f, n2);
    return Quat(angle, axis);
}

f32 CrepeLength(const Vec2f& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The clamp takes up rounding: a component of a rotated unit vector can come out slightly above 1,
// where asin gives NaN, and that would spread through Acceleration and Velocity into Offset for
// good.
f32 CrepeAsin(f32 v) { return std::asin(v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v)); }
}  // namespace

// The flag is ignored, so a first start and a restart take the same path. Handles and bones are
// cleared before the searches, so that a search that finds nothing leaves null, which the later
// code tests for.
void Mission_Wii_Crepe::SetUpMission(bool) {
    MiniGameTools_G::AddTextVariable("NBCREPES", "10");
    CrepeNode = Node_ZHdl();
    CrepeBone = PanBone = nullptr;
    CrepesMade = 0;
    Result = 0;
    Scale = 0.0f;
    FlipGesture = -1.0f;
    SlotIcon = DoneIcon = CurrentIcon = BaseObject_ZHdl();
    SetFixCamera(0, 0.0f, 0.0f);
    TotalTime = GetEditedTotalTime();
    if (MissionVolumeAgent_G* v = GetMissionVolume()) {
        const s32 n = v->GetNbMaterial();
        // The order of the volume's materials matters: 0 slot, 1 current, 2 done. A volume with
        // fewer leaves the remaining icons as null handles.
        if (n > 0) SlotIcon = v->GetMaterial(0);
        if (n > 1) CurrentIcon = v->GetMaterial(1);
        if (n > 2) DoneIcon = v->GetMaterial(2);
    }
    Node_Z* node = MiniGameTools_G::VolumeNode(this);
    // There is no break, so with several mesh sons the last one becomes the crepe.
    for (Node_Z* son = node ? node->GetHeadSon() : nullptr; son; son = son->GetNext())
        if (dynamic_cast<Mesh_Z*>(son->GetObject())) CrepeNode = Node_ZHdl(son->GetHandle());
    CrepeBone = MiniGameTools_G::HeroBone("CREPE");
    ChangeCrepeState(0);
    // Stays hidden until the pouring action passes its marker in state 2 of Update.
    if (Node_Z* crepe = static_cast<Node_Z*>(CrepeNode.GetPtr())) crepe->Hide(true);
    PanBone = MiniGameTools_G::HeroBone("Poile");
    // Sets the chain going: the end of this action reaches StaticActionEnded in state 0.
    MiniGameTools_G::PlayStaticAction(CREPE_ANIM_START, false);
    SetScore();
    SetSoundNode("CAMERA_POS");
    CreateSoundAgent("SOUND_WIICREPE");
}

void Mission_Wii_Crepe::RestartMission() {
    MiniGameTools_G::RestartFade();
    MissionTemplate_G::RestartMission();
    // State 5 may have left a rumble running, which would otherwise carry on into the new game.
    MiniGameTools_G::StopAllVibrations();
}

void Mission_Wii_Crepe::CleanMission() {
    MissionTemplate_G::CleanMission();
    MiniGameTools_G::StopAllVibrations();
}

void Mission_Wii_Crepe::SetScore() {
    MiniGameTools_G::ScoreText(Score, sizeof Score, TT(WASH_TEXT_SCORE), CrepesMade, CREPES_TO_WIN);
    if (Player_G* p = MiniGameTools_G::MainPlayer())
        if (InGamePlayer_G* hud = MiniGameTools_G::HudOf(p)) hud->WiiCrepe.SetText(Score);
}

// Rotates the three unit axes by the crepe bone's world rotation; normal, front and left are
// written only on success. GrowOnPlane needs just their y parts, which tell how far each axis
// leans from level.
bool Mission_Wii_Crepe::GetPlaneCrepe(Vec3f& origin, Vec3f& normal, Vec3f& front, Vec3f& left) {
    Quat r;
    if (!MiniGameTools_G::BoneInWorld(CrepeBone, origin, r)) return false;
    normal = r * VEC3F_UP;
    front = r * VEC3F_FRONT;
    left = r * VEC3F_LEFT;
    return true;
}

// Opposite directions cancel out, and with no input the result is the rest rotation. A full push
// bends an axis by 0.2 to 1: right = 1 gives b = (-0.2, 1, 0), a tilt of about 11.3 degrees.
Quat Mission_Wii_Crepe::PanFromPad(f32 left, f32 right, f32 up, f32 down) const {
    Vec3f a(0.0f, -0.2f * (up - down), 1.0f);
    a.Normalize();
    Vec3f b(-0.2f * (right - left), 1.0f, 0.0f);
    b.Normalize();
    return PanRestRotation * Quat(VEC3F_UP, b) * Quat(VEC3F_FRONT, a);
}

Quat Mission_Wii_Crepe::PanFromRemote(f32 dt, f32 gx, f32 gy, f32 gz) {
    // With y negated, a reading of (0, -1, 0) becomes the up vector, for which the tilt below is
    // 0.
    Vec3f g(gx, -gy, gz);
    if (g.GetNorm2() > 1e-6f) g.Normalize();
    const Vec3f d = g - PanNormal;
    // Within 0.001 of the reading the normal snaps to it; otherwise it covers a part of the way
    // that depends on dt. PanNormal carries over from frame to frame.
    if (d.GetNorm2() < 1e-6f) PanNormal = g;
    else PanNormal += d * MiniGameTools_G::SmoothFactor(CREPE_REMOTE_BASE, dt);
    // Blending two unit vectors in a straight line shortens the result, so the length is restored
    // unless the two nearly cancelled out.
    if (PanNormal.GetNorm2() > 1e-6f) PanNormal.Normalize();
    const Quat q(VEC3F_UP, PanNormal);
    const f32 w = q.w > 1.0f ? 1.0f : (q.w < -1.0f ? -1.0f : q.w);
    // q.w is the cosine of half the angle, so this is its sine times the largest tilt. A normal 90
    // degrees off up gives 0.785 * 0.707 = 0.555 rad, about 32 degrees.
    const f32 phi = kCrepeTilt * std::sin(std::acos(w));
    return PanRestRotation * CrepeTurn(q, phi);
}

void Mission_Wii_Crepe::OrientPoele(f32 dt) {
    if (!PanBone) return;
    Quat turn;
    if (MiniGameTools_G::RemoteInUse())
        turn = PanFromRemote(dt, MiniGameTools_G::ActionValue("WII_RACC_X"), MiniGameTools_G::ActionValue("WII_RACC_Y"),
                             MiniGameTools_G::ActionValue("WII_RACC_Z"));
    else
        turn = PanFromPad(MiniGameTools_G::ActionValue("LEFT_ACTION"), MiniGameTools_G::ActionValue("RIGHT_ACTION"),
                          MiniGameTools_G::ActionValue("UP_ACTION"), MiniGameTools_G::ActionValue("DOWN_ACTION"));
    PanBone->SetRotation(turn);
    // Brings the bone in line with the rotation just set, before CrepeGrowing and the placing of
    // the crepe read the crepe bone in the same frame.
    if (PanBone->GetParent()) PanBone->Update(PanBone->GetParent());
}

bool Mission_Wii_Crepe::GrowOnPlane(f32 dt, f32 normalY, f32 frontY, f32 leftY, f32 t) {
    // Spread, faster at the centre.
    const f32 d = CrepeLength(Offset);
    // k is 1 at the pan's centre and 0 at the rim, and growth goes with its square. Centred, Scale
    // gains about 0.147 a second, so 0.3 to full takes about 4.8 s; at half the pan radius it
    // grows at a quarter of that speed.
    const f32 k = 1.0f - d / CREPE_PAN_RADIUS;
    Scale += dt * CREPE_RADIUS * k * k / 1.5f;
    // Without this stop the radius would outgrow the pan, and the factor (CREPE_PAN_RADIUS -
    // radius) / d below would turn negative and throw the crepe to the other side.
    if (CREPE_RADIUS * Scale > CREPE_PAN_RADIUS) Scale = CREPE_FULL_SCALE;
    if (Node_Z* crepe = static_cast<Node_Z*>(CrepeNode.GetPtr())) {
        crepe->SetScale(Scale);
        crepe->Changed();
    }
    const f32 radius = CREPE_RADIUS * Scale;
    // Rim: the edge touches it at most.
    if (radius + d > CREPE_PAN_RADIUS && d > 0.0f) Offset = Offset * ((CREPE_PAN_RADIUS - radius) / d);
    // Slope and wobble.
    if (normalY < 0.995f) Acceleration = Vec2f(1.5f * CrepeAsin(-frontY), 1.5f * CrepeAsin(-leftY));
    else Acceleration = Vec2f(0.0f, 0.0f);
    // A push of constant size whose direction turns once in about 31 s, so that the crepe drifts
    // even on a level pan.
    Acceleration += Vec2f(0.01f * std::cos(0.2f * t), 0.01f * std::sin(0.2f * t));
    // Slide, along the rim when it is reached.
    const Vec2f v = Velocity * 0.99f + Acceleration * dt;
    const Vec2f o = Offset + v * dt;
    const f32 d2 = CrepeLength(o);
    if (radius + d2 > CREPE_PAN_RADIUS) {
        Offset = d2 > 0.0f ? o * ((CREPE_PAN_RADIUS - radius) / d2) : o;
        // A crepe moving outward loses the radial part of its speed and glides along the rim. With
        // Offset (0.1, 0) and Velocity (0.2, 0.1), tau is (0, 1) and Velocity becomes (0, 0.099).
        // An inward speed is kept as it is.
        if (Velocity.x * Offset.x + Velocity.y * Offset.y >= 0.0f) {
            Vec2f tau(-Offset.y, Offset.x);
            const f32 n = CrepeLength(tau);
            if (n > 0.0f) tau = tau * (1.0f / n);
            Velocity = tau * (0.99f * (Velocity.x * tau.x + Velocity.y * tau.y));
        }
    } else {
        Offset = o;
        Velocity = v;
    }
    return CREPE_RADIUS * Scale >= CREPE_PAN_RADIUS;
}

bool Mission_Wii_Crepe::CrepeGrowing(f32 dt) {
    Vec3f origin, normal, front, left;
    if (!CrepeNode.GetPtr() || !PanBone || !GetPlaneCrepe(origin, normal, front, left)) return false;
    return GrowOnPlane(dt, normal.y, front.y, left.y, RunningTime);
}

// Shares the state chain with StaticActionEnded: states 1, 4 and 5 are left here, by the next
// frame, a covered pan and a flip, while 0, 2, 3, 6, 7 and 8 are left there when an action ends.
// Once Result is set, neither moves the game on.
void Mission_Wii_Crepe::Update(f32 dt, bool frozen) {
    MissionTemplate_G::Update(dt, frozen);
    if (Result != 0) return;
    StateTime += dt;
    MiniGameTools_G::PointerOnlyForFirstPad();
    Node_Z* crepe = static_cast<Node_Z*>(CrepeNode.GetPtr());
    switch (CrepeState) {
        case 1:
            MiniGameTools_G::PlayStaticAction(CREPE_ANIM_POUR, false);
            ChangeCrepeState(2);
            break;
        case 2: {
            const f32 p = MiniGameTools_G::PercentAfterAction(CREPE_POUR_MARKER);
            if (p > 0.0f) {
                Offset = Vec2f(0.0f, 0.0f);
                // Drawn again in each frame past the marker, while Offset is held at the centre;
                // the last draw is the push the crepe starts cooking with.
                Velocity = Vec2f(0.5f * Random() - 0.25f, 0.5f * Random() - 0.25f);
                Acceleration = Vec2f(0.0f, 0.0f);
                // The size follows the action's progress instead of dt; GrowOnPlane goes on from
                // the last value in state 4.
                Scale = 0.3f * p;
                if (crepe) {
                    crepe->UnHide(true);
                    crepe->SetScale(Scale);
                    crepe->Changed();
                }
                if (!MiniGameTools_G::IsSoundPlaying(this, CREPE_SOUND_POUR)) MiniGameTools_G::PlaySound(this, CREPE_SOUND_POUR);
            }
            break;
        }
        case 4:
            OrientPoele(dt);
            if (!MiniGameTools_G::IsSoundPlaying(this, CREPE_SOUND_COOK)) MiniGameTools_G::PlaySound(this, CREPE_SOUND_COOK);
            if (CrepeGrowing(dt)) {
                ChangeCrepeState(5);
                MiniGameTools_G::PlayVibration(CREPE_VIBRATION, CREPE_VIBRATION_STRENGTH);
            }
            break;
        case 5:
            if (StateTime > kCrepeRumbleEvery) {
                MiniGameTools_G::PlayVibration(CREPE_VIBRATION, CREPE_VIBRATION_STRENGTH);
                // Only the clock restarts, so the rumble repeats while the state stays 5.
                StateTime = 0.0f;
            }
            OrientPoele(dt);
            // Adding 1 makes a y reading of -1, the one that leaves the pan level, count as 0 for
            // the gesture.
            if (MiniGameTools_G::FlipStep(FlipGesture, 1.0f + MiniGameTools_G::ActionValue("WII_RACC_Y"), dt)) {
                MiniGameTools_G::StopSound(this, CREPE_SOUND_COOK);
                MiniGameTools_G::PlaySound(this, CREPE_SOUND_FLIP);
                MiniGameTools_G::PlayStaticAction(CREPE_ANIM_FLIP, false);
                ChangeCrepeState(6);
            }
            break;
        default:
            break;  // the chain moves on when the static actions end
    }
    Vec3f origin, normal, front, left;
    // Runs after the switch, so that it uses this frame's pan turn and Offset. The bone is read a
    // second time because GetPlaneCrepe returns the axes but not the rotation.
    if (crepe && CrepeBone && GetPlaneCrepe(origin, normal, front, left)) {
        Vec3f pos;
        Quat rot;
        MiniGameTools_G::BoneInWorld(CrepeBone, pos, rot);
        MiniGameTools_G::PlaceNode(crepe, origin + front * Offset.x + left * Offset.y, rot);
    }
    if (RunningTime > TotalTime) {
        Result = -1;
        MissionFailure(true);
        return;
    }
    MiniGameTools_G::SetGaugeRatio(RunningTime, TotalTime);
    if (Player_G* p = MiniGameTools_G::MainPlayer())
        if (InGamePlayer_G* hud = MiniGameTools_G::HudOf(p)) hud->WiiCrepe.SetGame(SlotIcon, DoneIcon, CurrentIcon, CrepesMade);
}

void Mission_Wii_Crepe::StaticActionEnded(Creatures_G*) {
    if (Result != 0) return;
    CreaturesMove_G* move = MiniGameTools_G::MainMove();
    switch (CrepeState) {
        case 0:
            if (move) move->StaticWaitAnim = CREPE_WAIT_POURING;
            ChangeCrepeState(1);
            break;
        case 2:
            MiniGameTools_G::PlayStaticAction(CREPE_ANIM_AFTER_POUR, false);
            ChangeCrepeState(3);
            break;
        case 3:
            if (move) move->StaticWaitAnim = CREPE_WAIT_COOKING;
            ChangeCrepeState(4);
            // The pan's turns are built on this rotation, so it is taken anew for each crepe, at
            // the moment the player gets control and before OrientPoele first overwrites it.
            if (PanBone) PanRestRotation = *PanBone->GetRotation();
            // Starts the smoothing from level, so that the tilt of the previous crepe is not
            // carried over.
            PanNormal = VEC3F_UP;
            break;
        case 6:
            MiniGameTools_G::PlayStaticAction(CREPE_ANIM_AFTER_FLIP, false);
            ChangeCrepeState(7);
            break;
        case 7:
            MiniGameTools_G::PlayStaticAction(CREPE_ANIM_SERVE, false);
            ChangeCrepeState(8);
            if (Node_Z* crepe = static_cast<Node_Z*>(CrepeNode.GetPtr())) crepe->Hide(true);
            break;
        case 8:
            MiniGameTools_G::PlayStaticAction(CREPE_ANIM_START, false);
            ChangeCrepeState(0);
            // A crepe counts when its serving action ends, not at the flip; if time runs out in
            // between, the Result test above drops it.
            ++CrepesMade;
            MiniGameTools_G::PlaySound(this, CREPE_SOUND_DONE);
            SetScore();
            // The starting action and state 0 are already set here, but Result = 1 keeps the chain
            // from going further.
            if (CrepesMade >= CREPES_TO_WIN) {
                Result = 1;
                MissionSuccess();
            }
            break;
        default:
            break;  // 1, 4 and 5: nothing
    }
}
