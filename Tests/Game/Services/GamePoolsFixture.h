// GamePoolsTest: the game fixture of the engine's game tests with what the per-game pools make:
// item classes (a game agent recording its sleeps and wake-ups, one without the game-agent mark, a
// plain engine agent), particle agents on effects of the system data, sound emitters recording
// their sound calls, and a game on a world with a root. Header of this folder's tests only.
#pragma once

#include <string>
#include <vector>

#include "Engine/Agents/ParticlesAgent_Z.h"
#include "Engine/Anim/Particles_Z.h"
#include "Engine/Anim/SuperSpray_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Game/Creatures/BaseAgent_G.h"
#include "Game/Framework/ServicesForPools_G.h"
#include "Game/Services/GameParticleMgr_G.h"
#include "Game/Services/Game_SoundMgr.h"
#include "Game/Services/ItemMgr_G.h"
#include "Tests/Engine/Runtime/GameFixtures.h"
#include "Tests/Support/ResourceRecord.h"
#include "Tests/Support/SkelRecord.h"

// An item agent of the game: counts what the pool sends it.
struct PoolsGameItem : BaseAgent_G {
    s32 Sleeps = 0, Wakes = 0;
    void Sleep() override { ++Sleeps; }
    void WakeUp() override { ++Wakes; }
    static BaseObject_Z* New() { return new PoolsGameItem; }
};
// The same class without the game-agent mark: the pool must not treat it as a game agent.
struct PoolsUnmarkedItem : PoolsGameItem {
    PoolsUnmarkedItem() { DisableKindFlag(KIND_GAME_AGENT); }
    static BaseObject_Z* New() { return new PoolsUnmarkedItem; }
};
struct PoolsPlainItem : Agent_Z {
    static BaseObject_Z* New() { return new PoolsPlainItem; }
};

// A particle agent counting its resets (kills) and restores (starts).
struct PoolsParticleAgent : ParticlesAgent_Z {
    s32 Resets = 0, Restores = 0;
    void Reset() override {
        ++Resets;
        ParticlesAgent_Z::Reset();
    }
    void Restore() override {
        ++Restores;
        ParticlesAgent_Z::Restore();
    }
    static BaseObject_Z* New() { return new PoolsParticleAgent; }
};

// One call an emitter gave its sound manager.
struct PoolsSoundCall {
    std::string Op;
    s32 Id;
    f32 Value;
};
// An emitter whose sound calls are recorded; a started sound plays until stopped.
struct PoolsRecordingEmitter : IT_SOUND {
    std::vector<PoolsSoundCall> Calls;
    std::vector<s32> Playing;
    static BaseObject_Z* New() { return new PoolsRecordingEmitter; }
    s32 Count(const char* op) const {
        s32 n = 0;
        for (const PoolsSoundCall& c : Calls) n += c.Op == op;
        return n;
    }
    // The last value given with op for the sound, -100 when none.
    f32 Last(const char* op, s32 id) const {
        for (auto it = Calls.rbegin(); it != Calls.rend(); ++it)
            if (it->Op == op && it->Id == id) return it->Value;
        return -100.0f;
    }

protected:
    s32 StartSound(s32 id) override {
        Calls.push_back({"start", id, 0.0f});
        Playing.push_back(id);
        return 0;
    }
    void EndSound(s32 id) override {
        Calls.push_back({"stop", id, 0.0f});
        std::erase(Playing, id);
    }
    bool IsSoundPlaying(s32 id) override { return std::find(Playing.begin(), Playing.end(), id) != Playing.end(); }
    void GiveVolume(s32 id, f32 v) override { Calls.push_back({"volume", id, v}); }
    void GivePitch(s32 id, f32 v) override { Calls.push_back({"pitch", id, v}); }
};

class GamePoolsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Object_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new Object_Z); });
        c.RegisterClass("Particles_Z", "Object_Z", Particles_Z::NewObject);
        c.RegisterClass("Manipulator_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("PlayParticles_Z", "Manipulator_Z", nullptr);
        c.RegisterClass("SuperSpray_Z", "PlayParticles_Z", SuperSpray_Z::NewObject);
        c.RegisterClass("ParticlesAgent_Z", "Agent_Z", PoolsParticleAgent::New);
        c.RegisterClass("ObjectDatas_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new ObjectDatas_Z); });
        c.RegisterClass("Skel_Z", "PointsData_Z", [] { return static_cast<BaseObject_Z*>(new Skel_Z); });
        c.RegisterClass("BaseAgent_G", "LodAgent_Z", nullptr);
        c.RegisterClass("IT_TESTITEM", "BaseAgent_G", PoolsGameItem::New);
        c.RegisterClass("IT_UNMARKED", "BaseAgent_G", PoolsUnmarkedItem::New);
        c.RegisterClass("IT_PLAIN", "Agent_Z", PoolsPlainItem::New);
        c.RegisterClass("IT_SOUND", "Agent_Z", PoolsRecordingEmitter::New);
        World = NewWorld("W");
        Game = Game_ZHdl(gData.ClassMgr->NewObject(Name_Z("Game_Z")));
        Game->World = World;
        ItemMgr_FrameCounter = 1;
        InitRandom(7);
        // The pools' call-backs as the player services install them.
        InstallGamePoolHooks();
    }
    void TearDown() override {
        RemoveGamePoolHooks();
        GameTest::TearDown();
    }
    // A system object: a node of that name carrying a shape object of the name.
    Node_ZHdl AddItemObject(const char* name) {
        Node_ZHdl n = NewNode(name);
        Object_ZHdl o = gData.ClassMgr->NewObject(Name_Z("Object_Z"), Name_Z(name));
        o->SetType(OBJ_ROTSHAPE);
        n->SetObject(o);
        datas.Templates.push_back(n);
        return n;
    }
    // A system object carrying a particle effect of that name (emission range 1 s).
    // A system effect node of that name; its particle object takes objectName when given (a packed
    // file names the two apart), else the same name.
    Node_ZHdl AddEffectObject(const char* name, const char* objectName = nullptr) {
        Node_ZHdl n = NewNode(name);
        Particles_Z* p = static_cast<Particles_Z*>(
            gData.ClassMgr->NewObject(Name_Z("Particles_Z"), Name_Z(objectName ? objectName : name)).GetPtr());
        p->SetType(OBJ_PARTICLES);
        p->Elements.Add(ParticlesEle_Z());
        n->SetObject(p);
        n->Changed();
        n->Update();
        datas.Templates.push_back(n);
        return n;
    }
    // A manager of the class made by the registry, declared to the game.
    template <class T> T* Declare(const char* cls, BaseObject_Z* (*make)()) {
        gData.ClassMgr->RegisterClass(cls, "ObjectGame_Z", make);
        T* m = dynamic_cast<T*>(gData.ClassMgr->NewObject(Name_Z(cls)).GetPtr());
        if (m) Game->DeclareObjectGame(ObjectGame_ZHdl(m->GetHandle()));
        return m;
    }
    // A skeleton of count bones in a chain, built from its record.
    Skel_Z* NewSkel(const char* name, s32 count) {
        std::vector<std::string> names;
        std::vector<int> parents;
        for (s32 i = 0; i < count; ++i) {
            names.push_back("B" + std::to_string(i));
            parents.push_back(static_cast<int>(i) - 1);
        }
        std::vector<BaseObject_ZHdl> made = LoadRecords({SkelResource(name, SkelBlock::Tree(names, parents))});
        Skel_Z* skel = made.empty() ? nullptr : dynamic_cast<Skel_Z*>(made[0].GetPtr());
        if (skel) skel->Update();
        return skel;
    }
    // The effect's clone gets instance data of its own, for which its player builds the element
    // states (the emission range among them), as a level's effects have.
    static void GiveStates(ParticlesAgent_Z* fx) {
        Node_Z* n = fx ? static_cast<Node_Z*>(fx->GetNode()) : nullptr;
        PlayParticles_Z* player = fx ? static_cast<PlayParticles_Z*>(fx->GetPlayer()) : nullptr;
        if (!n || !player) return;
        n->SetObjectDatas(ObjectDatas_ZHdl(gData.ClassMgr->NewObject(Name_Z("ObjectDatas_Z"), Name_Z("FXDATA"))));
        player->SetNode(fx->GetNode());
    }
    static bool Hidden(const Agent_Z* a) {
        const Node_Z* n = a ? static_cast<const Node_Z*>(a->GetNode()) : nullptr;
        return n && (n->GetFlag() & NODE_HIDDEN) != 0;
    }
    bool InGame(const Agent_ZHdl& a) const {
        for (s32 i = 0; i < Game->Agents.GetSize(); ++i)
            if (Game->Agents[i] == a) return true;
        return false;
    }

    World_ZHdl World;
    Game_ZHdl Game;
};
