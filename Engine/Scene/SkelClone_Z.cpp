// Skel_Z: the copy a node instance gets: its own bones (cloned from the tree), linked objects and
// materials, under the same skeleton id.
#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/Core/Globals_Z.h"

// An empty result gets a new skeleton under this one's handle name; a valid one is filled in
// place, its old bones freed before the new ones are made.
void Skel_Z::Clone(ObjectDatas_ZHdl& result, Object_ZHdl& object) {
    ClassManager_Z* registry = gGlobals.ClassMgr;
    if (!registry) return;
    const Name_Z handleName = registry->GetHandleName(GetHandle());
    if (!result.IsValid()) result = registry->NewObject(Name_Z("Skel_Z"), handleName);
    PointsData_Z::Clone(result, object);
    Skel_Z* copy = dynamic_cast<Skel_Z*>(result.GetPtr());
    if (!copy) {
        ExceptionFonc_Z("IsKindOf(Skel_Z)", "Skel_Z", __LINE__, "Clone: the new object is no skeleton");
        return;
    }
    copy->BSphere = BSphere;
    copy->FreeBones();
    if (BonesArray) {
        // The cursor hands out the bones of the new array during the tree's Clone, so the array is
        // sized by the node count of that same tree.
        const s32 count = BonesArray->GetNodeCount(0);
        copy->BonesArray = NEW_Z("BoneNode_Z") BoneNode_Z[count];
        if (copy->BonesArray) {
            copy->NbBones = count;
            BoneNode_Z* cursor = copy->BonesArray;
            BonesArray->Clone(&cursor, true);
            BoneList_Z list;
            copy->BonesArray->GetAllNodes(list);
            copy->BuildTable(list, Bones.GetSize());
        }
    }

    if (AnimationManager_Z* anims = gGlobals.AnimationMgr) {
        // The copy counts as one more user of the id. If this skeleton has id 3 and the name
        // yields 5, the user on 5 is removed, one is added to 3 and the copy takes 3.
        const s32 id = anims->AddSkelId(handleName);
        if (id != SkelId) {
            // The copy keeps this skeleton's id: the user counted on the other one is given back.
            ExceptionFonc_Z("SkelId==Skel->SkelId", "Skel_Z", __LINE__, "Clone under another skeleton id");
            anims->RemoveSkelNodes(id);
            anims->AddSkelRef(SkelId);
        }
        copy->SkelId = SkelId;
    }

    copy->LinkBones = LinkBones;
    copy->LinkedObjects.SetSize(LinkedObjects.GetSize(), false);
    for (int i = 0; i < LinkedObjects.GetSize(); ++i) {
        // Emptied first, so a missing or failed clone leaves a gap and object i stays in step with
        // group i of LinkBones.
        copy->LinkedObjects[i] = PointsData_ZHdl();
        if (PointsData_Z* o = LinkedObjects[i]) {
            ObjectDatas_ZHdl own;
            o->Clone(own, object);
            if (dynamic_cast<PointsData_Z*>(own.GetPtr())) copy->LinkedObjects[i] = PointsData_ZHdl(own);
        }
    }
    // The volumes point at bones, and assigning the arrays brings over pointers to this skeleton's
    // bones. The names gathered here let RebindPrimitives attach them to the copy's bones, which
    // must be built by then.
    DynArray_Z<Name_Z, 8, 0, 0, 4> names;
    CollectPrimitiveBones(names);
    copy->Spheres2 = Spheres2;
    copy->Spheres = Spheres;
    copy->Boxes = Boxes;
    copy->RebindPrimitives(names);

    copy->Materials.SetSize(Materials.GetSize(), false);
    for (int i = 0; i < Materials.GetSize(); ++i) {
        copy->Materials[i] = Material_ZHdl();
        if (Material_Z* m = Materials[i]) m->Clone(copy->Materials[i]);
    }
    // MorphMap holds positions in MorphTargets, by mesh index, so the two must be copied together.
    copy->MorphTargets = MorphTargets;
    copy->MorphMap = MorphMap;
}
