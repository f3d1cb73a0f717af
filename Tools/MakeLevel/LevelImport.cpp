// The level tool's reader: a glTF 2.0 (.gltf with its buffers, or .glb) or Wavefront OBJ/MTL scene
// through assimp, converted into the engine's frame. glTF is right-handed with y up and looks along
// -z; the engine is left-handed with y up and looks along +z, both in metres: every position and
// direction has its z negated, every rotation (x, y, z, w) becomes (-x, -y, z, w), and triangles are
// listed the other way round so that their front stays the front. Node names carry the engine's
// flags as suffixes ("Crate#hidden"); see README.md. The file's bytes are checked first
// (LevelCheck.h), the hierarchy is walked with an explicit stack, and every number that reaches the
// level is checked to be finite.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include <assimp/DefaultIOSystem.h>
#include <assimp/GltfMaterial.h>
#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "Tools/MakeLevel/LevelAnims.h"
#include "Tools/MakeLevel/LevelCheck.h"
#include "Tools/MakeLevel/MakeLevel.h"

namespace level {

namespace {

namespace fs = std::filesystem;

// Resource names: letters, digits and '_' only.
std::string CleanName(const std::string& s) {
    // The cast matters because isalnum on a negative char is undefined behaviour, and bytes of
    // UTF-8 names above 127 are negative where char is signed. Such a letter usually ends as one
    // '_' per byte. Different names can come out equal ("a-b" and "a.b" both give "a_b"), so
    // callers must settle clashes after cleaning.
    std::string out;
    for (char c : s) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '_') ? c : '_';
    return out;
}

// The mirror is its own inverse and suits positions and directions, normals included. Sizes,
// scales and colours must not go through it: a volume's depth would turn negative.
Vec3 ToEngine(const aiVector3D& v) { return {v.x, v.y, -v.z}; }

bool Finite(const aiVector3D& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const aiColor3D& c) { return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b); }
bool Finite(const aiColor4D& c) { return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a); }
bool Finite(const Vec3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }
// Tested on a node's matrix before it is decomposed, so that a NaN is reported as the file's own
// number and not as a result of the decomposition.
bool Finite(const aiMatrix4x4& m) {
    for (unsigned r = 0; r < 4; ++r)
        for (unsigned c = 0; c < 4; ++c)
            if (!std::isfinite(m[r][c])) return false;
    return true;
}
// Formats a vector for an error message; %g also prints nan and inf, which are the values the
// message has to show.
std::string Show(const aiVector3D& v) {
    char b[128];
    std::snprintf(b, sizeof b, "(%g, %g, %g)", double(v.x), double(v.y), double(v.z));
    return b;
}

// The importer library's file access, reading the paths a scene names with either separator
// (Windows exporters write "textures\wall.png" and ".\room.mtl").
class SeparatorIOSystem : public Assimp::DefaultIOSystem {
public:
    // Exists and Open must try the same two spellings in the same order, or the library could be
    // told a file is there and then fail to open it.
    bool Exists(const char* file) const override {
        return Assimp::DefaultIOSystem::Exists(file) || Assimp::DefaultIOSystem::Exists(SceneRelativePath(file).c_str());
    }
    Assimp::IOStream* Open(const char* file, const char* mode) override {
        // The name as written goes first, so a file whose name really holds a backslash is still
        // found on systems that allow it. The converted path is the fallback, and its result, null
        // included, goes back to the library.
        if (Assimp::IOStream* s = Assimp::DefaultIOSystem::Open(file, mode)) return s;
        return Assimp::DefaultIOSystem::Open(SceneRelativePath(file).c_str(), mode);
    }
};

// Reads one number of a node's extras as a float, whichever numeric type the importer gave it. The
// first entry with the key decides. When the key is absent or holds another type, out is left
// untouched, which is why callers store their default in it first and often ignore the result.
bool Number(const aiMetadata* meta, const char* key, float& out) {
    if (!meta) return false;
    for (unsigned i = 0; i < meta->mNumProperties; ++i) {
        if (meta->mKeys[i] != aiString(key)) continue;
        const aiMetadataEntry& e = meta->mValues[i];
        switch (e.mType) {
            case AI_FLOAT: out = *static_cast<const float*>(e.mData); return true;
            case AI_DOUBLE: out = float(*static_cast<const double*>(e.mData)); return true;
            case AI_INT32: out = float(*static_cast<const int32_t*>(e.mData)); return true;
            case AI_UINT64: out = float(*static_cast<const uint64_t*>(e.mData)); return true;
            default: return false;
        }
    }
    return false;
}

// A three-number array of the node's extras ("color": [r, g, b]).
bool Triple(const aiMetadata* meta, const char* key, Vec3& out) {
    if (!meta) return false;
    for (unsigned i = 0; i < meta->mNumProperties; ++i) {
        if (meta->mKeys[i] != aiString(key)) continue;
        const aiMetadataEntry& e = meta->mValues[i];
        // A three-number value may arrive as a ready vector or as nested metadata with one entry
        // per number; both forms are accepted here and in Numbers. The vector is taken as it
        // stands, without the mirror, since the callers read colours with this function.
        if (e.mType == AI_AIVECTOR3D) {
            const aiVector3D& v = *static_cast<const aiVector3D*>(e.mData);
            out = {v.x, v.y, v.z};
            return true;
        }
        if (e.mType != AI_AIMETADATA) return false;
        const aiMetadata* arr = static_cast<const aiMetadata*>(e.mData);
        if (arr->mNumProperties != 3) return false;
        // Array entries in their order (their keys say nothing).
        for (unsigned k = 0; k < 3; ++k) {
            const aiMetadataEntry& v = arr->mValues[k];
            if (v.mType == AI_FLOAT) out[k] = *static_cast<const float*>(v.mData);
            else if (v.mType == AI_DOUBLE) out[k] = float(*static_cast<const double*>(v.mData));
            else if (v.mType == AI_INT32) out[k] = float(*static_cast<const int32_t*>(v.mData));
            else if (v.mType == AI_UINT64) out[k] = float(*static_cast<const uint64_t*>(v.mData));
            else return false;
        }
        return true;
    }
    return false;
}

// A text of the node's extras ("class": "GuardAgent_G").
bool Text(const aiMetadata* meta, const char* key, std::string& out) {
    if (!meta) return false;
    for (unsigned i = 0; i < meta->mNumProperties; ++i) {
        if (meta->mKeys[i] != aiString(key)) continue;
        const aiMetadataEntry& e = meta->mValues[i];
        // A value that is no text counts like an absent key for callers that ignore the result:
        // out keeps what it held.
        if (e.mType != AI_AISTRING) return false;
        out = static_cast<const aiString*>(e.mData)->C_Str();
        return true;
    }
    return false;
}

// A number array of the node's extras, in its order; false when an entry is not a number.
bool Numbers(const aiMetadata* meta, const char* key, std::vector<float>& out, bool& present) {
    // The key's presence is reported apart from the result: an absent key gives true with present
    // false, while a key with a wrong value gives false with present true. Callers can thus leave
    // out optional extras and still refuse malformed ones.
    present = false;
    if (!meta) return true;
    for (unsigned i = 0; i < meta->mNumProperties; ++i) {
        if (meta->mKeys[i] != aiString(key)) continue;
        present = true;
        const aiMetadataEntry& e = meta->mValues[i];
        if (e.mType == AI_AIVECTOR3D) {
            const aiVector3D& v = *static_cast<const aiVector3D*>(e.mData);
            out = {v.x, v.y, v.z};
            return true;
        }
        if (e.mType != AI_AIMETADATA) return false;
        const aiMetadata* arr = static_cast<const aiMetadata*>(e.mData);
        // Values are appended, so out has to be empty on entry. An empty array succeeds with
        // present true and no values, and the callers' own size checks decide whether that is
        // acceptable. Integers become floats, exact up to 16777216, far enough for small indices.
        for (unsigned k = 0; k < arr->mNumProperties; ++k) {
            const aiMetadataEntry& v = arr->mValues[k];
            if (v.mType == AI_FLOAT) out.push_back(*static_cast<const float*>(v.mData));
            else if (v.mType == AI_DOUBLE) out.push_back(float(*static_cast<const double*>(v.mData)));
            else if (v.mType == AI_INT32) out.push_back(float(*static_cast<const int32_t*>(v.mData)));
            else if (v.mType == AI_UINT64) out.push_back(float(*static_cast<const uint64_t*>(v.mData)));
            else return false;
        }
        return true;
    }
    return true;
}

// Carries one import from the file to the Scene. Run checks the bytes, has the library read them,
// converts the materials and then walks the nodes; meshes are converted when a node first names
// them. Methods that return bool give false with m_Error set, while ImageFor and MeshFor return an
// index, -1 for "nothing to use" and -2 for a failure whose message is already in m_Error. It
// keeps references to its arguments, so they must outlive it.
class Importer {
public:
    Importer(const Options& o, Scene& s, std::string& e) : m_Options(o), m_Scene(s), m_Error(e) {}

    // The order is fixed: the byte checks precede the library, the raw numbers are checked before
    // post-processing changes them, and materials are converted before the nodes, because the
    // batches of a mesh refer to materials by index.
    bool Run() {
        const fs::path in(m_Options.Input);
        std::string ext = in.extension().string();
        // Lower case makes "ROOM.GLB" and "room.glb" alike; the same string later chooses the byte
        // check and tells it whether the file is binary.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (ext != ".gltf" && ext != ".glb" && ext != ".obj") return Fail("not a glTF (.gltf, .glb) or OBJ (.obj) scene");
        std::error_code ec;
        // The error_code overload reports a file system error as "not a regular file" where the
        // other overload would throw.
        if (!fs::is_regular_file(in, ec)) return Fail("no such file");
        m_Folder = in.parent_path();
        // The tool's own checks of the bytes, before the library reads them.
        std::string bytes;
        {
            std::ifstream file(m_Options.Input, std::ios::binary);
            if (!file) return Fail("cannot be read");
            bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            if (file.bad()) return Fail("cannot be read");
        }
        std::string why;
        if (ext == ".obj" ? !CheckObjText(bytes, m_Folder.string(), m_Scene.Warnings, m_LibraryFolders, why)
                          : !CheckGltfBytes(bytes, ext == ".glb", why))
            return Fail(why);
        // The warnings present at this point come from the byte check and lack the file's name.
        // Later ones are pushed with their own prefix, so this loop has to run before them or they
        // would carry it twice.
        for (std::string& w : m_Scene.Warnings) w = m_Options.Input + ": " + w;
        // The library's importer takes ownership of the handler and deletes it, so it must come
        // from new and must not be deleted here. It has to be set before ReadFile, which opens the
        // buffers and material libraries through it.
        m_Assimp.SetIOHandler(new SeparatorIOSystem);
        // Read as the file says first, to check its own numbers; then the library's processing
        // (which computes normals where the file has none).
        const aiScene* raw = m_Assimp.ReadFile(m_Options.Input, 0);
        if (!raw) return Fail("unreadable scene: " + LibraryReason());
        if (!CheckFileNumbers(raw)) return false;
        // Works in place on the scene just read, so raw is not to be used from here on.
        // Triangulation and the sort by primitive type leave meshes of one kind each, on which
        // MeshFor's triangle test relies. The UV flip turns v into 1 - v, and smooth normals are
        // made for meshes that come without.
        const aiScene* ai = m_Assimp.ApplyPostProcessing(aiProcess_Triangulate | aiProcess_JoinIdenticalVertices |
                                                         aiProcess_FlipUVs | aiProcess_GenSmoothNormals |
                                                         aiProcess_SortByPType | aiProcess_ValidateDataStructure);
        if (!ai) return Fail("unreadable scene: " + LibraryReason());
        if (!ai->mRootNode) return Fail("unreadable scene: it holds no node");
        // The library can hand over a scene that it marks as incomplete, so a non-null pointer
        // alone does not show that there are meshes to convert.
        if (ai->mFlags & AI_SCENE_FLAGS_INCOMPLETE) {
            const std::string reason = m_Assimp.GetErrorString();
            return Fail("unreadable scene: " + (reason.empty() ? std::string("it holds no mesh") : reason));
        }
        // ImageFor, MeshFor and ReadNode read the scene through this pointer, so it must be set
        // before the loop below. The scene belongs to m_Assimp and lives as long as it does.
        m_Ai = ai;
        for (unsigned i = 0; i < ai->mNumMaterials; ++i)
            if (!ReadMaterial(ai->mMaterials[i], i)) return false;
        const aiNode* root = ai->mRootNode;
        // A root with a mesh or a transform has something to contribute and becomes a node. One
        // with neither makes no node, and its children become the level's roots. Dropping a
        // transformed root would move everything below it.
        const bool rootIsNode = root->mNumMeshes > 0 || !root->mTransformation.IsIdentity();
        std::vector<const aiNode*> roots;
        if (rootIsNode) roots.push_back(root);
        else roots.assign(root->mChildren, root->mChildren + root->mNumChildren);
        if (!ReadHierarchy(roots)) return false;
        // Meshes made only of points or lines do not count here, because MeshFor adds nothing to
        // the scene for them.
        if (m_Scene.Meshes.empty()) return Fail("nothing to draw: the scene holds no mesh with triangles");
        return true;
    }

private:
    // Returns false so that a method can stop with "return Fail(...)". Methods that return an
    // index cannot use it that way: they write m_Error themselves and return -2.
    bool Fail(const std::string& what) {
        m_Error = m_Options.Input + ": " + what;
        return false;
    }

    std::string LibraryReason() const {
        const std::string reason = m_Assimp.GetErrorString();
        return reason.empty() ? "the importer gave no reason" : reason;
    }

    // Unnamed meshes go by their index in the scene at hand, "#4" for the fifth, so that a message
    // can still point at one.
    std::string MeshName(const aiMesh* m, unsigned index) const {
        return m->mName.length ? std::string(m->mName.C_Str()) : "#" + std::to_string(index);
    }

    // The file's own positions, normals and texture coordinates: finite, named by mesh and vertex.
    bool CheckFileNumbers(const aiScene* ai) {
        for (unsigned k = 0; k < ai->mNumMeshes; ++k) {
            const aiMesh* m = ai->mMeshes[k];
            if (!m || !m->mVertices) continue;  // the library's own validation refuses it
            for (unsigned v = 0; v < m->mNumVertices; ++v) {
                const char* what = nullptr;
                aiVector3D bad;
                // The first bad value of a vertex wins: the normal is looked at only when the
                // position is finite, and the loop over the texture coordinate sets stops as soon
                // as what is set.
                if (!Finite(m->mVertices[v])) what = "position", bad = m->mVertices[v];
                else if (m->mNormals && !Finite(m->mNormals[v])) what = "normal", bad = m->mNormals[v];
                for (unsigned t = 0; !what && t < AI_MAX_NUMBER_OF_TEXTURECOORDS; ++t)
                    if (m->mTextureCoords[t] && !Finite(m->mTextureCoords[t][v]))
                        what = "texture coordinate", bad = m->mTextureCoords[t][v];
                if (what)
                    return Fail("mesh '" + MeshName(m, k) + "': vertex " + std::to_string(v) + " has a " + what + " that is not finite " +
                                Show(bad));
            }
        }
        return true;
    }

    // Gives the index in m_Scene.Images of the picture a material names, loading it on first use.
    // -1 means the material has no picture or its file is missing, -2 that the import must stop
    // with m_Error set. The base colour texture is preferred and the diffuse one is the fallback.
    int ImageFor(const aiMaterial* m, const std::string& matName) {
        aiString path;
        if (m->GetTexture(aiTextureType_BASE_COLOR, 0, &path) != AI_SUCCESS &&
            m->GetTexture(aiTextureType_DIFFUSE, 0, &path) != AI_SUCCESS)
            return -1;
        const std::string p = path.C_Str();
        // The key is the path as the material spells it. Materials that name the same picture
        // share one image, and since a missing one is stored as -1, its warning is not repeated.
        auto known = m_Images.find(p);
        if (known != m_Images.end()) return known->second;
        Image image;
        std::string fileName;
        // Embedded pictures are looked for first, because their names are references into the
        // scene and need not be paths on disk.
        if (const aiTexture* t = m_Ai->GetEmbeddedTexture(p.c_str())) {
            // Embedded images (.glb, data URIs): compressed file bytes when mHeight is 0.
            if (t->mHeight != 0) {
                m_Error = m_Options.Input + ": material '" + matName + "': an uncompressed embedded image is not supported";
                return -2;
            }
            // A picture without a file name gets one from the number of paths seen so far, such as
            // "embedded0". The directory part is then stripped, since the name serves to look up a
            // forced format and to build the resource name.
            const std::string tmpName = t->mFilename.length ? t->mFilename.C_Str() : ("embedded" + std::to_string(m_Images.size()));
            fileName = fs::path(tmpName).filename().string();
            std::string err;
            // For a compressed embedded picture mWidth is the size in bytes and not a width in
            // pixels, so it is passed as the length of the data.
            if (!LoadImageBytes(reinterpret_cast<const uint8_t*>(t->pcData), t->mWidth, fileName, image, err)) {
                m_Error = m_Options.Input + ": material '" + matName + "': embedded image " + err;
                return -2;
            }
            image.Path = m_Options.Input + ":" + fileName;
        } else {
            // Paths with either separator, from the scene's folder (or an OBJ's material library's);
            // a missing image leaves the material untextured, said once.
            const std::string rel = SceneRelativePath(p);
            // An absolute path is taken as it is. A relative one is tried from the scene's folder
            // and then from each library folder; once file names a real file the loop's first
            // condition fails, so the earliest match stays.
            fs::path file = fs::path(rel).is_absolute() ? fs::path(rel) : m_Folder / rel;
            std::error_code ec;
            for (const std::string& folder : m_LibraryFolders)
                if (!fs::is_regular_file(file, ec) && fs::path(rel).is_relative() && fs::is_regular_file(fs::path(folder) / rel, ec))
                    file = fs::path(folder) / rel;
            if (!fs::is_regular_file(file, ec)) {
                m_Scene.Warnings.push_back(m_Options.Input + ": material '" + matName + "': the image '" + p + "' is missing (" +
                                           file.string() + "): the material is drawn without it");
                // Remembering the failure is what keeps a second material with the same missing
                // picture from warning again.
                m_Images[p] = -1;
                return -1;
            }
            std::string err;
            if (!LoadImageFile(file.string(), image, err)) {
                m_Error = m_Options.Input + ": material '" + matName + "': " + err;
                return -2;
            }
            fileName = file.filename().string();
            image.Path = file.string();
        }
        // SourceWidth is non-zero when the loader changed the picture's size, and then holds the
        // width before resampling.
        if (image.SourceWidth)
            m_Scene.Warnings.push_back(image.Path + ": the image is " + std::to_string(image.SourceWidth) + "x" +
                                       std::to_string(image.SourceHeight) + ", resampled to " + std::to_string(image.Width) +
                                       "x" + std::to_string(image.Height) + " (console textures have power-of-two sides from 4 to 1024)");
        // Forced formats are looked up by plain file name with its extension, "wall.png", before
        // the extension is removed for the resource name.
        const auto forced = m_Options.Formats.find(fileName);
        if (forced != m_Options.Formats.end()) image.Format = forced->second;
        image.Name = CleanName(fs::path(fileName).stem().string());
        // Pictures from different folders can share a stem. When one image is stored and a second
        // "wall.png" arrives from elsewhere, its name becomes "wall_1".
        for (const Image& other : m_Scene.Images)
            if (other.Name == image.Name) image.Name += "_" + std::to_string(m_Scene.Images.size());
        m_Scene.Images.push_back(std::move(image));
        const int index = int(m_Scene.Images.size() - 1);
        m_Images[p] = index;
        return index;
    }

    // Converts one material and appends it to the scene. The part of its name after the first '#'
    // is a list of suffixes that set engine properties; an unknown suffix is an error, so a
    // misspelt one does not pass unnoticed.
    bool ReadMaterial(const aiMaterial* m, unsigned index) {
        Material mat;
        aiString name;
        std::string n = m->Get(AI_MATKEY_NAME, name) == AI_SUCCESS ? std::string(name.C_Str()) : std::string();
        const size_t hash = n.find('#');
        if (hash != std::string::npos) {
            // Walks the suffixes from '#' to '#'. In "Floor#surface3#shadow" the first '#' is at 5
            // and the next at 14, so the suffix is the 8 characters from 6, "surface3"; the
            // following turn finds no further '#' and takes the rest, "shadow".
            for (size_t at = hash; at != std::string::npos;) {
                const size_t next = n.find('#', at + 1);
                const std::string suffix = n.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
                at = next;
                // Points at the field that a numbered suffix fills, chosen by the word it begins
                // with. The same pointer later tells how long the word is and how large the number
                // may be, so a new kind of suffix has to be added in those places too.
                int* number = suffix.rfind("surface", 0) == 0      ? &mat.SurfaceKind
                              : suffix.rfind("ground", 0) == 0     ? &mat.GroundMaterial
                              : suffix.rfind("procedural", 0) == 0 ? &mat.ProceduralKind
                              : suffix.rfind("prints", 0) == 0     ? &mat.PrintKind
                                                                   : nullptr;
                if (suffix == "shadow") mat.Shadow = true;
                else if (suffix == "named") mat.Named = true;
                else if (number) {
                    // A number right after the word: 1 to 15 for the four bits the flags keep for a
                    // surface or a ground, 1 to 3 for the two of a procedural kind or a print code.
                    const bool twoBits = number == &mat.ProceduralKind || number == &mat.PrintKind;
                    // Cuts off the word: 7 letters for surface, 10 for procedural, 6 for both
                    // ground and prints. "procedural2" leaves "2".
                    const std::string digits = suffix.substr(number == &mat.SurfaceKind ? 7 : number == &mat.ProceduralKind ? 10 : 6);
                    const int most = twoBits ? 3 : 15;
                    // The length and digit tests come before stoi, which throws on text that is no
                    // number or is too large; with at most two digits neither can happen.
                    // "surface15" passes, "surface16", "surface0" and "surface" are refused.
                    const bool ok = !digits.empty() && digits.size() <= 2 && digits.find_first_not_of("0123456789") == std::string::npos &&
                                    std::stoi(digits) >= 1 && std::stoi(digits) <= most;
                    if (!ok)
                        return Fail("material '" + n + "': '#" + suffix + "' needs a number from 1 to " + std::to_string(most));
                    *number = std::stoi(digits);
                } else {
                    return Fail("material '" + n + "': unknown suffix '#" + suffix +
                                "' (known: #shadow, #named, #surfaceN, #groundN, #proceduralN, #printsN)");
                }
            }
            // The suffixes are cut off only after the loop, because the error messages above quote
            // the full name.
            n = n.substr(0, hash);
        }
        mat.Name = n.empty() || n == AI_DEFAULT_MATERIAL_NAME ? "MAT" + std::to_string(index) : CleanName(n);
        aiColor4D c(1, 1, 1, 1);
        // A base colour carries its own alpha. Without one, as in OBJ scenes, the colour is put
        // together from the diffuse colour and a separate opacity, and white stands in for
        // whatever is absent.
        if (m->Get(AI_MATKEY_BASE_COLOR, c) != AI_SUCCESS) {
            aiColor3D d(1, 1, 1);
            if (m->Get(AI_MATKEY_COLOR_DIFFUSE, d) == AI_SUCCESS) c = aiColor4D(d.r, d.g, d.b, 1);
            float opacity = 1;
            if (m->Get(AI_MATKEY_OPACITY, opacity) == AI_SUCCESS) c.a = opacity;
        }
        aiColor3D e(0, 0, 0);
        // The result is ignored on purpose: a material without an emissive colour keeps the black
        // set above.
        m->Get(AI_MATKEY_COLOR_EMISSIVE, e);
        // Checked before the alpha comparison below, where a NaN would pass for an opaque
        // material.
        if (!Finite(c) || !Finite(e)) return Fail("material '" + n + "': a colour that is not finite");
        mat.Color[0] = c.r, mat.Color[1] = c.g, mat.Color[2] = c.b, mat.Color[3] = c.a;
        mat.Emissive[0] = e.r, mat.Emissive[1] = e.g, mat.Emissive[2] = e.b;
        aiString mode;
        // A glTF material states its alpha mode, and that alone decides: an alpha of 0.5 in mode
        // OPAQUE is not blended. Without a mode, any alpha below 1 means blending.
        if (m->Get(AI_MATKEY_GLTF_ALPHAMODE, mode) == AI_SUCCESS) {
            mat.Blend = std::string(mode.C_Str()) == "BLEND";
            mat.Cutout = std::string(mode.C_Str()) == "MASK";
        } else {
            mat.Blend = c.a < 1.0f;
        }
        // Opaque materials keep a full alpha whatever the colour says.
        if (!mat.Blend) mat.Color[3] = 1.0f;
        int twoSided = 0;
        if (m->Get(AI_MATKEY_TWOSIDED, twoSided) == AI_SUCCESS) mat.DoubleSided = twoSided != 0;
        // The value is preset to wrap because the call leaves it alone when the material has no
        // such entry. Clamping is the one mode told apart; mirrored repeating is stored as not
        // clamped.
        int wrap = aiTextureMapMode_Wrap;
        if (m->Get(AI_MATKEY_MAPPINGMODE_U(aiTextureType_DIFFUSE, 0), wrap) == AI_SUCCESS) mat.ClampS = wrap == aiTextureMapMode_Clamp;
        wrap = aiTextureMapMode_Wrap;
        if (m->Get(AI_MATKEY_MAPPINGMODE_V(aiTextureType_DIFFUSE, 0), wrap) == AI_SUCCESS) mat.ClampT = wrap == aiTextureMapMode_Clamp;
        mat.Image = ImageFor(m, mat.Name);
        // -2 already has its message in m_Error. -1 goes on as the mark of an untextured material.
        if (mat.Image == -2) return false;
        while (m_MaterialNames.count(mat.Name)) mat.Name += "_" + std::to_string(index);
        // The loop above lengthens the name until no earlier material holds it; only then is it
        // entered, or the material would clash with itself.
        m_MaterialNames.insert(mat.Name);
        // One material is appended per library material, in the library's order, so both lists
        // share their indices. MeshFor stores mMaterialIndex in a batch without translating it;
        // skipping or reordering a material here would give meshes the wrong ones.
        m_Scene.Materials.push_back(mat);
        return true;
    }

    // The engine mesh of a set of assimp meshes (shared by the nodes that name the same set); -1
    // when none of them has a triangle (points and lines only: the console draws triangles).
    int MeshFor(const aiNode* node, const std::string& nodeName) {
        // Sorting makes the key independent of the order in which a node lists its meshes: {3, 1}
        // and {1, 3} share one engine mesh. The caller must have checked that the node names at
        // least one mesh, because key[0] is read below.
        std::vector<unsigned> key(node->mMeshes, node->mMeshes + node->mNumMeshes);
        std::sort(key.begin(), key.end());
        auto known = m_Meshes.find(key);
        if (known != m_Meshes.end()) return known->second;
        Mesh mesh;
        const aiMesh* first = m_Ai->mMeshes[key[0]];
        mesh.Name = CleanName(first->mName.length ? first->mName.C_Str() : nodeName);
        std::string dropped;
        for (unsigned k : key) {
            const aiMesh* am = m_Ai->mMeshes[k];
            if (!(am->mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) {
                const std::string name = "'" + MeshName(am, k) + "'";
                // The quotes belong to the searched text, so 'Line' is not mistaken for a part of
                // 'Line2'. A name that occurs twice in the set is listed once.
                if (dropped.find(name) == std::string::npos) dropped += (dropped.empty() ? "" : ", ") + name;
                continue;
            }
            // The library counts indices from 0 in each of its meshes, while the engine mesh has
            // one vertex list for the set. After a first mesh of 24 vertices base is 24, and index
            // 5 of the second becomes 29. It must be taken before this mesh's vertices are added.
            const uint32_t base = uint32_t(mesh.Vertices.size());
            for (unsigned v = 0; v < am->mNumVertices; ++v) {
                Vertex vx;
                vx.Position = ToEngine(am->mVertices[v]);
                aiVector3D nrm = am->mNormals ? am->mNormals[v] : aiVector3D(0, 1, 0);
                // The file's normals were checked; one the library computed for a vertex of
                // degenerate triangles only may be undefined: any direction does for those.
                if (!Finite(nrm)) nrm = aiVector3D(0, 1, 0);
                // A zero normal is left as it is: normalising it would divide by its length of
                // zero and put a NaN in the level.
                if (nrm.SquareLength() > 0) nrm.Normalize();
                vx.Normal = ToEngine(nrm);
                vx.UV = am->HasTextureCoords(0) ? Vec2{am->mTextureCoords[0][v].x, am->mTextureCoords[0][v].y} : Vec2{0, 0};
                if (am->HasTextureCoords(1)) vx.UV1 = Vec2{am->mTextureCoords[1][v].x, am->mTextureCoords[1][v].y};
                // Checks the values as they will be stored, after post-processing and conversion,
                // which the check of the raw file could not cover.
                if (!Finite(vx.Position) || !Finite(vx.Normal) || !std::isfinite(vx.UV[0]) || !std::isfinite(vx.UV[1]) ||
                    !std::isfinite(vx.UV1[0]) || !std::isfinite(vx.UV1[1])) {
                    m_Error = m_Options.Input + ": mesh '" + MeshName(am, k) + "': vertex " + std::to_string(v) + " is not finite";
                    return -2;
                }
                mesh.Vertices.push_back(vx);
            }
            // One part with a second set of coordinates marks the whole mesh; vertices from parts
            // without one keep the default UV1 of a new Vertex.
            if (am->HasTextureCoords(1)) mesh.HasUV1 = true;
            if (am->HasTextureCoords(2))
                m_Scene.Warnings.push_back(m_Options.Input + ": mesh '" + mesh.Name +
                                           "': texture coordinates beyond the second set are not kept");
            // A console mesh record has no colour array (its drawing context lights the material
            // colour and the texture only): the colours are left out, and said so.
            if (am->HasVertexColors(0))
                m_Scene.Warnings.push_back(m_Options.Input + ": mesh '" + mesh.Name +
                                           "': vertex colours are not kept (a console mesh has none): bake them into its texture");
            // Triangles are grouped by material, so parts that share a material go into one batch
            // even when others lie between them. The vertices need no grouping, because the
            // triangles refer to them by index.
            auto batch = std::find_if(mesh.Batches.begin(), mesh.Batches.end(),
                                      [&](const Batch& b) { return b.Material == int(am->mMaterialIndex); });
            if (batch == mesh.Batches.end()) {
                // push_back may move the batches and leave older iterators dangling, so batch is
                // taken anew from the end.
                mesh.Batches.push_back(Batch{int(am->mMaterialIndex), {}});
                batch = mesh.Batches.end() - 1;
            }
            for (unsigned f = 0; f < am->mNumFaces; ++f) {
                const aiFace& face = am->mFaces[f];
                // Faces that are not triangles are passed over, since the corner handling below
                // reads exactly three indices.
                if (face.mNumIndices != 3) continue;
                // The range is tested against this part's own vertex count, before base is added.
                // Afterwards a bad index could land on a vertex of a later part and go unnoticed.
                for (unsigned c = 0; c < 3; ++c)
                    if (face.mIndices[c] >= am->mNumVertices) {
                        m_Error = m_Options.Input + ": mesh '" + MeshName(am, k) + "': face " + std::to_string(f) + " names vertex " +
                                  std::to_string(face.mIndices[c]) + ", and the mesh has " + std::to_string(am->mNumVertices);
                        return -2;
                    }
                // The z mirror turns the winding: list the corners the other way round.
                batch->Triangles.push_back({base + face.mIndices[0], base + face.mIndices[2], base + face.mIndices[1]});
            }
        }
        // Vertices are added for triangle meshes alone, so an empty list means that the whole set
        // was points or lines and dropped names its members.
        if (mesh.Vertices.empty()) {
            m_Scene.Warnings.push_back(m_Options.Input + ": mesh " + dropped + " of node '" + nodeName +
                                       "' has no triangles (only points or lines): left out, the node stays empty");
            // The -1 is remembered like an index: another node with the same set gets it at once,
            // without a second warning.
            m_Meshes[key] = -1;
            return -1;
        }
        if (!dropped.empty())
            m_Scene.Warnings.push_back(m_Options.Input + ": mesh " + dropped + " of node '" + nodeName +
                                       "' holds only points or lines: left out (the console draws triangles)");
        while (m_MeshNames.count(mesh.Name)) mesh.Name += "_" + std::to_string(m_Scene.Meshes.size());
        // The name was made different from those of earlier meshes just above and is entered
        // before the mesh is moved into the scene, since its name is gone from here afterwards.
        m_MeshNames.insert(mesh.Name);
        m_Scene.Meshes.push_back(std::move(mesh));
        const int index = int(m_Scene.Meshes.size() - 1);
        m_Meshes[key] = index;
        return index;
    }

    // Appends a node and links it both ways: Parent in the node, and its index in the parent's
    // Sons or in the scene's Roots when parent is -1. The append can move the whole vector, so
    // pointers and references to nodes taken earlier must not be used after a call; indices stay
    // valid.
    int AddNode(Node n, int parent) {
        n.Parent = parent;
        // Has to come before the move below, which may leave n.Name empty.
        m_NodeNames.insert(n.Name);
        m_Scene.Nodes.push_back(std::move(n));
        const int index = int(m_Scene.Nodes.size() - 1);
        if (parent >= 0) m_Scene.Nodes[size_t(parent)].Sons.push_back(index);
        else m_Scene.Roots.push_back(index);
        return index;
    }

    // The hierarchy, parents before their sons in the order of a depth-first walk, with an explicit
    // stack: no depth of hierarchy can exhaust the program's stack. Deeper than kMaxNodeDepth is
    // refused (the engine's node update recurses too).
    bool ReadHierarchy(const std::vector<const aiNode*>& roots) {
        struct Pending {
            const aiNode* Node;
            int Parent;
            size_t Depth;
        };
        std::vector<Pending> stack;
        // Pushed from last to first, because the stack returns the latest entry first: roots A, B,
        // C are stored C, B, A and read in the file's order. The children below are pushed
        // backwards for the same reason.
        for (size_t i = roots.size(); i-- > 0;) stack.push_back({roots[i], -1, 1});
        while (!stack.empty()) {
            const Pending p = stack.back();
            stack.pop_back();
            if (p.Depth > kMaxNodeDepth)
                return Fail("node '" + std::string(p.Node->mName.C_Str()) + "' is at level " + std::to_string(p.Depth) +
                            " of the hierarchy; the tool reads at most " + std::to_string(kMaxNodeDepth));
            // The count for the message is made of the nodes stored, the one in hand and those
            // waiting on the stack. Descendants not yet reached are not in it.
            if (m_Scene.Nodes.size() >= kMaxLevelNodes) return Fail(TooManyNodes(m_Scene.Nodes.size() + 1 + stack.size(), true));
            int index = -1;
            // Gives index its value, which the children pushed next carry as their parent. This is
            // how a parent comes to stand before its sons.
            if (!ReadNode(p.Node, p.Parent, index)) return false;
            for (unsigned i = p.Node->mNumChildren; i-- > 0;) stack.push_back({p.Node->mChildren[i], index, p.Depth + 1});
        }
        return true;
    }

    // A level object's extras: its class, node text, path and volume (see README.md, "Level objects").
    bool ReadObject(const aiNode* an, const std::string& full, Node& n) {
        if (!Text(an->mMetaData, "class", n.ObjectClass)) return true;
        const std::string& c = n.ObjectClass;
        bool nameOk = !c.empty() && c.size() <= 63;
        for (char ch : c) nameOk = nameOk && (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_');
        if (!nameOk && c != "-") return Fail("node '" + full + "': an object class '" + c + "' (letters, digits and _, at most 63)");
        // mNumMeshes is tested as well as the kind, because a node whose meshes hold only points
        // or lines stays of kind Empty.
        if (n.Kind != NodeKind::Empty || an->mNumMeshes) return Fail("node '" + full + "': a level object's node holds no mesh, light or fog");
        std::string says;
        Text(an->mMetaData, "says", says);
        if (says.size() > kMaxObjectText) return Fail("node '" + full + "': an object text longer than " + std::to_string(kMaxObjectText) + " bytes");
        if (says.find_first_of("[]") != std::string::npos) return Fail("node '" + full + "': an object text holds [ or ] (the engine drops them)");
        // Splits the text at ';' and drops empty lines: "a;;b" gives "a" and "b". After the last
        // piece at is one past the size, which ends the loop; the same pattern serves the other
        // lists below.
        for (size_t at = 0; !says.empty() && at <= says.size();) {
            const size_t end = std::min(says.find(';', at), says.size());
            if (end > at) n.Says.push_back(says.substr(at, end - at));
            at = end + 1;
        }
        std::vector<float> path, volume;
        bool hasPath = false, hasVolume = false;
        // An absent path passes, as its empty list divides by three. One that is present must
        // still have at least two points, which the next test sees to.
        if (!Numbers(an->mMetaData, "path", path, hasPath) || path.size() % 3 != 0 || !std::all_of(path.begin(), path.end(), [](float f) { return std::isfinite(f); }))
            return Fail("node '" + full + "': an object path that is not a list of x, y, z numbers");
        if (hasPath && (path.size() < 6 || path.size() > 3 * kMaxObjectPathPoints))
            return Fail("node '" + full + "': an object path of " + std::to_string(path.size() / 3) + " points (2 to " +
                        std::to_string(kMaxObjectPathPoints) + ")");
        for (size_t k = 0; k + 2 < path.size(); k += 3) n.Path.push_back(ToEngine(aiVector3D(path[k], path[k + 1], path[k + 2])));
        std::vector<float> hang;
        bool hasHang = false;
        // The hang is allowed only together with a path, so the path has to be read first. The
        // finite test also turns away a NaN, which the comparison with 0 would let through.
        if (!Numbers(an->mMetaData, "hang", hang, hasHang) || (hasHang && (hang.size() != 1 || !std::isfinite(hang[0]) || hang[0] < 0 || !hasPath)))
            return Fail("node '" + full + "': an object hang that is not one number of 0 or more on a path");
        if (hasHang) n.Hang = hang[0];
        if (!Numbers(an->mMetaData, "volume", volume, hasVolume) || (hasVolume && volume.size() != 3))
            return Fail("node '" + full + "': an object volume that is not three sizes");
        if (hasVolume) {
            // Written as "not all above 0" so that a NaN, for which each comparison is false, is
            // refused too. One test of the sum is enough for infinity: with positive terms, an
            // infinite size makes the sum infinite.
            if (!(volume[0] > 0 && volume[1] > 0 && volume[2] > 0 && std::isfinite(volume[0] + volume[1] + volume[2])))
                return Fail("node '" + full + "': an object volume whose sizes are not above 0");
            if (c == "-") return Fail("node '" + full + "': a volume names its class");
            // Sizes are extents along the axes and not a place, so they are copied without the
            // mirror that a position gets.
            n.Volume = {volume[0], volume[1], volume[2]};
            std::string links;
            Text(an->mMetaData, "links", links);
            size_t k = 0;
            // Here an empty piece keeps its place, unlike in the object's text: "a;;b" fills slots
            // 0 and 2 and leaves slot 1 empty. The count of 12 keeps k inside VolumeLinks.
            for (size_t at = 0; !links.empty() && at <= links.size() && k < 12; ++k) {
                const size_t end = std::min(links.find(';', at), links.size());
                n.VolumeLinks[k] = links.substr(at, end - at);
                at = end + 1;
            }
            std::vector<float> values;
            bool hasValues = false;
            // The limit of twelve is what makes the copy below fit; with fewer values the
            // remaining places keep their defaults.
            if (!Numbers(an->mMetaData, "values", values, hasValues) || values.size() > 12 ||
                !std::all_of(values.begin(), values.end(), [](float f) { return std::isfinite(f); }))
                return Fail("node '" + full + "': object volume values that are not at most twelve numbers");
            std::copy(values.begin(), values.end(), n.VolumeValues.begin());
            std::string pictures;
            Text(an->mMetaData, "pictures", pictures);
            // Empty pieces are kept, so a picture's position in the text is its position in the
            // list.
            for (size_t at = 0; !pictures.empty() && at <= pictures.size();) {
                const size_t end = std::min(pictures.find(';', at), pictures.size());
                n.VolumePictures.push_back(pictures.substr(at, end - at));
                at = end + 1;
            }
        }
        if (hasPath && hasVolume) return Fail("node '" + full + "': a path and a volume on one node");
        // "shows": the figure (a mesh node's name) the class's level of detail draws.
        if (Text(an->mMetaData, "shows", n.Shows)) {
            // The same rule as for a class name: letters, digits and '_', 1 to 63 characters. The
            // name is only checked for form here, not looked up among the nodes.
            bool showsOk = !n.Shows.empty() && n.Shows.size() <= 63;
            for (char ch : n.Shows) showsOk = showsOk && (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_');
            if (!showsOk) return Fail("node '" + full + "': a shown figure '" + n.Shows + "' (letters, digits and _, at most 63)");
            if (c == "-") return Fail("node '" + full + "': an object of class '-' shows no figure");
            if (hasPath || hasVolume) return Fail("node '" + full + "': a figure shown with a path or a volume on one node");
        }
        // "classsays": the lines of the class's level of detail's text.
        std::string classSays;
        if (Text(an->mMetaData, "classsays", classSays) && !classSays.empty()) {
            // The class text belongs to the figure's level of detail, so "shows" has to be read
            // before this point.
            if (n.Shows.empty()) return Fail("node '" + full + "': a class text ('classsays') on an object that shows no figure");
            if (classSays.size() > kMaxObjectText)
                return Fail("node '" + full + "': a class text longer than " + std::to_string(kMaxObjectText) + " bytes");
            if (classSays.find_first_of("[]") != std::string::npos)
                return Fail("node '" + full + "': a class text holds [ or ] (the engine drops them)");
            for (size_t at = 0; at <= classSays.size();) {
                const size_t end = std::min(classSays.find(';', at), classSays.size());
                if (end > at) n.ClassSays.push_back(classSays.substr(at, end - at));
                at = end + 1;
            }
        }
        std::vector<float> spheres;
        bool hasSpheres = false;
        std::string sphereNames;
        Text(an->mMetaData, "spherenames", sphereNames);
        // Four numbers make one sphere: x, y, z and the radius. An absent key gives an empty list,
        // which passes, and hasSpheres then skips the rest.
        if (!Numbers(an->mMetaData, "spheres", spheres, hasSpheres) || spheres.size() % 4 != 0 ||
            !std::all_of(spheres.begin(), spheres.end(), [](float f) { return std::isfinite(f); }))
            return Fail("node '" + full + "': object spheres that are not a list of x, y, z, radius numbers");
        if (hasSpheres) {
            if (c != "-" && n.Shows.empty())
                return Fail("node '" + full + "': marker spheres on an object whose class is not '-' and that shows no figure");
            if (hasPath) return Fail("node '" + full + "': marker spheres and a path on one node");
            if (spheres.empty() || spheres.size() / 4 > kMaxObjectSpheres)
                return Fail("node '" + full + "': " + std::to_string(spheres.size() / 4) + " marker spheres (1 to " +
                            std::to_string(kMaxObjectSpheres) + ")");
            size_t at = 0;
            for (size_t k = 0; k + 3 < spheres.size(); k += 4) {
                const size_t end = std::min(sphereNames.find(';', at), sphereNames.size());
                Node::MarkerSphere m;
                // Names are matched to spheres by position. With "a;b" and three spheres, at is 0,
                // 2 and then 4, past the size of 3, so the third gets an empty name and is refused
                // below. The test is needed because substr throws when it starts beyond the end.
                m.Name = at <= sphereNames.size() ? sphereNames.substr(at, end - at) : std::string();
                at = end + 1;
                bool nameOk = !m.Name.empty() && m.Name.size() <= 63;
                for (char ch : m.Name) nameOk = nameOk && (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_');
                if (!nameOk) return Fail("node '" + full + "': marker sphere " + std::to_string(k / 4) + " has no name of letters, digits and _");
                if (!(spheres[k + 3] > 0)) return Fail("node '" + full + "': marker sphere '" + m.Name + "' has a radius not above 0");
                // The centre is a position and is mirrored; the radius is a length and is stored
                // as read.
                m.Center = ToEngine(aiVector3D(spheres[k], spheres[k + 1], spheres[k + 2]));
                m.Radius = spheres[k + 3];
                n.Spheres.push_back(m);
            }
        }
        return true;
    }

    // The level's path graph from a node's extras: "graph" (x, y, z of each vertex) and "graphways"
    // (two vertex indices a way); see README.md, "Path graph". One node of a scene carries it.
    bool ReadPathGraph(const aiNode* an, const std::string& full) {
        std::vector<float> points, ways;
        bool hasPoints = false, hasWays = false;
        if (!Numbers(an->mMetaData, "graph", points, hasPoints) || !Numbers(an->mMetaData, "graphways", ways, hasWays))
            return Fail("node '" + full + "': a path graph's \"graph\" or \"graphways\" that is not a list of numbers");
        // Neither key means a node without a graph. Ways without vertices go on and are refused
        // below, while vertices without ways are accepted.
        if (!hasPoints && !hasWays) return true;
        PathGraph& g = m_Scene.Graph;
        if (!g.Node.empty()) return Fail("node '" + full + "': a second path graph (node '" + g.Node + "' carries one)");
        if (!hasPoints || points.empty() || points.size() % 3 != 0 || points.size() / 3 > kMaxGraphVertices)
            return Fail("node '" + full + "': a path graph needs \"graph\": x, y, z of 1 to " + std::to_string(kMaxGraphVertices) +
                        " vertices");
        if (!std::all_of(points.begin(), points.end(), [](float f) { return std::isfinite(f); }))
            return Fail("node '" + full + "': a path graph vertex that is not finite");
        if (ways.size() % 2 != 0) return Fail("node '" + full + "': path graph ways that are not pairs of vertex indices");
        g.Node = full;
        for (size_t k = 0; k + 2 < points.size(); k += 3) g.Vertices.push_back(ToEngine(aiVector3D(points[k], points[k + 1], points[k + 2])));
        // Counts the ways that meet at each vertex, to hold them to kMaxGraphVertexWays; a way
        // counts at both of its ends.
        std::vector<size_t> count(g.Vertices.size(), 0);
        std::set<std::pair<uint32_t, uint32_t>> seen;
        for (size_t k = 0; k + 1 < ways.size(); k += 2) {
            const float a = ways[k], b = ways[k + 1];
            const std::string way = "path graph way " + std::to_string(k / 2);
            // The indices arrive as floats. The range test, written so that a NaN fails it, and
            // the test for a whole number must both come before the casts, because casting a NaN
            // or a negative number to unsigned is undefined.
            if (!(a >= 0 && b >= 0 && a < float(g.Vertices.size()) && b < float(g.Vertices.size())) || a != std::floor(a) || b != std::floor(b))
                return Fail("node '" + full + "': " + way + " names no vertex of the graph");
            const uint32_t i = uint32_t(a), j = uint32_t(b);
            if (i == j) return Fail("node '" + full + "': " + way + " joins a vertex to itself");
            // The pair is stored with its smaller index first, so a way 5 to 2 is recognised as a
            // repeat of 2 to 5. The graph itself keeps the ends in the order given.
            if (!seen.insert({std::min(i, j), std::max(i, j)}).second) return Fail("node '" + full + "': " + way + " joins two vertices joined before");
            if (++count[i] > kMaxGraphVertexWays || ++count[j] > kMaxGraphVertexWays)
                return Fail("node '" + full + "': a path graph vertex with more than " + std::to_string(kMaxGraphVertexWays) + " ways");
            g.Ways.push_back({i, j});
        }
        return true;
    }

    // A ledge's extras: "ledge" (the edge's two ends, six numbers) and "over" (from the edge over the
    // top, three numbers, horizontal); see README.md, "Ledges".
    bool ReadLedge(const aiNode* an, const std::string& full, Node& n) {
        std::vector<float> edge, over;
        bool hasEdge = false, hasOver = false;
        // The results are kept and tested later, so that a value of the wrong type ends in the
        // message that says what the key must hold.
        const bool edgeOk = Numbers(an->mMetaData, "ledge", edge, hasEdge);
        const bool overOk = Numbers(an->mMetaData, "over", over, hasOver);
        std::string ground;
        const bool hasGround = Text(an->mMetaData, "ground", ground);
        if (hasGround && (ground.empty() || (!hasEdge && !hasOver)))
            return Fail("node '" + full + "': a ground needs \"ground\" (its material's name) with \"ledge\" and \"over\"");
        if (!hasEdge && !hasOver) return true;
        auto finite = [](const std::vector<float>& v) { return std::all_of(v.begin(), v.end(), [](float f) { return std::isfinite(f); }); };
        if (!hasEdge || !edgeOk || edge.size() != 6 || !finite(edge))
            return Fail("node '" + full + "': a ledge needs \"ledge\": the edge's two ends, six numbers");
        if (!hasOver || !overOk || over.size() != 3 || !finite(over))
            return Fail("node '" + full + "': a ledge needs \"over\": the way over its top, three numbers");
        if (n.Kind != NodeKind::Empty || an->mNumMeshes || !n.ObjectClass.empty())
            return Fail("node '" + full + "': a ledge's node holds no mesh, light, fog or object class");
        const Vec3 a = ToEngine(aiVector3D(edge[0], edge[1], edge[2])), b = ToEngine(aiVector3D(edge[3], edge[4], edge[5]));
        const Vec3 o = ToEngine(aiVector3D(over[0], over[1], over[2]));
        // Lengths and angles survive the mirror, so they are measured on the converted points. The
        // edge may slope, hence the three terms in its length; the way over the top is measured in
        // the horizontal plane alone.
        const float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
        const float length = std::sqrt(dx * dx + dy * dy + dz * dz), depth = std::sqrt(o[0] * o[0] + o[2] * o[2]);
        // The negated comparisons refuse a NaN as well, which can arise when finite but huge
        // coordinates overflow in the squares.
        if (!(length >= kMinLedgeSize) || !(length <= kMaxLedgeSize))
            return Fail("node '" + full + "': a ledge's edge of " + std::to_string(length) + " m (" + std::to_string(kMinLedgeSize) +
                        " to " + std::to_string(kMaxLedgeSize) + ")");
        // Level means that the rise is at most a ten-thousandth of the horizontal length, 0.1 mm
        // on 1 m, which leaves room for rounding in the exporter.
        if (!(depth >= kMinLedgeSize) || !(depth <= kMaxLedgeSize) || std::fabs(o[1]) > 1e-4f * depth)
            return Fail("node '" + full + "': a ledge's \"over\" is not level or not " + std::to_string(kMinLedgeSize) + " to " +
                        std::to_string(kMaxLedgeSize) + " m long");
        // The top lies across the edge, not along it.
        if (std::fabs(dx * o[0] + dz * o[2]) > 0.01f * length * depth)
            return Fail("node '" + full + "': a ledge's \"over\" does not lie across its edge");
        n.Ledge = {a, b};
        n.LedgeOver = o;
        n.LedgeGround = ground;
        return true;
    }

    // A node's animation and a volume's started animations (LevelAnims.h).
    bool ReadAnim(const aiNode* an, const std::string& full, Node& n) {
        NodeAnimExtras x;
        if (!Numbers(an->mMetaData, "animlength", x.Length, x.HasLength) || !Numbers(an->mMetaData, "animkeys", x.Keys, x.HasKeys) ||
            !Numbers(an->mMetaData, "animnotes", x.Notes, x.HasNotes) || !Numbers(an->mMetaData, "animpauses", x.Pauses, x.HasPauses))
            return Fail("node '" + full + "': animation extras (\"animlength\", \"animkeys\", \"animnotes\", \"animpauses\") that are not lists of numbers");
        // The texts are optional and their results are ignored: an absent one leaves its string as
        // it was.
        Text(an->mMetaData, "animflags", x.Flags);
        Text(an->mMetaData, "animnoteparams", x.Params);
        Text(an->mMetaData, "volanims", x.VolumeAnims);
        Text(an->mMetaData, "nodelink", n.LinkA);
        std::string why;
        if (!ReadNodeAnim(x, full, n.Volume[0] > 0, n, why)) return Fail(why);
        return true;
    }

    // Builds one node and adds it to the scene, with index set to its place. The steps depend on
    // each other: the name and transform first, then the mesh, which settles the kind, then the
    // extras, which test that kind, and last the lights and cameras, which need the node's index.
    bool ReadNode(const aiNode* an, int parent, int& index) {
        Node n;
        std::string full = an->mName.C_Str();
        const size_t hash = full.find('#');
        std::string base = hash == std::string::npos ? full : full.substr(0, hash);
        bool fog = false;
        // Reads the flags one '#' at a time: "Crate#hidden#nocol" has them at 5 and 12 and gives
        // "hidden" and then "nocol". When the name has no '#' the loop does not start.
        for (size_t at = hash; at != std::string::npos;) {
            const size_t next = full.find('#', at + 1);
            const std::string flag = full.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
            if (flag == "hidden") n.Flags.Hidden = true;
            else if (flag == "colonly") n.Flags.CollisionOnly = true;
            else if (flag == "nocol") n.Flags.NoCollision = true;
            else if (flag == "fog") fog = true;
            else if (flag == "named") n.Flags.Named = true;
            else return Fail("node '" + full + "': unknown flag suffix '#" + flag + "' (known: #hidden, #colonly, #nocol, #fog, #named)");
            at = next;
        }
        if (n.Flags.CollisionOnly && n.Flags.NoCollision) return Fail("node '" + full + "': #colonly and #nocol together");
        n.Name = CleanName(base.empty() ? "NODE" + std::to_string(m_Scene.Nodes.size()) : base);
        // The cleaned name is kept as it was before the loop below makes it different from earlier
        // ones. The comparison further down uses it to see whether there was a clash.
        const std::string wanted = n.Name;
        while (m_NodeNames.count(n.Name)) n.Name += "_" + std::to_string(m_Scene.Nodes.size());
        if (!Finite(an->mTransformation)) return Fail("node '" + full + "': a transform that is not finite");
        aiVector3D s, t;
        aiQuaternion q;
        an->mTransformation.Decompose(s, q, t);
        if (!Finite(s) || !Finite(t) || !std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
            return Fail("node '" + full + "': a transform that is not finite once taken apart (a zero scale?)");
        n.Translation = ToEngine(t);
        // aiQuaternion lists w first, the engine last, so the parts are named one by one.
        n.Rotation = {-q.x, -q.y, q.z, q.w};
        if (fog) {
            n.Kind = NodeKind::Fog;
            // A fog's scale gives its extents and may differ by axis. The sign carries no meaning
            // for an extent, so fabs drops it, and the uniformity test of the other branch does
            // not apply.
            n.FogScale = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
            // The default colour, a bluish grey, stays unless the extras hold a "color".
            n.Color = {0.5f, 0.5f, 0.55f};
            Triple(an->mMetaData, "color", n.Color);
            if (!Finite(n.Color)) return Fail("node '" + full + "': a fog colour that is not finite");
            if (an->mNumMeshes) return Fail("node '" + full + "': a #fog node holds no mesh");
        } else {
            // A node other than fog stores a single scale factor. The three are compared relative
            // to the largest: at a scale of 2 they may differ by 0.0002, which covers rounding
            // from the decomposition. The test for a positive minimum comes first, so mx is above
            // 0 here.
            const float mx = std::max({s.x, s.y, s.z}), mn = std::min({s.x, s.y, s.z});
            if (!(mn > 0.0f)) return Fail("node '" + full + "': a zero or negative scale");
            if (mx - mn > 1e-4f * mx) return Fail("node '" + full + "': a non-uniform scale (apply it to the mesh in the editor)");
            n.Scale = s.x;
        }
        if (an->mNumMeshes) {
            const int mesh = MeshFor(an, n.Name);
            if (mesh == -2) return false;
            // With -1 the node keeps its kind Empty and still goes into the hierarchy, so its
            // children have a parent.
            if (mesh >= 0) n.Kind = NodeKind::Mesh, n.Mesh = mesh;
        }
        if (!ReadObject(an, full, n)) return false;
        // Comes after ReadObject, which sets the class this depends on, and before AddNode, so
        // that the scene's list holds earlier nodes only.
        if (n.Name != wanted && !SharedObjectName(full, wanted, parent, n)) return false;
        if (!ReadLedge(an, full, n)) return false;
        if (!ReadPathGraph(an, full)) return false;
        if (!ReadAnim(an, full, n)) return false;
        // The kind before lights are attached. AddLight can change it in the scene, and both loops
        // below need to know what the node was by itself.
        const NodeKind own = n.Kind;
        index = AddNode(n, parent);
        // Lights and cameras hang on the node of their name.
        for (unsigned i = 0; i < m_Ai->mNumLights; ++i) {
            const aiLight* l = m_Ai->mLights[i];
            if (l->mName != an->mName) continue;
            // A light goes on the node itself when that was empty; on a mesh or fog node it
            // becomes a child.
            if (!AddLight(l, an, index, own == NodeKind::Empty)) return false;
        }
        for (unsigned i = 0; i < m_Ai->mNumCameras; ++i) {
            const aiCamera* c = m_Ai->mCameras[i];
            if (c->mName != an->mName) continue;
            // Fetched only now because AddLight may have added a node and moved the vector. The
            // kind is tested a second time in the scene, since a light or an earlier camera may
            // have taken the node in the meantime.
            Node* target = &m_Scene.Nodes[size_t(index)];
            if (own != NodeKind::Empty || target->Kind != NodeKind::Empty) return Fail("node '" + full + "': a camera shares its node");
            target->Kind = NodeKind::Camera;
            // assimp gives the vertical field of view times the aspect ratio; the engine's is
            // horizontal, for the console's 4:3 picture.
            const float yfov = c->mAspect > 0 ? c->mHorizontalFOV / c->mAspect : c->mHorizontalFOV;
            // The tangent of the half angle grows with the picture's width, the angle itself does
            // not. A vertical 60 degrees gives tan 30 = 0.577, times 4/3 is 0.770, the tangent of
            // 37.6 degrees, and so about 75.2 degrees across.
            target->Fov = 2.0f * std::atan(std::tan(0.5f * yfov) * (4.0f / 3.0f));
            Number(an->mMetaData, "roll", target->Roll);
            if (!std::isfinite(target->Fov) || !std::isfinite(target->Roll))
                return Fail("node '" + full + "': a camera whose field of view or roll is not finite");
        }
        return true;
    }

    // A kept-name level object whose name an earlier node holds (n.Name was made its own): it keeps
    // that name as its own where the game tells the two apart, both level objects under a parent
    // (found by son name under it, or by their agents when under one parent). Elsewhere a shared
    // name is refused; a node that is no level object is only renamed, as always.
    bool SharedObjectName(const std::string& full, const std::string& wanted, int parent, Node& n) {
        // Only a #named level object is of concern here; for other nodes the changed name stands.
        if (!n.Flags.Named || n.ObjectClass.empty()) return true;
        const Node* first = nullptr;
        // Finds the earliest holder of the name. OwnName counts too, because an object that was
        // itself renamed still goes by the wanted name.
        for (const Node& other : m_Scene.Nodes)
            if (!first && (other.Name == wanted || other.OwnName == wanted)) first = &other;
        if (!first || !first->Flags.Named || first->ObjectClass.empty()) return true;
        if (parent < 0 || first->Parent < 0)
            return Fail("node '" + full + "': a second level object named '" + wanted +
                        "', and one of the two is at the level's top, where the game finds it by its name alone");
        // Looks at each earlier holder of the name and not just the first: with holders under
        // several parents, the one that shares this node's parent need not be the earliest.
        for (const Node& other : m_Scene.Nodes)
            if ((other.Name == wanted || other.OwnName == wanted) && other.Parent == parent &&
                (other.ObjectClass == "-" || n.ObjectClass == "-"))
                return Fail("node '" + full + "': a second level object named '" + wanted +
                            "' under one parent, and one of the two has the class '-': the game finds such a son by its name alone");
        n.OwnName = wanted;
        return true;
    }

    // Converts a scene light and either writes it onto its node (onNode) or hangs it below as a
    // new node. index is the node's place in the scene.
    bool AddLight(const aiLight* l, const aiNode* an, int index, bool onNode) {
        Node* host = &m_Scene.Nodes[size_t(index)];
        Node light;
        light.Name = host->Name + "_LIGHT";
        aiColor3D c = l->mColorDiffuse;
        // Brings the brightest channel down to 1 and keeps the hue: (4, 2, 1) becomes (1, 0.5,
        // 0.25). The strength lost this way is not carried over; the extras' "intensity" sets it.
        const float m = std::max({c.r, c.g, c.b});
        if (m > 1.0f) c = aiColor3D(c.r / m, c.g / m, c.b / m);
        light.Color = {c.r, c.g, c.b};
        Number(an->mMetaData, "intensity", light.Intensity);
        // Read after the scaling, so a "color" in the extras replaces the light's own colour as
        // written.
        Triple(an->mMetaData, "color", light.Color);
        switch (l->mType) {
            case aiLightSource_DIRECTIONAL:
                light.Kind = NodeKind::Light;
                Triple(an->mMetaData, "ambient", light.Ambient);
                break;
            case aiLightSource_POINT:
            case aiLightSource_SPOT: {
                light.Kind = NodeKind::Omni;
                float range = 0;
                // From weakest to strongest: the default End, the range given by the light, then
                // the extras' "end". A range of 0 is left out, as it would put the end at the
                // light itself.
                if (Number(an->mMetaData, "PBR_LightRange", range) && range > 0) light.End = range;
                Number(an->mMetaData, "end", light.End);
                Number(an->mMetaData, "start", light.Start);
                // The first comparison is negated so that a NaN in either distance is refused.
                if (!(light.End > light.Start) || light.Start < 0)
                    return Fail("node '" + std::string(an->mName.C_Str()) + "': the light's start and end distances are not 0 <= start < end");
                if (l->mType == aiLightSource_SPOT) {
                    light.Cone = l->mAngleOuterCone;
                    // The engine's spot shines along its node's -z, the scene's along +z once mirrored.
                    light.Rotation = {0, 1, 0, 0};
                    // The half turn about y is meant for the light alone. On the node itself it
                    // would replace the node's rotation and turn its children, so a spot gets a
                    // node of its own.
                    onNode = false;
                }
                break;
            }
            default:
                return Fail("node '" + std::string(an->mName.C_Str()) + "': a light kind the engine has not (ambient or area)");
        }
        if (!Finite(light.Color) || !Finite(light.Ambient) || !std::isfinite(light.Intensity) || !std::isfinite(light.Cone))
            return Fail("node '" + std::string(an->mName.C_Str()) + "': a light whose colour, intensity or cone is not finite");
        // Copies the light's fields one by one, so that the node keeps its name, transform, flags
        // and links. A new light field has to be added here as well, or it is lost for lights
        // placed on their own node.
        if (onNode) {
            host->Kind = light.Kind;
            host->Color = light.Color;
            host->Intensity = light.Intensity;
            host->Start = light.Start;
            host->End = light.End;
            host->Cone = light.Cone;
            host->Ambient = light.Ambient;
            return true;
        }
        // The append can move the nodes, so host must not be used after this.
        AddNode(light, index);
        return true;
    }

    const Options& m_Options;
    Scene& m_Scene;
    std::string& m_Error;
    Assimp::Importer m_Assimp;
    // Null until post-processing has succeeded; the scene it points to is owned by m_Assimp.
    const aiScene* m_Ai = nullptr;
    fs::path m_Folder;
    // Folders of an OBJ's material libraries, handed to its check by Run and searched by ImageFor;
    // it stays empty for glTF.
    std::vector<std::string> m_LibraryFolders;
    // From a path as written in a material to its image index, with -1 for a missing file.
    std::map<std::string, int> m_Images;
    // From the sorted mesh indices of a node to the engine mesh, with -1 for a set without
    // triangles.
    std::map<std::vector<unsigned>, int> m_Meshes;
    std::set<std::string> m_NodeNames, m_MeshNames, m_MaterialNames;
};

// The default light (kDefaultLight) as the scene's one root, above the scene's roots: the engine
// lights the nodes below a directional light. Its node stays unturned, so nothing below it moves;
// the light's own turn takes the node's +z to the sun's direction.
void AddDefaultLight(Scene& scene) {
    Node light;
    light.Name = "DefaultLight";
    // Another '_' is added until a full pass finds no node of that name; the whole list is
    // compared again each time, as the longer name could clash too.
    for (bool clash = true; clash;) {
        clash = false;
        for (const Node& n : scene.Nodes) clash |= n.Name == light.Name;
        if (clash) light.Name += "_";
    }
    light.Kind = NodeKind::Light;
    light.Color = {kDefaultLight.Sun, kDefaultLight.Sun, kDefaultLight.Sun};
    light.Ambient = {kDefaultLight.Ambient, kDefaultLight.Ambient, kDefaultLight.Ambient};
    const float* d = kDefaultLight.Direction;
    // The turn taking +z to d: about the axis z x d by the angle between them.
    const float axis[3] = {-d[1], d[0], 0.0f};
    // The axis is as long as the sine of the angle between +z and d. The arc cosine below takes d
    // to have length 1, and the clamp keeps a rounding error such as 1.0000001 from giving a NaN.
    const float len = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1]);
    const float half = 0.5f * std::acos(std::clamp(d[2], -1.0f, 1.0f));
    // For d = (0, -1, 0), straight down, the axis is (1, 0, 0) and the angle 90 degrees, which
    // gives (0.707, 0, 0, 0.707). When d lies along z there is no axis to divide by: the answer is
    // then no turn, or a half turn about y when it points backwards.
    if (len > 1e-6f) light.Aim = {axis[0] / len * std::sin(half), axis[1] / len * std::sin(half), 0.0f, std::cos(half)};
    else light.Aim = d[2] > 0 ? Quat4{0, 0, 0, 1} : Quat4{0, 1, 0, 0};
    // Indices move up by one: parents stay before their sons.
    for (Node& n : scene.Nodes) {
        // The light takes index 0, so a former root (-1) now has parent 0 and a node whose parent
        // was 3 has 4. Sons and Roots need the same shift, or links would point one node too
        // early.
        n.Parent = n.Parent < 0 ? 0 : n.Parent + 1;
        for (int& son : n.Sons) ++son;
    }
    for (int r : scene.Roots) light.Sons.push_back(r + 1);
    // Inserted only after the links are shifted, so that the loop above does not touch the light's
    // own sons, which already hold the new indices.
    scene.Nodes.insert(scene.Nodes.begin(), light);
    scene.Roots = {0};
}

}  // namespace

// The entry point: fills scene from the file named in the options, or returns false with error
// set. After a failure scene may be partly filled and should not be used. The checks that need the
// finished scene, on formats, nodes and light, follow the import.
bool ImportLevel(const Options& options, Scene& scene, std::string& error) {
    scene = Scene();
    // The library's scene goes away with this object; the engine's Scene holds converted copies.
    Importer importer(options, scene, error);
    if (!importer.Run()) return false;
    // A forced format for a file the scene does not use is a mistake worth saying.
    for (const auto& f : options.Formats) {
        bool used = false;
        for (const Image& image : scene.Images) {
            const std::string& p = image.Path;
            // A picture from disk matches by file name. An embedded one has a path like
            // "room.glb:wall.png", whose file name is not "wall.png", so the end of the path is
            // compared as well; the size test keeps the subtraction from wrapping.
            used |= fs::path(p).filename().string() == f.first ||
                    (p.size() > f.first.size() && p.compare(p.size() - f.first.size(), f.first.size(), f.first) == 0);
        }
        if (!used) {
            error = options.Input + ": --format names '" + f.first + "', an image the scene does not use";
            return false;
        }
    }
    if (scene.Nodes.empty()) {
        error = options.Input + ": the scene has no nodes";
        return false;
    }
    // Without a light or an emitted colour the level is drawn black: said, and lit by default.
    bool lit = false;
    // Directional lights and omnis count, the latter including spots. One is enough, wherever it
    // stands and however weak it is.
    for (const Node& n : scene.Nodes) lit |= n.Kind == NodeKind::Light || n.Kind == NodeKind::Omni;
    for (const Material& m : scene.Materials) lit |= m.Emissive[0] > 0 || m.Emissive[1] > 0 || m.Emissive[2] > 0;
    if (!lit && options.DefaultLight) {
        AddDefaultLight(scene);
        char values[160];
        // The values are formatted from kDefaultLight, so the message follows when the constants
        // change.
        std::snprintf(values, sizeof values, "an ambient of %.2f and a sun of %.2f from above", double(kDefaultLight.Ambient),
                      double(kDefaultLight.Sun));
        scene.Warnings.push_back(options.Input + ": the scene has no light and no emissive material: the tool adds a default light ('" +
                                 scene.Nodes[0].Name + "': " + values + "; --no-default-light leaves it out)");
    } else if (!lit && options.Character.empty()) {
        // (A character is lit by the level it is played in.)
        scene.Warnings.push_back(options.Input +
                                 ": the scene has no light and no emissive material: the level is drawn black (--no-default-light)");
    }
    return true;
}

}  // namespace level
