// SceneAnimBlock: the data block of a scene animation (AnimFrame_Z) in its stored form, built on
// the keyframer writer: node id, length, the seven keyframers, the follow keys, the start/stop keys
// and the time, delay, previous time and flags. A count can be forced to lie for the corruption
// tests.
//
// CountingSceneAnim: a scene animation that counts the calls its owners make (world, warps,
// sub-worlds, collision volumes) and remembers the last start and step, then runs the real ones.
// Header only.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Engine/Anim/AnimFrame_Z.h"
#include "Tests/Support/KeyframerRecord.h"

struct SceneAnimBlock {
    struct FollowKey {
        uint32_t Path = 0;
        float LockX = 0, LockY = 0, ZFlag = 0, LookAhead = 0;
        uint32_t Orient = 0;
    };
    struct Entry {
        uint32_t Target = 0;
        uint32_t Action = 0;
    };
    struct StartStopKey {
        float Time = 0;
        std::vector<Entry> Entries;
    };

    uint32_t Node = 0;
    float Length = 1.0f;
    uint16_t TranslationFlags = 0x0001, ScaleFlags = 0x0001, ProgressFlags = 0x0001, ColorFlags = 0x0002,
             AmbientFlags = 0x0002;
    std::vector<KeyWriter::Vec3> Translation;
    std::vector<KeyWriter::Rot> Rotation;
    std::vector<KeyWriter::Vec3Comp> Scale;
    std::vector<KeyWriter::FloatComp> Progress;
    std::vector<KeyWriter::Vec3Linear> Color, Ambient;
    std::vector<KeyWriter::MessageKey> Notes;
    std::vector<FollowKey> Follow;
    std::vector<StartStopKey> StartStop;
    std::optional<uint32_t> FollowCount, StartStopCount;
    float Time = 0, Delay = 0, PrevTime = 0;
    uint16_t Flags = 0;

    void Write(ByteWriter& w) const {
        w.U32(Node).F32(Length);
        KeyWriter::Keys(w, TranslationFlags, Translation);
        KeyWriter::Keys(w, Rotation);
        KeyWriter::Keys(w, ScaleFlags, Scale);
        KeyWriter::Keys(w, ProgressFlags, Progress);
        KeyWriter::Keys(w, ColorFlags, Color);
        KeyWriter::Keys(w, AmbientFlags, Ambient);
        KeyWriter::Keys(w, Notes);
        w.U32(FollowCount.value_or(static_cast<uint32_t>(Follow.size())));
        for (const FollowKey& k : Follow) w.U32(k.Path).F32(k.LockX).F32(k.LockY).F32(k.ZFlag).F32(k.LookAhead).U32(k.Orient);
        w.U32(StartStopCount.value_or(static_cast<uint32_t>(StartStop.size())));
        for (const StartStopKey& k : StartStop) {
            w.U32(static_cast<uint32_t>(k.Entries.size())).F32(k.Time);
            for (const Entry& e : k.Entries) w.U32(e.Target).U32(e.Action);
        }
        w.F32(Time).F32(Delay).F32(PrevTime).U16(Flags);
    }
};

struct CountingSceneAnim : AnimFrame_Z {
    static BaseObject_Z* New() { return new CountingSceneAnim; }
    void DoStart(f32 delay, f32 time, f32 previousTime) override {
        ++Starts;
        LastStart[0] = delay;
        LastStart[1] = time;
        LastStart[2] = previousTime;
        AnimFrame_Z::DoStart(delay, time, previousTime);
    }
    void ResetAnim() override {
        ++Resets;
        AnimFrame_Z::ResetAnim();
    }
    void UpdateMessage(f32 dt) override {
        ++Messages;
        LastStep = dt;
        AnimFrame_Z::UpdateMessage(dt);
    }
    void Update() override {
        ++Updates;
        AnimFrame_Z::Update();
    }

    s32 Starts = 0, Resets = 0, Messages = 0, Updates = 0;
    f32 LastStart[3] = {0.0f, 0.0f, 0.0f};
    f32 LastStep = 0.0f;
};
