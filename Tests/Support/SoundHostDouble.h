// SoundHostDouble: a sound host for tests: sounds and nodes by handle value, viewports with their
// cameras, a scripted zone occluder, the agents' notifications, and second-bank blocks placed
// directly in the bank's arena.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Engine/Runtime/SoundHost_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Runtime/Sound_Z.h"
#include "Tests/Support/Mem2Arena.h"

// Answers the sound code from tables the test fills in, and records what that code asks for. The
// constructor installs the object as the sound host and the destructor leaves no host at all, so
// one double should live at a time and outlast the code that uses it. Sounds and nodes are looked
// up by handle value, and viewports and blocks by index. Occlusion and allocation failure follow
// public switches that can be changed between calls.
class SoundHostDouble : public SoundHost_Z {
public:
    struct Viewport {
        bool HasCamera = true;
        SoundListener_Z Listener;
        s32 Zone = -1;
    };
    struct Notification {
        u32 Agent;
        s32 Message;
        f32 Value;
    };

    SoundHostDouble() { SetSoundHost(this); }
    ~SoundHostDouble() override { SetSoundHost(nullptr); }

    // A new sound resource under a handle value.
    Sound_Z& AddSound(u32 handle, s32 rate = 32000, u8 flags = 0) {
        auto& s = m_Sounds[handle];
        // Adding under a handle already in use destroys the earlier sound, so references to it
        // must not be kept.
        s = std::make_unique<Sound_Z>();
        s->SampleRate = rate;
        s->Flags = flags;
        return *s;
    }
    void RemoveSound(u32 handle) { m_Sounds.erase(handle); }
    // The returned reference stays valid as other nodes are added, so a test can move the node
    // through it; adding the same handle again resets the placement in place.
    SoundPlacement_Z& AddNode(u32 handle, const Vec3f& position, s16 world = 0) {
        SoundPlacement_Z& p = m_Nodes[handle];
        p = SoundPlacement_Z{};
        p.Position = position;
        p.WorldId = world;
        return p;
    }
    // A viewport whose camera sits at the position looking along +Z.
    Viewport& AddViewport(const Vec3f& camera, s16 world = 0) {
        Viewport v;
        v.Listener.WorldId = world;
        v.Listener.CameraPosition = camera;
        v.Listener.View.SetIdentity();
        // The translation sits in the last row and undoes the camera's position: with the camera
        // at (1, 2, 3) the row starts -1, -2, -3, which takes that point to the origin.
        v.Listener.View.m[3][0] = -camera.x;
        v.Listener.View.m[3][1] = -camera.y;
        v.Listener.View.m[3][2] = -camera.z;
        m_Viewports.push_back(v);
        return m_Viewports.back();
    }

    Sound_Z* GetSound(const Sound_ZHdl& h) override {
        auto it = m_Sounds.find(h.GetValue());
        return it == m_Sounds.end() ? nullptr : it->second.get();
    }
    bool GetPlacement(const Node_ZHdl& h, BoneNode_Z*, SoundPlacement_Z& out) override {
        auto it = m_Nodes.find(h.GetValue());
        // Handle 0 is refused even if a node was added under it, and out is then left untouched.
        if (h == 0 || it == m_Nodes.end()) return false;
        out = it->second;
        return true;
    }
    s32 GetViewportCount() override { return static_cast<s32>(m_Viewports.size()); }
    bool GetListener(s32 v, SoundListener_Z& out) override {
        // A viewport without a camera still counts in GetViewportCount but has no listener.
        if (v < 0 || v >= GetViewportCount() || !m_Viewports[v].HasCamera) return false;
        out = m_Viewports[v].Listener;
        return true;
    }
    s32 GetListenerZone(s32 v, const Vec3f&) override { return m_Viewports[v].Zone; }
    bool OccludeTrack(s32, const Vec3f&, const Vec3f&, s32 zone, Track_Z& t, s32) override {
        // Counted before the switch is tested, so calls that occlude nothing show up too.
        ++OcclusionCalls;
        LastOcclusionZone = zone;
        if (!Occlude) return false;
        t.OccFactor = OcclusionFactor;
        return true;
    }
    void Notify(const ABC_AgentHdl& agent, s32 message, f32 value) override {
        Notified.push_back({agent.GetValue(), message, value});
    }

    s32 AllocBlock(u32 size) override {
        if (FailAlloc) return -1;
        std::vector<u8> zero(size);
        const u32 at = m_Bank.Place(zero.data(), size);
        if (!at) return -1;
        // Blocks are never taken out of this list, so an index keeps naming the same block.
        m_Blocks.push_back({at, size});
        return static_cast<s32>(m_Blocks.size() - 1);
    }
    bool WriteBlock(s32 b, const void* data, u32 size) override {
        if (b < 0 || b >= static_cast<s32>(m_Blocks.size()) || size > m_Blocks[b].size) return false;
        std::memcpy(OSConsoleToAddr(m_Blocks[b].address), data, size);
        return true;
    }
    u32 GetBlockAddress(s32 b) override {
        return b >= 0 && b < static_cast<s32>(m_Blocks.size()) ? m_Blocks[b].address : 0;
    }
    // Only logged: the block keeps its address and contents, and freeing it twice leaves two
    // entries.
    void FreeBlock(s32 b) override { Freed.push_back(b); }

    std::vector<Viewport> m_Viewports;
    std::vector<Notification> Notified;
    std::vector<s32> Freed;
    bool Occlude = false;
    f32 OcclusionFactor = 1.0f;
    int OcclusionCalls = 0;
    // Starts at -2 to differ from -1, the default zone of a viewport.
    s32 LastOcclusionZone = -2;
    bool FailAlloc = false;

private:
    struct Block {
        u32 address, size;
    };
    std::map<u32, std::unique_ptr<Sound_Z>> m_Sounds;
    std::map<u32, SoundPlacement_Z> m_Nodes;
    std::vector<Block> m_Blocks;
    Mem2Arena m_Bank;
};
