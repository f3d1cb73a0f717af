// Fixtures of the skeletal animation tests: the skeleton fixture with the animation, player and
// spring-bone classes registered, a five-bone skeleton of standard names on a node, animations
// loaded from the writer, and an agent that records what reaches it.
#pragma once

#include <vector>

#include "Engine/Agents/ABC_Agent.h"
#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Anim/Animation_Z.h"
#include "Engine/Anim/DynamicAnim2_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Tests/Engine/Scene/SkelFixture.h"
#include "Tests/Support/AnimationRecord.h"

// An agent whose message lists say what reached it (the script manager queues them; no update runs).
struct RecordingAgent : ABC_Agent {
    static BaseObject_Z* New() { return new RecordingAgent; }
    struct Msg {
        int Number;
        f32 Value;
    };
    std::vector<Msg> Got() const {
        std::vector<Msg> out;
        for (const ABC_Message* m : {GetCurrentMessages(), GetIncomingMessages()})
            for (; m; m = m->Next) out.push_back({m->Msg, m->Param});
        return out;
    }
    void ClearGot() { FlushAllMessages(false); }
};

// A sequence manager that counts the player's calls.
struct CountingSeq : SequenceAnim_Z {
    static BaseObject_Z* New() { return new CountingSeq; }
    bool Next(s32) override {
        ++Nexts;
        return false;
    }
    void WarnNext(s32) override { ++Warns; }
    s32 Warns = 0, Nexts = 0;
};

class AnimTest : public SkelTest {
protected:
    void SetUp() override {
        SkelTest::SetUp();
        scripts = new ABC_ScriptManager;
        gData.ScriptMgr = scripts;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Animation_Z", "ResourceObject_Z", Animation_Z::NewObject);
        c.RegisterClass("Manipulator_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("PlayAnim_Z", "Manipulator_Z", PlayAnim_Z::NewObject);
        c.RegisterClass("DynamicAnim_Z", "Manipulator_Z", nullptr);
        c.RegisterClass("DynamicAnim2_Z", "DynamicAnim_Z", DynamicAnim2_Z::NewObject);
        c.RegisterClass("ABC_Agent", "BaseObject_Z", RecordingAgent::New);
        c.RegisterClass("CountingSeq", "BaseObject_Z", CountingSeq::New);
        gData.AnimationMgr->SwapMsgArray();
    }
    void TearDown() override {
        SkelTest::TearDown();  // clears the program's slots: the manager is deleted through our own pointer
        delete scripts;
        scripts = nullptr;
        gData.ScriptMgr = nullptr;
    }
    ABC_ScriptManager* scripts = nullptr;

    // Bones SOL (root), HIPS, BASDOS, MILDOS, TETE in a chain, at translations (0, i, 0).
    static SkelBlock Chain(const std::vector<std::string>& names = {"SOL", "HIPS", "BASDOS", "MILDOS", "TETE"}) {
        std::vector<int> parents;
        for (size_t i = 0; i < names.size(); ++i) parents.push_back(static_cast<int>(i) - 1);
        SkelBlock b = SkelBlock::Tree(names, parents);
        for (size_t i = 0; i < b.Bones.size(); ++i) b.Bones[i].Translation[1] = static_cast<float>(i);
        return b;
    }
    Skel_Z* MakeSkel(const char* name = "CHARSKEL", const SkelBlock& block = Chain()) { return LoadSkel(name, block); }
    // A node carrying the skeleton as its skin's instance data.
    Node_Z* SkelNode(Skel_Z* skel, const char* name = "CHAR") {
        Node_Z* n = NewNode(name);
        TestObject* o = NewObject("TestObject", "SKINOBJ");
        o->SetType(OBJ_SKIN);
        n->SetObject(o);
        n->SetObjectDatas(ObjectDatas_ZHdl(skel->GetHandle()));
        return n;
    }
    Animation_Z* LoadAnim(const AnimationDesc& d, const char* name = "ANIM", const std::vector<uint32_t>& links = {}) {
        std::vector<BaseObject_ZHdl> made = LoadRecords({AnimationResource(name, d, links)});
        return made.empty() ? nullptr : static_cast<Animation_Z*>(made[0].GetPtr());
    }
    PlayAnim_Z* NewPlayer(Node_Z* n) {
        PlayAnim_Z* p = static_cast<PlayAnim_Z*>(gData.ClassMgr->NewObject(Name_Z("PlayAnim_Z"), Name_Z("PLAYER")).GetPtr());
        p->Init();
        p->SetNode(H(n));
        return p;
    }
    RecordingAgent* AgentOn(Node_Z* n) {
        BaseObject_ZHdl h = gData.ClassMgr->NewObject(Name_Z("ABC_Agent"), Name_Z("AGENT"));
        n->SetAgent(Agent_ZHdl(h));
        return static_cast<RecordingAgent*>(h.GetPtr());
    }
    BoneNode_Z* Bone(Skel_Z* s, const char* name) { return s->GetBoneNode(Std(name)); }
    static Animation_ZHdl AH(const Animation_Z* a) { return Animation_ZHdl(a->GetHandle()); }
};
