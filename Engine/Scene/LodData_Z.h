// LodData_Z: the per-instance data of a Lod (the node that shows a Lod_Z carries one): the
// instance data of each level (for a skin level, the instance's skeleton; consecutive levels may
// share one), the instance data of the shadow object (possibly one of the level data) and, for an
// actor, its ActorData_Z (Engine/Scene/ActorData_Z.h). The console builds its own subclass.
//
// Data block (big-endian): the 20-byte instance block of ObjectDatas_Z; N level-data resource ids
// (u32 count, the same id may repeat); the shadow data's id; an actor presence byte and, when it
// is not 0, the actor record. A count beyond the block is reported, fails the cursor, and the
// resource is not loaded. EndLoad turns the link table, the actor's ids, the level-data ids and
// the shadow-data id into handles.
//
// Ownership: the level-data array and the actor data; the level and shadow data are shared
// resources kept alive by marking. Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"

class ActorData_Z;
struct ColLineResult_Z;
class LightData_Z;
DECLARE_HDL_Z(LodData_Z, ObjectDatas_ZHdl);

// Lod instance flags.
constexpr u32 LODDATA_NO_COLLISION = 0x2;
constexpr u32 LODDATA_REFLECT_FOLLOWS = 0x20;
constexpr u32 LODDATA_REFLECT_SECOND = 0x40;
constexpr u32 LODDATA_ACTOR = 0x100;
constexpr u32 LODDATA_NO_FOG = 0x200;
constexpr u32 LODDATA_LIGHT_IMPOSED = 0x400;
constexpr u32 LODDATA_LEVEL0 = 0x10000;
constexpr u32 LODDATA_NO_SHADOW_OBJECT = 0x20000;

class LodData_Z : public ObjectDatas_Z {
public:
    typedef DynArray_Z<ObjectDatas_ZHdl, 32, 1, 1, 4> LevelDataArray_Z;

    LodData_Z() = default;
    // Deletes the actor data; the level and shadow data are not deleted.
    ~LodData_Z() override;
    static BaseObject_Z* NewObject() { return new LodData_Z; }

    // ---- resource protocol (LodDataLoad_Z.cpp) ----
    void Load(ReadCursor_Z& cursor) override;
    void EndLoad() override;
    // Marks the level data and the shadow data (not the actor's light or receivers).
    bool MarkHandles() override;

    // ---- instances (LodData_Z.cpp) ----
    // The instance data of a new instance of the Lod `object` designates: a new "LodData_Z" whose
    // levels are clones of this one's (levels that share data share the clone), whose shadow data
    // is the clone of the level it shares or its own clone, and, for an actor Lod, instance flag
    // 0x100 and a fresh ActorData_Z (none when the Lod has both 0x400000 and 0x800000).
    void Clone(ObjectDatas_ZHdl& result, Object_ZHdl& object) override;
    // The console class draws the shadow object.
    void Draw(DrawInfo_Z&) override {}
    // Each sets this instance's colour, then the same on every level data.
    void SetDfltColor(const Color& c) override;
    void SetDfltColorNoAlpha(const Color& c) override;
    void SetDfltColorAlpha(f32 a) override;

    // ---- lighting (LodDataLighting_Z.cpp); each is a no-op without actor data ----
    LightData_Z* GetLightPtr() const;
    // Advances the actor's light blend (node carries this instance); a null lightNode resets it.
    // True when there is actor data.
    virtual bool SetLightingData(Node_Z* node, Node_Z* lightNode, f32 dt);
    // Sets the embedded light's direction, ambient colour and colour. True with actor data.
    bool SetLightingData(const Vec3f& dir, const Vec3f& ambient, const Vec3f& colour, bool unused);
    // Imposes a light: instance flag 0x400, and unless the Lod's lighting is fixed the actor is
    // settled on `light` (blend time and embedded light untouched).
    void SetLightingData(const LightData_ZHdl& light);
    // Node `to`'s links take node `from`'s light and fog, and its actor this actor's light data,
    // direction, colour and ambient colour; nothing when either instance has no actor data.
    void CopyLightningData(Node_Z* from, Node_Z* to);

    // ---- ground shadow and reflection (LodDataShadow_Z.cpp); each is a no-op without actor data ----
    // A new ground contact under the instance on `node`: the movement code's downward line result
    // at position pos, and the shadow's size.
    void SetShadowData(Node_Z* node, const Vec3f& pos, const ColLineResult_Z& ground, f32 size) override;
    // Between ground queries: radius, local point and size follow pos (only once shadow data was
    // recorded on the node and while the actor has a receiver).
    void UpdateShadowData(Node_Z* node, const Vec3f& pos, f32 size) override;
    // Forgets every receiver (the node keeps its shadow-data flag).
    void FlushShadowData();
    // With instance flag 0x20: the shadow point follows the node (pos is not used).
    void UpdateReflectData(Node_Z* node, const Vec3f& pos) override;
    // Called on the instance of `from`: the instance of `to` takes this one's reflection bits and,
    // when one is set, its reflection plane under `to`'s own position.
    void HeritReflectData(Node_Z* from, Node_Z* to);

    // ---- accessors ----
    LevelDataArray_Z& GetLevelDatas() { return LevelDatas; }
    const LevelDataArray_Z& GetLevelDatas() const { return LevelDatas; }
    ObjectDatas_Z* GetLevelData(s32 i) const {
        return i >= 0 && i < LevelDatas.GetSize() ? static_cast<ObjectDatas_Z*>(LevelDatas[i]) : nullptr;
    }
    const ObjectDatas_ZHdl& GetShadowData() const { return ShadowData; }
    void SetShadowDataHdl(const ObjectDatas_ZHdl& h) { ShadowData = h; }
    ActorData_Z* GetActorData() const { return Actor; }
    // Takes ownership (the old one is deleted); an instance given actor data gets flag 0x100.
    void SetActorData(ActorData_Z* a);

protected:
    LevelDataArray_Z LevelDatas;
    ObjectDatas_ZHdl ShadowData;
    ActorData_Z* Actor = nullptr;
};
