// The one way our data-building tools read a text source whole (a scene, a character): the file's
// bytes as they are, or false with "PATH: cannot be read" in the error.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

inline bool ReadToolTextFile(const std::string& path, std::string& text, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return (error = path + ": cannot be read"), false;
    std::stringstream ss;
    ss << f.rdbuf();
    text = ss.str();
    return true;
}
