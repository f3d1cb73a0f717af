// The level tool's reader: a glTF 2.0 (.gltf with its buffers, or .glb) or Wavefront OBJ/MTL scene
// through assimp, converted into the engine's frame. glTF is right-handed with y up and looks along
// -z; the engine is left-handed with y up and looks along +z, both in metres: every position and
// direction has its z negated, every rotation (x, y, z, w) becomes (-x, -y, z, w), and triangles are
// listed the other way round so that their front stays the front. Node names carry the engine's
// flags as suffixes ("Crate#hidden"); see README.md.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>


#include <assimp/GltfMaterial.h>
#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "Tools/MakeLevel/MakeLevel.h"

namespace level {

namespace {

namespace fs = std::filesystem;

// Resource names: letters, digits and '_' only.
std::string CleanName(const std::string& s) {
    std::string out;
    for (char c : s) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '_') ? c : '_';
    return out;
}

Vec3 ToEngine(const aiVector3D& v) { return {v.x, v.y, -v.z}; }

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

class Importer {
public:
    Importer(const Options& o, Scene& s, std::string& e) : m_Options(o), m_Scene(s), m_Error(e) {}

    bool Run() {
        const fs::path in(m_Options.Input);
        std::string ext = in.extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (ext != ".gltf" && ext != ".glb" && ext != ".obj") return Fail("not a glTF (.gltf, .glb) or OBJ (.obj) scene");
        std::error_code ec;
        if (!fs::is_regular_file(in, ec)) return Fail("no such file");
        m_Folder = in.parent_path();
        const aiScene* ai = m_Assimp.ReadFile(m_Options.Input, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices |
                                                                  aiProcess_FlipUVs | aiProcess_GenSmoothNormals |
                                                                  aiProcess_SortByPType | aiProcess_ValidateDataStructure);
        if (!ai || !ai->mRootNode || (ai->mFlags & AI_SCENE_FLAGS_INCOMPLETE))
            return Fail(std::string("unreadable scene: ") + m_Assimp.GetErrorString());
        m_Ai = ai;
        for (unsigned i = 0; i < ai->mNumMaterials; ++i)
            if (!ReadMaterial(ai->mMaterials[i], i)) return false;
        const aiNode* root = ai->mRootNode;
        const bool rootIsNode = root->mNumMeshes > 0 || !root->mTransformation.IsIdentity();
        if (rootIsNode) {
            if (!ReadNode(root, -1)) return false;
        } else {
            for (unsigned i = 0; i < root->mNumChildren; ++i)
                if (!ReadNode(root->mChildren[i], -1)) return false;
        }
        return true;
    }

private:
    bool Fail(const std::string& what) {
        m_Error = m_Options.Input + ": " + what;
        return false;
    }

    int ImageFor(const aiMaterial* m, const std::string& matName) {
        aiString path;
        if (m->GetTexture(aiTextureType_BASE_COLOR, 0, &path) != AI_SUCCESS &&
            m->GetTexture(aiTextureType_DIFFUSE, 0, &path) != AI_SUCCESS)
            return -1;
        const std::string p = path.C_Str();
        auto known = m_Images.find(p);
        if (known != m_Images.end()) return known->second;
        Image image;
        std::string fileName;
        if (const aiTexture* t = m_Ai->GetEmbeddedTexture(p.c_str())) {
            // Embedded images (.glb, data URIs): compressed file bytes when mHeight is 0.
            if (t->mHeight != 0) {
                m_Error = m_Options.Input + ": material '" + matName + "': an uncompressed embedded image is not supported";
                return -2;
            }
            const std::string tmpName = t->mFilename.length ? t->mFilename.C_Str() : ("embedded" + std::to_string(m_Images.size()));
            fileName = fs::path(tmpName).filename().string();
            std::string err;
            if (!LoadImageBytes(reinterpret_cast<const uint8_t*>(t->pcData), t->mWidth, fileName, image, err)) {
                m_Error = m_Options.Input + ": material '" + matName + "': embedded image " + err;
                return -2;
            }
            image.Path = m_Options.Input + ":" + fileName;
        } else {
            const fs::path file = fs::path(p).is_absolute() ? fs::path(p) : m_Folder / p;
            std::error_code ec;
            if (!fs::is_regular_file(file, ec)) {
                m_Error = m_Options.Input + ": material '" + matName + "': missing image '" + file.string() + "'";
                return -2;
            }
            std::string err;
            if (!LoadImageFile(file.string(), image, err)) {
                m_Error = m_Options.Input + ": material '" + matName + "': " + err;
                return -2;
            }
            fileName = file.filename().string();
            image.Path = file.string();
        }
        if (image.SourceWidth)
            m_Scene.Warnings.push_back(image.Path + ": the image is " + std::to_string(image.SourceWidth) + "x" +
                                       std::to_string(image.SourceHeight) + ", resampled to " + std::to_string(image.Width) +
                                       "x" + std::to_string(image.Height) + " (console textures have power-of-two sides from 4 to 1024)");
        const auto forced = m_Options.Formats.find(fileName);
        if (forced != m_Options.Formats.end()) image.Format = forced->second;
        image.Name = CleanName(fs::path(fileName).stem().string());
        for (const Image& other : m_Scene.Images)
            if (other.Name == image.Name) image.Name += "_" + std::to_string(m_Scene.Images.size());
        m_Scene.Images.push_back(std::move(image));
        const int index = int(m_Scene.Images.size() - 1);
        m_Images[p] = index;
        return index;
    }

    bool ReadMaterial(const aiMaterial* m, unsigned index) {
        Material mat;
        aiString name;
        std::string n = m->Get(AI_MATKEY_NAME, name) == AI_SUCCESS ? std::string(name.C_Str()) : std::string();
        const size_t hash = n.find('#');
        if (hash != std::string::npos) {
            const std::string suffix = n.substr(hash + 1);
            if (suffix != "shadow") return Fail("material '" + n + "': unknown suffix '#" + suffix + "' (known: #shadow)");
            mat.Shadow = true;
            n = n.substr(0, hash);
        }
        mat.Name = n.empty() || n == AI_DEFAULT_MATERIAL_NAME ? "MAT" + std::to_string(index) : CleanName(n);
        aiColor4D c(1, 1, 1, 1);
        if (m->Get(AI_MATKEY_BASE_COLOR, c) != AI_SUCCESS) {
            aiColor3D d(1, 1, 1);
            if (m->Get(AI_MATKEY_COLOR_DIFFUSE, d) == AI_SUCCESS) c = aiColor4D(d.r, d.g, d.b, 1);
            float opacity = 1;
            if (m->Get(AI_MATKEY_OPACITY, opacity) == AI_SUCCESS) c.a = opacity;
        }
        mat.Color[0] = c.r, mat.Color[1] = c.g, mat.Color[2] = c.b, mat.Color[3] = c.a;
        aiColor3D e(0, 0, 0);
        if (m->Get(AI_MATKEY_COLOR_EMISSIVE, e) == AI_SUCCESS) mat.Emissive[0] = e.r, mat.Emissive[1] = e.g, mat.Emissive[2] = e.b;
        aiString mode;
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
        int wrap = aiTextureMapMode_Wrap;
        if (m->Get(AI_MATKEY_MAPPINGMODE_U(aiTextureType_DIFFUSE, 0), wrap) == AI_SUCCESS) mat.ClampS = wrap == aiTextureMapMode_Clamp;
        wrap = aiTextureMapMode_Wrap;
        if (m->Get(AI_MATKEY_MAPPINGMODE_V(aiTextureType_DIFFUSE, 0), wrap) == AI_SUCCESS) mat.ClampT = wrap == aiTextureMapMode_Clamp;
        mat.Image = ImageFor(m, mat.Name);
        if (mat.Image == -2) return false;
        for (const Material& other : m_Scene.Materials)
            if (other.Name == mat.Name) mat.Name += "_" + std::to_string(index);
        m_Scene.Materials.push_back(mat);
        return true;
    }

    // The engine mesh of a set of assimp meshes (shared by the nodes that name the same set).
    int MeshFor(const aiNode* node, const std::string& nodeName) {
        std::vector<unsigned> key(node->mMeshes, node->mMeshes + node->mNumMeshes);
        std::sort(key.begin(), key.end());
        auto known = m_Meshes.find(key);
        if (known != m_Meshes.end()) return known->second;
        Mesh mesh;
        const aiMesh* first = m_Ai->mMeshes[key[0]];
        mesh.Name = CleanName(first->mName.length ? first->mName.C_Str() : nodeName);
        for (const Mesh& other : m_Scene.Meshes)
            if (other.Name == mesh.Name) mesh.Name += "_" + std::to_string(m_Scene.Meshes.size());
        for (unsigned k : key) {
            const aiMesh* am = m_Ai->mMeshes[k];
            if (!(am->mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) continue;
            const uint32_t base = uint32_t(mesh.Vertices.size());
            for (unsigned v = 0; v < am->mNumVertices; ++v) {
                Vertex vx;
                vx.Position = ToEngine(am->mVertices[v]);
                aiVector3D nrm = am->mNormals ? am->mNormals[v] : aiVector3D(0, 1, 0);
                if (nrm.SquareLength() > 0) nrm.Normalize();
                vx.Normal = ToEngine(nrm);
                vx.UV = am->HasTextureCoords(0) ? Vec2{am->mTextureCoords[0][v].x, am->mTextureCoords[0][v].y} : Vec2{0, 0};
                if (am->HasTextureCoords(1)) vx.UV1 = Vec2{am->mTextureCoords[1][v].x, am->mTextureCoords[1][v].y};
                mesh.Vertices.push_back(vx);
            }
            if (am->HasTextureCoords(1)) mesh.HasUV1 = true;
            if (am->HasTextureCoords(2))
                m_Scene.Warnings.push_back(m_Options.Input + ": mesh '" + mesh.Name +
                                           "': texture coordinates beyond the second set are not kept");
            // A console mesh record has no colour array (its drawing context lights the material
            // colour and the texture only): the colours are left out, and said so.
            if (am->HasVertexColors(0))
                m_Scene.Warnings.push_back(m_Options.Input + ": mesh '" + mesh.Name +
                                           "': vertex colours are not kept (a console mesh has none): bake them into its texture");
            auto batch = std::find_if(mesh.Batches.begin(), mesh.Batches.end(),
                                      [&](const Batch& b) { return b.Material == int(am->mMaterialIndex); });
            if (batch == mesh.Batches.end()) {
                mesh.Batches.push_back(Batch{int(am->mMaterialIndex), {}});
                batch = mesh.Batches.end() - 1;
            }
            for (unsigned f = 0; f < am->mNumFaces; ++f) {
                const aiFace& face = am->mFaces[f];
                if (face.mNumIndices != 3) continue;
                // The z mirror turns the winding: list the corners the other way round.
                batch->Triangles.push_back({base + face.mIndices[0], base + face.mIndices[2], base + face.mIndices[1]});
            }
        }
        m_Scene.Meshes.push_back(std::move(mesh));
        const int index = int(m_Scene.Meshes.size() - 1);
        m_Meshes[key] = index;
        return index;
    }

    int AddNode(Node n, int parent) {
        n.Parent = parent;
        m_Scene.Nodes.push_back(std::move(n));
        const int index = int(m_Scene.Nodes.size() - 1);
        if (parent >= 0) m_Scene.Nodes[size_t(parent)].Sons.push_back(index);
        else m_Scene.Roots.push_back(index);
        return index;
    }

    bool ReadNode(const aiNode* an, int parent) {
        Node n;
        std::string full = an->mName.C_Str();
        const size_t hash = full.find('#');
        std::string base = hash == std::string::npos ? full : full.substr(0, hash);
        bool fog = false;
        for (size_t at = hash; at != std::string::npos;) {
            const size_t next = full.find('#', at + 1);
            const std::string flag = full.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
            if (flag == "hidden") n.Flags.Hidden = true;
            else if (flag == "colonly") n.Flags.CollisionOnly = true;
            else if (flag == "nocol") n.Flags.NoCollision = true;
            else if (flag == "fog") fog = true;
            else return Fail("node '" + full + "': unknown flag suffix '#" + flag + "' (known: #hidden, #colonly, #nocol, #fog)");
            at = next;
        }
        if (n.Flags.CollisionOnly && n.Flags.NoCollision) return Fail("node '" + full + "': #colonly and #nocol together");
        n.Name = CleanName(base.empty() ? "NODE" + std::to_string(m_Scene.Nodes.size()) : base);
        for (const Node& other : m_Scene.Nodes)
            if (other.Name == n.Name) n.Name += "_" + std::to_string(m_Scene.Nodes.size());
        aiVector3D s, t;
        aiQuaternion q;
        an->mTransformation.Decompose(s, q, t);
        n.Translation = ToEngine(t);
        n.Rotation = {-q.x, -q.y, q.z, q.w};
        if (fog) {
            n.Kind = NodeKind::Fog;
            n.FogScale = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
            n.Color = {0.5f, 0.5f, 0.55f};
            Triple(an->mMetaData, "color", n.Color);
            if (an->mNumMeshes) return Fail("node '" + full + "': a #fog node holds no mesh");
        } else {
            const float mx = std::max({s.x, s.y, s.z}), mn = std::min({s.x, s.y, s.z});
            if (!(mn > 0.0f)) return Fail("node '" + full + "': a zero or negative scale");
            if (mx - mn > 1e-4f * mx) return Fail("node '" + full + "': a non-uniform scale (apply it to the mesh in the editor)");
            n.Scale = s.x;
        }
        if (an->mNumMeshes) {
            n.Kind = NodeKind::Mesh;
            n.Mesh = MeshFor(an, n.Name);
        }
        const NodeKind own = n.Kind;
        const int index = AddNode(n, parent);
        // Lights and cameras hang on the node of their name.
        for (unsigned i = 0; i < m_Ai->mNumLights; ++i) {
            const aiLight* l = m_Ai->mLights[i];
            if (l->mName != an->mName) continue;
            if (!AddLight(l, an, index, own == NodeKind::Empty)) return false;
        }
        for (unsigned i = 0; i < m_Ai->mNumCameras; ++i) {
            const aiCamera* c = m_Ai->mCameras[i];
            if (c->mName != an->mName) continue;
            Node* target = &m_Scene.Nodes[size_t(index)];
            if (own != NodeKind::Empty || target->Kind != NodeKind::Empty) return Fail("node '" + full + "': a camera shares its node");
            target->Kind = NodeKind::Camera;
            // assimp gives the vertical field of view times the aspect ratio; the engine's is
            // horizontal, for the console's 4:3 picture.
            const float yfov = c->mAspect > 0 ? c->mHorizontalFOV / c->mAspect : c->mHorizontalFOV;
            target->Fov = 2.0f * std::atan(std::tan(0.5f * yfov) * (4.0f / 3.0f));
            Number(an->mMetaData, "roll", target->Roll);
        }
        for (unsigned i = 0; i < an->mNumChildren; ++i)
            if (!ReadNode(an->mChildren[i], index)) return false;
        return true;
    }

    bool AddLight(const aiLight* l, const aiNode* an, int index, bool onNode) {
        Node* host = &m_Scene.Nodes[size_t(index)];
        Node light;
        light.Name = host->Name + "_LIGHT";
        aiColor3D c = l->mColorDiffuse;
        const float m = std::max({c.r, c.g, c.b});
        if (m > 1.0f) c = aiColor3D(c.r / m, c.g / m, c.b / m);
        light.Color = {c.r, c.g, c.b};
        Number(an->mMetaData, "intensity", light.Intensity);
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
                if (Number(an->mMetaData, "PBR_LightRange", range) && range > 0) light.End = range;
                Number(an->mMetaData, "end", light.End);
                Number(an->mMetaData, "start", light.Start);
                if (!(light.End > light.Start) || light.Start < 0)
                    return Fail("node '" + std::string(an->mName.C_Str()) + "': the light's start and end distances are not 0 <= start < end");
                if (l->mType == aiLightSource_SPOT) {
                    light.Cone = l->mAngleOuterCone;
                    // The engine's spot shines along its node's -z, the scene's along +z once mirrored.
                    light.Rotation = {0, 1, 0, 0};
                    onNode = false;
                }
                break;
            }
            default:
                return Fail("node '" + std::string(an->mName.C_Str()) + "': a light kind the engine has not (ambient or area)");
        }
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
        AddNode(light, index);
        return true;
    }

    const Options& m_Options;
    Scene& m_Scene;
    std::string& m_Error;
    Assimp::Importer m_Assimp;
    const aiScene* m_Ai = nullptr;
    fs::path m_Folder;
    std::map<std::string, int> m_Images;
    std::map<std::vector<unsigned>, int> m_Meshes;
};

}  // namespace

bool ImportLevel(const Options& options, Scene& scene, std::string& error) {
    scene = Scene();
    Importer importer(options, scene, error);
    if (!importer.Run()) return false;
    // A forced format for a file the scene does not use is a mistake worth saying.
    for (const auto& f : options.Formats) {
        bool used = false;
        for (const Image& image : scene.Images) {
            const std::string& p = image.Path;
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
    return true;
}

}  // namespace level
