// The skinned figures a level's objects show (MakeLevel --skinned FIGURE=SCENE): each one's skinned
// glTF scene, written by MakeCharacter, is read as a character is (its mesh, its rig and the side
// file's keys, spheres and boxes), and its one mesh joins the level's scene on a root node named
// after the figure, which "shows FIGURE" finds as it finds a "figure" of boxes. Its materials join
// under the figure's name ("FIGURE_MATERIAL"), so that two figures' colours never clash with the
// level's; a material named as one the game tints by name keeps its name (IsGameMaterialName).
#include <cctype>

#include "Tools/MakeLevel/LevelRig.h"
#include "Tools/MakeLevel/MakeLevel.h"

namespace level {

namespace {

bool FigureNameOk(const std::string& n) {
    if (n.empty() || n.size() > 63) return false;
    for (char c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

}  // namespace

bool ImportSkinnedFigures(const Options& options, Scene& scene, std::vector<FigureRig>& figures, std::string& error) {
    figures.clear();
    for (const auto& [given, path] : options.SkinnedFigures) {
        // FIGURE or FIGURE:SKELETON, the skeleton named as game code knows it.
        const size_t colon = given.find(':');
        const std::string figure = given.substr(0, colon);
        const std::string skeleton = colon == std::string::npos ? std::string() : given.substr(colon + 1);
        if (!FigureNameOk(figure))
            return error = "--skinned " + given + "=" + path + ": a figure's name is letters, digits and _, at most 63", false;
        if (colon != std::string::npos && !FigureNameOk(skeleton))
            return error = "--skinned " + given + "=" + path + ": a skeleton's name is letters, digits and _, at most 63", false;
        for (const FigureRig& f : figures)
            if (f.Figure == figure) return error = "--skinned " + figure + ": a second scene for that figure", false;
        for (const Node& n : scene.Nodes)
            if (n.Name == figure)
                return error = "--skinned " + figure + ": the level already has a node of that name (a figure of boxes?)", false;
        Options one;
        one.Input = path;
        one.Formats = options.Formats;
        one.DefaultLight = false;
        Scene fs;
        if (!ImportLevel(one, fs, error)) return false;
        FigureRig f;
        f.Figure = figure;
        f.Skeleton = skeleton;
        if (!ImportCharacterRig(path, f.FigureRigData, error)) return false;
        const Rig& rig = f.FigureRigData;
        if (rig.Joints.empty()) return error = path + ": the skinned figure '" + figure + "' has no skin", false;
        int mesh = -1;
        for (size_t m = 0; m < fs.Meshes.size(); ++m)
            if (mesh < 0 && (fs.Meshes[m].Name == rig.MeshName || fs.Meshes.size() == 1)) mesh = int(m);
        if (mesh < 0) return error = path + ": no skinned mesh \"" + rig.MeshName + "\"", false;
        // Its images and materials after the level's, renamed after the figure.
        const int imageBase = int(scene.Images.size()), materialBase = int(scene.Materials.size());
        for (Image im : fs.Images) {
            im.Name = figure + "_" + im.Name;
            scene.Images.push_back(std::move(im));
        }
        for (Material m : fs.Materials) {
            if (IsGameMaterialName(m.Name)) {
                for (const Material& o : scene.Materials)
                    if (o.Name == m.Name)
                        return error = path + ": the figure '" + figure + "' has a material '" + m.Name +
                                       "', which the level or another figure has already (one material of that name a level)",
                               false;
            } else {
                m.Name = figure + "_" + m.Name;
            }
            if (m.Image >= 0) m.Image += imageBase;
            scene.Materials.push_back(m);
        }
        Mesh skinned = fs.Meshes[size_t(mesh)];
        skinned.Name = figure;
        for (Batch& b : skinned.Batches) b.Material += materialBase;
        f.FigureRigData.MeshName = figure;
        scene.Meshes.push_back(std::move(skinned));
        f.Mesh = int(scene.Meshes.size() - 1);
        // The figure's node: a root at the origin, which WriteLevel keeps in the library only.
        Node n;
        n.Name = figure;
        n.Kind = NodeKind::Mesh;
        n.Mesh = f.Mesh;
        scene.Nodes.push_back(n);
        scene.Roots.push_back(int(scene.Nodes.size() - 1));
        figures.push_back(std::move(f));
    }
    return true;
}

}  // namespace level
