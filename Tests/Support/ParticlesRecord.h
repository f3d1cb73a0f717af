// Writers of the particle effect's data blocks in file order (big-endian): the object block
// (elements, plane matrices, the trailing float) and the instance block after its 20-byte instance
// part (sphere, fades, capacities, planes). Counts are written from the vectors unless a test
// forces another; MemoryOrder writes the gravity curve before the colours (a file in the record's
// memory order). Built on ByteWriter and the keyframer writers. Header only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "Tests/Support/ByteWriter.h"
#include "Tests/Support/KeyframerRecord.h"

struct ParticlesEleRecord {
    int16_t MaxQuantity = 256, EmitRate = 10;
    float Speed = 1.0f, RotSpeed = 0.0f;
    float Shape[4] = {0, 0, 0, 0};
    float EmitRange = 1.0f, Life = 1.0f, SizeX = 1.0f, SizeY = 1.0f;
    float WobbleAmplitude = 0.0f, WobblePeriod = 0.0f, Variation = 0.0f, Gravity = 1.0f;
    float Reflex0 = 0.0f, Reflex1 = 0.0f;
    uint32_t Flag = 1;
    std::vector<KeyWriter::Vec2Comp> EmitLifeSpeed;
    std::vector<KeyWriter::Vec4Comp> EmitCurve, PartSxRVA;
    std::vector<KeyWriter::FloatLinearComp> PartSy, PartGravity;
    std::vector<KeyWriter::Vec3Linear> EmitColor, PartColor;
    uint32_t MaterialAnim = 0;
    bool MemoryOrder = false;
    // Bytes of the fixed part.
    static constexpr size_t FixedBytes = 76;

    void Write(ByteWriter& w) const {
        w.U16(static_cast<uint16_t>(MaxQuantity)).U16(static_cast<uint16_t>(EmitRate)).U32(0xA5A5A5A5u);
        w.F32(Speed).F32(RotSpeed);
        for (float f : Shape) w.F32(f);
        w.F32(EmitRange).F32(Life).F32(SizeX).F32(SizeY).F32(WobbleAmplitude).F32(WobblePeriod).F32(Variation);
        w.F32(Gravity).F32(Reflex0).F32(Reflex1).U32(Flag);
        KeyWriter::Keys(w, 0, EmitLifeSpeed);
        KeyWriter::Keys(w, 0, EmitCurve);
        KeyWriter::Keys(w, 0, PartSxRVA);
        KeyWriter::Keys(w, 0, PartSy);
        if (MemoryOrder) KeyWriter::Keys(w, 0, PartGravity);
        KeyWriter::Keys(w, 0, EmitColor);
        KeyWriter::Keys(w, 0, PartColor);
        if (!MemoryOrder) KeyWriter::Keys(w, 0, PartGravity);
        w.U32(MaterialAnim);
    }
};

struct ParticlesBlock {
    std::vector<ParticlesEleRecord> Elements;
    // Plane matrices, 16 floats by rows.
    std::vector<std::array<float, 16>> Planes;
    float Trailing = 0.0f;
    std::optional<uint32_t> ElementCount, PlaneCount;

    void Write(ByteWriter& w) const {
        w.U32(ElementCount ? *ElementCount : static_cast<uint32_t>(Elements.size()));
        for (const ParticlesEleRecord& e : Elements) e.Write(w);
        w.U32(PlaneCount ? *PlaneCount : static_cast<uint32_t>(Planes.size()));
        for (const auto& p : Planes)
            for (float f : p) w.F32(f);
        w.F32(Trailing);
    }
};

// The instance block after the 20-byte instance part.
struct ParticlesDataBlock {
    float Sphere[4] = {0, 0, 0, 1};
    float FarFade = 0.0f, NearFade = 0.0f;
    std::vector<int16_t> MaxQuantities;
    std::vector<std::array<float, 3>> Planes;
    std::optional<uint32_t> RecordCount, PlaneCount;

    void Write(ByteWriter& w) const {
        for (float f : Sphere) w.F32(f);
        w.F32(FarFade).F32(NearFade);
        w.U32(RecordCount ? *RecordCount : static_cast<uint32_t>(MaxQuantities.size()));
        for (int16_t q : MaxQuantities) w.U16(static_cast<uint16_t>(q));
        w.U32(PlaneCount ? *PlaneCount : static_cast<uint32_t>(Planes.size()));
        for (const auto& p : Planes) w.F32(p[0]).F32(p[1]).F32(p[2]);
    }
};
