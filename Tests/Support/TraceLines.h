// TraceLines: the trace's lines of an in-process run (ReactiveRun.h), as --trace would write them,
// kept while a Collect lives: the lines holding its filter text (" MISSION ": the missions' lines),
// or every line with an empty filter. One collection at a time. Header only.
#pragma once

#include <string>
#include <vector>

#include "Game/Framework/Trace_G.h"

namespace tracelines {

namespace detail {
inline std::vector<std::string> gLines;
inline std::string gFilter;
inline void Sink(const char* line) {
    if (gFilter.empty() || std::string(line).find(gFilter) != std::string::npos) gLines.emplace_back(line);
}
}  // namespace detail

// Whether one of lines holds text.
inline bool Has(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

class Collect {
public:
    explicit Collect(std::string filter = "") {
        detail::gLines.clear();
        detail::gFilter = std::move(filter);
        gFrameTraceSink = detail::Sink;
    }
    ~Collect() { gFrameTraceSink = nullptr; }
    Collect(const Collect&) = delete;
    Collect& operator=(const Collect&) = delete;
    const std::vector<std::string>& Lines() const { return detail::gLines; }
    // The lines as the --trace file holds them, one a line (for traceread::ReadText).
    std::string Text() const {
        std::string text;
        for (const std::string& l : detail::gLines) text += l + '\n';
        return text;
    }
    // Whether a line holds text.
    bool Has(const std::string& text) const { return tracelines::Has(detail::gLines, text); }
};

}  // namespace tracelines
