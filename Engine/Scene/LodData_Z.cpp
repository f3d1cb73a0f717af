// LodData_Z: destruction, marking, the clone a node instance gets and the colour setters.
#include "Engine/Scene/LodData_Z.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Scene/ActorData_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Core/Globals_Z.h"

// Defined here because the header only forward-declares ActorData_Z, and deleting it needs the
// complete type.
LodData_Z::~LodData_Z() { SetActorData(nullptr); }

void LodData_Z::SetActorData(ActorData_Z* a) {
    // An instance with actor data is an actor instance: the draw set-up looks for the actor data
    // only on instances with that flag.
    if (a) Flags |= LODDATA_ACTOR;
    // Without this return, setting the pointer already held would delete it and then keep it.
    // Passing null deletes the data but leaves LODDATA_ACTOR set.
    if (Actor == a) return;
    delete Actor;
    Actor = a;
}

// When the base class returns false, the level and shadow data are not visited.
bool LodData_Z::MarkHandles() {
    if (!ObjectDatas_Z::MarkHandles()) return false;
    for (int i = 0; i < LevelDatas.GetSize(); ++i)
        if (ObjectDatas_Z* d = LevelDatas[i]) d->MarkHandles();
    if (ObjectDatas_Z* d = ShadowData) d->MarkHandles();
    return true;
}

// Levels are cloned first because the shadow data may have to reuse one of the new clones; the
// actor data comes last. When no LodData_Z can be made, nothing further is done.
void LodData_Z::Clone(ObjectDatas_ZHdl& result, Object_ZHdl& object) {
    LodData_Z* copy = dynamic_cast<LodData_Z*>(CloneOfClass(Name_Z("LodData_Z"), result, object));
    if (!copy) return;
    Lod_Z* lod = dynamic_cast<Lod_Z*>(object.GetPtr());
    const s32 n = LevelDatas.GetSize();
    if (n > 0 && copy->LevelDatas.SetSize(n, false)) {
        // Slots skipped below must read as null handles, and SetSize alone is not relied on for
        // that.
        for (int i = 0; i < n; ++i) copy->LevelDatas[i] = ObjectDatas_ZHdl();
        bool reported = false;
        for (int i = 0; i < n; ++i) {
            // Only neighbours are compared: levels A, A, B, A become A1, A1, B1, A2, so the last
            // one gets a clone of its own.
            if (i > 0 && LevelDatas[i] == LevelDatas[i - 1]) {
                // Data shared by consecutive levels stays shared.
                copy->LevelDatas[i] = copy->LevelDatas[i - 1];
                continue;
            }
            ObjectDatas_Z* src = LevelDatas[i];
            if (!src) continue;
            if (!lod || i >= lod->GetNbLevels()) {
                // No level of the Lod for this data: the slot stays null.
                if (!reported) {
                    reported = true;
                    ExceptionFonc_Z("i<Lod->GetNbLevels()", "LodData_Z", __LINE__, "Lod instance data with more levels than its Lod: not cloned");
                }
                continue;
            }
            // A local copy, since Clone takes the handle by non-const reference and could
            // otherwise write into the Lod's level table.
            Object_ZHdl level = lod->GetLevels()[i];
            // The clone may grow the table: the slot is written once the clone is made.
            ObjectDatas_ZHdl made;
            src->Clone(made, level);
            copy->LevelDatas[i] = made;
        }
    }
    if (ObjectDatas_Z* shadow = ShadowData) {
        int shared = -1;
        for (int i = 0; i < n && shared < 0; ++i)
            if (LevelDatas[i] == ShadowData) shared = i;
        // The size test covers a level array that could not be sized: it is then empty, and the
        // shadow gets its own clone.
        if (shared >= 0 && shared < copy->LevelDatas.GetSize()) {
            copy->ShadowData = copy->LevelDatas[shared];
        } else {
            Object_ZHdl shadowObject = lod ? lod->GetShadowObject() : Object_ZHdl();
            ObjectDatas_ZHdl made;
            shadow->Clone(made, shadowObject);
            copy->ShadowData = made;
        }
    }
    if (lod && (lod->GetFlags() & LOD_ACTOR)) {
        // Set explicitly because an actor Lod with both flags below gets no actor data, and
        // SetActorData would then never raise it.
        copy->EnableFlag(LODDATA_ACTOR);
        const u32 both = LOD_FIXED_LIGHTING | LOD_NO_SHADOW_RECEIVERS;
        // Either flag alone still needs actor data: 0x400000 differs from the combined 0xC00000,
        // so the actor is created.
        if ((lod->GetFlags() & both) != both) {
            ActorData_Z* actor = NEW_Z("ActorData_Z") ActorData_Z;
            if (actor) {
                actor->LodFlags = lod->GetFlags();
                actor->LightBlendTime = 0.0f;
            } else {
                ExceptionFonc_Z("Actor!=NULL", "LodData_Z", __LINE__, "No memory for the actor data of a Lod instance");
            }
            copy->SetActorData(actor);
        }
    }
}

// Data shared by several levels is simply set again to the same value. Shadow data is reached only
// if it is also a level's data.
void LodData_Z::SetDfltColor(const Color& c) {
    ObjectDatas_Z::SetDfltColor(c);
    for (int i = 0; i < LevelDatas.GetSize(); ++i)
        if (ObjectDatas_Z* d = LevelDatas[i]) d->SetDfltColor(c);
}

void LodData_Z::SetDfltColorNoAlpha(const Color& c) {
    ObjectDatas_Z::SetDfltColorNoAlpha(c);
    for (int i = 0; i < LevelDatas.GetSize(); ++i)
        if (ObjectDatas_Z* d = LevelDatas[i]) d->SetDfltColorNoAlpha(c);
}

// A separately cloned shadow keeps its own alpha, as it is not in LevelDatas.
void LodData_Z::SetDfltColorAlpha(f32 a) {
    ObjectDatas_Z::SetDfltColorAlpha(a);
    for (int i = 0; i < LevelDatas.GetSize(); ++i)
        if (ObjectDatas_Z* d = LevelDatas[i]) d->SetDfltColorAlpha(a);
}
