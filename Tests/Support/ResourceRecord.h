// ResourceRecord: one resource record of a packed file, built for the loading tests of the
// resource classes: the 24-byte header (the layout BigFileWriter writes, ResourceRecordHeader),
// the link block and the data block, each a ByteWriter. Helpers write the link block of a
// resource (name id, count, ids), the link block of a scene object (the same, the template id and
// the 90-byte image of ObjectImage), the 20-byte per-instance block, and the 386-byte node block
// (NodeBlock). CutLinks / CutData shorten a block (the header follows) for truncation tests.
//
// LoadRecords builds records through ClassManager_Z::LoadResource (gData.ClassMgr, with the
// classes registered) and then runs the three end-of-load passes on the new objects, as the
// packed-file readers do. Header only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Support/ByteWriter.h"
#include "Tools/BigFile/BigFileWriter.h"

// The identifier a resource of that name has (and that links name it by).
inline uint32_t RscId(const std::string& name) { return BigFileNameId(name); }

// The 90-byte image of the object fields at the end of a scene object's link block.
struct ObjectImage {
    float Center[3] = {0, 0, 0};
    float Radius = 1.0f;
    // Three rows of axis x, y, z and one centre coordinate, then the half extents and one float.
    float Box[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1.7320508f};
    float Fade = 0.0f;
    uint32_t Flags = 0x000FFE30;
    uint16_t Type = 0;
    static constexpr size_t Bytes = 90;

    void Write(ByteWriter& w) const {
        for (float f : Center) w.F32(f);
        w.F32(Radius);
        for (float f : Box) w.F32(f);
        w.F32(Fade).U32(Flags).U16(Type);
    }
};

// The 386-byte data block of a node. The Spare words are what the record carries in the image's
// spare places (the node ignores them).
struct NodeBlock {
    uint32_t Parent = 0, HeadSon = 0, PrevBrother = 0, NextBrother = 0, Object = 0, UserDefine = 0, LinkA = 0, LinkB = 0;
    float InvWorld[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float RotRows[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    float InvRotRows[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Image spares: collision entry, matrix pointer, display entry, sound near, sound far; then
    // the world id and the matrix id.
    uint32_t Spare[5] = {0xDEAD0001u, 0xDEAD0002u, 0xDEAD0003u, 0xDEAD0004u, 0xDEAD0005u};
    uint16_t SpareWorldId = 0x7777, SpareMatrixId = 0x6666;
    float RotInWorld[4] = {0, 0, 0, 1};  // x, y, z, w
    float Translation[3] = {0, 0, 0};
    uint32_t Flags = 0x4000000;
    float Rotation[4] = {0, 0, 0, 1};
    float Scale = 1.0f, WorldScale = 1.0f, InvWorldScale = 1.0f;
    uint32_t GridWord = 0;
    float Color[4] = {1, 1, 1, 1};
    float Sphere[4] = {0, 0, 0, -1};
    int16_t DisplayRect[4] = {-1, -1, -1, -1};
    int16_t CollisionRect[4] = {-1, -1, -1, -1};
    float World[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int32_t CollisionEntry = -1, DisplayEntry = -1;
    int16_t WorldId = -1;
    float SoundNear = 0.0f, SoundFar = 0.0f;
    static constexpr size_t Bytes = 386;

    void Write(ByteWriter& w) const {
        for (uint32_t id : {Parent, HeadSon, PrevBrother, NextBrother, Object, UserDefine, LinkA, LinkB}) w.U32(id);
        for (float f : InvWorld) w.F32(f);
        for (int r = 0; r < 3; ++r) {
            for (float f : RotRows[r]) w.F32(f);
            w.U32(Spare[r]);
        }
        for (int r = 0; r < 3; ++r) {
            for (float f : InvRotRows[r]) w.F32(f);
            if (r < 2) w.U32(Spare[3 + r]);
            else w.U16(SpareWorldId).U16(SpareMatrixId);
        }
        for (float f : RotInWorld) w.F32(f);
        for (float f : Translation) w.F32(f);
        w.U32(Flags);
        for (float f : Rotation) w.F32(f);
        w.F32(Scale).F32(WorldScale).F32(InvWorldScale).U32(GridWord);
        for (float f : Color) w.F32(f);
        for (float f : Sphere) w.F32(f);
        for (int16_t v : DisplayRect) w.U16(static_cast<uint16_t>(v));
        for (int16_t v : CollisionRect) w.U16(static_cast<uint16_t>(v));
        for (float f : World) w.F32(f);
        w.S32(CollisionEntry).S32(DisplayEntry).U16(static_cast<uint16_t>(WorldId)).F32(SoundNear).F32(SoundFar);
    }
};

// The data blocks of the lights and fogs (floats in the order of their records).
// A light: 68 bytes.
struct LightBlock {
    float Rotation[4] = {0, 0, 0, 1};  // x, y, z, w
    float Direction[3] = {0, 0, 1};
    float Color[3] = {1, 1, 1};
    float Intensity = 1.0f;
    float Ambient[3] = {0, 0, 0};
    float Position[3] = {0, 0, 0};
    static constexpr size_t Bytes = 68;
    void Write(ByteWriter& w) const {
        for (float f : Rotation) w.F32(f);
        for (const float* v : {Direction, Color}) w.F32(v[0]).F32(v[1]).F32(v[2]);
        w.F32(Intensity);
        for (const float* v : {Ambient, Position}) w.F32(v[0]).F32(v[1]).F32(v[2]);
    }
};
// A light data after its 20-byte instance block: 52 bytes.
struct LightDataBlock {
    float Direction[3] = {0, 0, 0}, Color[3] = {1, 1, 1}, Position[3] = {0, 0, 0};
    uint32_t Flags = 0x100000;
    float Ambient[3] = {0, 0, 0};
    static constexpr size_t Bytes = 52;
    void Write(ByteWriter& w) const {
        for (const float* v : {Direction, Color, Position}) w.F32(v[0]).F32(v[1]).F32(v[2]);
        w.U32(Flags).F32(Ambient[0]).F32(Ambient[1]).F32(Ambient[2]);
    }
};
// An omni: 116 bytes, then the resource id of its material animation.
struct OmniBlock {
    float Projector[16] = {};
    float Color[3] = {1, 1, 1};
    float Intensity = 1.0f;
    float LitColor[3] = {1, 1, 1};
    float Spare = 0.0f, Cone = 0.0f;
    float Shading[2] = {0, 0};
    float Start = 0.0f, End = 1.0f;
    uint32_t MaterialAnim = 0;
    static constexpr size_t Bytes = 116 + 4;
    void Write(ByteWriter& w) const {
        for (float f : Projector) w.F32(f);
        w.F32(Color[0]).F32(Color[1]).F32(Color[2]).F32(Intensity);
        w.F32(LitColor[0]).F32(LitColor[1]).F32(LitColor[2]);
        w.F32(Spare).F32(Cone).F32(Shading[0]).F32(Shading[1]).F32(Start).F32(End).U32(MaterialAnim);
    }
};
// A height fog: 117 bytes.
struct FogBlock {
    float Box[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float Rotation[4] = {0, 0, 0, 1};  // x, y, z, w
    float Color[3] = {1, 1, 1}, Position[3] = {0, 0, 0}, Scale[3] = {1, 1, 1};
    uint8_t Mode = 1;
    static constexpr size_t Bytes = 117;
    void Write(ByteWriter& w) const {
        for (float f : Box) w.F32(f);
        for (float f : Rotation) w.F32(f);
        for (const float* v : {Color, Position, Scale}) w.F32(v[0]).F32(v[1]).F32(v[2]);
        w.U8(Mode);
    }
};
// A fog data after its 20-byte instance block: 77 bytes.
struct FogDataBlock {
    float WorldBox[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float Color[3] = {1, 1, 1};
    uint8_t Mode = 1;
    static constexpr size_t Bytes = 77;
    void Write(ByteWriter& w) const {
        for (float f : WorldBox) w.F32(f);
        w.F32(Color[0]).F32(Color[1]).F32(Color[2]).U8(Mode);
    }
};

// The data blocks of a Lod, its instance data and an actor. A count is written from its vector
// unless a test forces another (to write one that lies).
struct LodSphereRecord {
    float Sphere[4] = {0, 0, 0, 1};  // centre, radius
    uint32_t Flag = 0, Name = 0;
    void Write(ByteWriter& w) const {
        for (float f : Sphere) w.F32(f);
        w.U32(Flag).U32(Name);
    }
};
struct LodBoxRecord {
    float Box[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1.7320508f};
    uint32_t Flag = 0, Name = 0;
    void Write(ByteWriter& w) const {
        for (float f : Box) w.F32(f);
        w.U32(Flag).U32(Name);
    }
};
struct LodCylinderRecord {
    float Base[3] = {0, 0, 0};
    float Height = 1.0f;
    float Axis[3] = {0, 1, 0};
    float Reserved = 0.0f, Radius = 1.0f;
    uint32_t Flag = 0, Name = 0;
    void Write(ByteWriter& w) const {
        w.F32(Base[0]).F32(Base[1]).F32(Base[2]).F32(Height).F32(Axis[0]).F32(Axis[1]).F32(Axis[2]).F32(Reserved).F32(Radius);
        w.U32(Flag).U32(Name);
    }
};
// The data block of a Lod (after the object part, which has none).
struct LodBlock {
    bool HasShadowSphere = false;
    int32_t ShadowBone = -1;
    LodSphereRecord ShadowSphere;
    std::vector<LodSphereRecord> Spheres;
    std::vector<LodBoxRecord> Boxes;
    std::vector<LodCylinderRecord> Cylinders;
    float NearFade = 0.0f, FarCut = 0.0f, Factor = 1.0f;
    std::vector<uint32_t> Levels;
    uint32_t ShadowObject = 0;
    // Written only when true (records of Lods with object flag 0x100000).
    bool AnimDictionary = false;
    std::vector<std::pair<uint32_t, uint32_t>> AnimEntries, SoundEntries;  // name id, resource id
    uint32_t UserDefine = 0;
    std::optional<uint32_t> SphereCount, BoxCount, CylinderCount, LevelCount;

    static uint32_t Count(size_t n, const std::optional<uint32_t>& forced) { return forced ? *forced : static_cast<uint32_t>(n); }
    void Write(ByteWriter& w) const {
        w.U32(HasShadowSphere ? 1u : 0u);
        if (HasShadowSphere) {
            w.S32(ShadowBone);
            ShadowSphere.Write(w);
        }
        w.U32(Count(Spheres.size(), SphereCount));
        for (const LodSphereRecord& r : Spheres) r.Write(w);
        w.U32(Count(Boxes.size(), BoxCount));
        for (const LodBoxRecord& r : Boxes) r.Write(w);
        w.U32(Count(Cylinders.size(), CylinderCount));
        for (const LodCylinderRecord& r : Cylinders) r.Write(w);
        w.F32(NearFade).F32(FarCut).F32(Factor);
        w.U32(Count(Levels.size(), LevelCount));
        for (uint32_t id : Levels) w.U32(id);
        w.U32(ShadowObject);
        auto dictionary = [&w](const std::vector<std::pair<uint32_t, uint32_t>>& entries) {
            w.U32(static_cast<uint32_t>(entries.size()));
            for (const auto& e : entries) w.U32(e.first).U32(e.second);
        };
        if (AnimDictionary) dictionary(AnimEntries);
        dictionary(SoundEntries);
        w.U32(UserDefine);
    }
};
// An actor record: 128 bytes, then the receivers.
struct ActorBlock {
    struct Receiver {
        uint32_t Node = 0, Object = 0, Data = 0;
        std::vector<int32_t> Indices;
        std::optional<uint32_t> IndexCount;
    };
    float ShadowPoint[3] = {0, 0, 0};
    float ShadowRadius = 0.5f;
    float GroundPoint[3] = {0, 0, 0};
    float BlendTime = 0.0f;
    float GroundNormal[3] = {0, 1, 0};
    uint32_t LodFlags = 0x200000;
    float ShadowCenter[3] = {0, 0, 0};
    float ShadowSize = 1.0f;
    uint32_t LightInstanceFlags = 0;
    LightDataBlock Light;
    uint32_t LightData = 0;
    std::vector<Receiver> Receivers;
    std::optional<uint32_t> ReceiverCount;
    static constexpr size_t FixedBytes = 128;

    void Write(ByteWriter& w) const {
        w.F32(ShadowPoint[0]).F32(ShadowPoint[1]).F32(ShadowPoint[2]).F32(ShadowRadius);
        w.F32(GroundPoint[0]).F32(GroundPoint[1]).F32(GroundPoint[2]).F32(BlendTime);
        w.F32(GroundNormal[0]).F32(GroundNormal[1]).F32(GroundNormal[2]).U32(LodFlags);
        w.F32(ShadowCenter[0]).F32(ShadowCenter[1]).F32(ShadowCenter[2]).F32(ShadowSize);
        w.U32(LightInstanceFlags);
        Light.Write(w);
        w.U32(LightData);
        w.U32(LodBlock::Count(Receivers.size(), ReceiverCount));
        for (const Receiver& r : Receivers) {
            w.U32(r.Node).U32(r.Object).U32(r.Data).U32(LodBlock::Count(r.Indices.size(), r.IndexCount));
            for (int32_t i : r.Indices) w.S32(i);
        }
    }
};
// The data block of a Lod's instance data after its 20-byte instance block.
struct LodDataBlock {
    std::vector<uint32_t> LevelDatas;
    std::optional<uint32_t> LevelCount;
    uint32_t ShadowData = 0;
    bool HasActor = false;
    ActorBlock Actor;
    void Write(ByteWriter& w) const {
        w.U32(LodBlock::Count(LevelDatas.size(), LevelCount));
        for (uint32_t id : LevelDatas) w.U32(id);
        w.U32(ShadowData).U8(HasActor ? 1 : 0);
        if (HasActor) Actor.Write(w);
    }
};

class ResourceRecord {
public:
    ResourceRecord(const std::string& className, const std::string& name)
        : m_ClassId(BigFileNameId(className)), m_Id(BigFileNameId(name)) {}

    uint32_t Id() const { return m_Id; }
    ByteWriter& Links() { return m_Links; }
    ByteWriter& Data() { return m_Data; }

    // The link block of a resource: name id, count, ids.
    ResourceRecord& ResourceLinks(const std::vector<uint32_t>& ids = {}) {
        m_Links.U32(m_Id).U32(static_cast<uint32_t>(ids.size()));
        for (uint32_t id : ids) m_Links.U32(id);
        return *this;
    }
    // The link block of a scene object: the resource links, the template's id and the image.
    ResourceRecord& ObjectLinks(const ObjectImage& image, uint32_t templateId = 0, const std::vector<uint32_t>& ids = {}) {
        ResourceLinks(ids);
        m_Links.U32(templateId);
        image.Write(m_Links);
        return *this;
    }
    // The 20-byte block that starts the data of every per-instance data.
    ResourceRecord& InstanceBlock(uint32_t flags, float r = 1, float g = 1, float b = 1, float a = 1) {
        m_Data.U32(flags).F32(r).F32(g).F32(b).F32(a);
        return *this;
    }
    ResourceRecord& Node(const NodeBlock& node) {
        node.Write(m_Data);
        return *this;
    }
    // Appends a data block written by its Write(ByteWriter&) (LightBlock, OmniBlock, FogBlock...).
    template <class Block> ResourceRecord& DataBlock(const Block& block) {
        block.Write(m_Data);
        return *this;
    }
    // Keeps only the first n bytes of a block.
    ResourceRecord& CutLinks(size_t n) {
        m_LinkCut = n;
        return *this;
    }
    ResourceRecord& CutData(size_t n) {
        m_DataCut = n;
        return *this;
    }

    std::vector<uint8_t> Bytes() const {
        const std::vector<uint8_t> links = Cut(m_Links, m_LinkCut), data = Cut(m_Data, m_DataCut);
        ResourceRecordHeader head;
        head.Size = static_cast<uint32_t>(links.size() + data.size());
        head.LinkSize = static_cast<uint32_t>(links.size());
        head.DataSize = static_cast<uint32_t>(data.size());
        head.ClassId = m_ClassId;
        head.RscId = m_Id;
        std::vector<uint8_t> out;
        head.Write(out);
        out.insert(out.end(), links.begin(), links.end());
        out.insert(out.end(), data.begin(), data.end());
        return out;
    }

private:
    static std::vector<uint8_t> Cut(const ByteWriter& w, size_t n) {
        const std::vector<uint8_t>& v = w.Vector();
        return std::vector<uint8_t>(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n < v.size() ? n : v.size()));
    }

    uint32_t m_ClassId, m_Id;
    ByteWriter m_Links, m_Data;
    size_t m_LinkCut = SIZE_MAX, m_DataCut = SIZE_MAX;
};

// The data block of a bitmap: the 20-byte header, the pixels as stored (data size 0: the reader
// computes it), then the palette of 4-byte entries.
struct BitmapBlock {
    uint32_t Width = 4, Height = 4, DataSize = 0;
    uint8_t Format = 12, CreationFormat = 12, PalFormat = 3, Transparency = 255, Mipmaps = 0, Byte2 = 4;
    uint16_t Flags = 0x14;
    std::vector<uint8_t> Pixels = std::vector<uint8_t>(64, 0x5A);
    std::vector<uint8_t> Palette;

    void Write(ByteWriter& w) const {
        w.U32(Width).U32(Height).U32(DataSize).U8(Format).U8(CreationFormat).U8(PalFormat).U8(Transparency);
        w.U8(Mipmaps).U8(Byte2).U16(Flags);
        w.Bytes(Pixels.data(), Pixels.size());
        w.Bytes(Palette.data(), Palette.size());
    }
};

// The 161-byte data block of a material: colours, texture matrix, user parameters, texture
// rotation, translation and scale, the three flag words, the state byte and four bitmap ids.
struct MaterialBlock {
    float Diffuse[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    float Combiner[4] = {0.5f, 0.5f, 0.5f, 0.0f};
    float TMatrix[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    float Params[8] = {};
    float Rotation = 0, Translation[2] = {0, 0}, Scale[2] = {1, 1};
    uint32_t CollisionFlags = 7, RdrFlags = 0x800000, WordB = 0;
    uint8_t State = 0;
    uint32_t Bitmaps[4] = {0, 0, 0, 0};

    void Write(ByteWriter& w) const {
        for (float f : Diffuse) w.F32(f);
        for (float f : Combiner) w.F32(f);
        for (float f : TMatrix) w.F32(f);
        for (float f : Params) w.F32(f);
        w.F32(Rotation).F32(Translation[0]).F32(Translation[1]).F32(Scale[0]).F32(Scale[1]);
        w.U32(CollisionFlags).U32(RdrFlags).U32(WordB).U8(State);
        for (uint32_t id : Bitmaps) w.U32(id);
    }
};

// The data block of a material animation with empty tracks: state flags, duration, the twelve
// keyframers (texture handles, translation, scale, rotation, colour, combiner, alpha, the two user
// parameter tracks, collision flags, render flags, word B) and the material's id.
struct MaterialAnimBlock {
    uint8_t StateFlags = 0;
    float Duration = 1.0f;
    uint32_t Material = 0;

    void Write(ByteWriter& w) const {
        w.U8(StateFlags).F32(Duration);
        w.U32(0);                                            // texture handles: no flag word
        for (int k = 0; k < 8; ++k) w.U16(0).U32(0);         // the tracks with a flag word
        for (int k = 0; k < 3; ++k) w.U32(0);                // the three flag tracks
        w.U32(Material);
    }
};

// The data block of a bitmap font: the glyph count, the 28-byte glyph records, the page count and
// the page materials' ids. GlyphCount / PageCount, when set, replace the counts written (for records
// whose counts lie).
struct FontGlyphRecord {
    uint32_t Code = 0x41;
    int32_t Page = 0;
    float YOffset = 0, X0 = 0, Y0 = 0, X1 = 8, Y1 = 8;
};
struct FontBlock {
    std::vector<FontGlyphRecord> Glyphs;
    std::vector<uint32_t> Pages;
    int64_t GlyphCount = -1, PageCount = -1;

    void Write(ByteWriter& w) const {
        w.U32(GlyphCount >= 0 ? static_cast<uint32_t>(GlyphCount) : static_cast<uint32_t>(Glyphs.size()));
        for (const FontGlyphRecord& g : Glyphs) w.U32(g.Code).S32(g.Page).F32(g.YOffset).F32(g.X0).F32(g.Y0).F32(g.X1).F32(g.Y1);
        w.U32(PageCount >= 0 ? static_cast<uint32_t>(PageCount) : static_cast<uint32_t>(Pages.size()));
        for (uint32_t id : Pages) w.U32(id);
    }
};

// Builds the records, in order, through the class manager, then runs EndLoad, AfterEndLoad and
// LoadDone on the objects it made; answers them in the order made.
inline std::vector<BaseObject_ZHdl> LoadRecords(const std::vector<ResourceRecord>& records) {
    std::vector<std::vector<uint8_t>> bytes;
    for (const ResourceRecord& r : records) bytes.push_back(r.Bytes());
    DynArray_Z<BaseObject_ZHdl, 32, 0, 1, 4> made;
    std::vector<BaseObject_ZHdl> out;
    for (const std::vector<uint8_t>& b : bytes) {
        BigFileRsc_Z rsc;
        rsc.Header = b.data();
        rsc.Room = static_cast<u32>(b.size());
        if (gData.ClassMgr->LoadResource(rsc) && rsc.Object.IsValid()) {
            made.Add(rsc.Object);
            out.push_back(rsc.Object);
        }
    }
    for (s32 pass : {ClassManager_Z::PASS_ENDLOAD, ClassManager_Z::PASS_AFTERENDLOAD, ClassManager_Z::PASS_LOADDONE}) {
        s32 remaining = made.GetSize();
        while (!ClassManager_Z::RunLoadPass(made, remaining, pass, 1e9f)) {
        }
    }
    return out;
}
