// GuardFixture: guards, gang members and props in CreatureWorldTest's level, with an animation
// class for their object whose animations the test makes (durations and message keys) and a
// sequence manager that records every entry the agents start; the player is a Player_G at a chosen
// place; a blocker is a wall of the level's kind between two points. Header only.
#pragma once

#include <string>
#include <vector>

#include "Engine/Anim/Animation_Z.h"
#include "Engine/Anim/SequenceMixAnim_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/AiCommands_G.h"
#include "Game/Characters/GangAgent_G.h"
#include "Game/Characters/GuardAgent_G.h"
#include "Game/Creatures/GuardHooks_G.h"
#include "Game/Characters/GuardMove_G.h"
#include "Game/Creatures/RepulseAnimatedAgent_G.h"
#include "Game/Creatures/StateTools_G.h"
#include "Tests/Support/ByteWriter.h"
#include "Tests/Support/CreatureWorld.h"

// One entry a sequence manager was given.
struct GuardSeqCall {
    const SequenceAnim_Z* Manager;
    SeqAnim_Z Entry;
};
inline std::vector<GuardSeqCall> gGuardSeqCalls;

template <class Base> struct GuardSeq : Base {
    void SetSeq(const SeqAnim_Z& e, s32 layer) override {
        gGuardSeqCalls.push_back({this, e});
        Base::SetSeq(e, layer);
    }
    static BaseObject_Z* New() { return new GuardSeq<Base>; }
};

struct GuardAnimClasses : AnimationManager_Z {
    s32 AddClass(const Name_Z& name) {
        s32 id = -1;
        GetClassID(name, name, id, true);
        return id;
    }
    void Put(s32 cls, s32 index, const BaseObject_ZHdl& anim) { m_Classes[cls].Table.Insert(S32Hash_Z{index, anim.GetValue()}); }
};

class GuardTest : public CreatureWorldTest {
protected:
    void SetUp() override {
        CreatureWorldTest::SetUp();
        gGuardSeqCalls.clear();
        gGuardHooks = GuardHooks_G{};
        gCommandHooks = CommandHooks_G{};
        gStateToolHooks = StateToolHooks_G{};
        delete gData.AnimationMgr;
        gData.AnimationMgr = Classes = new GuardAnimClasses;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Animation_Z", "ResourceObject_Z", Animation_Z::NewObject);
        c.RegisterClass("SequenceAnim_Z", "BaseObject_Z", GuardSeq<SequenceAnim_Z>::New);
        c.RegisterClass("SequenceMixAnim_Z", "SequenceAnim_Z", GuardSeq<SequenceMixAnim_Z>::New);
        c.RegisterClass("GuardMove_G", "Manipulator_Z", GuardMove_G::NewObject);
        c.RegisterClass("GuardAgent_G", "AnimatedAgent_Z", GuardAgent_G::NewObject);
        c.RegisterClass("LightVolAnimatedAgent_Z", "AnimatedAgent_Z", LightVolAnimatedAgent_Z::NewObject);
        c.RegisterClass("GangAgent_G", "LightVolAnimatedAgent_Z", GangAgent_G::NewObject);
        c.RegisterClass("RepulseAnimatedAgent_G", "LightVolAnimatedAgent_Z", RepulseAnimatedAgent_G::NewObject);
        GuardAgent_G::InitClass();
        GangAgent_G::InitClass();
        GuardCls = Classes->AddClass(Name_Z("GUARD"));
        CreaturesMove_G::HeadTurnCalls = 0;
        InitRandom(7);
    }
    void TearDown() override {
        gGuardSeqCalls.clear();
        gGuardHooks = GuardHooks_G{};
        gCommandHooks = CommandHooks_G{};
        gStateToolHooks = StateToolHooks_G{};
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        GangAgent_G::ShutClass();
        GuardAgent_G::ShutClass();
        CreatureWorldTest::TearDown();
    }
    // Animation index of the guards' class, of that duration, with message keys (time, number).
    Animation_Z* Anim(s32 index, f32 duration, const std::vector<std::pair<f32, s32>>& keys = {}) {
        BaseObject_ZHdl h = gData.ClassMgr->NewObject(Name_Z("Animation_Z"), Name_Z("ANIM"));
        Animation_Z* a = static_cast<Animation_Z*>(h.GetPtr());
        a->Duration = duration;
        a->BlendScale = 1.0f;
        if (!keys.empty()) {
            ByteWriter w;
            w.U32(static_cast<u32>(keys.size()));
            for (const auto& k : keys) w.F32(k.first).U32(1).S32(k.second).U32(0).U32(0).F32(0.0f).U32(0);
            const std::vector<u8> bytes = w.Vector();
            ReadCursor_Z cursor(bytes.data(), bytes.size());
            a->NodeData.Messages.Load(cursor);
            const s32 t = a->Nodes.Add();
            a->Nodes[t].BoneId = 3;
            a->Nodes[t].MsgFirst = 0;
            a->Nodes[t].MsgCount = static_cast<u16>(keys.size());
        }
        Classes->Put(GuardCls, index, h);
        Anims.push_back({index, a});
        return a;
    }
    // The index of the animation an entry started (-1: none of the test's).
    s32 IndexOf(const SeqAnim_Z& e) const {
        for (const auto& p : Anims)
            if (e.Anim.GetValue() == p.second->GetHandle().GetValue()) return p.first;
        return -1;
    }
    // The animations the agent's sequence manager started, in order.
    std::vector<s32> Started(const AnimatedAgent_Z* a) const {
        std::vector<s32> out;
        for (const GuardSeqCall& c : gGuardSeqCalls)
            if (c.Manager == a->GetSequenceManager()) out.push_back(IndexOf(c.Entry));
        return out;
    }
    // An agent of the class on a "GUARD" node at p facing +z, registered with the game.
    template <class T> T* Agent(const char* cls, const Vec3f& p = Vec3f(0, 0, 0)) {
        T* a = dynamic_cast<T*>(scripts->NewAgent(cls).GetPtr());
        if (!a) return nullptr;
        Node_ZHdl node(CreatureNode("GUARD", true, p)->GetHandle());
        a->UseNode(node);
        if (PlayAnim_Z* pl = a->GetAnimPlayer())
            if (!pl->GetSkel()) pl->SetNode(node);
        a->RegisterWithGame(Game);
        return a;
    }
    GuardAgent_G* Guard(const Vec3f& p = Vec3f(0, 0, 0)) { return Agent<GuardAgent_G>("GuardAgent_G", p); }
    // The player's mover at p.
    PlayerMove_G* Player(const Vec3f& p) {
        PlayerMove_G* m = dynamic_cast<PlayerMove_G*>(MoveOf(NewCreature("Player_G", false, "HERO", false)));
        if (m) Place(m, p);
        return m;
    }
    static void Place(CreaturesMove_G* m, const Vec3f& p) {
        m->UpdateFastPtrs();
        m->FastNode->SetTranslation(p);
        m->FastNode->Changed();
        m->FastNode->Update();
        m->FramePos = p;
    }
    // A wall across the z axis at z, two wide and three high, facing -z.
    Node_Z* Blocker(f32 z, f32 x = 0.0f) {
        CreatureSurface* s = static_cast<CreatureSurface*>(gData.ClassMgr->NewObject(Name_Z("CreatureSurface")).GetPtr());
        s->Set({x - 1.0f, 0.0f, z}, {0, 3, 0}, {2, 0, 0}, CreatureWorld::FLOOR);
        Node_Z* n = NewWorldNode(World, s, Vec3f(0, 0, 0), "BLOCKER");
        n->EnableFlag(NODE_COLLIDES);
        n->Update();
        return n;
    }
    // A plain script agent given to a node.
    Agent_Z* AgentOn(Node_Z* n, u32 kind) {
        Agent_Z* a = dynamic_cast<Agent_Z*>(scripts->NewAgent("Agent_Z").GetPtr());
        if (!a) return nullptr;
        a->EnableKindFlag(kind);
        n->GetAgent() = Agent_ZHdl(a->GetHandle());
        return a;
    }
    GuardAnimClasses* Classes = nullptr;
    s32 GuardCls = -1;
    std::vector<std::pair<s32, Animation_Z*>> Anims;
};
