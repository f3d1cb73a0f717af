// QivraneMove: the companion apparition's life cycle and its frame (see the header).
#include "Game/Characters/QivraneMove.h"

#include <algorithm>
#include <cmath>

#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/Agents/MovingAgent_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/LodData_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Characters/Player_G.h"

namespace {
// Runs the companion figure from a few flags. SetQivraneActivFlag wakes it, Update moves and
// lights it each frame, and StartFade, called from outside or when the speech time runs out,
// begins the fade that clears Active. The next Update then finds Active clear and shuts down the
// agent, the node and the mover itself, so only another switch-on brings it back. SmoothPos
// carries the position between updates, and CameraEye supplies both the entry point and the
// distances behind the translucency.
constexpr f32 kQivraneAlpha = 0.75f;
constexpr f32 kQivraneAlphaMax = 0.999999f;
constexpr f32 kQivraneGrey = 0.95f;
// Applied once per update whatever dt is: a gap of 1 to a still target is 0.95 after one update
// and about 0.6 after ten.
constexpr f32 kQivraneBlend = 0.05f;
}  // namespace

void QivraneMove::Init() {
    LodMove_Z::Init();
    Start();
    OrbitRadius = 0.15f;
    Clock = SpeechLeft = FadeTime = FadeLength = 0.0f;
    SmoothPos = VEC3F_NULL;
    Active = Speaking = FromCamera = Fading = 0;
    SetGroup(static_cast<ActivableGroup_Z>(0));
}

void QivraneMove::Reset() {
    LodMove_Z::Reset();
    Start();
}

void QivraneMove::SetQivraneActivFlag(bool on) {
    // Switching on a figure already shown skips this block, so it keeps its place instead of
    // flying in again.
    if (on && !Active) {
        FromCamera = 1;
        if (Agent_Z* agent = GetAgentPtr()) {
            // Reverses the flag swap made by the hidden branch of Update.
            agent->EnableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS);
            agent->DisableScriptFlag(AGENT_FLAG_RESTORE_KEEPS);
            if (PlayAnim_Z* anim = agent->GetAnimPlayer()) anim->Activate();
            agent->Restore();
        }
        Activate();
    }
    Active = on ? 1 : 0;
    Fading = 0;
    FadeLength = 0.0f;
}

void QivraneMove::StartFade() {
    if (!Active) return;
    Fading = 1;
    FadeTime = 0.0f;
    FadeLength = 1.0f;
}

bool QivraneMove::CameraEye(Vec3f& eye) {
    Player_G* main = gPlayerHooks.GetMainPlayer ? gPlayerHooks.GetMainPlayer() : nullptr;
    Agent_Z* logic = main && gPlayerHooks.GetLogicAgent ? gPlayerHooks.GetLogicAgent(main) : nullptr;
    Game_Z* game = logic ? static_cast<Game_Z*>(logic->GetGame()) : nullptr;
    if (!game && main) game = static_cast<Game_Z*>(main->GetGame());
    if (!game || game->CameraAgents.GetSize() <= 0) return false;
    CameraAgent_Z* cam = game->CameraAgents[0];
    // A camera manipulator of another class gives null here, so the caller gets false and eye
    // stays unwritten.
    CameraMove_G* move = cam ? dynamic_cast<CameraMove_G*>(cam->GetCameraManipulator(-1).GetPtr()) : nullptr;
    if (!move) return false;
    eye = move->LastEye;
    return true;
}

void QivraneMove::Update(f32 dt) {
    LodMove_Z::Update(dt);
    Agent_Z* agent = GetAgentPtr();
    Node_Z* node = GetNode(0);
    // Hidden: the agent suspended, its player stopped, the node hidden, this mover off.
    if (!Active) {
        if (agent) {
            agent->EnableScriptFlag(AGENT_FLAG_RESTORE_KEEPS);
            agent->DisableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS);
            agent->Deactivate();
            agent->Suspend();
            if (PlayAnim_Z* anim = agent->GetAnimPlayer()) anim->Deactivate();
        }
        if (node) node->Hide(false);
        Deactivate();
        return;
    }
    if (node) node->UnHide(false);
    Clock += dt;
    if (Speaking) {
        SpeechLeft -= dt;
        if (SpeechLeft < 0.0f) {
            Speaking = 0;
            StartFade();
        }
    }
    Player_G* main = gPlayerHooks.GetMainPlayer ? gPlayerHooks.GetMainPlayer() : nullptr;
    Node_Z* hero = main ? static_cast<Node_Z*>(main->GetNode()) : nullptr;
    // Clock and SpeechLeft have already advanced, so the orbit angle moves on even while no hero
    // is found.
    if (!hero) return;  // frozen in place, no fade
    const Vec3f h = hero->GetWorldTranslation();
    const Vec3f q = h + Vec3f(OrbitRadius * std::cos(1.3f * Clock), 0.1f + 0.05f * std::sin(1.7f * Clock),
                              OrbitRadius * std::sin(1.3f * Clock));
    Vec3f s = SmoothPos * (1.0f - kQivraneBlend) + q * kQivraneBlend;
    Vec3f eye;
    const bool hasEye = CameraEye(eye);
    // Without a game camera there is no point to fly in from: the figure starts on its orbit blend.
    if (FromCamera && hasEye) s = eye;
    // Cleared even without an eye, so a camera that turns up later can't pull the figure away from
    // its orbit.
    FromCamera = 0;
    const Vec3f toHero(h.x - s.x, 0.0f, h.z - s.z);
    // The height difference is dropped, so the figure turns without tilting; almost directly above
    // the hero there is no direction to normalise, and the neutral rotation is used.
    const Quat rot = toHero.GetNorm2() > 0.000001f ? Quat(Vec3f(0, 0, 1), toHero * (1.0f / std::sqrt(toHero.GetNorm2())))
                                                  : QUAT_NULL;
    if (node) {
        node->SetRotation(rot);
        node->Changed(NODE_MOVED | NODE_INVROT_STALE);
    }
    SetPosAndRot(s, rot, 0);
    // Lit like the hero; translucent, more so as it comes nearer the camera than the hero.
    f32 alpha = kQivraneAlpha;
    if (hasEye) {
        const f32 d1 = (h - eye).GetNorm2(), d2 = (s - eye).GetNorm2();
        // Uses squared distances: hero 4 away and figure 2 away give 0.75 * 4 / 16 = 0.1875. On
        // the fly-in update the figure sits at the eye, so alpha is 0.
        if (d2 < d1 && d1 > 0.0f) alpha = kQivraneAlpha * d2 / d1;
    }
    alpha = std::clamp(alpha, 0.0f, kQivraneAlphaMax);
    if (Fading) {
        FadeTime += dt;
        // This update still finishes drawing with alpha 0; the hiding happens at the next one.
        if (FadeTime >= FadeLength) {
            Fading = 0;
            Active = 0;
        }
        // Falls from 0.5 to 0, so a figure at 0.75 drops to below 0.5 at once; halfway through,
        // the limit is 0.25.
        const f32 fade = FadeLength > 0.0f ? 0.5f - 0.5f * FadeTime / FadeLength : 0.0f;
        alpha = std::max(std::min(alpha, fade), 0.0f);
    }
    Alpha = alpha;
    if (node) {
        node->SetLight(hero->GetLight());
        if (LodData_Z* data = dynamic_cast<LodData_Z*>(node->GetObjectDatas())) {
            data->CopyLightningData(hero, node);
            data->SetDfltColor(Color(kQivraneGrey, kQivraneGrey, kQivraneGrey, alpha));
        } else {
            node->SetDfltColor(Color(kQivraneGrey, kQivraneGrey, kQivraneGrey, alpha));
        }
    }
    SmoothPos = s;
    if (node) {
        node->Changed();
        node->Update();
    }
}
