// RtcPlayer_Z: plays one real-time cutscene (Rtc_Z) in the running level. InitRtc puts the
// cutscene's nodes into the scene (its own nodes cloned, the level nodes it names bound by map
// name) and gives every character a skeletal player; Start and then Update, frame after frame,
// advance the cutscene time, pose cameras, omni lights, animated nodes and characters, run the
// messages of the tracks (sounds, hiding, camera cuts, letterbox bars, a full-screen picture,
// occlusion, repeat sections), hand the others to the cutscene agent, preload dialogue, place
// the characters' lighting and shadows on the ground and tell the agent when the end is reached.
// As a draw manipulator of its viewport it draws the letterbox bars and the picture.
//
// The cutscene agent (RtcAgent_Z) creates it by class name and drives it; it receives End,
// NodeMessage and GlobalTrackMessage (those calls are made with the agents, in
// Engine/Agents/RtcPlayerAgent_Z.cpp). The game's scripted cutscenes derive from it: Init, the
// destructor, Reset, Update, Start and UpdateLod stay virtual.
//
// Ownership: the players it creates, the node clones (removed by ShutRtc) and its lists; the
// cutscene, the world, the agent, the picture and the animations are held by handle. The message
// readings go into member tables of 256 records (what does not fit is dropped and reported once
// per reading); nothing is allocated per frame after Start. Node indices of the cutscene that lie
// outside its node table are skipped. Main thread only (group 5).
#pragma once

#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Anim/RegMessage_Z.h"
#include "Engine/Includes/Color.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Runtime/GameHdl_Z.h"
#include "Engine/Runtime/ManipulatorDraw_Z.h"
#include "Engine/Scene/Rtc_Z.h"

struct Message_Z;
DECLARE_HDL_Z(RtcPlayer_Z, ManipulatorDraw_ZHdl);

class RtcPlayer_Z : public ManipulatorDraw_Z {
public:
    // Records of one message reading.
    static constexpr s32 TableSize = 256;
    // Flags.
    static constexpr u16 BARS_OPEN = 0x01;     // the letterbox bars are open or opening
    static constexpr u16 IN_REPEAT = 0x02;     // inside a repeat section
    static constexpr u16 COUNT_LOADED = 0x04;  // the section's repeat count is loaded
    static constexpr u16 GAME_CAMERA = 0x20;   // keep the game's camera
    // The agent flag that says the cutscene has no camera of its own.
    static constexpr u32 AGENT_NO_RTC_CAMERA = 0x1000000;
    // The console error class of the cutscene's reports.
    static constexpr u64 ErrorClass = 0x800000;
    // Message numbers the player acts on.
    enum : s32 {
        MSG_REPEAT_START = 12,
        MSG_REPEAT_END = 13,
        MSG_HIDE = 19,
        MSG_UNHIDE = 20,
        MSG_DIALOG_KEY = 25,
        MSG_DIALOG = 27,
        MSG_PLAY_SOUND = 33,
        MSG_STOP_SOUND = 34,
        MSG_PICTURE = 41,
        MSG_CAMERA_CUT = 45,
        MSG_NO_PICTURE = 46,
        MSG_BARS_IN = 48,
        MSG_BARS_OUT = 49,
        MSG_BAR_COLOR = 50,
        MSG_OCCLUSION_ON = 100,
        MSG_OCCLUSION_OFF = 101,
        MSG_SHADOW_OBJECT_ON = 102,
        MSG_SHADOW_OBJECT_OFF = 103,
    };

    RtcPlayer_Z();
    static BaseObject_Z* NewObject() { return new RtcPlayer_Z; }
    ~RtcPlayer_Z() override;

    void Init() override;
    bool MarkHandles() override;
    void Reset() override;
    void Update(f32 dt) override;
    void Draw(const Viewport_Z* viewport) override;
    using ManipulatorDraw_Z::Draw;

    // Builds the scene of the cutscene (once: a second call only stores the handles, the
    // viewport index and the duration).
    virtual void InitRtc(const World_ZHdl& world, const Rtc_ZHdl& rtc, RtcAgent_ZHdl agent, Node_ZHdl parentNode,
                         s32 viewportIndex);
    // Starts playing at time 0 (the game is not used).
    virtual void Start(const Game_ZHdl& game);
    // Lighting and shadows of the animated nodes (the step is the cutscene's own).
    virtual void UpdateLod(f32 dt);

    // Deactivates the player when the cutscene resolves.
    void AfterInit();
    // Poses everything at the current time and runs the messages since the previous time.
    void UpdateRange(bool atEnd);
    // Jumps to the end: the skipped messages are applied, sounds are not started.
    void EndPlayRtc();
    void MarkNodes(bool on);
    void DeactivateRtc();
    // Takes the cutscene out of the scene.
    void ShutRtc();
    void SetSpeed(f32 speed) { Speed = speed; }
    // The first message of the global track between the times matching msg; false when the track
    // has no keys or before InitRtc.
    bool GetMsg(f32 from, f32 to, const Message_Z& msg, RegMessage_Z& out);
    // Hands out the dialogue keys (25, sent as 27) of the next window of step seconds; true when
    // some were found.
    bool LoadDlg(const Rtc_ZHdl& rtc, RtcAgent_ZHdl agent, f32 step, bool atEnd);

    // ---- state ----
    f32 GetCurTime() const { return CurTime; }
    f32 GetPrevTime() const { return PrevTime; }
    f32 GetMaxTime() const { return MaxTime; }
    f32 GetSpeed() const { return Speed; }
    f32 GetDlgTime() const { return DlgTime; }
    s32 GetCameraIndex() const { return CameraIndex; }
    u16 GetFlags() const { return Flags; }
    u16 GetTopBar() const { return TopBar; }
    u16 GetBottomBar() const { return BottomBar; }
    u8 GetBarFrames() const { return BarFrames; }
    const Color& GetBarColor() const { return BarColor; }
    const Bitmap_ZHdl& GetPicture() const { return Picture; }
    u16 GetRepeatCount() const { return RepeatCount; }
    s32 GetNbNodes() const { return Node.GetSize(); }
    const RtcNode& GetNode(s32 i) const { return Node[i]; }
    s32 GetNbPlayers() const { return Players.GetSize(); }
    PlayAnim_Z* GetPlayer(s32 i) const { return Players[i]; }
    const RtcAgent_ZHdl& GetAgent() const { return Agent; }
    const Rtc_ZHdl& GetRtc() const { return Rtc; }

protected:
    // The bound node of a record index of the cutscene; null outside the table.
    Node_Z* NodeAt(s32 index) const;
    // Reports the records dropped by one reading (once per reading).
    static void ReportDropped(s32 dropped, const char* what);
    static void ClearRecord(RegMessage_Z& r, Node_Z* node);
    // The viewport of the viewport index; null when there is none.
    Viewport_Z* GetViewportPtr() const;
    void RunNodeRecords(Node_Z* node, s32 count, bool atEnd);
    void RunGlobalRecords(s32 count, bool atEnd);
    void PlaySoundOf(const RegMessage_Z& r, Node_Z* node);

    // ---- the agent's side (with the agents: Engine/Agents/RtcPlayerAgent_Z.cpp) ----
    void AgentEnd();
    static void AgentNodeMessage(const RtcAgent_ZHdl& agent, RegMessage_Z& r, bool atEnd);
    static void AgentGlobalMessage(const RtcAgent_ZHdl& agent, RegMessage_Z& r, bool atEnd);
    bool AgentHasNoCamera() const;
    void SetAgentNoCamera();

    DynArray_Z<PlayAnim_ZHdl, 4, 1, 1, 4> Players;
    DynArray_Z<Animation_ZHdl, 4, 1, 1, 4> Animations;
    DynArray_Z<RtcNode, 8, 1, 1, 4> Node;
    Rtc_ZHdl Rtc;
    World_ZHdl World;
    RtcAgent_ZHdl Agent;
    Bitmap_ZHdl Picture;
    f32 CurTime = 0.0f;
    f32 PrevTime = 0.0f;
    f32 MaxTime = -1.0f;
    f32 Speed = 1.0f;
    f32 DlgTime = 0.0f;
    s32 CameraIndex = -1;
    u16 Flags = 0;
    u8 BarFrames = 0;
    u8 BarFrame = 0;
    // Bar heights in pixels: 16 bits, a bar may be taller than 255 pixels.
    u16 TopBar = 0;
    u16 BottomBar = 0;
    Color BarColor{0.0f, 0.0f, 0.0f, 0.0f};
    u16 RepeatCount = 0;
    f32 RepeatStart = 0.0f;

    // Scratch tables of the readings: the global track of Update, the tracks of UpdateRange, the
    // dialogue keys of LoadDlg (each may run inside another's agent calls).
    RegMessage_Z UpdateTable[TableSize];
    RegMessage_Z RangeTable[TableSize];
    RegMessage_Z DlgTable[TableSize];
};
