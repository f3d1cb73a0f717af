// LiquidFlow_G: the level's jets of liquid. Every node named "LIQUID_FLOW" is a stream
// (LiquidStream) whose user-define lines give its look and physics; each frame a stream emits
// ballistic particles (a head and four followers on one path), lets them fall, splashes them on
// the world (pools of paused splash agents reused oldest first) and draws each as a short ribbon.
// A node whose lod has a "WASHED limit" line fades a little with every particle landing on it and
// is hidden once clean.
//
// Streams are built whole in SharedDataInit and owned at stable addresses (each is allocated once
// and never moved); particles reach their stream by index. Particle counts are kept within 0 to
// 4,096 and splash counts within 0 to 64 (a larger or negative count is reported and clamped); a
// "LIFETIME" of 0 or less makes a stream emit nothing (reported once); a frame never emits more
// than the particle count. A "WASHED" limit of 0 or less leaves the node unwashable (reported).
// Nothing is allocated per frame. Random draws come from the engine's generator. Main thread only.
#pragma once

#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Render/Vertex3D.h"
#include "Engine/Runtime/GameHdl_Z.h"
#include "Engine/Runtime/ManipulatorSceneDraw_Z.h"
#include "Engine/Scene/Node_Z.h"

class LiquidFlow_G;
class Material_Z;
class Renderer_Z;
class World_Z;
struct Quat;

struct WashedLod_G {
    Node_Z* Node = nullptr;
    f32 Limit = 0.0f;
    f32 Amount = 0.0f;
};

struct LiquidSample_G {
    bool Landed = false;
    f32 Time = 0.0f;  // -1 while a follower waits at the source
    Vec3f Pos{0.0f, 0.0f, 0.0f};
    Vec3f Speed{0.0f, 0.0f, 0.0f};
    Vec3f Drag{0.0f, 0.0f, 0.0f};
};

struct LiquidPart {
    static constexpr s32 NbSamples = 5;
    // One step of the particle (see LiquidFlow_G.cpp); flow: where its landings wash and splash.
    void Update(f32 dt, LiquidFlow_G& flow);

    s32 Stream = -1;  // its stream's index in the flow
    World_Z* World = nullptr;
    s32 State = 0;  // 0 free, 1 flying
    Vec3f HitPos{0.0f, 0.0f, 0.0f};
    Vec3f HitNormal{0.0f, 1.0f, 0.0f};
    LiquidSample_G Samples[NbSamples];
    bool Collidable = true;
    f32 SizeStart = 0.0f, SizeEnd = 0.0f, Size = 0.0f;
};

class LiquidStream {
public:
    static constexpr s32 MaxParticles = 4096;
    static constexpr s32 MaxSplashes = 64;

    LiquidStream() = default;
    ~LiquidStream() { Minimize(); }
    LiquidStream(const LiquidStream&) = delete;
    LiquidStream& operator=(const LiquidStream&) = delete;

    // Reads the node's keywords in their order and allocates the particles and splash slots;
    // false when the heap refused them (the stream then has none). index: its place in the flow.
    bool InitFromUserDefine(s32 index);
    // Makes the splash agents, paused, in the game.
    void CreateParticles(const Game_ZHdl& game);
    // Emits this frame's particles, then moves every flying one.
    void Update(f32 dt, LiquidFlow_G& flow);
    // Draws every flying particle as a strip with the view matrix given.
    void Draw(Renderer_Z* rdr, const Mat4x4& view);
    // Plays the next splash of that kind at pos (nothing without splash slots).
    void PlayParticles(bool dirt, const Vec3f& pos, const Quat& rot);
    // Frees the particles and deletes the splash agents.
    void Minimize();
    // Particles emitted in a frame of dt: the count over the life time times dt, the fraction
    // drawn; 0 for a life time of 0 or less; at most the particle count.
    s32 EmitCount(f32 dt) const;

    Node_ZHdl Node;
    s32 NbParticles = 0;
    s32 NbSplashes = 0;
    LiquidPart* Particles = nullptr;
    Agent_ZHdl* JetSplashes = nullptr;
    Agent_ZHdl* DirtSplashes = nullptr;
    f32 Collidable = 1.0f;
    f32 Speed = 5.0f;
    f32 Gravity = 9.81f;
    f32 TimeBetweenSub = 0.1f;
    f32 Friction = 0.01f;
    f32 SizeStart = 0.1f, SizeEnd = 0.2f;
    f32 DispersionRadius = 0.02f, DispersionAngle = 0.1f;
    f32 LifeTime = 1.2f;
    f32 RandomSpeed = 0.1f, RandomSize = 0.1f;
    Material_Z* Material = nullptr;
    Name_Z JetFx = Name_Z("FX_SPLASHJET");
    Name_Z DirtFx = Name_Z("FX_SPLASHDIRT");
    s32 EmitCursor = -1, JetCursor = -1, DirtCursor = -1;
    // Strips drawn by the last Draw.
    s32 LastStrips = 0;

private:
    void StartParticle(LiquidPart& p, const Vec3f& origin, const Vec3f& dir, const Vec3f& u, const Vec3f& v);
};

class LiquidFlow_G : public ManipulatorSceneDraw_Z {
public:
    static BaseObject_Z* NewObject() { return new LiquidFlow_G; }
    LiquidFlow_G() = default;
    ~LiquidFlow_G() override;
    void Reset() override;
    void Update(f32 dt) override;
    void Draw(const DrawInfo_Z& info) override;
    void Activate() { Manipulator_Z::Activate(); }

    void SharedDataInit(const Game_ZHdl& game);
    void ParseHierarchy(const Node_ZHdl& root, bool remove);
    // The washing record of a node, made on its first use; null when the node is not washable.
    WashedLod_G* GetWashedLod(Node_Z* node);
    // Deletes the splash agents, frees the particles and empties both lists.
    void Minimize();

    s32 GetNbStreams() const { return static_cast<s32>(Streams.GetSize()); }
    LiquidStream* GetStream(s32 i) const { return i >= 0 && i < GetNbStreams() ? Streams[static_cast<u32>(i)] : nullptr; }
    s32 GetNbWashed() const { return Washed.GetSize(); }
    // Forgets every washing record and releases its storage (a new plate starts unwashed).
    void ClearWashed() { Washed.Flush(); }

    // The renderer drawn with when the drawing info has none (tests).
    Renderer_Z* Rdr = nullptr;

private:
    Game_ZHdl Game;
    // Each stream allocated once, never moved.
    DynPtrArray_Z<LiquidStream*, 4, 4> Streams;
    DynArray_Z<WashedLod_G, 2, 1, 1, 4> Washed;
};
