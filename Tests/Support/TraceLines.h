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
    // Whether a line holds text.
    bool Has(const std::string& text) const {
        for (const std::string& l : detail::gLines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

}  // namespace tracelines
