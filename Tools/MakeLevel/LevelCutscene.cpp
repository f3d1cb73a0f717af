// MakeLevel --cutscene: reading the cutscene text and writing the cutscene's packed file (see
// LevelCutscene.h for the text). The scene's own records are the level writer's, less the world;
// the cutscene resource is written through the record layout the loading tests share.
#include "Tools/MakeLevel/LevelCutscene.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "Engine/Core/Mat4x4.h"
#include "Engine/Core/Quat.h"
#include "Tests/Support/CutsceneRecord.h"
#include "Tools/Common/ToolOutput.h"

namespace level {

namespace {

constexpr float kCutscenePi = 3.14159265358979f;
// Node keys are numbered by frame of 1/60 s in 16 bits.
constexpr float kKeyFrameRate = 60.0f;
constexpr int kMaxKeyFrame = 32767;
// The camera cut message, which names its camera.
constexpr int32_t kMessageCameraCut = 45;

bool CutsceneNumber(const std::string& word, float& out) {
    char* end = nullptr;
    out = std::strtof(word.c_str(), &end);
    return !word.empty() && end && *end == '\0' && std::isfinite(out);
}

bool CutsceneInteger(const std::string& word, uint32_t& out, bool allowNegative) {
    char* end = nullptr;
    const long long v = std::strtoll(word.c_str(), &end, 0);
    if (word.empty() || !end || *end != '\0') return false;
    if (v > 0xFFFFFFFFll || (v < 0 && (!allowNegative || v < -0x80000000ll))) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

// The stored rotation component: as the engine's own key writer rounds it.
int16_t RotComponent(float c) { return static_cast<int16_t>(static_cast<int32_t>(2000.0f * c + 0.5f)); }

// The turn of a key: rows right, up and view direction (right = up x direction, the world's up),
// the view direction towards the point looked at, or YAW degrees about up from +z towards +x.
void KeyRows(const CutsceneText::Key& k, float rows[3][3]) {
    float d[3];
    if (k.Looks) {
        for (int c = 0; c < 3; ++c) d[c] = k.Target[size_t(c)] - k.Position[size_t(c)];
    } else {
        const float a = k.Yaw * kCutscenePi / 180.0f;
        d[0] = std::sin(a), d[1] = 0.0f, d[2] = std::cos(a);
    }
    const float n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (float& v : d) v /= n;
    float r[3] = {d[2], 0.0f, -d[0]};
    float rn = std::sqrt(r[0] * r[0] + r[2] * r[2]);
    if (rn < 1e-6f) r[0] = 1.0f, r[2] = 0.0f, rn = 1.0f;  // straight up or down: any right
    for (float& v : r) v /= rn;
    const float u[3] = {d[1] * r[2] - d[2] * r[1], d[2] * r[0] - d[0] * r[2], d[0] * r[1] - d[1] * r[0]};
    for (int j = 0; j < 3; ++j) rows[0][j] = r[j], rows[1][j] = u[j], rows[2][j] = d[j];
}

// A written node's parent frame: its world matrix (row vectors, row-major; uniform scale), or none.
struct ParentFrame {
    const float* World = nullptr;
    float Scale() const { return std::sqrt(World[0] * World[0] + World[1] * World[1] + World[2] * World[2]); }
    // A point of the level's frame in the parent's: (p - T) R^T / s.
    Vec3 Point(const Vec3& p) const {
        if (!World) return p;
        const float s = Scale();
        const float d[3] = {p[0] - World[12], p[1] - World[13], p[2] - World[14]};
        Vec3 out{};
        for (int i = 0; i < 3; ++i) out[size_t(i)] = (d[0] * World[i * 4] + d[1] * World[i * 4 + 1] + d[2] * World[i * 4 + 2]) / (s * s);
        return out;
    }
    // A turn of the level's frame in the parent's: rows R^T / s.
    Quat Turn(const float rows[3][3]) const {
        Mat4x4 m;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) m.m[i][j] = i == j ? 1.0f : 0.0f;
        const float s = World ? Scale() : 1.0f;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                if (!World) {
                    m.m[i][j] = rows[i][j];
                    continue;
                }
                float v = 0.0f;
                for (int k = 0; k < 3; ++k) v += rows[i][k] * World[j * 4 + k] / s;
                m.m[i][j] = v;
            }
        return Quat(m);
    }
};

}  // namespace

std::string CutsceneResourceName(const std::string& name) { return "DB:>RTC>" + name + "_RTC.VRTC"; }

bool ParseCutsceneText(const std::string& path, const std::string& text, CutsceneText& out, std::string& error) {
    out = CutsceneText();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool haveDuration = false;
    struct Pending {
        int Line;
        float Time;
    };
    std::vector<Pending> times;  // checked against the duration once read
    auto fail = [&](const std::string& what) {
        error = path + ":" + std::to_string(number) + ": " + what;
        return false;
    };
    auto trackOf = [&out](const std::string& node) -> CutsceneText::Track& {
        for (CutsceneText::Track& t : out.Tracks)
            if (t.Node == node) return t;
        out.Tracks.push_back({node, {}});
        return out.Tracks.back();
    };
    while (std::getline(in, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        const std::string& op = w[0];
        std::vector<float> f;
        auto numbers = [&](size_t from, size_t count) {
            f.assign(count, 0.0f);
            for (size_t i = 0; i < count; ++i)
                if (!CutsceneNumber(w[from + i], f[i])) return false;
            return true;
        };
        auto message = [&](size_t at, CutsceneText::Message& m) {
            uint32_t n = 0;
            if (!CutsceneInteger(w[at], n, true)) return fail("\"" + w[at] + "\" is not a message number");
            m.Number = static_cast<int32_t>(n);
            if (m.Number >= 33 && m.Number <= 41)
                return fail("message " + w[at] + " carries a resource, which a cutscene text cannot name");
            if (w.size() > at + 1 && !CutsceneInteger(w[at + 1], m.Param, false))
                return fail("\"" + w[at + 1] + "\" is not a parameter");
            return true;
        };
        if (op == "duration") {
            if (w.size() != 2 || !numbers(1, 1)) return fail("expected: duration SECONDS");
            if (!(f[0] > 0.0f)) return fail("the duration must be above 0");
            out.Duration = f[0];
            haveDuration = true;
        } else if (op == "map") {
            if (w.size() != 2) return fail("expected: map NODE");
            out.MapNodes.push_back(w[1]);
        } else if (op == "place") {
            if ((w.size() != 6 && w.size() != 7) || !numbers(2, w.size() - 2))
                return fail("expected: place NODE TIME X Y Z [YAW]");
            CutsceneText::Key k;
            k.Time = f[0];
            k.Position = {f[1], f[2], f[3]};
            k.Turns = w.size() == 7;
            k.Yaw = k.Turns ? f[4] : 0.0f;
            CutsceneText::Track& t = trackOf(w[1]);
            if (!t.Keys.empty() && k.Time < t.Keys.back().Time) return fail("the keys of " + w[1] + " go back in time");
            t.Keys.push_back(k);
            times.push_back({number, k.Time});
        } else if (op == "look") {
            if (w.size() != 9 || !numbers(2, 7)) return fail("expected: look CAMERA TIME X Y Z TX TY TZ");
            CutsceneText::Key k;
            k.Time = f[0];
            k.Position = {f[1], f[2], f[3]};
            k.Target = {f[4], f[5], f[6]};
            k.Turns = k.Looks = true;
            const float dx = f[4] - f[1], dy = f[5] - f[2], dz = f[6] - f[3];
            if (dx * dx + dy * dy + dz * dz < 1e-8f) return fail("the camera looks at its own place");
            CutsceneText::Track& t = trackOf(w[1]);
            if (!t.Keys.empty() && k.Time < t.Keys.back().Time) return fail("the keys of " + w[1] + " go back in time");
            t.Keys.push_back(k);
            times.push_back({number, k.Time});
        } else if (op == "fov") {
            if (w.size() != 4 || !numbers(2, 2)) return fail("expected: fov CAMERA TIME DEGREES");
            if (!(f[1] > 0.0f && f[1] < 120.0f)) return fail("a field of view lies above 0 and below 120 degrees");
            for (const CutsceneText::Fov& v : out.Fovs)
                if (v.Camera == w[1] && f[0] < v.Time) return fail("the fields of view of " + w[1] + " go back in time");
            out.Fovs.push_back({w[1], f[0], f[1]});
            times.push_back({number, f[0]});
        } else if (op == "message") {
            if ((w.size() != 3 && w.size() != 4) || !numbers(1, 1)) return fail("expected: message TIME NUMBER [PARAM]");
            CutsceneText::Message m;
            m.Time = f[0];
            if (!message(2, m)) return false;
            out.Messages.push_back(m);
            times.push_back({number, m.Time});
        } else if (op == "nodemessage") {
            if ((w.size() != 4 && w.size() != 5) || !numbers(2, 1)) return fail("expected: nodemessage NODE TIME NUMBER [PARAM]");
            CutsceneText::Message m;
            m.Node = w[1];
            m.Time = f[0];
            if (!message(3, m)) return false;
            out.Messages.push_back(m);
            times.push_back({number, m.Time});
        } else if (op == "cut") {
            if (w.size() != 3 || !numbers(1, 1)) return fail("expected: cut TIME CAMERA");
            CutsceneText::Message m;
            m.Time = f[0];
            m.Number = kMessageCameraCut;
            m.Name = w[2];
            out.Messages.push_back(m);
            times.push_back({number, m.Time});
        } else if (op == "character") {
            if (w.size() != 4) return fail("expected: character NODE OBJECT ANIMATION");
            out.Characters.push_back({w[1], w[2], w[3]});
        } else {
            return fail("unknown statement \"" + op + "\"");
        }
    }
    if (!haveDuration) {
        error = path + ": no duration (duration SECONDS)";
        return false;
    }
    for (const Pending& p : times)
        if (p.Time < 0.0f || p.Time > out.Duration) {
            number = p.Line;
            return fail("a time outside 0 to the duration");
        }
    for (const CutsceneText::Track& t : out.Tracks)
        if (t.Keys.back().Time * kKeyFrameRate > float(kMaxKeyFrame)) {
            error = path + ": the keys of " + t.Node + " run past the " + std::to_string(kMaxKeyFrame) + " frames a key can number";
            return false;
        }
    return true;
}

bool WriteCutscene(const Options& given, const Scene& scene, const CutsceneText& text, const std::string& name,
                   BigFileWriter& writer, LevelBuild& build, std::string& error) {
    Options options = given;
    // The cutscene's nodes hang in the running level, under its lights.
    options.DefaultLight = false;
    options.Character.clear();
    BigFileWriter level;
    if (!WriteLevel(options, scene, level, build, error)) return false;
    // Everything but the world: the game clones the cutscene's nodes into the level that plays it.
    for (const std::vector<BigFileResource>& chunk : level.GetChunks()) {
        bool started = false;
        for (const BigFileResource& r : chunk) {
            if (r.ClassName == "World_Z") continue;
            if (!started) writer.NewChunk(), started = true;
            writer.Add(r);
        }
    }

    // The node table: the written nodes (parents by index), then the level's nodes named by "map".
    RtcDesc d;
    d.Duration = text.Duration;
    std::map<std::string, int> index;  // scene or map name -> table index
    std::vector<bool> camera;
    for (size_t i = 0; i < build.Nodes.size(); ++i) {
        const LevelBuild::BuiltNode& b = build.Nodes[i];
        RtcDesc::Node n;
        n.Name = BigFileNameId(b.Name);
        n.NodeId = n.Name;
        n.ParentIndex = b.Parent;
        d.Nodes.push_back(n);
        camera.push_back(b.Kind == NodeKind::Camera && b.SceneNode >= 0);
        if (b.SceneNode >= 0 && size_t(b.SceneNode) < scene.Nodes.size())
            index.emplace(scene.Nodes[size_t(b.SceneNode)].Name, int(i));
        // A camera's target node (no scene node of its own): "<camera>#target", which no scene name can be.
        const std::string suffix = "_TARGET";
        if (b.SceneNode < 0 && b.Name.size() > suffix.size() && b.Name.compare(b.Name.size() - suffix.size(), suffix.size(), suffix) == 0)
            for (size_t c = 0; c < i; ++c)
                if (build.Nodes[c].Kind == NodeKind::Camera && build.Nodes[c].Name + suffix == b.Name &&
                    build.Nodes[c].SceneNode >= 0 && size_t(build.Nodes[c].SceneNode) < scene.Nodes.size())
                    index.emplace(scene.Nodes[size_t(build.Nodes[c].SceneNode)].Name + "#target", int(i));
    }
    for (const std::string& m : text.MapNodes) {
        if (index.count(m)) return error = options.Input + ": \"map " + m + "\" names a node of the cutscene's scene", false;
        RtcDesc::Node n;
        n.Name = n.MapName = BigFileNameId(m);
        n.FromMap = 1;
        index.emplace(m, int(d.Nodes.size()));
        d.Nodes.push_back(n);
        camera.push_back(false);
    }
    auto find = [&](const std::string& node, bool wantCamera, int& at) {
        const auto it = index.find(node);
        if (it == index.end()) {
            error = options.Input + ": the cutscene names \"" + node + "\", which is neither a node of the scene nor a map node";
            return false;
        }
        at = it->second;
        if (wantCamera && !camera[size_t(at)]) {
            error = options.Input + ": \"" + node + "\" is not a camera of the scene";
            return false;
        }
        return true;
    };

    // Keys are given in the level's frame; a written node's are stored in its parent's.
    auto parentOf = [&](int at) {
        ParentFrame f;
        if (size_t(at) < build.Nodes.size() && build.Nodes[size_t(at)].Parent >= 0)
            f.World = build.Nodes[size_t(build.Nodes[size_t(at)].Parent)].World;
        return f;
    };
    // Node tracks: a translation key at each key, a rotation key at each turning one.
    std::map<int, size_t> trackOf;  // table index -> node track
    auto track = [&](int at) -> RtcDesc::NodeTrack& {
        const auto it = trackOf.find(at);
        if (it != trackOf.end()) return d.NodeTracks[it->second];
        RtcDesc::NodeTrack t;
        t.Name = d.Nodes[size_t(at)].Name;
        t.Index = int16_t(at);
        trackOf.emplace(at, d.NodeTracks.size());
        d.NodeTracks.push_back(t);
        return d.NodeTracks.back();
    };
    for (const CutsceneText::Track& t : text.Tracks) {
        int at = -1;
        bool looks = false;  // a "look" key: a camera's track
        for (const CutsceneText::Key& k : t.Keys) looks = looks || k.Looks;
        if (!find(t.Node, looks, at)) return false;
        RtcDesc::NodeTrack& out = track(at);
        const ParentFrame frame = parentOf(at);
        std::vector<Vec3> p;
        for (const CutsceneText::Key& k : t.Keys) p.push_back(frame.Point(k.Position));
        Quat previous(1.0f, 0.0f, 0.0f, 0.0f);
        bool first = true;
        for (size_t i = 0; i < t.Keys.size(); ++i) {
            const CutsceneText::Key& k = t.Keys[i];
            const int16_t keyFrame = int16_t(std::lround(k.Time * kKeyFrameRate));
            // Straight lines between keys: each side's tangent is its segment's difference.
            KeyWriter::Ext e{};
            e.Frame = keyFrame;
            for (int c = 0; c < 3; ++c) {
                e.Value[c] = p[i][size_t(c)];
                e.In[c] = i > 0 ? p[i][size_t(c)] - p[i - 1][size_t(c)] : 0.0f;
                e.Out[c] = i + 1 < p.size() ? p[i + 1][size_t(c)] - p[i][size_t(c)] : 0.0f;
            }
            out.Translation.push_back(e);
            if (!k.Turns) continue;
            float rows[3][3];
            KeyRows(k, rows);
            Quat q = frame.Turn(rows);
            // The shorter way round from the previous key.
            if (!first && q.x * previous.x + q.y * previous.y + q.z * previous.z + q.w * previous.w < 0.0f)
                q = Quat(-q.w, -q.x, -q.y, -q.z);
            previous = q;
            first = false;
            out.Rotation.push_back({float(keyFrame) / kKeyFrameRate, {RotComponent(q.x), RotComponent(q.y), RotComponent(q.z), RotComponent(q.w)}});
        }
        // A camera aims at its target node: the "look" keys move the target to the point looked at.
        if (!looks) continue;
        const auto target = index.find(t.Node + "#target");
        if (target == index.end()) continue;
        RtcDesc::NodeTrack& aim = track(target->second);
        const ParentFrame aimFrame = parentOf(target->second);
        std::vector<Vec3> a;
        for (const CutsceneText::Key& k : t.Keys) a.push_back(aimFrame.Point(k.Looks ? k.Target : k.Position));
        for (size_t i = 0; i < a.size(); ++i) {
            KeyWriter::Ext e{};
            e.Frame = int16_t(std::lround(t.Keys[i].Time * kKeyFrameRate));
            for (int c = 0; c < 3; ++c) {
                e.Value[c] = a[i][size_t(c)];
                e.In[c] = i > 0 ? a[i][size_t(c)] - a[i - 1][size_t(c)] : 0.0f;
                e.Out[c] = i + 1 < a.size() ? a[i + 1][size_t(c)] - a[i][size_t(c)] : 0.0f;
            }
            aim.Translation.push_back(e);
        }
    }

    // Camera tracks: every camera of the scene, with its fields of view.
    for (size_t i = 0; i < camera.size(); ++i) {
        if (!camera[i]) continue;
        RtcDesc::CameraTrack c;
        c.Name = d.Nodes[i].Name;
        c.Index = int16_t(i);
        d.Cameras.push_back(c);
    }
    for (const CutsceneText::Fov& v : text.Fovs) {
        int at = -1;
        if (!find(v.Camera, true, at)) return false;
        for (RtcDesc::CameraTrack& c : d.Cameras)
            if (c.Index == at) {
                const float radians = v.Degrees * kCutscenePi / 180.0f;
                KeyWriter::FloatComp k{v.Time, int16_t(std::lround(radians * 4096.0f)), 0, 0};
                if (!c.Fov.empty()) {
                    // Straight between keys, as the node keys.
                    const int16_t diff = int16_t(k.Value - c.Fov.back().Value);
                    c.Fov.back().Out = diff;
                    k.In = diff;
                }
                c.Fov.push_back(k);
            }
    }

    // Messages: the cutscene's own track, or a node's, in time order.
    auto put = [](std::vector<KeyWriter::MessageKey>& keys, float time, const KeyWriter::Message& m) {
        size_t i = 0;
        while (i < keys.size() && keys[i].Time < time) ++i;
        if (i < keys.size() && keys[i].Time == time) keys[i].Messages.push_back(m);
        else keys.insert(keys.begin() + std::ptrdiff_t(i), KeyWriter::MessageKey{time, {m}});
    };
    for (const CutsceneText::Message& m : text.Messages) {
        KeyWriter::Message k{m.Number, m.Param, 0, 0.0f, 0};
        if (!m.Name.empty()) {
            int at = -1;
            if (!find(m.Name, true, at)) return false;
            k.Name = d.Nodes[size_t(at)].Name;
        }
        if (m.Node.empty()) {
            put(d.Messages, m.Time, k);
        } else {
            int at = -1;
            if (!find(m.Node, false, at)) return false;
            put(track(at).Messages, m.Time, k);
        }
    }

    // Characters: the object the node shows and the animation it plays, from a loaded library.
    for (const CutsceneText::Character& c : text.Characters) {
        int at = -1;
        if (!find(c.Node, false, at)) return false;
        d.Persos.push_back({uint32_t(at), d.Nodes[size_t(at)].Name, BigFileNameId(c.Object), BigFileNameId(c.Animation)});
    }

    writer.NewChunk();
    BigFileResource r;
    r.ClassName = "Rtc_Z";
    r.Name = CutsceneResourceName(name);
    // The game knows a playing cutscene by its own name (the level's "AddRTC" list, the missions'
    // lines): the resource is found by its path, the object is named plainly.
    r.OwnName = name;
    ByteWriter data;
    d.Write(data);
    r.Data = data.Vector();
    writer.Add(r);
    const BigFileResource *a = nullptr, *b = nullptr;
    if (writer.FindRepeatedName(a, b)) {
        error = options.Input + ": two resources would have the name " + b->Name + ": rename one";
        return false;
    }
    return true;
}

bool MakeCutscene(const Options& given, const std::string& name, const std::string& textPath, std::string& error) {
    Options options = given;
    if (name.empty() || name.size() > 24) return error = "--cutscene needs a name of 1 to 24 characters", false;
    for (char c : name)
        if (!(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_'))
            return error = "--cutscene " + name + ": a cutscene's name is capitals, digits and '_'", false;
    if (options.Output.empty()) return error = "no output file (-o FILE)", false;
    if (options.Prefix.empty()) options.Prefix = name;
    // The cutscene's nodes hang in the running level, under its lights: no default light.
    options.DefaultLight = false;
    if (!ToolOutputCheck(options.Output, error)) return false;
    std::ifstream in(textPath, std::ios::binary);
    if (!in) return error = textPath + ": cannot be read", false;
    std::ostringstream all;
    all << in.rdbuf();
    CutsceneText text;
    if (!ParseCutsceneText(textPath, all.str(), text, error)) return false;
    Scene scene;
    if (!ImportLevel(options, scene, error)) return false;
    for (const std::string& w : scene.Warnings) std::fprintf(stderr, "MakeLevel: warning: %s\n", w.c_str());
    BigFileWriter writer;
    LevelBuild build;
    if (!WriteCutscene(options, scene, text, name, writer, build, error)) return false;
    const std::vector<uint8_t> bytes = writer.Build();
    if (!ToolWriteFile(options.Output, bytes, error)) return false;
    if (options.Verbose)
        std::printf("%s: cutscene %s, %zu nodes, %.2f s, %zu bytes\n", options.Output.c_str(), name.c_str(),
                    build.Nodes.size() + text.MapNodes.size(), double(text.Duration), bytes.size());
    return true;
}

}  // namespace level
