// IT_COLLECTMove_G: the mover of a collectable (IT_COLLECT_G, made by the agent's Init). Once per
// frame in activable group 9 it gives the object its idle animation (a turn of 2 rad/s about the
// vertical and a pulse of its scale), its fade-in over 0.3 s, the fading feedback when a player may
// not take it, the arc of a dropped collectable from its drop point to its resting place, and the
// flight toward the main player who attracts it. A collectable farther than 3 from the first
// viewport's camera is frozen (only an unfinished fade-in runs) and kept off the player's magnet.
// It reads and writes its agent's fields (spin, pulse, animate, ready, rest position). Adds nothing
// to the heap per frame. Main thread only.
#pragma once

#include "Engine/Agents/ObjectMove_Z.h"

class IT_COLLECT_G;
class Player_G;

DECLARE_HDL_Z(IT_COLLECTMove_G, ObjectMove_ZHdl);

// The activable group the collectables' movers run in.
constexpr ActivableGroup_Z COLLECT_MOVE_GROUP = 9;
// The movement flags Init and Reset clear (no zone, volumes, shadow or ground effects).
constexpr u64 COLLECT_MOVE_CLEARED_FLAGS = 0x7FC00ull;
// Times and distances of the animation.
constexpr f32 COLLECT_FADE_TIME = 0.3f;          // fade-in, refusal fade-out and fade-back
constexpr f32 COLLECT_REFUSED_OPACITY = 0.2f;
constexpr f32 COLLECT_FAR_SQR_DIST = 9.0f;       // farther than 3 from the camera: frozen
constexpr f32 COLLECT_DROP_ARC = 0.3f;           // the drop arc's height at mid-way
constexpr f32 COLLECT_DROP_MIN_SCALE = 0.01f;
// The player's tuning value of the homing pull.
constexpr s32 COLLECT_HOMING_PARAM = 120;

class IT_COLLECTMove_G final : public ObjectMove_Z {
public:
    static BaseObject_Z* NewObject() { return new IT_COLLECTMove_G; }
    // Each mover holds a byte of the class's skip table for its life.
    IT_COLLECTMove_G();
    ~IT_COLLECTMove_G() override;

    void Init() override;
    void Reset() override;
    // The frame's step: the flight, the far test, the refusal feedback, the drop, the idle step.
    void Update(SeadZone_Z& zone, const Vec3f& oldPos, const Vec3f& newPos, const Vec3f& frontPos, f32 dt,
                s32 index) override;
    // The base clears the speed; the collectable's step is the one above.
    using ObjectMove_Z::Update;
    // A new node: the mover is stepped again and keeps no position (it was the old node's).
    void SetNodeObject(const Node_ZHdl& node, s32 index) override;

    // With a player: flies to it from a standing start. With null: a flight in progress stops and
    // the node goes back to the agent's rest position.
    void SetTargetPlayer(Player_G* player);
    Player_G* GetTargetPlayer() const { return Target; }
    // Starts the object's showing: animation time 0, fade-in from 0 (or almost opaque at once),
    // one idle step and the node shown (when the agent animates).
    void CollectAppear(bool immediate);
    // One idle-animation step: turn, pulse, fade-in.
    void AnimObject(f32 dt);
    // The drop starts at point: the node moved there at scale 0.01.
    void SetStartAnimPos(const Vec3f& point);
    // Starts the refusal feedback (the player may not take it): fades to a fifth and back.
    void StartRefusal();
    // A drop that cannot run (a delay of 0 or less): ends at once at the rest position, full
    // scale, ready.
    void FinishDrop();

    // A far, idle mover (no flight, drop or unfinished fade-in: its step would only find it far
    // again) is passed over by the move pass: the class's table says so, filled once a frame from
    // the positions the idle movers' nodes had, kept side by side (a node that moves since drops
    // its mover's idle mark). Anything that gives the mover work wakes it.
    MoveSkipTable_Z* GetSkipTable(s32& slot) override {
        slot = Slot;
        return &SkipTable();
    }
    static MoveSkipTable_Z& SkipTable();
    // The world positions the movers' nodes had at the end of their last steps, by place (the
    // mover's slot): X, Y, Z[slot] is the node's world position while Kept[slot] is set (the node
    // drops it when it moves, turning in place included: the next step keeps it again). Count
    // places. Changes moves whenever a mover is made or goes or is given another node: a table of
    // places built for some movers holds while it stays.
    struct KeptPositions {
        const u8* Kept;
        const f32* X;
        const f32* Y;
        const f32* Z;
        s32 Count;
        u32 Changes;
    };
    static KeptPositions GetKeptPositions();
    // Fills the skip table: the movers found idle by their last step and still farther than 3
    // from the first viewport's camera.
    static void PrepareSkips();
    // The mover has work again: its next frame runs its whole step.
    void Wake();
    s32 GetSlot() const { return Slot; }

    // The camera position is read once a frame: a change within the frame (tests) is seen after this.
    static void ForgetCamera();
    // The collectable agent, null when the node's agent is none.
    IT_COLLECT_G* GetCollect();

    bool FarFromCamera = true;
    f32 AnimTime = 0.0f;
    f32 FadeInTime = 0.0f;
    Vec3f DropStart{0.0f, 0.0f, 0.0f};
    f32 ScaleBase = 1.0f;
    f32 DropDuration = 0.0f;
    f32 DropTimer = -1.0f;
    f32 RefusalTimer = -1.0f;
    f32 FadeBackTimer = 0.0f;
    bool Refusal = false;
    Player_G* Target = nullptr;
    Vec3f FlightSpeed{0.0f, 0.0f, 0.0f};

    // Cleared once a frame by the game's script manager; nothing reads it.
    static inline bool factorDone = false;

private:
    void SetOpacity(f32 a);
    // The idle step of AnimObject, its collectable and node known.
    void AnimStep(IT_COLLECT_G* c, Node_Z* n, f32 dt);
    // The frame's step on its node.
    void Step(Node_Z* n, f32 dt);
    // Keeps the node's world position for the move pass's fill and the magnet sweep, watched by
    // the node (nothing kept when the node already has another watch).
    void KeepPosition(Node_Z* n);
    s32 Slot = -1;
};
