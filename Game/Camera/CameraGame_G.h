// CameraMove_G: the game camera of one player viewport. Every frame it decides where the
// viewport's camera stands, where it looks, its field of view and its clip distances, in one of
// several modes: the chase camera behind a character (11, 12), the scripted shots (1 to 4) and the
// two views of a human who sees the hero (21, 22), or a still mode where the camera node keeps its
// last placement (every other id). Nothing outside writes its members: senders go through
// SendCAMCommand with a numbered command and an optional CAM_COMMUNICATION block; a command that
// changes the mode is queued (one at a time, the last one wins) and applied at the start of the
// next Update.
//
// Code by concern: CameraGame_G.cpp (lifecycle, frame, commands), CameraChase.cpp (the chase
// camera's frame), CameraChaseContext.cpp (its context and target), CameraChaseMoves.cpp (its moves
// and constraints), CameraChaseCollision.cpp (its occlusion probes, swept-sphere resolution and near
// clip), CameraRTC.cpp (the scripted shots), CameraEdited.cpp (camera-zone queries),
// CameraFog_G.cpp (fog and effects), CameraTools.cpp (segment tests, free-spot searches, smoothing,
// hand-over to the camera node, heads, stick, projection).
//
// Objects are held by handle and looked up at each use: a deleted node, mover or game reads as
// absent and the modes fall back. Registered as "CameraMove_G" (parent "CameraEngineZone_Z").
// Main thread only: Update runs in the manipulator pass (group 12), commands arrive earlier in the
// same frame.
#pragma once

#include "Engine/Agents/LodMove_Z.h"
#include "Engine/Core/Segment_Z.h"
#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/Vec2f.h"
#include "Engine/Scene/CameraEngineZone_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Game/Camera/CameraContext.h"
#include "Game/Camera/CameraFog_G.h"

class SeadZone_Z;
class Viewport_Z;
class Player_G;
DECLARE_HDL_Z(CameraMove_G, CameraEngine_ZHdl);

// Command ids; the ids that queue a mode are also the mode ids.
constexpr s32 CAM_CMD_FOCUS = 1;         // queued: a shot on Focus
constexpr s32 CAM_CMD_DIALOG = 2;        // queued: a dialogue shot between Focus and TalkingTo
constexpr s32 CAM_CMD_TRAVELLING = 3;    // queued: a slowly swinging shot on Focus (and TalkingTo)
constexpr s32 CAM_CMD_FORCED = 4;        // queued: the camera at TalkingTo (or Pos) looking at Focus
constexpr s32 CAM_CMD_CUT = 5;           // at once: Cut on
constexpr s32 CAM_CMD_SMOOTH = 6;        // at once: Cut off, the shot smoothing factors from the block
constexpr s32 CAM_CMD_CHASE_FOCUS = 11;  // queued: the chase camera on the character of Focus
constexpr s32 CAM_CMD_GAME = 12;         // queued: the chase camera on the viewport's own target
constexpr s32 CAM_CMD_FORCE_DIR = 13;    // at once: a direction for one chase frame
constexpr s32 CAM_CMD_LOCK_STICK = 16;   // at once: the stick no longer turns the camera
constexpr s32 CAM_CMD_UNLOCK_STICK = 17;
constexpr s32 CAM_CMD_HEAD_LOCK = 18;  // at once: HeadLock from the block
constexpr s32 CAM_CMD_SHAKE = 19;      // at once: one second of shake
constexpr s32 CAM_CMD_SET_POS = 20;    // at once: Pos of Com from the block
constexpr s32 CAM_CMD_SEEN_FROM = 21;  // at once: the camera position; queued: mode 21
constexpr s32 CAM_CMD_SEEN_LOOK = 22;  // at once: the look-at point; queued: mode 22

// The radial motion blur bit of the renderer's effect flags; every command clears it.
constexpr u32 CAM_RADIAL_BLUR_FLAG = 0x8000;

// The parameter block of a command. Senders fill a default-constructed block by field name; the
// camera copies it whole when it queues a mode, so the sender's block may be a temporary.
struct CAM_COMMUNICATION {
    Node_ZHdl Focus;      // the node looked at; in a dialogue the speaker
    Node_ZHdl TalkingTo;  // the second node (spoken to, camera position of a forced shot, ...)
    s32 Shot = 1;         // shot size: 0 close, 1 medium, 2 far
    Vec3f Pos{0.0f, 0.0f, 0.0f};
    Vec3f ForcedDir{0.0f, 0.0f, 0.0f};  // a direction for the chase camera (command 13 only)
    f32 Fov = 0.0f;                     // radians, used only above 0.01
    f32 PosSmooth = 1.0f;
    f32 TargetSmooth = 1.0f;
    bool Relock = false;  // the chase camera places itself from scratch when it takes over
    f32 ShakeStrength = 0.3f;
    bool HeadLock = false;

    // Every field zero (the camera's own block after Init and Reset).
    static CAM_COMMUNICATION Zeroed() {
        CAM_COMMUNICATION c;
        c.Shot = 0;
        c.PosSmooth = c.TargetSmooth = c.ShakeStrength = 0.0f;
        return c;
    }
};

// The camera-stick record read each frame from the pending steer input.
struct CamJoy {
    bool Active = false;  // a non-zero steer this frame
    f32 X = 0.0f;         // after dead zone and inversion, in [-0.5, 0.5]
    f32 Y = 0.0f;
    u8 Event = 0;  // non-zero: put the camera back behind the hero
    u8 Spare = 0;
};

// The collision mask sets of CAM_Collision.
enum Test_Collisions : s32 {
    TEST_COLLISIONS_CAMERA = 0,       // every blocking surface (what every camera test uses)
    TEST_COLLISIONS_CAMERA_LOW = 1,   // as 0 without the two lowest bits of the high word
    TEST_COLLISIONS_SURFACE_KIND1 = 3  // only surfaces of kind 1 in low-word bits 22-25
};

// The side rays of CAM_IsPositionOK: 0 the ray turned by -atan(0.19), 1 by +atan(0.19), 2 both;
// any other value none.
enum CAM_TEST_FLAGS : s32 { CAM_TEST_LEFT = 0, CAM_TEST_RIGHT = 1, CAM_TEST_BOTH = 2, CAM_TEST_NONE = 3 };

// What the camera asks of a player character. The characters sit above the camera, so they
// answer through these call-backs, which Player_G's constructor installs (without a player object
// there is no player to ask about): the player of an agent (null when the agent is not one), its
// pad, and its height above the ground under it.
struct CameraPlayerHooks_G {
    Player_G* (*GetPlayer)(Agent_Z* agent) = nullptr;
    s32 (*GetPlayerPad)(const Player_G* player) = nullptr;
    f32 (*GetHeightAboveGround)(const Player_G* player) = nullptr;
    // The in-game interface shows (or moves) its cinema strips: the chase ignores the stick then.
    // Installed with the game's player services; null: no strips.
    bool (*CinemaStripsShown)() = nullptr;
    // The running chase mission's "CAMERA" spline and its node, through the mission manager;
    // null, or false: none.
    bool (*GetChaseCameraSpline)(Node_Z** node, const Spline_Z** spline) = nullptr;
    // A non-interactive cutscene is playing (the curve chase ignores the stick then); null: none.
    bool (*IsPlayingANonInteractiveRtc)() = nullptr;
};
extern CameraPlayerHooks_G gCameraPlayerHooks;

// A speed-limited, smoothed follower whose lag is bounded: raw moves toward target by at most
// maxSpeed x dt, out follows raw with a base-k smoothing from previous, and out is then kept within
// maxAbove above and maxBelow below target (raw then jumps to target).
void SpeedSmooth(f32 previous, f32 target, f32 k, f32 dt, f32& raw, f32& out, f32 maxSpeed, f32 maxAbove, f32 maxBelow);

// The plane operations of the chase moves: v without its part along n (v when n is nearly zero);
// the inside form removes that part only when v goes against n.
Vec3f ConstrainTangentSpace(const Vec3f& v, const Vec3f& n);
Vec3f ConstrainInsideTangentSpace(const Vec3f& v, const Vec3f& n);

// The query masks of the chase: the ground probe of the context and the camera's sphere tests
// (bit 0x8000 of the high word: the world merges the contacts).
constexpr u64 CAM_CHASE_GROUND_MASK = 0x000007E300000002ull;
constexpr u64 CAM_CHASE_SPHERE_MASK = 0x00009FE300000004ull;
// The chase frame's query zone: its capacity and its zone flag.
constexpr s32 CAM_CHASE_ZONE_SIZE = 1024;
constexpr u32 CAM_CHASE_ZONE_FLAG = 0x2;
// The skeleton bones of the chase's ground point: standing, and hanging from a ledge.
constexpr s32 CAM_CHASE_GROUND_BONE = 15;
constexpr s32 CAM_CHASE_HANG_BONE = 25;

// The camera's debug switch, toggled by the "CAMDebug" console command; cleared by every camera's
// Reset, read by nothing here.
extern u8 CAM_Debug_Fl;

// A record of the chase frame's world queries, for the benchmarks that replay them: while
// CameraMove_G::QueryLog points at a log the chase appends each segment and sphere query it puts to
// the world (a full log drops further queries). Null in the game.
struct CameraQueryRecord {
    u8 IsSphere = 0;
    Segment_Z Segment;
    Sphere_Z Ball;
    u64 Include = 0;
};
struct CameraQueryLog {
    CameraQueryRecord* Records = nullptr;
    s32 Capacity = 0;
    s32 Count = 0;
    void AddSegment(const Segment_Z& s, u64 include) {
        if (Count >= Capacity) return;
        CameraQueryRecord& r = Records[Count++];
        r.IsSphere = 0, r.Segment = s, r.Include = include;
    }
    void AddSphere(const Sphere_Z& b, u64 include) {
        if (Count >= Capacity) return;
        CameraQueryRecord& r = Records[Count++];
        r.IsSphere = 1, r.Ball = b, r.Include = include;
    }
};

class CameraMove_G : public CameraEngineZone_Z {
public:
    // The class factory: viewport -1, no target, no game, Com with the block's defaults.
    static BaseObject_Z* NewObject();
    CameraMove_G();
    // Releases the chase's trail and ends any debug capture.
    ~CameraMove_G() override;

    // Mode 12, nothing queued, Com zeroed, FarClip 10, the chase and shot defaults, group 12.
    void Init() override;
    // As Init for the camera's state; also Cut on and the debug switch off.
    void Reset() override;
    // The frame: stick, shake countdown, queued mode, the mode's step, fog, effects.
    void Update(f32 dt) override;
    // Stores the game and hands it to the fog.
    void SetGame(const Game_ZHdl& game) override;
    // The camera-effect volumes (a later step; only the engine's effects for now).
    void UpdateFX(f32 dt) override;

    // Applies or queues command id with an optional block (null where the command reads none);
    // answers true in every case.
    bool SendCAMCommand(s32 id, CAM_COMMUNICATION* com);
    // The fog scan asked by script message 97: nothing.
    void ScanFog(s32) {}

    // ---- chase camera: the frame (CameraChase.cpp) ----
    void CAM_Chase_Init();
    void CAM_Chase_Reset();
    // One chase frame: the frame's query zone, the context, the target, the position chain, the
    // final smoothing, near, far, field of view, radial blur, and the hand-over to the camera.
    void CAM_Chase_Update(f32 dt);
    // The wanted camera position: the offset through the chain of moves and constraints.
    Vec3f CAM_Chase_ComputePosition(SeadZone_Z& zone, CameraContext& ctx, const Sphere_Z& target, f32 dt, bool firstFrame);
    // An offset at the wanted distance along direction, turned by Pitch about Front x up.
    Vec3f CAM_Chase_ComputeInitialPosition(CameraContext& ctx, Vec3f direction);
    // Smooths LookAt and CamPos toward the target centre and position.
    void CAM_Chase_FinalSmoothStep(CameraContext& ctx, const Sphere_Z& target, const Vec3f& position, f32 dt, bool firstFrame);
    // The largest near-plane distance whose corners stay within d of the eye.
    f32 CAM_Chase_ConvertDistToNear(f32 d);
    // Far: the camera zone's, else 100, speed-limited.
    void CAM_Chase_ComputeCurrentFar(CameraContext& ctx, const Vec3f& position, f32 dt, bool firstFrame);
    // ---- curve chase (CameraChaseCurve.cpp) ----
    // The pitch curve of ParamSet (sets 0 and 1; other sets keep the curve in force), its default
    // ratio (the middle point's), Ratio at that default.
    void RebuildParameters();
    // The curve chase's frame, run when the context refuses the frame, on the chase's query zone:
    // the chase-mission camera, the fishing camera or the free curve chase.
    void CAM_ChaseCurve_Update(SeadZone_Z& zone, f32 dt);
    // Places the curve-chase camera from scratch (on the caller's zone).
    void CAM_ChaseFirstFrame(SeadZone_Z& zone, Node_Z* node, Player_G* player, LodMove_Z* move);
    // The final smoothing of the curve chase toward eye and AimWanted.
    void CAM_ChaseSmoothParams(Vec3f& eye, f32 dt, f32 k, bool sliding);

    // ---- chase camera: the context and the target (CameraChaseContext.cpp) ----
    // Fills the context; false when the context chase must not run this frame (a chase mission,
    // the fishing avatar).
    bool CAM_Chase_InitCameraContext(SeadZone_Z& zone, CameraContext& ctx, f32 dt, bool firstFrame);
    // The followed character: each output may come back null. Mode 12: the target mover, its node
    // and the player attached to that node; other modes: the node of Com's Focus, its agent's mover.
    void CAM_GetLodMoveNode(Node_Z** node, Player_G** player, LodMove_Z** move);
    static f32 CAM_Chase_GetPersoHeight(const CameraContext& ctx);
    Vec3f CAM_Chase_GetRelativeTarget(const CameraContext& ctx);
    Vec3f CAM_Chase_ComputeRelativeTarget(CameraContext& ctx, f32 dt, bool firstFrame);
    Vec3f CAM_Chase_GetPersoSol(CameraContext& ctx, f32 dt, bool firstFrame);
    Sphere_Z CAM_Chase_ComputeTarget(CameraContext& ctx, f32 dt, bool firstFrame);
    // 0 to 1: how fast the character runs away from the view, between the two speeds.
    f32 CAM_Chase_GetBlurFactor(CameraContext& ctx, f32 dt, bool firstFrame, f32 minSpeed, f32 maxSpeed);

    // ---- chase camera: the moves (CameraChaseMoves.cpp) ----
    Vec3f CAM_Chase_PlayerMove(CameraContext& ctx, Vec3f offset, const Sphere_Z& target, f32 dt, bool firstFrame);
    Vec3f CAM_Chase_PreferredMove(CameraContext& ctx, Vec3f offset, const Sphere_Z& target, f32 dt, bool firstFrame);
    Vec3f CAM_Chase_MoveBehind(CameraContext& ctx, Vec3f offset, f32 dt, bool firstFrame);
    Vec3f CAM_Chase_ConstrainToBall(CameraContext& ctx, Vec3f offset, f32 D, f32 dt, bool firstFrame);
    Vec3f CAM_Chase_HardConstrainToBallClose(CameraContext& ctx, Vec3f offset, const Vec3f& head, f32 D, f32 dt);
    Vec3f CAM_Chase_HardConstrainToBallCloseDiag(CameraContext& ctx, Vec3f offset, const Vec3f& head, f32 D, f32 dt);
    Vec3f CAM_Chase_HardConstrainToBallCloseDir(CameraContext& ctx, Vec3f offset, Vec3f push, f32 D, f32 dt);
    Vec3f CAM_Chase_HardConstrainToBallUpDown(CameraContext& ctx, Vec3f offset, f32 dt);
    Vec3f CAM_Chase_HardConstrainToBallFar(CameraContext& ctx, Vec3f offset, f32 D, f32 dt);

    // ---- chase camera: occlusion and collision (CameraChaseCollision.cpp) ----
    bool CAM_Chase_IsPersoHidden(SeadZone_Z& zone, CameraContext& ctx, const Sphere_Z& target, const Vec3f& offset);
    bool CAM_Chase_IsPersoHiddenFront(SeadZone_Z& zone, CameraContext& ctx, const Sphere_Z& target, const Vec3f& offset, f32 h);
    bool CAM_Chase_IsPersoHiddenUp(SeadZone_Z& zone, CameraContext& ctx, const Sphere_Z& target, const Vec3f& offset, f32& h);
    bool CAM_Chase_Test_SphereCol(SeadZone_Z& zone, CameraContext& ctx, const Sphere_Z& target, const Vec3f& offset, f32 dt,
                                  bool firstFrame);
    Vec3f CAM_Chase_PushCamForCollision(SeadZone_Z& zone, CameraContext& ctx, const Sphere_Z& target, Vec3f offset, f32 dt,
                                        bool firstFrame);
    Vec3f CAM_Chase_ConstrainToCollision(SeadZone_Z& zone, CameraContext& ctx, const Sphere_Z& target, Vec3f offset, f32 dt,
                                         bool firstFrame);
    void CAM_Chase_ComputeMinimumNear(SeadZone_Z& zone, CameraContext& ctx, const Vec3f& position, f32 dt, bool firstFrame);

    // ---- scripted shots (CameraRTC.cpp) ----
    void CAM_RTC_Init();
    // DialogSide 1, ShotTime 0, both shot smoothing factors 1, OldVecteur (1, 0, 0); also run by the
    // cutscene script when a cutscene starts.
    void CAM_RTC_Reset();
    // A queued shot mode starts: ShotTime 0, the set-up, and with Cut the wanted placement at once.
    void CAM_RTC_PosInit();
    // The set-up of the shot of Mode, on a query zone of its own.
    void CAM_RTC_CalcPos();
    // The travelling shot's target and distance from its nodes; nothing in other modes or without
    // Focus.
    void CAM_RTC_GetFocus(Vec3f& target, f32& distance);
    // The frame of a shot mode: the shot's step, the shot smoothing, far and near, the hand-over.
    void CAM_RTC_Update(f32 dt);
    // The head of Com's Focus (TalkingTo); zero when the node is gone.
    Vec3f CAM_GetPosFocus();
    Vec3f CAM_GetPosTalkingTo();
    // The dialogue camera over the shoulder of the listener (head talkHead) on side, framing the
    // speaker (head focusHead); a blocked shoulder mirrors, both blocked take a free spot.
    void CAM_SetDialogCamera(SeadZone_Z& zone, const Vec3f& focusHead, const Vec3f& talkHead, f32 side, s32 shot);
    // The remembered horizontal axis between the speakers of the dialogue shots, shared by every
    // camera; (1, 0, 0) at start and after CAM_RTC_Reset.
    static Vec3f OldVecteur;

    // ---- fog (CameraFog_G.cpp) ----
    void UpdateFog(f32 dt);

    // ---- camera zones (CameraEdited.cpp) ----
    // pitch and aimPoint are cleared first; false outside every camera zone or without blended
    // data (outputs not written keep their values).
    bool CAM_EditedCamera(const Vec3f& pos, Vec3f& zonePos, f32& far, f32& pitch, Vec3f& aimPoint, f32& aimWeight);
    bool CAM_EditedCameraFar(const Vec3f& pos, f32& far);
    // False unless a record listed for pos fixes the camera position.
    bool CAM_EditedCameraPos(const Vec3f& pos, Vec3f& zonePos);

    // ---- tools (CameraTools.cpp) ----
    // The nearest accepted hit of the segment in the zone's world for the mask set kind; out is
    // written only when a hit is taken.
    bool CAM_Collision(SeadZone_Z& zone, const Segment_Z& segment, ColLineResult_Z& out, Test_Collisions kind);
    // The direct ray from start to camera and the side rays of flags are all free.
    bool CAM_IsPositionOK(SeadZone_Z& zone, const Vec3f& start, const Vec3f& camera, CAM_TEST_FLAGS flags);
    // Toward wanted from start over distance: free gives wanted, a hit the point 0.1 short of it.
    void CAM_GetNearestPos(SeadZone_Z& zone, const Vec3f& start, const Vec3f& wanted, Vec3f& out, f32 distance);
    // A free place at radius around centre among 16 probes; false (and the farthest-reaching probe)
    // when every probe is blocked.
    bool CAM_GetBestPos(SeadZone_Z& zone, const Vec3f& centre, Vec3f& out, f32 radius);
    // Keeps a unit direction within the down and up limits (radians) of the horizontal.
    static void CAM_LimitAngle(Vec3f& dir, f32 downLimit, f32 upLimit);
    // The next value of a base-k smoothing step limited to maxSpeed units per second.
    void CAM_SpeedSmooth(f32 current, f32 target, f32 base, f32 dt, f32& out, f32 maxSpeed);
    void CAM_SpeedSmooth(Vec3f& current, Vec3f& target, f32 base, f32 dt, Vec3f& out, f32 maxSpeed);
    // A world point in fractions of the viewport (y downward) and its depth; false, with the
    // centre, when it is 0.1 or less in front of the camera.
    bool CAM_Get2DPos(const Viewport_Z* viewport, const Vec3f& point, Vec2f& screen, f32& depth);
    // Fills out from the pending steer input when the mover's agent is a player.
    void CAM_GetJoystick(CamJoy& out, LodMove_Z* move);
    // The dead zone and inversion of one steer reading: active only when a value is left.
    static void CAM_StickFromSteer(f32 x, f32 y, bool invertX, bool invertY, CamJoy& out);
    // The options' invert-camera flags (both false until the options are read here).
    static void CAM_GetInvertFlags(bool& invertX, bool& invertY);
    // Hands CamPos, LookAt, fov, the adaptive far clip and near to the camera node, with the shake.
    void CAM_SetCamera(LodMove_Z* move, f32 fov, f32 far, f32 near);
    // The head of the character of node: bone 83, else bone 82 + 0.2 up, else the node + 0.8 up.
    static Vec3f CAM_GetHeadPos(const Node_ZHdl& node);
    // The chase look-at point for head; keeps HeadLag and the shared catch-up speed.
    Vec3f CAM_GetHeadChase(const Vec3f& head, f32 dt, bool keepOnScreen);

    // The catch-up speed of HeadLag shared by every chase camera.
    static f32 CurSpeedAltitudeC;
    // The query log of the benchmarks (see CameraQueryLog); null in the game.
    static CameraQueryLog* QueryLog;

    // ---- members (declaration order of the general members, the chase's between them) ----
    Quat TravelRot{1.0f, 0.0f, 0.0f, 0.0f};
    s32 Mode = CAM_CMD_GAME;
    s32 NextMode = 0;
    bool NextModePending = false;
    CAM_COMMUNICATION Com;
    Vec3f LastTarget{0.0f, 0.0f, 0.0f};
    Vec3f LastEye{0.0f, 0.0f, 0.0f};
    Vec3f EyeWanted{0.0f, 0.0f, 0.0f};
    Vec3f CamPos{0.0f, 0.0f, 0.0f};
    Vec3f AimWanted{0.0f, 0.0f, 0.0f};
    Vec3f LookAt{0.0f, 0.0f, 0.0f};
    Vec3f GroundNormal{0.0f, 1.0f, 0.0f};
    Vec3f GroundNormalRaw{0.0f, 1.0f, 0.0f};
    bool HeadLock = false;
    bool FirstFrame = false;
    bool Forced = false;
    CamJoy Joy;
    bool Cut = false;
    f32 ShakeTime = -1.0f;
    f32 ShakeStrength = 1.0f;
    bool JoyLocked = false;
    f32 FarClip = 10.0f;
    Vec3f TravelBase{0.0f, 0.0f, 0.0f};
    Vec3f TravelOffset{0.0f, 0.0f, 0.0f};
    Vec3f TravelRef{0.0f, 0.0f, 0.0f};
    Vec3f DialogTalkPos{0.0f, 0.0f, 0.0f};
    Vec3f DialogFocusPos{0.0f, 0.0f, 0.0f};
    f32 PosSmooth = 1.0f;
    f32 TargetSmooth = 1.0f;
    f32 TravelYaw = 0.0f;
    f32 ShotTime = 0.0f;
    f32 DialogSide = 1.0f;
    f32 Fov = 1.5707964f;
    CamFog_C Fog;
    f32 FxTimer = 0.0f;
    Vec3f FxProbePos{0.0f, 0.0f, 0.0f};
    u8 FxInVolume = 0;  // the last volume test found the probe in a camera-effect volume

    // Chase members the tools and the lifecycle use.
    f32 Slope = 0.0f;
    f32 WallTimer = -1.0f;
    f32 BestPosHeight = 0.0f;  // the probes of CAM_GetBestPos rise by radius x this
    Vec3f CharPos{0.0f, 0.0f, 0.0f};
    Vec3f LastCharPos{0.0f, 0.0f, 0.0f};
    f32 Far = 100.0f;  // the far distance of the last hand-over
    // The curve chase: its parameter set (0 default, 1 the human, 2 the fishing avatar), the pitch
    // curve's control points (first, last, middle), the ratio on it and its limits.
    s32 ParamSet = 0;
    f32 CurveX[3] = {0.25f, 1.0f, 0.41f};
    f32 CurveY[3] = {-0.5f, 1.1f, 0.1f};
    f32 CurveZ[3] = {0.0f, 0.0f, 0.0f};
    f32 RatioMin = 0.18f, RatioMax = 1.0f;
    bool SlopeFollow = false;
    f32 Ratio = 0.5f;
    f32 DefaultRatio = 0.5f;
    Spline_Z PitchSpline;
    Vec3f CharFront{1.0f, 0.0f, 0.0f};
    Vec3f CharVel{0.0f, 0.0f, 0.0f};
    Vec3f EyeCandidate{0.0f, 0.0f, 0.0f};

    // The chase's context and target (kept between frames).
    Vec3f RelTarget{0.0f, 0.0f, 0.0f};
    Vec3f Target{0.0f, 0.0f, 0.0f};
    Vec3f TargetRaw{0.0f, 0.0f, 0.0f};  // only y is used
    Vec3f LastPos{0.0f, 0.0f, 0.0f};
    f32 GroundRef = 0.0f;
    f32 RopeElevation = -0.75f;
    bool NeedsCut = false;
    // The chase frame.
    Vec3f TrailPoint{0.0f, 0.0f, 0.0f};
    bool TrailPointSet = false;
    Vec3f Offset{0.0f, 0.0f, 0.0f};
    Vec3f SmoothOffset{0.0f, 0.0f, 0.0f};
    f32 PosSmoothK = 10.0f;
    f32 PosSmoothDelay = 0.0f;
    bool SnapOffset = false;
    f32 Near = 0.05f;
    f32 FarSmoothed = -1.0f;
    f32 FovSmoothed = 95.0f;
    f32 BlurSmoothed = 0.0f;
    // The moves.
    f32 StickXSmooth = 0.0f, StickYSmooth = 0.0f;
    f32 StickBlockUp = 0.0f, StickBlockDown = 0.0f, StickBlockMinusX = 0.0f, StickBlockPlusX = 0.0f;
    f32 StickHoldTimer = 0.0f;
    f32 StickActiveTimer = 0.0f;
    f32 BehindGate = 1.0f, PreferredGate = 1.0f, SlideGate = 1.0f;
    f32 StickIdle = 1.0f;
    f32 BehindBlend = 1.0f, PreferredBlend = 1.0f;
    f32 RecenterTimer = 0.0f;
    Vec3f RecenterFront{0.0f, 0.0f, 1.0f};
    u8 PitchAssist = 1;
    u8 BallBothWays = 0;
    u8 TooFar = 0;
    Vec3f WallNormal{0.0f, 0.0f, 0.0f};
    // Occlusion and collision.
    Vec3f ResolvedEye{0.0f, 0.0f, 0.0f};
    Vec3f ContactNormal{0.0f, 0.0f, 0.0f};
    f32 WideProbeTimer = 100.0f;
    f32 ProbeTimer = 10.0f;
    f32 CeilingTimer = 10.0f;
    f32 HiddenTime = 0.0f;
    f32 SlideBlend = 1.0f;
    f32 SideSlideSpeed = 0.0f;
    f32 PlusSideDist = 0.0f, MinusSideDist = 0.0f;
    u8 PlusSideBlocked = 0, MinusSideBlocked = 0;
    u8 Collided = 0;
    u8 NoSweep = 0;
    f32 NearFreeRadius = 0.01f;
    f32 NearProbeTimer = 0.1f;
    // What the last chase frame did, for its checks: the eye it placed from scratch (the first
    // frame, the recovery jump) and the point that placement was seen from.
    u8 LastPlacedFromScratch = 0;
    Vec3f LastPlacementOrigin{0.0f, 0.0f, 0.0f};

    // Tool members.
    u8 PendingSteerEvent = 0;           // written by the pointer drawing, consumed by CAM_GetJoystick
    Vec2f PendingSteer{0.0f, 0.0f};     // the same, steer x, y in [-1, 1]
    f32 HeadLag = 0.0f;                 // how far the chase look-at height lags below the head

private:
    // The curve chase's far distance (the camera zone's, else 100, speed-limited) and the zone's
    // point (zero outside every zone) at CharPos.
    void CurveFar(f32 dt, Vec3f* zonePoint);
    // The state Init and Reset share.
    void ClearState();
    // The radial blur of the frame: the renderer's flag and the blur material.
    void CAM_Chase_ApplyBlur();
};
