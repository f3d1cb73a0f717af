// The level tool's characters: skin, joints and clips from glTF through assimp into the skeleton,
// skin and animation records (LevelRig.h), written with the record writers the loaders' tests use
// (Tests/Support: SkelRecord.h, AnimationRecord.h) so that one layout serves the tool and the tests.
#include "Tools/MakeLevel/LevelRig.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "Engine/Core/Mat4x4.h"
#include "Engine/Core/Quat.h"
#include "Tests/Support/AnimationRecord.h"
#include "Tests/Support/SkelRecord.h"

namespace level {

namespace {

std::string Upper(std::string s) {
    for (char& c : s) c = (std::isalnum(static_cast<unsigned char>(c)) || c == '_') ? char(std::toupper(static_cast<unsigned char>(c))) : '_';
    return s;
}

bool RigFinite(const aiVector3D& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool RigFinite(const aiQuaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
Vec3 RigVec(const aiVector3D& v) { return {v.x, v.y, -v.z}; }
Vec3 RigScale(const aiVector3D& v) { return {v.x, v.y, v.z}; }
Quat4 RigQuat(const aiQuaternion& q) {
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    const float k = n > 0 ? 1.0f / n : 1.0f;
    return {-q.x * k, -q.y * k, q.z * k, q.w * k};
}

bool Near(const Vec3& a, const Vec3& b, float step) {
    return std::fabs(a[0] - b[0]) <= step && std::fabs(a[1] - b[1]) <= step && std::fabs(a[2] - b[2]) <= step;
}

// The animation number of a clip name (any case), -1 for an unknown one.
int NumberOfClip(const std::string& name) {
    const std::string u = Upper(name);
    for (const auto& e : ClipNumbers())
        if (Upper(e.first) == u) return e.second;
    return -1;
}

std::string KnownClips() {
    std::string s;
    for (const auto& e : ClipNumbers()) s += (s.empty() ? "" : ", ") + e.first;
    return s;
}

}  // namespace

bool IsGameMaterialName(const std::string& name) {
    static const char* const kNames[] = {"CLOTHE1", "CLOTHE2", "CLOTHE3", "CLOTHE4", "CLOTHE5", "BOMBE", "BALLON"};
    for (const char* k : kNames)
        if (name == k) return true;
    return false;
}

const std::vector<std::pair<std::string, int>>& ClipNumbers() {
    static const std::vector<std::pair<std::string, int>> k = {
        {"stand", 1},         {"idle_a", 272},     {"idle_b", 273},      {"walk", 7},
        {"run", 11},          {"run_end", 12},     {"uturn_brake", 16},  {"uturn", 17},
        {"rise", 19},         {"turn_right", 24},  {"turn_left", 25},    {"fall", 26},
        {"fall_danger", 28},  {"jump", 36},        {"land", 37},         {"double_jump", 38},
        {"double_land", 39},  {"edge_hang", 51},   {"edge_climb", 52},  {"hit", 57},
        {"death", 58},        {"fall_hurt", 29},   {"fall_dead", 30},    {"carry_start", 190},
        {"carry_pickup", 189}, {"carry_wait", 191}, {"carry_walk", 194},  {"carry_end", 192},
        {"carry_drop", 193},  {"carry_back", 195},
        // The enemies' fights.
        {"alarm", 109},       {"notice", 110},     {"attack_success", 111}, {"near_attack", 113},
        {"throw", 114},       {"bounce", 115},     {"charge_run", 116},  {"charge_windup", 117},
        {"charge_impact", 118}, {"charge_slide", 119}, {"charge_slide_end", 120},
        // The hero's punch (keys 213 and 214 around the time it strikes).
        {"punch", 122},
        // The hero on a bumper: crouched on a held one, launched, in flight (and on a plain one),
        // landing, and a cancelled launch's jump and landing.
        {"bumper_hold", 219}, {"bumper_launch", 220}, {"bumper_fly", 221}, {"bumper_land", 222},
        {"bumper_cancel_jump", 223}, {"bumper_cancel_land", 224},
        // Placed figures (MakeLevel --skinned): a switch's positions 0 to 3, a bumper's cancel,
        // compression and ejection.
        {"switch_0", 304},    {"switch_1", 305},   {"switch_2", 306},    {"switch_3", 307},
        {"bumper_cancel", 312}, {"bumper_compress", 313}, {"bumper_eject", 314},
        // A placed figure's own animation from the level's start (its agent plays animation 0 when
        // it registers and when it resets): the course's perch bobbing.
        {"rest", 0},
        // A crumbling platform's recovery (its collapse is "fall", 26).
        {"platform_recover", 85},
        // The kitchen boy at the soup pot: waiting, throwing from places 1 to 4, proposing, the
        // pointing station's reactions to places 1 to 4; his win and his disappointment.
        {"soup_wait", 322},   {"soup_throw_1", 323}, {"soup_throw_2", 324}, {"soup_throw_3", 325},
        {"soup_throw_4", 326}, {"soup_propose", 369}, {"soup_react_1", 378}, {"soup_react_2", 379},
        {"soup_react_3", 380}, {"soup_react_4", 381}, {"cook_win", 430},   {"cook_disappointed", 431},
        // The cake's spoilt reactions 327, 328 (326 is the soup's fourth throw); the plate's
        // presentations 368 + c (369 is the soup's proposal), placings 378 + c from the fifth on
        // (378-381 are the soup's reactions, each with message 215) and takings back 398 + c.
        {"cake_bad_2", 327},   {"cake_bad_3", 328},   {"plate_present_1", 368}, {"plate_present_3", 370},
        {"plate_present_4", 371}, {"plate_present_5", 372}, {"plate_present_6", 373}, {"plate_present_7", 374},
        {"plate_present_8", 375}, {"plate_present_9", 376}, {"plate_present_10", 377}, {"plate_put_5", 382},
        {"plate_put_6", 383},  {"plate_put_7", 384},  {"plate_put_8", 385},  {"plate_put_9", 386},
        {"plate_put_10", 387}, {"plate_back_1", 398}, {"plate_back_2", 399}, {"plate_back_3", 400},
        {"plate_back_4", 401}, {"plate_back_5", 402}, {"plate_back_6", 403}, {"plate_back_7", 404},
        {"plate_back_8", 405}, {"plate_back_9", 406}, {"plate_back_10", 407},
        // The kitchen boy at the sink: the clean plate put away, a new plate taken.
        {"wash_plate_done", 323}, {"wash_plate_new", 324},
        // The kitchen boy at the stove: the crepe's chain of static actions.
        {"crepe_start", 323}, {"crepe_wait_pour", 324}, {"crepe_pour", 325}, {"crepe_after_pour", 326},
        {"crepe_wait_cook", 327}, {"crepe_flip", 328}, {"crepe_after_flip", 329}, {"crepe_serve", 330},
        // The kitchen boy at the potato board: the start 350, peeling strokes 351 + k, chops 359 + k (each
        // with message 215), the eighth potato's last chop 367.
        {"potato_start", 350}, {"potato_peel_1", 351}, {"potato_peel_2", 352}, {"potato_peel_3", 353},
        {"potato_peel_4", 354}, {"potato_peel_5", 355}, {"potato_peel_6", 356}, {"potato_peel_7", 357},
        {"potato_peel_8", 358}, {"potato_chop_1", 359}, {"potato_chop_2", 360}, {"potato_chop_3", 361},
        {"potato_chop_4", 362}, {"potato_chop_5", 363}, {"potato_chop_6", 364}, {"potato_chop_7", 365},
        {"potato_chop_8", 366}, {"potato_last_chop", 367},
        // The menus' book and case: a page turned forward and back, the scenery opening and closing.
        {"page_forward", 323}, {"page_back", 324}, {"scenery_open", 325}, {"scenery_close", 326},
        // The hero thrown back out of deep water, and getting up from it.
        {"water_impact", 59}, {"water_up", 60},
        // The kitchen rats at the cake and the plates: waiting by the cake and the two cheers of a
        // good part; presenting the component of animation index i (368 + i), putting it on the
        // plate (378 + i, message 215 as it lands; 378 is the soup's throw, "soup_react_1") and
        // putting it away after a refusal (388 + i).
        {"rat_cake_wait", 322}, {"rat_cake_cheer_1", 323}, {"rat_cake_cheer_2", 324}, {"rat_present_0", 368},
        {"rat_present_1", 369}, {"rat_present_2", 370}, {"rat_present_3", 371}, {"rat_present_4", 372},
        {"rat_present_5", 373}, {"rat_present_6", 374}, {"rat_present_7", 375}, {"rat_present_8", 376},
        {"rat_present_9", 377}, {"rat_put_1", 379}, {"rat_put_2", 380}, {"rat_put_3", 381}, {"rat_put_4", 382},
        {"rat_put_5", 383}, {"rat_put_6", 384}, {"rat_put_7", 385}, {"rat_put_8", 386}, {"rat_put_9", 387},
        {"rat_away_0", 388}, {"rat_away_1", 389}, {"rat_away_2", 390}, {"rat_away_3", 391}, {"rat_away_4", 392},
        {"rat_away_5", 393}, {"rat_away_6", 394}, {"rat_away_7", 395}, {"rat_away_8", 396}, {"rat_away_9", 397},
    };
    return k;
}

const std::vector<std::pair<std::string, int>>& RigMessageNames() {
    // The creatures' own messages of their animations.
    static const std::vector<std::pair<std::string, int>> k = {{"footstep", 196}, {"footprint", 197}, {"landing_step", 235}, {"action", 11}};
    return k;
}

std::string BoneNameOf(const std::string& joint) {
    const size_t eq = joint.rfind('=');
    return Upper(eq == std::string::npos ? joint : joint.substr(eq + 1));
}

bool ReduceWeights(std::vector<std::pair<int, float>>& weights, bool& changed, std::string& error) {
    changed = false;
    for (const auto& w : weights)
        if (!std::isfinite(w.second) || w.second < 0) {
            error = "a weight that is not a finite number at or above zero";
            return false;
        }
    std::vector<std::pair<int, float>> kept;
    kept.reserve(weights.size());
    for (const auto& w : weights)
        if (w.second > 0) kept.push_back(w);
    if (kept.size() != weights.size()) changed = true;
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    if (kept.size() > kMaxSkinWeights) kept.resize(kMaxSkinWeights), changed = true;
    double sum = 0;
    for (const auto& w : kept) sum += w.second;
    if (!(sum > 0)) {
        error = "weights summing to 0 (the vertex would follow no bone)";
        return false;
    }
    if (std::fabs(sum - 1.0) > 1e-4) changed = true;
    for (auto& w : kept) w.second = float(w.second / sum);
    weights = std::move(kept);
    return true;
}

bool ImportRig(const std::string& path, Rig& rig, std::string& error) {
    rig = Rig();
    Assimp::Importer assimp;
    // The same processing as the scene's reader, so that vertices come in the scene's order.
    const aiScene* ai = assimp.ReadFile(path, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_FlipUVs |
                                                  aiProcess_GenSmoothNormals | aiProcess_SortByPType);
    if (!ai || !ai->mRootNode) {
        error = path + ": unreadable scene: " + assimp.GetErrorString();
        return false;
    }
    const aiMesh* skinned = nullptr;
    for (unsigned m = 0; m < ai->mNumMeshes; ++m) {
        if (!ai->mMeshes[m]->HasBones()) continue;
        if (skinned) {
            error = path + ": two skinned meshes (\"" + skinned->mName.C_Str() + "\" and \"" + ai->mMeshes[m]->mName.C_Str() +
                    "\"); a character has one";
            return false;
        }
        skinned = ai->mMeshes[m];
    }
    if (!skinned) return true;  // a level: node animations are not the skeleton's business
    for (char c : std::string(skinned->mName.C_Str()))
        rig.MeshName += (std::isalnum(static_cast<unsigned char>(c)) || c == '_') ? c : '_';
    std::set<std::string> jointNames;
    for (unsigned b = 0; b < skinned->mNumBones; ++b) jointNames.insert(skinned->mBones[b]->mName.C_Str());
    if (jointNames.size() > kMaxSkelBones) {
        error = path + ": " + std::to_string(jointNames.size()) + " joints, more than a skeleton holds (" +
                std::to_string(kMaxSkelBones) + ")";
        return false;
    }
    // The joints in tree order (parents first), each under its nearest joint ancestor. The
    // hierarchy was checked for loops and depth on the file's bytes; the walk is an explicit stack.
    std::map<std::string, int> jointOf;
    std::vector<std::pair<const aiNode*, int>> stack = {{ai->mRootNode, -1}};
    std::set<const aiNode*> seen;
    while (!stack.empty()) {
        auto [node, parent] = stack.back();
        stack.pop_back();
        if (!seen.insert(node).second) {
            error = path + ": a joint hierarchy with a cycle (at \"" + std::string(node->mName.C_Str()) + "\")";
            return false;
        }
        int self = parent;
        if (jointNames.count(node->mName.C_Str())) {
            RigJoint j;
            j.Name = BoneNameOf(node->mName.C_Str());
            j.Parent = parent;
            aiVector3D s, t;
            aiQuaternion q;
            node->mTransformation.Decompose(s, q, t);
            if (!RigFinite(s) || !RigFinite(q) || !RigFinite(t)) {
                error = path + ": joint \"" + std::string(node->mName.C_Str()) + "\" has a transform that is not a finite number";
                return false;
            }
            j.Translation = RigVec(t), j.Rotation = RigQuat(q), j.Scale = RigScale(s);
            for (const RigJoint& o : rig.Joints)
                if (o.Name == j.Name) {
                    error = path + ": two joints named as bone \"" + j.Name + "\"";
                    return false;
                }
            self = int(rig.Joints.size());
            jointOf[node->mName.C_Str()] = self;
            rig.Joints.push_back(j);
        }
        for (unsigned k = node->mNumChildren; k-- > 0;) stack.push_back({node->mChildren[k], self});
    }
    if (rig.Joints.size() != jointNames.size()) {
        error = path + ": a skin names a joint that is not a node of the scene";
        return false;
    }
    // Weights per vertex.
    rig.Weights.assign(skinned->mNumVertices, {});
    for (unsigned b = 0; b < skinned->mNumBones; ++b) {
        const aiBone* bone = skinned->mBones[b];
        const int j = jointOf[bone->mName.C_Str()];
        for (unsigned w = 0; w < bone->mNumWeights; ++w) {
            const aiVertexWeight& vw = bone->mWeights[w];
            if (vw.mVertexId >= skinned->mNumVertices) {
                error = path + ": a weight of joint \"" + std::string(bone->mName.C_Str()) + "\" names vertex " +
                        std::to_string(vw.mVertexId) + " of a mesh of " + std::to_string(skinned->mNumVertices);
                return false;
            }
            rig.Weights[vw.mVertexId].push_back({j, vw.mWeight});
        }
    }
    for (size_t v = 0; v < rig.Weights.size(); ++v) {
        bool changed = false;
        std::string why;
        if (!ReduceWeights(rig.Weights[v], changed, why)) {
            error = path + ": vertex " + std::to_string(v) + " of mesh \"" + rig.MeshName + "\": " + why;
            return false;
        }
        rig.ChangedVertices += changed ? 1 : 0;
    }
    // Clips.
    std::set<int> numbers;
    for (unsigned a = 0; a < ai->mNumAnimations; ++a) {
        const aiAnimation* an = ai->mAnimations[a];
        RigClip clip;
        clip.Name = an->mName.C_Str();
        std::string base = clip.Name;
        if (base.size() > 5 && Upper(base.substr(base.size() - 5)) == "_LOOP") base.resize(base.size() - 5), clip.Loop = true;
        clip.Number = NumberOfClip(base);
        if (clip.Number < 0) {
            error = path + ": clip \"" + clip.Name + "\" is not a clip the states play; the known names are: " + KnownClips() +
                    " (\"_loop\" after a name makes it loop)";
            return false;
        }
        if (!numbers.insert(clip.Number).second) {
            error = path + ": two clips for animation " + std::to_string(clip.Number) + " (\"" + base + "\")";
            return false;
        }
        const double tps = an->mTicksPerSecond > 0 ? an->mTicksPerSecond : 1.0;
        const std::string where = path + ": clip \"" + clip.Name + "\"";
        if (!std::isfinite(an->mDuration) || an->mDuration < 0) {
            error = where + " has a length that is not a finite number";
            return false;
        }
        clip.Duration = float(an->mDuration / tps);
        size_t counts[3] = {0, 0, 0};
        for (unsigned c = 0; c < an->mNumChannels; ++c) {
            const aiNodeAnim* ch = an->mChannels[c];
            auto it = jointOf.find(ch->mNodeName.C_Str());
            if (it == jointOf.end()) {
                error = where + " moves node \"" + std::string(ch->mNodeName.C_Str()) + "\", which is not a joint of the skin";
                return false;
            }
            const RigJoint& joint = rig.Joints[size_t(it->second)];
            RigTrack t;
            t.Joint = it->second;
            auto time = [&](double ticks, float& out, float& last) {
                out = float(ticks / tps);
                if (!std::isfinite(out) || out < last) return false;
                last = out;
                return true;
            };
            float last = 0;
            bool turns = false;
            for (unsigned k = 0; k < ch->mNumRotationKeys; ++k) {
                float tm;
                if (!time(ch->mRotationKeys[k].mTime, tm, last) || !RigFinite(ch->mRotationKeys[k].mValue)) {
                    error = where + ": a NaN or backward rotation key of joint \"" + joint.Name + "\"";
                    return false;
                }
                t.Rotation.push_back({tm, RigQuat(ch->mRotationKeys[k].mValue)});
                const Quat4& r = t.Rotation.back().second;
                const Quat4& b = joint.Rotation;
                const float dot = r[0] * b[0] + r[1] * b[1] + r[2] * b[2] + r[3] * b[3];
                turns = turns || std::fabs(dot) < 1.0f - kRotationStep * kRotationStep;
            }
            if (!turns) t.Rotation.clear();  // the bone keeps its bind rotation
            last = 0;
            bool moves = false;
            for (unsigned k = 0; k < ch->mNumPositionKeys; ++k) {
                float tm;
                const aiVector3D& v = ch->mPositionKeys[k].mValue;
                if (!time(ch->mPositionKeys[k].mTime, tm, last) || !RigFinite(v)) {
                    error = where + ": a NaN or backward translation key of joint \"" + joint.Name + "\"";
                    return false;
                }
                if (std::fabs(v.x) > kMaxClipTranslation || std::fabs(v.y) > kMaxClipTranslation || std::fabs(v.z) > kMaxClipTranslation) {
                    error = where + ": a translation key of joint \"" + joint.Name + "\" beyond the stored reach (" +
                            std::to_string(kMaxClipTranslation) + " m)";
                    return false;
                }
                t.Translation.push_back({tm, RigVec(v)});
                moves = moves || !Near(t.Translation.back().second, joint.Translation, kTranslationStep);
            }
            if (!moves) t.Translation.clear();  // the bone keeps its bind translation
            last = 0;
            bool scales = false;
            for (unsigned k = 0; k < ch->mNumScalingKeys; ++k) {
                float tm;
                const aiVector3D& v = ch->mScalingKeys[k].mValue;
                if (!time(ch->mScalingKeys[k].mTime, tm, last) || !RigFinite(v)) {
                    error = where + ": a NaN or backward scale key of joint \"" + joint.Name + "\"";
                    return false;
                }
                if (std::fabs(v.x) > kMaxClipTranslation || std::fabs(v.y) > kMaxClipTranslation || std::fabs(v.z) > kMaxClipTranslation) {
                    error = where + ": a scale key of joint \"" + joint.Name + "\" beyond the stored reach";
                    return false;
                }
                t.Scale.push_back({tm, RigScale(v)});
                scales = scales || !Near(t.Scale.back().second, Vec3{1, 1, 1}, kTranslationStep);
            }
            if (!scales) t.Scale.clear();
            counts[0] += t.Rotation.size(), counts[1] += t.Translation.size(), counts[2] += t.Scale.size();
            if (counts[0] > kMaxClipKeys || counts[1] > kMaxClipKeys || counts[2] > kMaxClipKeys) {
                error = where + " is longer than the format holds: more than " + std::to_string(kMaxClipKeys) +
                        " keys in one channel";
                return false;
            }
            clip.Tracks.push_back(std::move(t));
        }
        rig.Clips.push_back(std::move(clip));
    }
    return true;
}

bool ParseRigKeys(const std::string& text, Rig& rig, std::string& error) {
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string clip, time, number, param, joint, extra;
        if (!(words >> clip)) continue;
        const std::string where = "line " + std::to_string(n) + ": ";
        if (clip == "sphere") {
            // A body sphere: "sphere NAME HEIGHT RADIUS".
            RigSphere b;
            std::string h, r;
            if (!(words >> b.Name >> h >> r) || (words >> extra)) return error = where + "expected \"sphere NAME HEIGHT RADIUS\"", false;
            char* end = nullptr;
            b.Height = std::strtof(h.c_str(), &end);
            const bool heightOk = !*end && std::isfinite(b.Height);
            b.Radius = std::strtof(r.c_str(), &end);
            if (!heightOk || *end || !std::isfinite(b.Radius) || !(b.Radius > 0))
                return error = where + "the sphere \"" + b.Name + "\" needs a height and a radius above 0 in metres", false;
            if (b.Height < b.Radius)
                return error = where + "the sphere \"" + b.Name + "\" reaches below the feet (its centre must lie at least its radius over them)", false;
            if (b.Name.size() > 64) return error = where + "a sphere name longer than 64 characters", false;
            for (const RigSphere& o : rig.Spheres)
                if (o.Name == b.Name) return error = where + "a second sphere named \"" + b.Name + "\"", false;
            rig.Spheres.push_back(b);
            continue;
        }
        if (clip == "box") {
            // A collision box on a joint: "box JOINT cx cy cz sx sy sz" (centre in the joint's frame).
            RigBox b;
            std::string joint;
            float v[6];
            bool ok = bool(words >> joint);
            for (int k = 0; ok && k < 6; ++k) {
                std::string w;
                char* end = nullptr;
                ok = bool(words >> w);
                if (ok) v[k] = std::strtof(w.c_str(), &end), ok = !*end && std::isfinite(v[k]);
            }
            if (!ok || (words >> extra)) return error = where + "expected \"box JOINT cx cy cz sx sy sz\" (numbers)", false;
            if (!(v[3] > 0 && v[4] > 0 && v[5] > 0)) return error = where + "the box on \"" + joint + "\" needs sizes above 0", false;
            b.Bone = BoneNameOf(joint);
            bool known = false;
            for (const RigJoint& j : rig.Joints) known = known || j.Name == b.Bone;
            if (!known) return error = where + "a box on \"" + joint + "\", which is no joint of the scene", false;
            b.Center = {v[0], v[1], v[2]};
            b.Size = {v[3], v[4], v[5]};
            rig.Boxes.push_back(b);
            continue;
        }
        if (!(words >> time >> number)) return error = where + "expected \"CLIP TIME NUMBER [PARAM [JOINT]]\"", false;
        words >> param >> joint;
        if (words >> extra) return error = where + "more words than \"CLIP TIME NUMBER [PARAM [JOINT]]\"", false;
        // A key may name the joint whose track carries it: the game reads that bone from it.
        if (!joint.empty()) {
            joint = BoneNameOf(joint);
            bool known = false;
            for (const RigJoint& j : rig.Joints) known = known || j.Name == joint;
            if (!known) return error = where + "a key on \"" + joint + "\", which is no joint of the scene", false;
        }
        char* end = nullptr;
        const float t = std::strtof(time.c_str(), &end);
        if (*end || !std::isfinite(t) || t < 0) return error = where + "the time \"" + time + "\" is not a number of seconds", false;
        long num = -1;
        for (const auto& m : RigMessageNames())
            if (Upper(m.first) == Upper(number)) num = m.second;
        if (num < 0) {
            num = std::strtol(number.c_str(), &end, 10);
            if (*end || number.empty() || num < 0 || num > 0x7FFFFFFF) {
                std::string known;
                for (const auto& m : RigMessageNames()) known += (known.empty() ? "" : ", ") + m.first;
                return error = where + "the message \"" + number + "\" is not a message number nor one of " + known, false;
            }
        }
        // Messages 33 to 41 carry a resource in their parameter, which a side file cannot name.
        if (num >= 33 && num <= 41)
            return error = where + "message " + std::to_string(num) + " carries a resource, which a side file cannot give", false;
        unsigned long p = 0;
        if (!param.empty()) {
            p = std::strtoul(param.c_str(), &end, 0);
            if (*end || p > 0xFFFFFFFFul) return error = where + "the parameter \"" + param + "\" is not a number", false;
        }
        RigClip* found = nullptr;
        for (RigClip& c : rig.Clips)
            if (Upper(c.Name) == Upper(clip)) found = &c;
        if (!found) return error = where + "no clip \"" + clip + "\" in the scene", false;
        if (t > found->Duration + 1e-6f)
            return error = where + "time " + time + " is past the end of clip \"" + clip + "\" (" + std::to_string(found->Duration) + " s)", false;
        found->Messages.push_back({t, int32_t(num), uint32_t(p), joint});
    }
    for (RigClip& c : rig.Clips)
        std::stable_sort(c.Messages.begin(), c.Messages.end(), [](const RigMessage& a, const RigMessage& b) { return a.Time < b.Time; });
    return true;
}

bool ImportCharacterRig(const std::string& path, Rig& rig, std::string& error) {
    rig = Rig();
    const std::string ext = Upper(std::filesystem::path(path).extension().string());
    if (ext != "_GLTF" && ext != "_GLB") return true;
    if (!ImportRig(path, rig, error)) return false;
    const std::string keys = std::filesystem::path(path).replace_extension(".keys").string();
    std::ifstream in(keys, std::ios::binary);
    if (!in) return true;
    // (A scene without clips may still have a side file for its spheres or boxes: a key there
    // names no clip of the scene and is refused as such.)
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!ParseRigKeys(text, rig, error)) return error = keys + ": " + error, false;
    return true;
}

bool RigBoxCentre(const Rig& rig, const RigBox& box, Vec3& centre) {
    int j = -1;
    for (size_t k = 0; k < rig.Joints.size(); ++k)
        if (rig.Joints[k].Name == box.Bone) j = int(k);
    if (j < 0) return false;
    // Up the joints' bind poses: each parent's rotation and scale carry the point, then its shift.
    Vec3 p = box.Center;
    for (int k = j; k >= 0; k = rig.Joints[size_t(k)].Parent) {
        const RigJoint& J = rig.Joints[size_t(k)];
        const Quat q(J.Rotation[3], J.Rotation[0], J.Rotation[1], J.Rotation[2]);
        Mat4x4 m;
        q.GetMatrix(m);
        Vec3 out = {J.Translation[0], J.Translation[1], J.Translation[2]};
        for (size_t r = 0; r < 3; ++r)
            for (size_t c = 0; c < 3; ++c) out[c] += p[r] * J.Scale[r] * m.m[r][c];
        p = out;
    }
    centre = p;
    return true;
}

bool WriteRig(const Rig& rig, const std::string& prefix, const std::string& meshName,
              const std::vector<uint32_t>& sources, const std::vector<std::string>& materials, const std::array<float, 4>& sphere,
              BigFileWriter& writer,
              std::vector<std::string>& names, std::string& error, const std::string& skeletonName) {
    if (rig.Joints.empty()) return true;
    const std::string skelName = skeletonName.empty() ? prefix + "_SKEL" : skeletonName;
    if (rig.Joints.size() > kMaxSkelBones) return error = "more joints than a skeleton holds", false;
    auto resource = [](const std::string& cls, const std::string& name, const ByteWriter& extra, const ByteWriter& data) {
        BigFileResource r;
        r.ClassName = cls;
        r.Name = name;
        r.ExtraLinks = extra.Vector();
        r.Data = data.Vector();
        return r;
    };
    writer.NewChunk();
    // The skeleton: bind-pose locals and the world transforms they make (parents come first).
    std::vector<std::string> boneNames;
    std::vector<int> parents;
    for (const RigJoint& j : rig.Joints) boneNames.push_back(j.Name), parents.push_back(j.Parent);
    SkelBlock skel = SkelBlock::Tree(boneNames, parents);
    std::vector<Mat4x4> world(rig.Joints.size());
    std::vector<Quat> worldRot(rig.Joints.size());
    for (size_t i = 0; i < rig.Joints.size(); ++i) {
        const RigJoint& j = rig.Joints[i];
        BoneRecord& b = skel.Bones[i];
        std::copy(j.Rotation.begin(), j.Rotation.end(), b.Rotation);
        std::copy(j.Scale.begin(), j.Scale.end(), b.Scale);
        std::copy(j.Translation.begin(), j.Translation.end(), b.Translation);
        const Quat q(j.Rotation[3], j.Rotation[0], j.Rotation[1], j.Rotation[2]);
        Mat4x4 local;
        q.GetMatrix(local);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                b.RotRows[r][c] = local.m[r][c];
                local.m[r][c] *= j.Scale[size_t(r)];
            }
        local.m[3][0] = j.Translation[0], local.m[3][1] = j.Translation[1], local.m[3][2] = j.Translation[2], local.m[3][3] = 1;
        if (j.Parent < 0) world[i] = local, worldRot[i] = q;
        else ConcatMat4x4(world[size_t(j.Parent)], local, world[i]), worldRot[i] = worldRot[size_t(j.Parent)] * q;
        b.RotInWorld[0] = worldRot[i].x, b.RotInWorld[1] = worldRot[i].y, b.RotInWorld[2] = worldRot[i].z;
        b.RotInWorld[3] = worldRot[i].w;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) b.World[r * 4 + c] = world[i].m[r][c];
    }
    // The skin draws its mesh with the skeleton's materials (the mesh record's, in its order), and
    // through one stream list per linked object: one linked object for the one mesh, without
    // instance data of its own (a null link), and its empty group of link bones.
    for (const std::string& m : materials) skel.Materials.push_back(BigFileNameId(m));
    skel.Linked = {0};
    // The skeleton's sphere, which the skin's joins its own: the mesh's in the bind pose.
    std::copy(sphere.begin(), sphere.end(), skel.Sphere);
    skel.Groups = {{}};
    ByteWriter skelData;
    skelData.U32(0).F32(1).F32(1).F32(1).F32(1);  // the instance block
    skel.Write(skelData);
    names.push_back(skelName);
    ByteWriter skelLinks;
    writer.Add(resource("Skel_Z", names.back(), skelLinks, skelData));
    // The skin: per joint its weighted vertices (normals follow the same weights).
    SkinBlock skin;
    skin.Meshes = {BigFileNameId(meshName)};
    for (size_t j = 0; j < rig.Joints.size(); ++j) {
        SkinPart part;
        for (size_t v = 0; v < sources.size(); ++v) {
            if (sources[v] >= rig.Weights.size()) return error = "a mesh vertex beyond the skinned mesh's", false;
            for (const auto& w : rig.Weights[sources[v]])
                if (w.first == int(j)) part.Vertices.push_back({uint32_t(v), w.second});
        }
        if (part.Vertices.empty()) continue;
        part.Normals = part.Vertices;
        SkinBinding b;
        b.Bone = Name_Z(rig.Joints[j].Name.c_str()).ID;
        b.Parts.push_back(std::move(part));
        skin.Bindings.push_back(std::move(b));
    }
    // The skin's object image: flagged as carrying a skeleton, whose record is the template of the
    // instance data of every node that shows the skin.
    // The animation dictionary: animation number -> the clip's resource (no sounds).
    skin.ClassFlag = rig.Clips.empty() ? 0 : 1;
    for (const RigClip& c : rig.Clips)
        skin.AnimDict.push_back({uint32_t(c.Number), BigFileNameId(prefix + "_ANIM_" + std::to_string(c.Number))});
    ObjectImage image;
    image.Type = 3;
    image.Flags |= kSkinSkeletonFlag;
    for (int k = 0; k < 3; ++k) image.Center[k] = sphere[size_t(k)], image.Box[k * 4 + 3] = sphere[size_t(k)];
    image.Radius = sphere[3];
    image.Box[12] = image.Box[13] = image.Box[14] = sphere[3];
    image.Box[15] = sphere[3] * 1.7320508f;
    ByteWriter skinTail, skinData;
    skinTail.U32(BigFileNameId(skelName));
    image.Write(skinTail);
    skin.Write(skinData);
    names.push_back(prefix + "_SKIN");
    writer.Add(resource("Skin_Z", names.back(), skinTail, skinData));
    // The clips.
    for (const RigClip& c : rig.Clips) {
        AnimationDesc d;
        d.Duration = c.Duration;
        d.Flags = c.Loop ? 0x0001 : 0;
        for (const RigTrack& t : c.Tracks) {
            AnimBoneTrack bt;
            bt.Name = rig.Joints[size_t(t.Joint)].Name;
            for (const auto& k : t.Rotation) bt.Rotation.push_back(KeyWriter::R(k.first, k.second[3], k.second[0], k.second[1], k.second[2]));
            for (const auto& k : t.Translation) bt.Translation.push_back(KeyWriter::V3(k.first, k.second[0], k.second[1], k.second[2]));
            for (const auto& k : t.Scale) bt.Scale.push_back(KeyWriter::V3(k.first, k.second[0], k.second[1], k.second[2]));
            // A channel the clip leaves alone takes the bone's bind pose.
            bt.Fallback = int16_t((bt.Scale.empty() ? 0x0001 : 0) | (bt.Rotation.empty() ? 0x0002 : 0) |
                                  (bt.Translation.empty() ? 0x0004 : 0));
            d.Bones.push_back(std::move(bt));
        }
        // Message keys ride on the track of the joint they name, else on the root joint's (a joint's
        // own track when the clip moves it, else one that only carries keys).
        for (const RigMessage& m : c.Messages) {
            const std::string& bone = m.Joint.empty() ? rig.Joints[0].Name : m.Joint;
            auto it = std::find_if(d.Bones.begin(), d.Bones.end(), [&](const AnimBoneTrack& b) { return b.Name == bone; });
            if (it == d.Bones.end()) {
                d.Bones.push_back(AnimBoneTrack());
                d.Bones.back().Name = bone;
                d.Bones.back().Fallback = 0x0007;
                it = d.Bones.end() - 1;
            }
            KeyWriter::MessageKey key;
            key.Time = m.Time;
            key.Messages.push_back(KeyWriter::Message{m.Number, m.Param, 0, 0.0f, 0});
            it->Messages.push_back(key);
        }
        ByteWriter data;
        d.Write(data);
        names.push_back(prefix + "_ANIM_" + std::to_string(c.Number));
        writer.Add(resource("Animation_Z", names.back(), ByteWriter(), data));
    }
    if (rig.Spheres.empty()) return true;
    // The body spheres: a level of detail whose one level is the skin. Its instance data holds the
    // skeleton as its level's; it carries the spheres and, being what the node shows, the animation
    // dictionary the node's agent looks up by the object's name.
    ByteWriter lodData;
    lodData.U32(0).F32(1).F32(1).F32(1).F32(1);  // the instance block
    lodData.U32(1).U32(BigFileNameId(skelName));
    lodData.U32(0);  // no shadow data
    lodData.U8(0);   // no actor record: each node showing the figure clones actor data of its own (kActorLodFlag)
    names.push_back(prefix + "_LODDATA");
    writer.Add(resource("LodData_Z", names.back(), ByteWriter(), lodData));
    ByteWriter lod;
    lod.U32(0);  // no shadow sphere
    lod.U32(uint32_t(rig.Spheres.size()));
    for (const RigSphere& b : rig.Spheres)
        lod.F32(0).F32(b.Height).F32(0).F32(b.Radius).U32(0).U32(BigFileNameId(b.Name));
    lod.U32(0).U32(0);          // no boxes, no cylinders
    lod.F32(0).F32(0).F32(1);   // no near fade, no far cut-off, level distance factor 1
    lod.U32(1).U32(BigFileNameId(prefix + "_SKIN"));
    lod.U32(0);  // no shadow object
    if (!rig.Clips.empty()) {
        lod.U32(uint32_t(skin.AnimDict.size()));
        for (const auto& e : skin.AnimDict) lod.U32(e.first).U32(e.second);
    }
    lod.U32(0);  // no sounds
    lod.U32(0);  // no editor text
    ObjectImage lodImage = image;
    lodImage.Type = 5;
    // A skinned figure moves between lit places (a character, an animated prop): an actor's level of
    // detail, whose copies take the light of the ground and the light volumes they stand in.
    lodImage.Flags = ObjectImage().Flags | (rig.Clips.empty() ? 0u : kSkinSkeletonFlag) | kActorLodFlag;
    ByteWriter lodTail;
    lodTail.U32(BigFileNameId(prefix + "_LODDATA"));
    lodImage.Write(lodTail);
    names.push_back(prefix + "_LOD");
    writer.Add(resource("Lod_Z", names.back(), lodTail, lod));
    return true;
}

}  // namespace level
