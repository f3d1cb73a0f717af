// Writers of the library and cutscene resource records, for the loading tests of GameObj_Z,
// MaterialObj_Z and Rtc_Z: a library's data block (count, identifiers) and a whole cutscene data
// block from a description (RtcDesc). The keyframers are written by KeyframerRecord.h. Built on
// ResourceRecord and ByteWriter. Header only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Tests/Support/ByteWriter.h"
#include "Tests/Support/KeyframerRecord.h"
#include "Tests/Support/ResourceRecord.h"

// A library record: the resource link block, then the count and the identifiers.
inline ResourceRecord LibraryRecord(const std::string& className, const std::string& name,
                                    const std::vector<uint32_t>& ids) {
    ResourceRecord r(className, name);
    r.ResourceLinks();
    // The count comes from the list itself, so it can't disagree with what follows: {7, 9} is
    // written as 2, 7, 9, and an empty list as a lone 0.
    r.Data().U32(static_cast<uint32_t>(ids.size()));
    for (uint32_t id : ids) r.Data().U32(id);
    return r;
}


// A cutscene's data block.
struct RtcDesc {
    struct NodeTrack {
        uint32_t Name = 0;
        int16_t Index = -1;
        std::vector<KeyWriter::Rot> Rotation;
        // These go to the key writer ahead of the scale and translation keys, so a test can change
        // them per track; rotation and messages take no flags.
        uint16_t ScaleFlags = 0x11, TranslationFlags = 0x1;
        std::vector<KeyWriter::Ext> Scale, Translation;
        std::vector<KeyWriter::MessageKey> Messages;
    };
    struct CameraTrack {
        uint32_t Name = 0;
        int16_t Index = -1;
        std::vector<KeyWriter::FloatComp> Roll, Fov, Near;
        // Far holds plain Float keys while the other three curves hold FloatComp, so the lists
        // can't be swapped for one another.
        std::vector<KeyWriter::Float> Far;
    };
    struct OmniTrack {
        uint32_t Name = 0;
        int16_t Index = -1;
        std::vector<KeyWriter::Vec3Comp> Color;
        std::vector<KeyWriter::FloatComp> Start, End;
    };
    struct Node {
        uint32_t ParentName = 0, Name = 0, MapName = 0;
        // Written as a signed 32-bit value, unlike the 16-bit Index of the tracks.
        int32_t ParentIndex = -1;
        uint8_t FromMap = 0;
        uint32_t NodeId = 0, Link2 = 0;
    };
    struct Perso {
        uint32_t NodeIndex = 0, Name = 0, Object = 0, Animation = 0;
    };

    float Duration = 0.0f;
    std::vector<NodeTrack> NodeTracks;
    std::vector<CameraTrack> Cameras;
    std::vector<OmniTrack> Omnis;
    std::vector<Node> Nodes;
    std::vector<Perso> Persos;
    std::vector<uint32_t> Animations, Sounds;
    std::vector<KeyWriter::MessageKey> Messages;

    // The values carry no tags, so their order here is the format. Each of the seven lists is
    // preceded by its own 32-bit count: a default RtcDesc gives the duration 0, seven zero counts,
    // then whatever the key writer emits for an empty message list.
    void Write(ByteWriter& w) const {
        w.F32(Duration).U32(static_cast<uint32_t>(NodeTracks.size()));
        for (const NodeTrack& t : NodeTracks) {
            // The cast keeps the bit pattern, so the default Index of -1 goes out as 0xFFFF.
            w.U32(t.Name).U16(static_cast<uint16_t>(t.Index));
            KeyWriter::Keys(w, t.Rotation);
            KeyWriter::Keys(w, t.ScaleFlags, t.Scale);
            KeyWriter::Keys(w, t.TranslationFlags, t.Translation);
            KeyWriter::Keys(w, t.Messages);
        }
        w.U32(static_cast<uint32_t>(Cameras.size()));
        for (const CameraTrack& t : Cameras) {
            w.U32(t.Name).U16(static_cast<uint16_t>(t.Index));
            KeyWriter::Keys(w, 0, t.Roll);
            KeyWriter::Keys(w, 0, t.Fov);
            // Far is written before Near, the reverse of their declaration in CameraTrack.
            KeyWriter::Keys(w, 0, t.Far);
            KeyWriter::Keys(w, 0, t.Near);
        }
        w.U32(static_cast<uint32_t>(Omnis.size()));
        for (const OmniTrack& t : Omnis) {
            w.U32(t.Name).U16(static_cast<uint16_t>(t.Index));
            KeyWriter::Keys(w, 0, t.Color);
            KeyWriter::Keys(w, 0, t.Start);
            KeyWriter::Keys(w, 0, t.End);
        }
        w.U32(static_cast<uint32_t>(Nodes.size()));
        for (const Node& n : Nodes)
            w.U32(n.ParentName).U32(n.Name).U32(n.MapName).S32(n.ParentIndex).U8(n.FromMap).U32(n.NodeId).U32(n.Link2);
        w.U32(static_cast<uint32_t>(Persos.size()));
        for (const Perso& p : Persos) w.U32(p.NodeIndex).U32(p.Name).U32(p.Object).U32(p.Animation);
        // Two blocks of the same shape, animations first. Looping over pointers avoids copying the
        // vectors into the initializer list.
        for (const std::vector<uint32_t>* ids : {&Animations, &Sounds}) {
            w.U32(static_cast<uint32_t>(ids->size()));
            for (uint32_t id : *ids) w.U32(id);
        }
        // The cutscene's own messages close the block, apart from those each node track wrote
        // after its translation keys.
        KeyWriter::Keys(w, Messages);
    }
    ResourceRecord Record(const std::string& name, const std::vector<uint32_t>& links = {}) const {
        ResourceRecord r("Rtc_Z", name);
        // The links go in before the data block, as in LibraryRecord; by default the list is
        // empty.
        r.ResourceLinks(links);
        Write(r.Data());
        return r;
    }
};
