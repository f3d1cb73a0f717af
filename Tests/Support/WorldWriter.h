// WorldWriter: the stored forms of a world resource for tests, fuzz seeds and benchmarks. The grid and
// world block layouts (SeadGridWriter, WorldWriter) are the level tool's (Tools/MakeLevel/LevelWorld.h);
// SubWorldWriter writes a sub-world block.
#pragma once

#include "Tests/Support/ByteWriter.h"
#include "Tools/MakeLevel/LevelWorld.h"

// The stored form of a sub-world after its link block: the five-word header, the leaves (parent id,
// node id, further node ids, stored word, range) and the animation ids.
struct SubWorldWriter {
    struct Leaf {
        uint32_t Parent = 0, Node = 0, Word = 0;
        std::vector<uint32_t> Nodes;
        WorldWriter::Range Region;
    };
    uint32_t Header[5] = {1, 2, 3, 4, 5};
    std::vector<Leaf> Leaves;
    std::vector<uint32_t> Animations;

    void Write(ByteWriter& w) const {
        for (uint32_t h : Header) w.U32(h);
        w.U32(uint32_t(Leaves.size()));
        for (const Leaf& l : Leaves) {
            w.U32(l.Parent).U32(l.Node);
            WorldWriter::Ids(w, l.Nodes);
            w.U32(l.Word);
            WorldWriter::WriteRange(w, l.Region);
        }
        WorldWriter::Ids(w, Animations);
    }
    std::vector<uint8_t> Bytes() const {
        ByteWriter w;
        Write(w);
        return w.Vector();
    }
};
