// LevelWorld: the level tool's world pass (see LevelWorld.h): the world block from the built
// nodes, and the nodes' grid fields written into their records.
#include "Engine/Scene/Node_Z.h"
#include "Tests/Support/ResourceRecord.h"
#include "Tools/BigFile/BigFileWriter.h"
#include "Tools/MakeLevel/LevelWorld.h"
#include "Tools/MakeLevel/MakeLevel.h"

namespace level {

bool WriteLevelWorld(const Options& options, const Scene&, LevelBuild& build, BigFileWriter& writer, std::string& error) {
    LevelWorldDesc desc;
    desc.Root = build.RootNode;
    // Nodes without an object are skipped below, so positions in the two lists drift apart; this
    // list leads back from a filing to its node.
    std::vector<size_t> filed;  // build.Nodes index of each desc.Nodes entry
    for (size_t i = 0; i < build.Nodes.size(); ++i) {
        const LevelBuild::BuiltNode& n = build.Nodes[i];
        if (n.Object.empty()) continue;
        LevelWorldNode w;
        w.Name = n.Name;
        w.X = n.Sphere[0], w.Y = n.Sphere[1], w.Z = n.Sphere[2];
        // BuildLevelWorld refuses a negative radius, so one is passed as 0, which files the node
        // nowhere.
        w.Radius = n.Sphere[3] > 0 ? n.Sphere[3] : 0.0f;
        w.InDisplayGrid = !(n.Flags & NODE_NO_DISPLAY_GRID);
        w.InCollisionGrid = !(n.Flags & NODE_NO_COLLISION_GRID);
        desc.Nodes.push_back(w);
        filed.push_back(i);
    }
    LevelWorldResult r;
    if (!BuildLevelWorld(desc, r, error)) {
        error = options.Input + ": " + error;
        return false;
    }
    for (size_t k = 0; k < filed.size(); ++k) {
        BigFileResource* node = writer.Find("Node_Z", build.Nodes[filed[k]].Name);
        // The grid fields are patched inside the record's existing bytes, so the record must
        // already be in the writer and hold a whole node block.
        if (!node || node->Data.size() < NodeBlock::Bytes) {
            error = options.Input + ": node '" + build.Nodes[filed[k]].Name + "' has no record to file in the world";
            return false;
        }
        // Filing has one entry per desc.Nodes entry in the same order, so k serves both lists. A
        // node in neither grid gets -1 throughout.
        const LevelNodeFiling& f = r.Filing[k];
        NodeBlock::PatchGridFields(node->Data, f.Display.Rect, f.Collision.Rect, f.Display.Entry, f.Collision.Entry);
    }
    BigFileResource world;
    world.ClassName = "World_Z";
    world.Name = LevelWorldName(build.Prefix);
    world.Links = {build.RootNode};
    // The block's entries and the fields patched above come from the same filing, so they must be
    // written as a pair. A failure above returns before the world record is added.
    world.Data = std::move(r.Data);
    writer.Add(world);
    return true;
}

}  // namespace level
