// How our data-building tools write the files they make: into a temporary file beside the target,
// renamed over it only once complete and only when the target is absent or a regular file. A FIFO,
// a device, a folder or a symbolic link standing at the path is refused with a message naming what
// it is, and left as it was (a link's target is never opened). A failed or refused write leaves no
// temporary file behind. Header only: every tool is one program of its own.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// What stands at path, when it is something a tool must not write over ("" when the path is
// absent or a regular file). A symbolic link is not followed.
inline std::string ToolOutputRefusal(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return "";  // absent (or unreachable: the write says why)
    if (S_ISREG(st.st_mode)) return "";
    if (S_ISLNK(st.st_mode)) return "is a symbolic link";
    if (S_ISFIFO(st.st_mode)) return "is a FIFO (named pipe)";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "is a device";
    if (S_ISDIR(st.st_mode)) return "is a folder";
    if (S_ISSOCK(st.st_mode)) return "is a socket";
    return "is not a regular file";
}

// True when a tool may write path (absent or a regular file); otherwise false with error
// "<path>: <what stands there>: ...". Tools call it before their work, and writing checks again.
inline bool ToolOutputCheck(const std::string& path, std::string& error) {
    const std::string refusal = ToolOutputRefusal(path);
    if (refusal.empty()) return true;
    error = path + ": " + refusal + ": the tool writes only a new file or over a regular file (name another file)";
    return false;
}

// One output file. Open makes the temporary file, the caller writes it (Write, or by its name
// through a library that opens files itself), Commit renames it into place. Destroyed uncommitted,
// it removes the temporary file.
class ToolOutput {
public:
    explicit ToolOutput(std::string path) : m_Path(std::move(path)) {}
    ~ToolOutput() { Abandon(); }
    ToolOutput(const ToolOutput&) = delete;
    ToolOutput& operator=(const ToolOutput&) = delete;

    // Checks the target and makes the temporary file. False with Error set.
    bool Open() {
        if (!Check()) return false;
        const size_t slash = m_Path.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "" : m_Path.substr(0, slash + 1);
        const std::string base = slash == std::string::npos ? m_Path : m_Path.substr(slash + 1);
        std::string pattern = folder + "." + base + ".tmp-XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) return Failed(std::string("cannot be written (") + std::strerror(errno) + ")");
        m_Fd = fd;
        m_Temp = pattern;
        // mkstemp makes the file readable by its owner only: give it the usual mode.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(m_Fd, 0666 & ~mask);
        return true;
    }
    // The temporary file's name, for writers that open the file themselves.
    const std::string& TempPath() const { return m_Temp; }
    bool Write(const void* data, size_t size) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        while (size > 0) {
            const ssize_t n = ::write(m_Fd, p, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return Failed(std::string("cannot be written (") + std::strerror(n < 0 ? errno : ENOSPC) + ")");
            p += n;
            size -= size_t(n);
        }
        return true;
    }
    // Closes and renames the temporary file over the target, which must still be absent or a
    // regular file. False with Error set (the temporary file is removed).
    bool Commit() {
        if (m_Fd >= 0) {
            const bool closed = ::close(m_Fd) == 0;
            m_Fd = -1;
            if (!closed) return Failed(std::string("cannot be written (") + std::strerror(errno) + ")");
        }
        if (!Check()) return false;
        if (::rename(m_Temp.c_str(), m_Path.c_str()) != 0)
            return Failed(std::string("cannot be written (") + std::strerror(errno) + ")");
        m_Temp.clear();
        return true;
    }
    // "<path>: <what is wrong>".
    const std::string& Error() const { return m_Error; }

private:
    bool Check() {
        if (ToolOutputCheck(m_Path, m_Error)) return true;
        Abandon();
        return false;
    }
    bool Failed(const std::string& why) {
        m_Error = m_Path + ": " + why;
        Abandon();
        return false;
    }
    void Abandon() {
        if (m_Fd >= 0) ::close(m_Fd);
        m_Fd = -1;
        if (!m_Temp.empty()) ::unlink(m_Temp.c_str());
        m_Temp.clear();
    }

    std::string m_Path, m_Temp, m_Error;
    int m_Fd = -1;
};

// The whole file at once. False with error "<path>: <what is wrong>".
inline bool ToolWriteFile(const std::string& path, const void* data, size_t size, std::string& error) {
    ToolOutput out(path);
    if (!out.Open() || !out.Write(data, size) || !out.Commit()) {
        error = out.Error();
        return false;
    }
    return true;
}
inline bool ToolWriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    return ToolWriteFile(path, bytes.data(), bytes.size(), error);
}
inline bool ToolWriteFile(const std::string& path, const std::string& bytes, std::string& error) {
    return ToolWriteFile(path, bytes.data(), bytes.size(), error);
}
