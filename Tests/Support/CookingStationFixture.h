// CookingStationFixture: MiniGameTest for the cake and plate stations: skeletons made in code
// (linked objects by name) put on a node as its instance data, the stations' buttons and rats
// answered by doubles (Buttons[k] on with its held time; the rats' animations recorded, their
// messages scripted), and the console lines run at once recorded in RunNow. Header only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Engine/Scene/Skel_Z.h"
#include "Game/MiniGames/CookingStation_G.h"
#include "Tests/Support/MiniGameFixture.h"

// Runs station code against scripted input by installing captureless lambdas in the global
// gCookingStationHooks; they reach the running test through the static Cooking pointer. A test
// fills Buttons and AnimMessages, and the station's calls land in RatAnims, RunNowLines and
// CameraCommands. RatNow closes the loop: an animation the station starts decides what the later
// playing and message queries answer. Objects made by SkelOn are kept in Owned, which TearDown
// deletes before the base teardown runs.
struct CookingTestPoints : PointsData_Z {
    static BaseObject_Z* New() { return new CookingTestPoints; }
};

class CookingStationTest : public MiniGameTest {
protected:
    // Set before the hooks are installed and cleared after they are reset, so an installed hook
    // doesn't find it null.
    static inline CookingStationTest* Cooking = nullptr;

    void RegisterMore(ClassManager_Z& c) override {
        MiniGameTest::RegisterMore(c);
        // A negative index means the name is not registered yet, so a class already in the
        // registry is left alone.
        if (c.GetClassIndex(Name_Z("CookingTestPoints")) < 0) c.RegisterClass("CookingTestPoints", "PointsData_Z", CookingTestPoints::New);
        if (c.GetClassIndex(Name_Z("Skel_Z")) < 0)
            c.RegisterClass("Skel_Z", "PointsData_Z", [] { return static_cast<BaseObject_Z*>(new Skel_Z); });
    }
    void SetUp() override {
        MiniGameTest::SetUp();
        Cooking = this;
        // A button absent from the map is off, and held keeps the caller's value.
        gCookingStationHooks.Button = [](s32 k, f32& held) {
            auto it = Cooking->Buttons.find(k);
            if (it == Cooking->Buttons.end()) return false;
            held = it->second;
            return true;
        };
        gCookingStationHooks.RatAnim = [](Agent_Z* rat, s32 anim, bool queued) {
            Cooking->RatAnims.push_back({rat, anim, queued});
            // A queued request is logged but does not become current: after playing 3 and queueing
            // 5, RatPlaying still answers true for 3 and false for 5.
            if (!queued) Cooking->RatNow[rat] = anim;
        };
        gCookingStationHooks.RatPlaying = [](Agent_Z* rat, s32 anim) {
            auto it = Cooking->RatNow.find(rat);
            return it != Cooking->RatNow.end() && it->second == anim;
        };
        // No time is modelled: with the pair {3, 7} in AnimMessages, message 7 answers true on
        // every call while 3 is the rat's current animation.
        gCookingStationHooks.RatAfterMessage = [](Agent_Z* rat, s32 message) {
            auto it = Cooking->RatNow.find(rat);
            if (it == Cooking->RatNow.end()) return false;
            for (const auto& a : Cooking->AnimMessages)
                if (a.first == it->second && a.second == message) return true;
            return false;
        };
        gCookingStationHooks.RunNow = [](const char* line) { Cooking->RunNowLines.push_back(line); };
        gCookingStationHooks.CameraForced = [](Node_Z* target, Node_Z* pos, f32 fov) {
            Cooking->CameraCommands.push_back({target, pos, fov});
        };
    }
    void TearDown() override {
        gCookingStationHooks = CookingStationHooks_G{};
        // Handles whose object is already gone are skipped.
        for (BaseObject_ZHdl h : Owned)
            if (h.GetPtr()) gData.ClassMgr->DeleteHandle(h);
        Owned.clear();
        Cooking = nullptr;
        MiniGameTest::TearDown();
    }

    // A skeleton holding linked objects of those names, made the instance data of the node.
    Skel_Z* SkelOn(const char* node, const std::vector<std::string>& objects) {
        Node_Z* n = Named(node);
        if (!n) return nullptr;
        auto* skel = static_cast<Skel_Z*>(gData.ClassMgr->NewObject(Name_Z("Skel_Z"), Name_Z((std::string(node) + "_SKEL").c_str())).GetPtr());
        if (!skel) return nullptr;
        Owned.push_back(BaseObject_ZHdl(skel->GetHandle()));
        for (const std::string& o : objects) {
            BaseObject_ZHdl h = gData.ClassMgr->NewObject(Name_Z("CookingTestPoints"), Name_Z(o.c_str()));
            Owned.push_back(h);
            skel->GetLinkedObjects().Add(PointsData_ZHdl(h));
        }
        n->SetObjectDatas(ObjectDatas_ZHdl(skel->GetHandle()));
        return skel;
    }
    // Also false when no object has that name, so a false result alone does not show that the
    // object exists.
    static bool ObjectHidden(Skel_Z* skel, const char* name) {
        auto& objects = skel->GetLinkedObjects();
        for (s32 i = 0; i < objects.GetSize(); ++i)
            if (PointsData_Z* o = objects[i]; o && o->GetName() == Name_Z(name)) return (o->GetFlags() & SKEL_OBJ_HIDDEN) != 0;
        return false;
    }

    struct RatCall {
        Agent_Z* Rat;
        s32 Anim;
        bool Queued;
    };
    struct CameraCall {
        Node_Z* Target;
        Node_Z* Pos;
        f32 Fov;
    };
    std::map<s32, f32> Buttons;
    std::vector<RatCall> RatAnims;
    std::map<Agent_Z*, s32> RatNow;
    std::vector<std::string> RunNowLines;
    std::vector<CameraCall> CameraCommands;
    std::vector<BaseObject_ZHdl> Owned;
};
