// CreatureBonesTest: the creature fixture with a character skeleton of 100 bones (a chain: bone i
// under bone i - 1, 0.01 above it; bone i named so that the animation manager gives it the id i:
// the standard names first, then B070 to B099), so that the head (82, 83), pelvis (94), raised
// bone (25) and feet (86, 90) exist, and the player's height parameter set. The extras' hooks are
// cleared around each test. Header of this folder's tests only.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Engine/Runtime/Language_Z.h"
#include "Game/Creatures/CreatureExtrasHooks_G.h"
#include "Game/Creatures/StateTools_G.h"
#include "Tests/Support/CreatureFixture.h"

class CreatureBonesTest : public CreatureTest {
protected:
    static constexpr s32 BoneCount = 100;
    static constexpr f32 Height = 0.5f;

    void SetUp() override {
        CreatureTest::SetUp();
        gCreatureExtrasHooks = CreatureExtrasHooks_G{};
        gStateToolHooks = StateToolHooks_G{};
        SavedHeight = ParameterValues[HeightSlot()];
        ParameterValues[HeightSlot()] = Height;
    }
    void TearDown() override {
        ParameterValues[HeightSlot()] = SavedHeight;
        gCreatureExtrasHooks = CreatureExtrasHooks_G{};
        gStateToolHooks = StateToolHooks_G{};
        CreatureTest::TearDown();
    }
    static s32 HeightSlot() { return (CREATURE_PARAM_BASE + 40) % PARAMETER_COUNT; }

    static SkelBlock Body(s32 count = BoneCount) {
        std::vector<std::string> names;
        std::vector<int> parents;
        for (s32 i = 0; i < count; ++i) {
            char n[16];
            std::snprintf(n, sizeof(n), "B%03d", static_cast<int>(i));
            names.push_back(n);
            parents.push_back(static_cast<int>(i) - 1);
        }
        SkelBlock b = SkelBlock::Tree(names, parents);
        // The standard ids keep their names.
        for (s32 i = 0; i < count && i < gData.AnimationMgr->GetNbNodes(); ++i) {
            const Name_Z known = gData.AnimationMgr->GetNodeName(i);
            if (known.ID && known != Name_Z(names[static_cast<size_t>(i)].c_str())) {
                bool standard = true;
                for (s32 j = 0; j < i; ++j)
                    if (b.Bones[static_cast<size_t>(j)].Name == known.ID) standard = false;
                if (standard && i < AnimationManager_Z::FirstDynNode + 32) b.Bones[static_cast<size_t>(i)].Name = known.ID;
            }
        }
        for (size_t i = 1; i < b.Bones.size(); ++i) b.Bones[i].Translation[1] = 0.01f;
        return b;
    }
    // A creature of the class on a node whose skeleton is Body(count), at p.
    template <class T = Creatures_G>
    T* NewBodyCreature(const char* cls, const Vec3f& p = Vec3f(0, 0, 0), s32 count = BoneCount) {
        T* a = dynamic_cast<T*>(scripts->NewAgent(cls).GetPtr());
        if (!a) return nullptr;
        static s32 serial = 0;
        const std::string name = "BODY" + std::to_string(++serial);
        Node_ZHdl h = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z(name.c_str()));
        Node_Z* n = h;
        Object_Z* o = static_cast<Object_Z*>(gData.ClassMgr->NewObject(Name_Z("CreatureSkin"), Name_Z(name.c_str())).GetPtr());
        n->SetObject(o);
        o->SetType(OBJ_SKIN);
        o->EnableFlag(CREATURE_OBJ_SKELETON);
        n->EnableFlag(NODE_ANIMATED);
        std::vector<BaseObject_ZHdl> made = LoadRecords({SkelResource(name + "SKEL", Body(count))});
        if (!made.empty()) {
            if (Skel_Z* s = dynamic_cast<Skel_Z*>(made[0].GetPtr())) s->Update();
            n->SetObjectDatas(ObjectDatas_ZHdl(made[0]));
        }
        n->SetTranslation(p);
        n->Changed();
        n->Update();
        Node_ZHdl node(n->GetHandle());
        a->UseNode(node);
        if (PlayAnim_Z* pl = a->GetAnimPlayer())
            if (!pl->GetSkel()) pl->SetNode(node);
        a->RegisterWithGame(Game);
        return a;
    }
    static Skel_Z* SkelOf(Creatures_G* a) {
        PlayAnim_Z* p = a ? a->GetAnimPlayer() : nullptr;
        return p ? p->GetSkel() : nullptr;
    }
    static CreaturesBoneManip* ManipOf(Creatures_G* a) {
        return a ? dynamic_cast<CreaturesBoneManip*>(a->BoneManip.GetPtr()) : nullptr;
    }
    // The angle between two rotations (each taken normalised), in radians, in double precision.
    static f32 AngleBetween(const Quat& a, const Quat& b) {
        const double na = std::sqrt(double(a.x) * a.x + double(a.y) * a.y + double(a.z) * a.z + double(a.w) * a.w);
        const double nb = std::sqrt(double(b.x) * b.x + double(b.y) * b.y + double(b.z) * b.z + double(b.w) * b.w);
        // r = a x conj(b), both unit.
        const double aw = a.w / na, ax = a.x / na, ay = a.y / na, az = a.z / na;
        const double bw = b.w / nb, bx = -b.x / nb, by = -b.y / nb, bz = -b.z / nb;
        const double rw = aw * bw - (ax * bx + ay * by + az * bz);
        const double rx = aw * bx + bw * ax + (ay * bz - az * by);
        const double ry = aw * by + bw * ay + (az * bx - ax * bz);
        const double rz = aw * bz + bw * az + (ax * by - ay * bx);
        return static_cast<f32>(2.0 * std::atan2(std::sqrt(rx * rx + ry * ry + rz * rz), std::fabs(rw)));
    }
    // The angle between two directions, in radians.
    static f32 AngleOf(const Vec3f& a, const Vec3f& b) {
        const double d = (double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z);
        const double c = std::sqrt((double(a.y) * b.z - double(a.z) * b.y) * (double(a.y) * b.z - double(a.z) * b.y) +
                                   (double(a.z) * b.x - double(a.x) * b.z) * (double(a.z) * b.x - double(a.x) * b.z) +
                                   (double(a.x) * b.y - double(a.y) * b.x) * (double(a.x) * b.y - double(a.y) * b.x));
        return static_cast<f32>(std::atan2(c, d));
    }

    f32 SavedHeight = 0.0f;
};
