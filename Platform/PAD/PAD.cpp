// The GameCube controller stand-in, and the shared state of the controller stand-in.
#include "Platform/PAD/PAD.h"

#include "Platform/PAD/PADState.h"

namespace PADDetail {

std::mutex& Lock() {
    static std::mutex m;
    return m;
}

State& Get() {
    static State* s = [] {
        static State state;
        DefaultLive(state);
        return &state;
    }();
    return *s;
}

void DefaultLive(State& s) {
    for (auto& ch : s.live) ch = PADHostChannel{};
    s.live[0].count = 1;
}

}  // namespace PADDetail

void PADInit() {
    std::lock_guard<std::mutex> g(PADDetail::Lock());
    PADDetail::Get().padInit = true;
}

bool PADHostIsPADInitialized() {
    std::lock_guard<std::mutex> g(PADDetail::Lock());
    return PADDetail::Get().padInit;
}
