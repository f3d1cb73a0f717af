// Disc paths of the codec's files: confined to the disc's root, matched case-insensitively.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "Platform/DVD/DVDHost.h"
#include "Platform/Movie/MovieHost.h"

namespace {

// The entry of dir whose name equals part ignoring case; an exact match wins.
bool FindEntry(const std::string& dir, const std::string& part, std::string& found) {
    struct stat st;
    // A hit here skips the directory scan and keeps the caller's spelling in found.
    if (stat((dir + "/" + part).c_str(), &st) == 0) {
        found = part;
        return true;
    }
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    bool ok = false;
    while (dirent* e = readdir(d)) {
        // Among entries that differ only in case, the first one readdir returns is taken.
        if (strcasecmp(e->d_name, part.c_str()) == 0) {
            found = e->d_name;
            ok = true;
            break;
        }
    }
    closedir(d);
    return ok;
}

}  // namespace

// Walks name from the root one part at a time, swapping each part for the spelling found on disk.
// Both slashes separate, and leading or doubled ones give empty parts that are skipped. out is
// written only on success.
bool MovieHostResolvePath(const char* name, char* out, uint32_t outSize) {
    if (!name || !out || outSize == 0) return false;
    const std::string& root = DVDHostGetRoot();
    if (root.empty()) return false;
    std::string path = root;
    size_t n = strlen(name);
    size_t i = 0;
    bool any = false;
    while (i < n) {
        size_t j = i;
        while (j < n && name[j] != '/' && name[j] != '\\') ++j;
        if (j > i) {
            std::string part(name + i, j - i);
            // Refused outright, not folded, so even "a/../b" fails.
            if (part == "..") return false;
            if (part == ".") {
                i = j + 1;
                continue;
            }
            std::string found;
            if (!FindEntry(path, part, found)) return false;
            path += "/" + found;
            any = true;
        }
        i = j + 1;
    }
    // A name of only separators and dots would otherwise leave path at the root itself.
    if (!any) return false;
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // The terminator counts: a 10-character path needs outSize 11, and nothing is truncated.
    if (path.size() + 1 > outSize) return false;
    memcpy(out, path.c_str(), path.size() + 1);
    return true;
}
