// Fixtures of the scene animation tests: the animation fixture with the scene animation, spline,
// omni, material animation, particle, sound and agent classes registered; scene animations built in
// code or loaded from the writer; a sound manager that records what it is asked to play and stop.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Engine/Agents/AnimatedAgent_Z.h"
#include "Engine/Agents/ParticlesAgent_Z.h"
#include "Engine/Anim/SuperSpray_Z.h"
#include "Engine/Anim/AnimFrame_Z.h"
#include "Engine/Anim/Particles_Z.h"
#include "Engine/Core/HandleManager_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Runtime/Sound_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/Omni_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Tests/Engine/Anim/AnimFixture.h"
#include "Tests/Support/ResourceRecord.h"
#include "Tests/Support/SceneAnimRecord.h"

// Records the sounds played (with their volume) and stopped, by the sound's handle value.
struct SoundLog : SoundManager_Z {
    using SoundManager_Z::StopSound;
    struct Call {
        std::string What;
        u32 Sound;
        f32 Value;
    };
    std::vector<Call> Calls;
    s32 PlaySound(Sound_ZHdl& s, u32, const Node_ZHdl&, BoneNode_Z*) override {
        Calls.push_back({"play", s.GetValue(), 0.0f});
        return 0;
    }
    void SetVolumeFactor(f32 factor, const Sound_ZHdl& s, const Node_ZHdl&, BoneNode_Z*, s32) override {
        Calls.push_back({"volume", s.GetValue(), factor});
    }
    s32 StopSound(Sound_ZHdl& s, const Node_ZHdl&, f32 fade) override {
        Calls.push_back({"stop", s.GetValue(), fade});
        return 0;
    }
};

// A particle player whose replays are counted (made for the particles agents as "SuperSpray_Z").
struct CountingSpray : SuperSpray_Z {
    static BaseObject_Z* New() { return new CountingSpray; }
    void Replay() override {
        ++Replays;
        SuperSpray_Z::Replay();
    }
    s32 Replays = 0;
};

// A particles agent whose resets are counted.
struct CountingParticlesAgent : ParticlesAgent_Z {
    CountingSpray* Spray() const { return dynamic_cast<CountingSpray*>(GetPlayer().GetPtr()); }
    static BaseObject_Z* New() { return new CountingParticlesAgent; }
    void Reset() override { ++Resets; }
    s32 Resets = 0;
};

// A script manager that records the records handed to its keyframe hook.
struct HookScripts : ABC_ScriptManager {
    std::vector<s32> Hooked;
    void InterpKeyframeMsg(const RegMessage_Z& r) override { Hooked.push_back(r.Number); }
};

// The numbers (and parameters) that reached an agent.
inline std::vector<RecordingAgent::Msg> Received(const ABC_Agent* a) {
    std::vector<RecordingAgent::Msg> out;
    for (const ABC_Message* m : {a->GetCurrentMessages(), a->GetIncomingMessages()})
        for (; m; m = m->Next) out.push_back({m->Msg, m->Param});
    return out;
}
inline std::vector<int> Numbers(const ABC_Agent* a) {
    std::vector<int> out;
    for (const RecordingAgent::Msg& m : Received(a)) out.push_back(m.Number);
    return out;
}

class SceneAnimTest : public AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        delete scripts;
        scripts = hooks = new HookScripts;
        gData.ScriptMgr = scripts;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("AnimFrame_Z", "ResourceObject_Z", AnimFrame_Z::NewObject);
        c.RegisterClass("Spline_Z", "Object_Z", Spline_Z::NewObject);
        c.RegisterClass("Omni_Z", "Object_Z", Omni_Z::NewObject);
        c.RegisterClass("MaterialAnim_Z", "Material_Z", MaterialAnim_Z::NewObject);
        c.RegisterClass("Particles_Z", "Object_Z", Particles_Z::NewObject);
        c.RegisterClass("Sound_Z", "ResourceObject_Z", Sound_Z::NewObject);
        c.RegisterClass("Agent_Z", "ABC_Agent", nullptr);
        c.RegisterClass("SuperSpray_Z", "PlayParticles_Z", CountingSpray::New);
        c.RegisterClass("ParticlesAgent_Z", "Agent_Z", CountingParticlesAgent::New);
        c.RegisterClass("AnimatedMsgAgent_Z", "Agent_Z", AnimatedMsgAgent_Z::NewObject);
        c.RegisterClass("AnimatedAgent_Z", "AnimatedMsgAgent_Z", AnimatedAgent_Z::NewObject);
        gData.SoundMgr = &sounds;
        InitRandom(7);
    }
    void TearDown() override {
        gData.SoundMgr = nullptr;
        AnimTest::TearDown();
        hooks = nullptr;
    }

    // A scene animation made in code on node n (updated once), of the given length and flags.
    AnimFrame_Z* NewAnim(Node_Z* n, f32 length = 1.0f, u16 flags = 0, const char* name = "SANIM") {
        AnimFrame_Z* a = static_cast<AnimFrame_Z*>(gData.ClassMgr->NewObject(Name_Z("AnimFrame_Z"), Name_Z(name)).GetPtr());
        if (n) {
            a->SetNode(H(n));
            n->Changed();
            n->Update();
        }
        a->Length = length;
        a->Flags = flags;
        return a;
    }
    static AnimFrame_ZHdl AH(const AnimFrame_Z* a) { return AnimFrame_ZHdl(a->GetHandle()); }
    // Translation keys along x: value at each time, no tangents.
    static void AddMove(AnimFrame_Z* a, const std::vector<std::pair<f32, f32>>& keys) {
        for (const auto& [t, x] : keys) {
            KeyVec3f_Z k{t, Vec3f(x, 0, 0), Vec3f(0, 0, 0), Vec3f(0, 0, 0)};
            a->Translation.AddKey(k);
        }
    }
    // A note-track message at time t (the track rebuilt through the writer, keys in time order).
    void AddNote(AnimFrame_Z* a, f32 t, s32 number, u32 param = 0, u32 flags = 0, f32 value = 0.0f) {
        std::vector<KeyWriter::MessageKey>* keys = nullptr;
        for (auto& [owner, k] : notes)
            if (owner == a) keys = &k;
        if (!keys) keys = &notes.emplace_back(a, std::vector<KeyWriter::MessageKey>()).second;
        bool placed = false;
        for (KeyWriter::MessageKey& k : *keys)
            if (k.Time == t) {
                k.Messages.push_back({number, param, flags, value, 0});
                placed = true;
            }
        if (!placed) keys->push_back({t, {{number, param, flags, value, 0}}});
        std::stable_sort(keys->begin(), keys->end(), [](const auto& x, const auto& y) { return x.Time < y.Time; });
        ByteWriter w;
        KeyWriter::Keys(w, *keys);
        ReadCursor_Z c(w.Vector().data(), w.Size());
        a->NoteTrack.Load(c);
    }
    // A start/stop key of a on target.
    static void AddStartStop(AnimFrame_Z* a, f32 t, AnimFrame_Z* target, u32 action) {
        KeyStartStop_Z* key = nullptr;
        for (int k = 0; k < a->StartStop.Keys.GetSize(); ++k)
            if (a->StartStop.Keys[k].Time == t) key = &a->StartStop.Keys[k];
        if (!key) {
            KeyStartStop_Z fresh;
            fresh.Time = t;
            key = &a->StartStop.Keys[a->StartStop.Keys.Add(fresh)];
        }
        StartStop_Z e;
        e.Target = AH(target);
        e.Action = action;
        key->Entries.Add(e);
    }
    // A path node carrying a spline through the points, at the world origin unless moved.
    Node_Z* PathNode(const std::vector<Vec3f>& points, const char* name = "PATH") {
        Node_Z* n = NewNode(name);
        Spline_Z* s = static_cast<Spline_Z*>(gData.ClassMgr->NewObject(Name_Z("Spline_Z"), Name_Z(name)).GetPtr());
        Spline_Z::PointArray p;
        for (const Vec3f& v : points) p.Add(v);
        s->BuildSpline(p);
        n->SetObject(s);
        n->Changed();
        n->Update();
        return n;
    }
    template <class T> T* ObjectOn(Node_Z* n, const char* cls) {
        T* o = static_cast<T*>(gData.ClassMgr->NewObject(Name_Z(cls), Name_Z(cls)).GetPtr());
        n->SetObject(o);
        n->Changed();
        n->Update();
        return o;
    }
    template <class T = RecordingAgent> T* AgentOf(Node_Z* n, const char* cls = "ABC_Agent") {
        BaseObject_ZHdl h = gData.ClassMgr->NewObject(Name_Z(cls), Name_Z("AGENT"));
        n->SetAgent(Agent_ZHdl(h));
        return static_cast<T*>(h.GetPtr());
    }
    static u32 U32(const BaseObject_Z* o) { return HandleManager_Z::HandleToU32(o->GetHandle()); }
    // A frame of the world: the time steps, then the tracks.
    static void Frame(AnimFrame_Z* a, f32 dt) {
        a->UpdateMessage(dt);
        a->Update();
    }

    std::vector<std::pair<AnimFrame_Z*, std::vector<KeyWriter::MessageKey>>> notes;
    HookScripts* hooks = nullptr;
    SoundLog sounds;
};
