// QivraneMove: the mover of the companion apparition. While shown it circles the main player just
// above him (1.3 radians a second, bobbing 0.05 around 0.1 above his node), blends 5 % of the way
// to its orbit point each update, always faces the hero, is lit like him, fades as it comes
// between the camera and the hero, and after its line ends fades out for a second and hides.
// Each appearance flies in from the game camera's last eye. It runs in manipulator group 0, which
// also runs during the pause: the figure keeps circling then.
//
// The event volumes start an appearance: SetQivraneActivFlag(true), then SpeechLeft = the line's
// duration and Speaking = 1. StartFade() is the menus' vanishing transition. Main thread only.
#pragma once

#include "Engine/Agents/LodMove_Z.h"

class QivraneMove : public LodMove_Z {
public:
    static BaseObject_Z* NewObject() { return new QivraneMove; }
    // The mover's Init, Start, the orbit radius 0.15, every other field zero, group 0.
    void Init() override;
    // The mover's Reset and Start; the fields keep their values.
    void Reset() override;
    void Update(f32 dt) override;
    using LodMove_Z::Update;
    void Start() {}
    // On: a hidden figure is shown (agent restored, this mover active) and flies in from the
    // camera. In every case Active = on and any fade is cancelled; off hides at the next update.
    void SetQivraneActivFlag(bool on);
    // Fades the figure out over a second, then hides it.
    void StartFade();
    // The alpha of the last update (0.95 grey with it is the figure's default colour).
    f32 GetAlpha() const { return Alpha; }

    // ---- the fields, in order ----
    f32 OrbitRadius = 0.15f;
    f32 Clock = 0.0f;
    f32 SpeechLeft = 0.0f;
    f32 FadeTime = 0.0f;
    f32 FadeLength = 0.0f;
    Vec3f SmoothPos{0, 0, 0};
    u8 Active = 0;
    u8 Speaking = 0;
    u8 FromCamera = 0;
    u8 Fading = 0;

private:
    f32 Alpha = 0.75f;
    // The game camera's last eye; false without a game camera.
    bool CameraEye(Vec3f& eye);
};
