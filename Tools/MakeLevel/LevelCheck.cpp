// The level tool's checks of a scene file's bytes before the importer library reads them
// (LevelCheck.h): a one-pass JSON scanner with an explicit stack for glTF, a line reader for OBJ.
// Neither recurses, so no input can exhaust the stack here.
#include "Tools/MakeLevel/LevelCheck.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace level {

namespace {

// Puts the number together byte by byte, so neither the host's byte order nor the alignment of the
// offset matters. The cast through uint8_t keeps a byte above 0x7F from spreading its sign into
// the higher bytes. Nothing is range-checked here: four bytes must exist from the offset on, which
// CheckGltfBytes makes sure of first.
uint32_t LE32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

// What a JSON container is to the checks.
enum class Role { Other, Root, Asset, Nodes, Node, Children };

// One open container on the scanner's explicit stack. Key, Count and WantKey change while its
// values are read; Kind and Self are fixed when it is pushed.
struct Frame {
    bool Object = false;
    Role Kind = Role::Other;
    std::string Key;     // objects: the key of the value being read
    size_t Count = 0;    // arrays: values started so far
    // For a Children list this is the index of the node owning the list instead, which is what Run
    // records as the parent of each edge. A container that is a plain object member keeps 0.
    size_t Self = 0;     // the index of this container in its parent array
    // Set by '{' and by ',' in an object, cleared by ':'. It is all that tells a key string from a
    // value string.
    bool WantKey = false;
};

// The glTF JSON text: its nesting, version and node hierarchy.
class GltfScan {
public:
    // The text is not copied, so it must outlive the scan. It need not end in a zero byte: reads
    // are bounded by the size.
    explicit GltfScan(const char* text, size_t size) : m_Text(text), m_Size(size) {}

    // Walks the text once, token by token, then checks the collected node links. False comes only
    // with a message of the scanner's own; true also covers text it gave up on through Syntax,
    // which the importer library then judges.
    bool Run(std::string& error) {
        size_t i = 0;
        while (true) {
            i = SkipBlanks(i);
            if (i >= m_Size) break;
            const char c = m_Text[i];
            if (c == '{' || c == '[') {
                // Tested before the push, so the stack never holds more than kMaxJsonNesting
                // frames, whatever the text.
                if (m_Stack.size() >= kMaxJsonNesting)
                    return Fail(error, "JSON values nested more than " + std::to_string(kMaxJsonNesting) +
                                           " deep (at byte " + std::to_string(i) + "); the tool reads at most " +
                                           std::to_string(kMaxJsonNesting));
                Frame f;
                f.Object = c == '{';
                f.WantKey = f.Object;
                // Must come before the push: RoleOfNew looks at the top of the stack, which is
                // still the parent here, and counts the new value in it.
                f.Kind = RoleOfNew(f.Object, f.Self);
                // A second outermost value, as in "{} {}", is left to the library.
                if (m_Stack.empty() && (m_Done || m_Any)) return Syntax();
                m_Any = true;
                m_Stack.push_back(f);
                ++i;
            } else if (c == '}' || c == ']') {
                if (m_Stack.empty() || m_Stack.back().Object != (c == '}')) return Syntax();
                // The count is final only when the array closes. Children may name nodes that come
                // later in the array, so their range is checked after the scan, in CheckHierarchy.
                if (m_Stack.back().Kind == Role::Nodes) m_NodeCount = m_Stack.back().Count;
                m_Stack.pop_back();
                if (m_Stack.empty()) m_Done = true;
                ++i;
            } else if (c == ',') {
                if (m_Stack.empty()) return Syntax();
                // In an array a comma changes nothing, because RoleOfNew counts elements as they
                // start, not the separators.
                if (m_Stack.back().Object) m_Stack.back().WantKey = true;
                ++i;
            } else if (c == ':') {
                if (m_Stack.empty() || !m_Stack.back().Object) return Syntax();
                m_Stack.back().WantKey = false;
                ++i;
            } else if (c == '"') {
                std::string s;
                if (m_Stack.empty()) return m_Any = true, Syntax();
                // Only keys and the asset's values are kept (a buffer's data URI may be megabytes).
                const bool key = m_Stack.back().Object && m_Stack.back().WantKey;
                const size_t end = ReadString(i, s, key || m_Stack.back().Kind == Role::Asset);
                if (end == std::string::npos) return Truncated(error);
                if (key) {
                    m_Stack.back().Key = s;
                } else {
                    size_t self = 0;
                    const Role parent = m_Stack.empty() ? Role::Other : m_Stack.back().Kind;
                    // Called for its side effect: a string in an array must raise Count too, or
                    // the elements after it would get an index one too low. The role and index it
                    // gives are not used.
                    RoleOfNew(false, self);
                    if (parent == Role::Asset && m_Stack.back().Key == "version") m_Version = s;
                }
                i = end;
            } else {
                // A bare word: a number, true, false, null (or what the library may take besides).
                size_t end = i;
                while (end < m_Size && !std::strchr(" \t\r\n,:[]{}\"/", m_Text[end])) ++end;
                // The word is empty at a '/' that opens no comment and at a zero byte, since
                // strchr also matches its own terminator. Going on would leave i where it is and
                // loop forever.
                if (end == i || m_Stack.empty()) return m_Any = true, Syntax();
                size_t self = 0;
                const Role parent = m_Stack.empty() ? Role::Other : m_Stack.back().Kind;
                const size_t owner = m_Stack.empty() ? 0 : m_Stack.back().Self;
                RoleOfNew(false, self);
                if (parent == Role::Children) {
                    const std::string word(m_Text + i, end - i);
                    char* stop = nullptr;
                    errno = 0;
                    const long long v = std::strtoll(word.c_str(), &stop, 10);
                    // Only a word that is wholly a decimal integer and fits becomes an edge;
                    // "1.5", "null" or an overflowing number is passed over. For node 3,
                    // "children": [4, 5] gives (3, 4) and (3, 5).
                    if (*stop == 0 && errno == 0) m_Edges.push_back({owner, v});
                }
                i = end;
            }
        }
        // Containers still open at the end mean the text stopped early. This comes before the
        // hierarchy check, which would otherwise judge a partial node list.
        if (!m_Stack.empty()) return Truncated(error);
        if (!m_Any) return Fail(error, "unreadable scene: an empty file (no JSON text)");
        if (m_Syntax) return true;  // the library says what is wrong
        // Only the first character counts, so "2.0" and "2.1" pass and "1.0" fails. A file without
        // a version string goes on to the hierarchy check.
        if (!m_Version.empty() && m_Version[0] != '2')
            return Fail(error, "unreadable scene: a glTF " + m_Version + " file; the tool reads glTF 2.0 (export it as glTF 2.0)");
        return CheckHierarchy(error);
    }

private:
    // The role of a value starting in the current container (and its index there).
    Role RoleOfNew(bool object, size_t& self) {
        if (m_Stack.empty()) return object ? Role::Root : Role::Other;
        Frame& top = m_Stack.back();
        // Each value in an array has to pass here exactly once: it takes the old Count as its
        // index and raises it. In an object, self stays as the caller set it.
        if (!top.Object) self = top.Count++;
        switch (top.Kind) {
            case Role::Root:
                // The role depends on place and shape as well as on the key. A scene's own "nodes"
                // list lies deeper, under "scenes", and so gets Other and cannot be taken for the
                // file's node array.
                if (top.Key == "nodes" && !object) return Role::Nodes;
                if (top.Key == "asset" && object) return Role::Asset;
                return Role::Other;
            case Role::Nodes: return object ? Role::Node : Role::Other;
            case Role::Node:
                if (top.Key != "children" || object) return Role::Other;
                self = top.Self;  // a children list answers for its node
                return Role::Children;
            default: return Role::Other;
        }
    }

    size_t SkipBlanks(size_t i) const {
        while (i < m_Size) {
            const char c = m_Text[i];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++i;
            } else if (c == '/' && i + 1 < m_Size && m_Text[i + 1] == '/') {
                while (i < m_Size && m_Text[i] != '\n') ++i;
            } else if (c == '/' && i + 1 < m_Size && m_Text[i + 1] == '*') {
                const char* end = static_cast<const char*>(memmem(m_Text + i + 2, m_Size - i - 2, "*/", 2));
                i = end ? size_t(end - m_Text) + 2 : m_Size;
            } else {
                break;
            }
        }
        return i;
    }

    // A string from its opening quote: the index past its closing quote (npos when the text ends
    // first), its text in out when keep. Escapes of ASCII characters are decoded; others are kept
    // as written.
    size_t ReadString(size_t i, std::string& out, bool keep) const {
        for (++i; i < m_Size; ++i) {
            const char c = m_Text[i];
            if (c == '"') return i + 1;
            if (c != '\\') {
                if (keep) out += c;
                continue;
            }
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string; a text ending right after the backslash counts as truncated.
            if (++i >= m_Size) return std::string::npos;
            const char e = m_Text[i];
            if (e == 'u' && i + 4 < m_Size) {
                char hex[5] = {m_Text[i + 1], m_Text[i + 2], m_Text[i + 3], m_Text[i + 4], 0};
                char* stop = nullptr;
                const long v = std::strtol(hex, &stop, 16);
                if (*stop == 0 && v > 0 && v < 0x80) out += char(v);
                else out += "\\u" + std::string(hex);
                i += 4;
            } else {
                const char* from = "\"\\/bfnrt";
                const char* to = "\"\\/\b\f\n\r\t";
                const char* at = std::strchr(from, e);
                // The two tables run in parallel: 'n' is at index 5 of the first, and index 5 of
                // the second is the line feed. A letter in neither stands for itself.
                out += at && e ? to[at - from] : e;
            }
        }
        return std::string::npos;
    }

    bool Fail(std::string& error, const std::string& what) {
        error = what;
        return false;
    }
    bool Truncated(std::string& error) {
        return Fail(error, "unreadable scene: a truncated file (its JSON text ends inside a value)");
    }
    // Not JSON the scanner follows: the importer library reports it with its own message.
    bool Syntax() {
        // Answers true so that Run ends without an error of its own, and the version and hierarchy
        // checks are skipped for text the scanner could not follow.
        m_Syntax = true;
        m_Stack.clear();
        m_Done = true;
        return true;
    }

    // Builds a parent table from the edges, then finds every node's depth. The node limit is
    // tested first, before any table of that size is allocated.
    bool CheckHierarchy(std::string& error) {
        const size_t n = m_NodeCount;
        if (n > kMaxLevelNodes) return Fail(error, TooManyNodes(n));
        std::vector<int64_t> parent(n, -1);
        for (const auto& [p, c] : m_Edges) {
            // The sign is tested first, so the cast to unsigned and the later indexing only see
            // values from 0 to n - 1.
            if (c < 0 || uint64_t(c) >= n)
                return Fail(error, "node " + std::to_string(p) + " lists child " + std::to_string(c) + ", and the file has " +
                                       std::to_string(n) + " nodes");
            if (uint64_t(c) == p) return Fail(error, "node " + std::to_string(p) + " lists itself as its child");
            // Holding one parent per node is what lets the walk below follow a single path upward.
            // A child listed twice by the same node is refused here too.
            if (parent[size_t(c)] >= 0)
                return Fail(error, "node " + std::to_string(c) + " is the child of two nodes (" + std::to_string(parent[size_t(c)]) +
                                       " and " + std::to_string(p) + "); a glTF node has one parent");
            parent[size_t(c)] = int64_t(p);
        }
        // Depths from the roots, walking up with an explicit chain; a chain that meets itself loops.
        std::vector<size_t> depth(n, 0), seen(n, 0);
        std::vector<size_t> chain;
        for (size_t start = 0; start < n; ++start) {
            if (depth[start]) continue;
            chain.clear();
            int64_t m = int64_t(start);
            while (m >= 0 && depth[size_t(m)] == 0) {
                // Meeting a node already marked in this same walk means the way up leads back to
                // it. With 1 the parent of 2 and 2 the parent of 1, a walk from 1 goes to 2 and
                // finds 1 again.
                if (seen[size_t(m)] == start + 1)
                    return Fail(error, "the node hierarchy loops (node " + std::to_string(m) + " is its own ancestor)");
                seen[size_t(m)] = start + 1;
                chain.push_back(size_t(m));
                m = parent[size_t(m)];
            }
            // The chain runs from the start upward, so it is numbered from its far end, continuing
            // from the known ancestor or from 0 above a root. For 0 over 1 over 2, where 0 already
            // has depth 1, starting at 1 gives it depth 2, and starting at 2 then gives 3.
            size_t d = m < 0 ? 0 : depth[size_t(m)];
            for (size_t k = chain.size(); k-- > 0;) {
                depth[chain[k]] = ++d;
                if (d > kMaxNodeDepth)
                    return Fail(error, "the node hierarchy is deeper than " + std::to_string(kMaxNodeDepth) + " levels (node " +
                                           std::to_string(chain[k]) + " is at level " + std::to_string(d) +
                                           "); the tool reads at most " + std::to_string(kMaxNodeDepth));
            }
        }
        return true;
    }

    const char* m_Text;
    size_t m_Size;
    std::vector<Frame> m_Stack;
    std::vector<std::pair<size_t, long long>> m_Edges;  // (parent, child) from the children lists
    size_t m_NodeCount = 0;
    std::string m_Version;
    // m_Done: the outermost value has closed, or the scan gave up. m_Any: some value was met,
    // which tells an empty file from one with content.
    bool m_Done = false, m_Syntax = false, m_Any = false;
};

// OBJ: one statement a line; '#' starts a comment.
std::vector<std::string> Words(const std::string& line) {
    // Carriage returns count as blanks, so files with CRLF line ends split alike. A blank line
    // gives an empty list, which callers must test before reading the first word. Comments are not
    // cut here.
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

}  // namespace

std::string TooManyNodes(size_t count, bool atLeast) {
    return "the scene has " + std::string(atLeast ? "at least " : "") + std::to_string(count) +
           " nodes; a level holds at most " + std::to_string(kMaxLevelNodes) + " (the engine's matrix pool, User_NbMatrix = " +
           std::to_string(User_NbMatrix) + ", less " + std::to_string(kProgramMatrices) + " for the program's own nodes)";
}

std::string SceneRelativePath(const std::string& path) {
    std::string p = path;
    // Backslashes are ordinary name characters on some hosts; as slashes, "tex\wall.mtl" splits
    // into a folder and a file everywhere.
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

bool CheckGltfBytes(const std::string& bytes, bool binary, std::string& error) {
    const char* json = bytes.data();
    size_t size = bytes.size();
    if (binary) {
        // The 12-byte header ("glTF", version, length), then the JSON chunk (length, "JSON").
        const std::string u = "unreadable scene: ";
        // 12 bytes of header and 8 of chunk header: with these present, the reads at offsets 0 to
        // 16 below stay inside the data.
        if (bytes.size() < 20)
            return error = u + "a truncated file (" + std::to_string(bytes.size()) + " bytes, shorter than a .glb header)", false;
        if (LE32(bytes, 0) != 0x46546C67u) return error = u + "not a binary glTF file (no \"glTF\" at its start)", false;
        if (LE32(bytes, 4) != 2)
            return error = u + "a binary glTF of version " + std::to_string(LE32(bytes, 4)) + "; the tool reads glTF 2.0", false;
        const uint32_t total = LE32(bytes, 8), chunk = LE32(bytes, 12);
        if (total > bytes.size())
            return error = u + "a truncated file (" + std::to_string(bytes.size()) + " bytes, and its header says " +
                           std::to_string(total) + ")", false;
        if (LE32(bytes, 16) != 0x4E4F534Au) return error = u + "a binary glTF whose first chunk is not its JSON text", false;
        // The subtraction cannot wrap, as at least 20 bytes are there. Adding 20 to the 32-bit
        // chunk size could: 0xFFFFFFF0 + 20 would come out as 4 and pass.
        if (chunk > bytes.size() - 20)
            return error = u + "a truncated file (its JSON chunk of " + std::to_string(chunk) + " bytes runs past the file's end)", false;
        json = bytes.data() + 20;
        size = chunk;
    }
    GltfScan scan(json, size);
    return scan.Run(error);
}

// Stops with an error at the first number that is not finite or index that is out of range. A
// missing material library only adds a warning, and the folders of those found are appended to
// libraryFolders.
bool CheckObjText(const std::string& text, const std::string& folder, std::vector<std::string>& warnings,
                  std::vector<std::string>& libraryFolders, std::string& error) {
    // First the list sizes (faces may name the lists' entries before or after them), then the rest.
    size_t total[3] = {0, 0, 0};  // v, vt, vn
    // The order 0, 1, 2 is also that of the parts of a face word (v/vt/vn) and of the name tables
    // below, so one index serves them all.
    auto kind = [](const std::string& w) { return w == "v" ? 0 : w == "vt" ? 1 : w == "vn" ? 2 : -1; };
    // Logical lines: a line ending with a backslash goes on on the next one, as the library reads them.
    struct Line {
        std::string Text;
        // The first physical line of a continued statement, which is the one the messages name.
        size_t Number;
    };
    std::vector<Line> lines;
    size_t number = 0;
    bool goesOn = false;
    // The bound includes text.size() so that a last line without a line feed is still read; at
    // then becomes size + 1 and ends the loop.
    for (size_t at = 0; at <= text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string piece = text.substr(at, end - at);
        ++number;
        at = end + 1;
        while (!piece.empty() && piece.back() == '\r') piece.pop_back();
        const bool next = !piece.empty() && piece.back() == '\\';
        // A blank in place of the backslash keeps the words on both sides apart: "f 1 2\" followed
        // by "3" reads as "f 1 2 3", not with 23 as an index.
        if (next) piece.back() = ' ';
        if (goesOn) lines.back().Text += piece;
        else lines.push_back({piece, number});
        goesOn = next;
    }
    for (const Line& l : lines) {
        const std::vector<std::string> w = Words(l.Text);
        if (!w.empty() && kind(w[0]) >= 0) ++total[kind(w[0])];
    }
    static const char* const kListName[3] = {"vertex", "texture coordinate", "normal"};
    static const char* const kListWord[3] = {"v", "vt", "vn"};
    size_t seen[3] = {0, 0, 0};
    size_t faces = 0;
    for (const Line& l : lines) {
        const size_t lineNo = l.Number;
        std::string line = l.Text;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        const std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        const std::string where = " (line " + std::to_string(lineNo) + ")";
        const int k = kind(w[0]);
        if (k >= 0) {
            ++seen[k];
            for (size_t i = 1; i < w.size(); ++i) {
                char* stop = nullptr;
                const double v = std::strtod(w[i].c_str(), &stop);
                // Tested as a float, so 1e39, finite as a double, is refused like "inf" and "nan".
                // A word that does not start as a number is let through here.
                if (stop != w[i].c_str() && !std::isfinite(float(v))) {
                    error = std::string(kListName[k]) + " " + std::to_string(seen[k]) + where + ": '" + w[i] +
                            "' is not a finite number";
                    return false;
                }
            }
        } else if (w[0] == "f" || w[0] == "l" || w[0] == "p") {
            const bool face = w[0] == "f";
            if (face) ++faces;
            const std::string what = face ? "face " + std::to_string(faces) : std::string(w[0] == "l" ? "a line" : "a point");
            for (size_t i = 1; i < w.size(); ++i) {
                // v, v/vt, v//vn or v/vt/vn.
                size_t part = 0, from = 0;
                // "5//2" gives "5", an empty part and "2", so the 2 is checked against the
                // normals. After the last part, from lies past the word's end and the loop stops.
                while (part < 3 && from <= w[i].size()) {
                    size_t slash = w[i].find('/', from);
                    if (slash == std::string::npos) slash = w[i].size();
                    const std::string idx = w[i].substr(from, slash - from);
                    if (!idx.empty()) {
                        char* stop = nullptr;
                        errno = 0;
                        const long long v = std::strtoll(idx.c_str(), &stop, 10);
                        // Negative indices count back from the entries read so far.
                        const long long count = v < 0 ? (long long)seen[part] : (long long)total[part];
                        // Indices start at 1, so 0 is refused. With 8 vertices in the file and 4
                        // read so far, 8 and -4 are accepted, 9 and -5 are not.
                        const bool inRange = *stop == 0 && errno == 0 && v != 0 && (v > 0 ? v <= count : -v <= count);
                        if (!inRange) {
                            error = what + where + ": " + kListName[part] + " index " + idx + ", and the file has " +
                                    std::to_string(count) + " ('" + kListWord[part] + "' lines" +
                                    (v < 0 ? " before it)" : ")");
                            return false;
                        }
                    }
                    from = slash + 1;
                    ++part;
                }
            }
        } else if (w[0] == "mtllib") {
            // The rest of the line names the library (a name may hold blanks).
            std::string name = line.substr(line.find("mtllib") + 6);
            while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.erase(name.begin());
            while (!name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '\r')) name.pop_back();
            if (name.empty()) continue;
            std::filesystem::path p(SceneRelativePath(name));
            // A relative name is looked up from the given folder, not from the directory the tool
            // runs in; an absolute one is used as it is.
            if (p.is_relative()) p = std::filesystem::path(folder) / p;
            // With an error code the test does not throw: a path that cannot be examined counts as
            // missing and gives the warning.
            std::error_code ec;
            if (!std::filesystem::is_regular_file(p, ec))
                warnings.push_back("the material library '" + name + "'" + where + " is missing (" + p.string() +
                                   "): its materials are drawn white");
            else
                libraryFolders.push_back(p.parent_path().string());
        }
    }
    return true;
}

}  // namespace level
