// Fixtures of the engine agent tests: a registry with the engine's script classes (registered by
// the script manager's Init), recording doubles of the sequence managers, the objects container and
// the piece mover, an animation manager whose classes the tests fill, nodes with typed objects and
// a game.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Agents/Breakable_Z.h"
#include "Engine/Agents/LodAgent_Z.h"
#include "Engine/Agents/LodDynAgent_Z.h"
#include "Engine/Agents/ObjectThrow_Z.h"
#include "Engine/Agents/SkinAgent_Z.h"
#include "Engine/Agents/VehiculeMove_Z.h"
#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Anim/Animation_Z.h"
#include "Engine/Anim/SequenceMixAnim_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Support/ProgramState.h"

// Binds engine class names to recording doubles, so engine code that creates an object by class
// name gets a double and leaves a readable trace. SetUp builds the class manager first, then the
// animation manager, the registrations and the script manager. A test then makes nodes,
// animations, agents and a game through the helpers, drives them, and casts what it gets back to a
// double to read its log. The recording overrides do not call their base class, so the recorded
// call is their whole effect. TearDown deletes the remaining objects before the managers.
struct SeqCall {
    std::string Op;
    s32 Layer;
    SeqAnim_Z Entry;
};

// A sequence manager that records its calls.
template <class Base> struct RecSeq : Base {
    std::vector<SeqCall> Calls;
    // The stop argument is folded into the Op text, so a test tells the two resets apart by name;
    // the entry is left default-made because a reset has none.
    void ResetSeqMan(s32 layer, bool stop) override { Calls.push_back({stop ? "Reset stop" : "Reset", layer, {}}); }
    void SetSeq(const SeqAnim_Z& e, s32 layer) override { Calls.push_back({"Set", layer, e}); }
    void SetNextSeq(const SeqAnim_Z& e, s32 layer) override { Calls.push_back({"Next", layer, e}); }
    void AddSeq(const SeqAnim_Z& e, s32 layer) override { Calls.push_back({"Add", layer, e}); }
    // One creator serves both sequence managers, since the template argument picks the base the
    // double stands on.
    static BaseObject_Z* New() { return new RecSeq<Base>; }
};

// The game's objects container, recording what is declared to it.
struct RecObjects : ObjectsGame_Z {
    std::vector<std::string> Log;
    // Entries are a sign, a kind and the handle's value, such as "+mover 12". The handle is only
    // logged, never added to the container itself.
    void AddGameObject(const ObjectMove_ZHdl& m) override { Log.push_back("+mover " + std::to_string(m.GetValue())); }
    void RemoveGameObject(const ObjectMove_ZHdl& m) override { Log.push_back("-mover " + std::to_string(m.GetValue())); }
    void AddGamePlayAnim(const PlayAnim_ZHdl& a) override { Log.push_back("+player " + std::to_string(a.GetValue())); }
    void RemoveGamePlayAnim(const PlayAnim_ZHdl& a) override { Log.push_back("-player " + std::to_string(a.GetValue())); }
    void AddGameNode(const Node_ZHdl& n) override { Log.push_back("+node " + std::to_string(n.GetValue())); }
    void RemoveGameNode(const Node_ZHdl& n) override { Log.push_back("-node " + std::to_string(n.GetValue())); }
    static BaseObject_Z* New() { return new RecObjects; }
};

// A piece mover whose pieces the test makes live.
struct RecBreak : ObjectsBreak_Z {
    bool Live = false;
    s32 Resets = 0;
    // False until the test sets Live, so the test alone decides when the pieces count as visible.
    bool IsVisible() override { return Live; }
    void Reset() override { ++Resets; }
    static BaseObject_Z* New() { return new RecBreak; }
};

// The animation manager with classes filled by the tests.
struct TestAnims : AnimationManager_Z {
    // A class of the object named name (the resource name of its handle is resource).
    s32 AddClass(const Name_Z& name, const Name_Z& resource) {
        // Stays -1, and is returned so, if GetClassID does not write an id.
        s32 id = -1;
        GetClassID(name, resource, id, true);
        return id;
    }
    // The table holds the handle's integer value under the animation index. cls must be an id that
    // AddClass returned, as it is used to index m_Classes directly.
    void Put(s32 cls, s32 index, const BaseObject_ZHdl& anim) { m_Classes[cls].Table.Insert(S32Hash_Z{index, anim.GetValue()}); }
};

class EngineAgentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        gData.ClassMgr = new ClassManager_Z;
        anims = new TestAnims;
        gData.AnimationMgr = anims;
        ClassManager_Z& c = *gData.ClassMgr;
        // A null creator registers the name only as a parent for the classes below.
        c.RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("Node_Z", "ResourceObject_Z", Node_Z::NewObject);
        c.RegisterClass("Object_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new Object_Z); });
        c.RegisterClass("Animation_Z", "ResourceObject_Z", Animation_Z::NewObject);
        c.RegisterClass("Manipulator_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("PlayAnim_Z", "Manipulator_Z", PlayAnim_Z::NewObject);
        // The engine's own name maps to the double here; the mix variant on the next line, the
        // piece mover and the objects container are replaced the same way.
        c.RegisterClass("SequenceAnim_Z", "BaseObject_Z", RecSeq<SequenceAnim_Z>::New);
        c.RegisterClass("SequenceMixAnim_Z", "SequenceAnim_Z", RecSeq<SequenceMixAnim_Z>::New);
        c.RegisterClass("ObjectMove_Z", "Manipulator_Z", ObjectMove_Z::NewObject);
        c.RegisterClass("ObjectThrow_Z", "ObjectMove_Z", ObjectThrow_Z::NewObject);
        c.RegisterClass("LodMove_Z", "ObjectMove_Z", LodMove_Z::NewObject);
        c.RegisterClass("VehiculeMove_Z", "LodMove_Z", VehiculeMove_Z::NewObject);
        c.RegisterClass("ObjectsBreak_Z", "ObjectMove_Z", RecBreak::New);
        c.RegisterClass("Game_Z", "BaseObject_Z", Game_Z::NewObject);
        c.RegisterClass("ObjectsGame_Z", "BaseObject_Z", RecObjects::New);
        scripts = new ABC_ScriptManager;
        gData.ScriptMgr = scripts;
        // Runs last, once the class manager and the base classes are in place for the script
        // classes to be registered.
        scripts->Init();
    }
    void TearDown() override {
        // Objects go while the script, animation and class managers still exist. Each slot is
        // tested just before its deletion, since deleting one object may already have emptied a
        // later slot.
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        scripts->Shut();
        delete scripts;
        delete anims;
        delete gData.ClassMgr;
        ResetProgramState();
    }

    // Gives null when the object made is not a T, so a wrong class name shows up as a null pointer
    // in the test.
    template <class T> T* NewAgent(const char* cls) { return dynamic_cast<T*>(scripts->NewAgent(cls).GetPtr()); }
    // The object gets the node's own name, which is what AddAnims uses to tie an animation class
    // to it. Without a valid parent the node stays a root.
    Node_ZHdl NewNode(const char* name, u16 type = OBJ_OBJECT, u32 flags = 0, const Node_ZHdl& parent = Node_ZHdl()) {
        Node_ZHdl n = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z(name));
        Object_Z* o = static_cast<Object_Z*>(gData.ClassMgr->NewObject(Name_Z("Object_Z"), Name_Z(name)).GetPtr());
        o->SetType(type);
        n->SetObject(o);
        n->EnableFlag(flags);
        if (parent.IsValid()) parent->AddSon(n, false, false);
        return n;
    }
    // An animation class for the object of the node's name, with animations of the given indices.
    std::vector<Animation_Z*> AddAnims(const char* objectName, std::initializer_list<s32> indices) {
        const s32 cls = anims->AddClass(Name_Z(objectName), Name_Z(objectName));
        std::vector<Animation_Z*> out;
        for (s32 i : indices) {
            BaseObject_ZHdl h = gData.ClassMgr->NewObject(Name_Z("Animation_Z"), Name_Z("ANIM"));
            // The index is the key, so the indices may have gaps. The answer keeps the order of
            // the list: for {3, 7}, out[1] is the animation stored under 7.
            anims->Put(cls, i, h);
            out.push_back(static_cast<Animation_Z*>(h.GetPtr()));
        }
        return out;
    }
    Game_ZHdl NewGame() { return Game_ZHdl(gData.ClassMgr->NewObject("Game_Z")); }
    // The unchecked cast relies on SetUp having registered RecObjects under the name
    // ObjectsGame_Z.
    static RecObjects* ObjectsOf(const Game_ZHdl& g) { return static_cast<RecObjects*>(static_cast<ObjectsGame_Z*>(g->Objects)); }
    // S must be the exact base of the double: a RecSeq<SequenceMixAnim_Z> asked for as
    // RecSeq<SequenceAnim_Z> gives null, as the two are unrelated template instances.
    template <class S> static RecSeq<S>* SeqOf(const AnimatedAgent_Z* a) { return dynamic_cast<RecSeq<S>*>(a->GetSequenceManager()); }
    // Same number format as the RecObjects log, so an expected entry can be written as "+node " +
    // Val(h).
    static std::string Val(const BaseObject_ZHdl& h) { return std::to_string(h.GetValue()); }
    // Follows Next from the given message to the end of the list; a null list gives an empty
    // vector.
    static std::vector<int> Numbers(const ABC_Message* m) {
        std::vector<int> out;
        for (; m; m = m->Next) out.push_back(m->Msg);
        return out;
    }

    ABC_ScriptManager* scripts = nullptr;
    TestAnims* anims = nullptr;
};
