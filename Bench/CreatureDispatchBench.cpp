// The creatures' state dispatcher: 300 creatures dispatched for one frame with trivial state
// functions (each counts its call), against a plain switch over the state id calling the same
// functions, written here:
//   - DispatchOnePass: ManageStates of each creature, its state kept (one pass, one call);
//   - SwitchOnePass: the switch on each creature's state, one call each;
//   - DispatchNineChain: each creature's state asks for the next on every call: nine passes (a
//     leaving and an entering call each).
// Goals: one pass within 1.25 times the switch, the nine-pass chain within 10 times one pass. The
// "allocs" counter counts engine allocations during the timed frames: it must stay 0.
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "Engine/Core/MemoryManager_Z.h"
#include "Game/Creatures/CreaturesMove_G.h"

namespace {

// More creatures than the 140 states they are spread over, so each of those states has at least
// two creatures.
constexpr int kCreatures = 300;
// A fixed step of 0.02 s handed to both ways of calling. The state functions ignore it, so its
// value has no effect on what they do.
constexpr f32 kFrame = 1.0f / 50.0f;

// Whether the state functions ask for the next state.
bool g_Chain = false;
// Shared by every instantiation of Fn and never reset between benchmarks. Nothing reports it, and
// being unsigned it may wrap without harm.
u32 g_Calls = 0;

// Out of line, so that both ways call the same functions.
template <s32 S> [[gnu::noinline]] s32 Fn(CreaturesMove_G* c, f32, PCommand_Z&) {
    // The count is the function's visible side effect. Without it, a run that does not chain would
    // leave the body with nothing to do.
    ++g_Calls;
    // The requested states form a ring from 2 to 141: state 2 gives 2 + 1 % 140 = 3, and state 141
    // gives 2 + 140 % 140 = 2. Every entering call asks again, so a chain never settles by itself
    // and ends only where ManageStates stops its passes. A leaving call only counts, so each pass
    // makes one request.
    if (g_Chain && !c->StateLeaving) c->SetCurrentState(static_cast<MOVE_STATES>(2 + (S + 1 - 2) % 140));
    return 0;
}
// Takes the state ids as a compile-time pack, because Fn needs its state as a template argument.
// The argument carries only its type, and no value is read from it.
template <size_t... I> const StateFunc_G* MakeTable(std::index_sequence<I...>) {
    // The pack expands in order from 0, so the entry at index s is Fn<s>, the same function that
    // the switch calls for case s. Being static, the array outlives the call and the returned
    // pointer stays valid for the whole run.
    static const StateFunc_G table[] = {&Fn<static_cast<s32>(I)>...};
    return table;
}
// The table's length follows MOVE_STATE_COUNT by itself, whereas the cases of Switch are written
// by hand and must be extended separately. It has to reach at least index 141, the highest state
// the crowd uses.
const StateFunc_G* Table() { return MakeTable(std::make_index_sequence<MOVE_STATE_COUNT>{}); }

// The baseline for the dispatcher. Fn takes its state at compile time, so a runtime id needs one
// case per instantiation. The signature mirrors a state function's, with the id in front, so both
// ways pass on the same arguments.
s32 Switch(s32 state, CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    switch (state) {
        case 0: return Fn<0>(c, dt, pad);
        case 1: return Fn<1>(c, dt, pad);
        case 2: return Fn<2>(c, dt, pad);
        case 3: return Fn<3>(c, dt, pad);
        case 4: return Fn<4>(c, dt, pad);
        case 5: return Fn<5>(c, dt, pad);
        case 6: return Fn<6>(c, dt, pad);
        case 7: return Fn<7>(c, dt, pad);
        case 8: return Fn<8>(c, dt, pad);
        case 9: return Fn<9>(c, dt, pad);
        case 10: return Fn<10>(c, dt, pad);
        case 11: return Fn<11>(c, dt, pad);
        case 12: return Fn<12>(c, dt, pad);
        case 13: return Fn<13>(c, dt, pad);
        case 14: return Fn<14>(c, dt, pad);
        case 15: return Fn<15>(c, dt, pad);
        case 16: return Fn<16>(c, dt, pad);
        case 17: return Fn<17>(c, dt, pad);
        case 18: return Fn<18>(c, dt, pad);
        case 19: return Fn<19>(c, dt, pad);
        case 20: return Fn<20>(c, dt, pad);
        case 21: return Fn<21>(c, dt, pad);
        case 22: return Fn<22>(c, dt, pad);
        case 23: return Fn<23>(c, dt, pad);
        case 24: return Fn<24>(c, dt, pad);
        case 25: return Fn<25>(c, dt, pad);
        case 26: return Fn<26>(c, dt, pad);
        case 27: return Fn<27>(c, dt, pad);
        case 28: return Fn<28>(c, dt, pad);
        case 29: return Fn<29>(c, dt, pad);
        case 30: return Fn<30>(c, dt, pad);
        case 31: return Fn<31>(c, dt, pad);
        case 32: return Fn<32>(c, dt, pad);
        case 33: return Fn<33>(c, dt, pad);
        case 34: return Fn<34>(c, dt, pad);
        case 35: return Fn<35>(c, dt, pad);
        case 36: return Fn<36>(c, dt, pad);
        case 37: return Fn<37>(c, dt, pad);
        case 38: return Fn<38>(c, dt, pad);
        case 39: return Fn<39>(c, dt, pad);
        case 40: return Fn<40>(c, dt, pad);
        case 41: return Fn<41>(c, dt, pad);
        case 42: return Fn<42>(c, dt, pad);
        case 43: return Fn<43>(c, dt, pad);
        case 44: return Fn<44>(c, dt, pad);
        case 45: return Fn<45>(c, dt, pad);
        case 46: return Fn<46>(c, dt, pad);
        case 47: return Fn<47>(c, dt, pad);
        case 48: return Fn<48>(c, dt, pad);
        case 49: return Fn<49>(c, dt, pad);
        case 50: return Fn<50>(c, dt, pad);
        case 51: return Fn<51>(c, dt, pad);
        case 52: return Fn<52>(c, dt, pad);
        case 53: return Fn<53>(c, dt, pad);
        case 54: return Fn<54>(c, dt, pad);
        case 55: return Fn<55>(c, dt, pad);
        case 56: return Fn<56>(c, dt, pad);
        case 57: return Fn<57>(c, dt, pad);
        case 58: return Fn<58>(c, dt, pad);
        case 59: return Fn<59>(c, dt, pad);
        case 60: return Fn<60>(c, dt, pad);
        case 61: return Fn<61>(c, dt, pad);
        case 62: return Fn<62>(c, dt, pad);
        case 63: return Fn<63>(c, dt, pad);
        case 64: return Fn<64>(c, dt, pad);
        case 65: return Fn<65>(c, dt, pad);
        case 66: return Fn<66>(c, dt, pad);
        case 67: return Fn<67>(c, dt, pad);
        case 68: return Fn<68>(c, dt, pad);
        case 69: return Fn<69>(c, dt, pad);
        case 70: return Fn<70>(c, dt, pad);
        case 71: return Fn<71>(c, dt, pad);
        case 72: return Fn<72>(c, dt, pad);
        case 73: return Fn<73>(c, dt, pad);
        case 74: return Fn<74>(c, dt, pad);
        case 75: return Fn<75>(c, dt, pad);
        case 76: return Fn<76>(c, dt, pad);
        case 77: return Fn<77>(c, dt, pad);
        case 78: return Fn<78>(c, dt, pad);
        case 79: return Fn<79>(c, dt, pad);
        case 80: return Fn<80>(c, dt, pad);
        case 81: return Fn<81>(c, dt, pad);
        case 82: return Fn<82>(c, dt, pad);
        case 83: return Fn<83>(c, dt, pad);
        case 84: return Fn<84>(c, dt, pad);
        case 85: return Fn<85>(c, dt, pad);
        case 86: return Fn<86>(c, dt, pad);
        case 87: return Fn<87>(c, dt, pad);
        case 88: return Fn<88>(c, dt, pad);
        case 89: return Fn<89>(c, dt, pad);
        case 90: return Fn<90>(c, dt, pad);
        case 91: return Fn<91>(c, dt, pad);
        case 92: return Fn<92>(c, dt, pad);
        case 93: return Fn<93>(c, dt, pad);
        case 94: return Fn<94>(c, dt, pad);
        case 95: return Fn<95>(c, dt, pad);
        case 96: return Fn<96>(c, dt, pad);
        case 97: return Fn<97>(c, dt, pad);
        case 98: return Fn<98>(c, dt, pad);
        case 99: return Fn<99>(c, dt, pad);
        case 100: return Fn<100>(c, dt, pad);
        case 101: return Fn<101>(c, dt, pad);
        case 102: return Fn<102>(c, dt, pad);
        case 103: return Fn<103>(c, dt, pad);
        case 104: return Fn<104>(c, dt, pad);
        case 105: return Fn<105>(c, dt, pad);
        case 106: return Fn<106>(c, dt, pad);
        case 107: return Fn<107>(c, dt, pad);
        case 108: return Fn<108>(c, dt, pad);
        case 109: return Fn<109>(c, dt, pad);
        case 110: return Fn<110>(c, dt, pad);
        case 111: return Fn<111>(c, dt, pad);
        case 112: return Fn<112>(c, dt, pad);
        case 113: return Fn<113>(c, dt, pad);
        case 114: return Fn<114>(c, dt, pad);
        case 115: return Fn<115>(c, dt, pad);
        case 116: return Fn<116>(c, dt, pad);
        case 117: return Fn<117>(c, dt, pad);
        case 118: return Fn<118>(c, dt, pad);
        case 119: return Fn<119>(c, dt, pad);
        case 120: return Fn<120>(c, dt, pad);
        case 121: return Fn<121>(c, dt, pad);
        case 122: return Fn<122>(c, dt, pad);
        case 123: return Fn<123>(c, dt, pad);
        case 124: return Fn<124>(c, dt, pad);
        case 125: return Fn<125>(c, dt, pad);
        case 126: return Fn<126>(c, dt, pad);
        case 127: return Fn<127>(c, dt, pad);
        case 128: return Fn<128>(c, dt, pad);
        case 129: return Fn<129>(c, dt, pad);
        case 130: return Fn<130>(c, dt, pad);
        case 131: return Fn<131>(c, dt, pad);
        case 132: return Fn<132>(c, dt, pad);
        case 133: return Fn<133>(c, dt, pad);
        case 134: return Fn<134>(c, dt, pad);
        case 135: return Fn<135>(c, dt, pad);
        case 136: return Fn<136>(c, dt, pad);
        case 137: return Fn<137>(c, dt, pad);
        case 138: return Fn<138>(c, dt, pad);
        case 139: return Fn<139>(c, dt, pad);
        case 140: return Fn<140>(c, dt, pad);
        case 141: return Fn<141>(c, dt, pad);
        case 142: return Fn<142>(c, dt, pad);
        case 143: return Fn<143>(c, dt, pad);
        case 144: return Fn<144>(c, dt, pad);
        case 145: return Fn<145>(c, dt, pad);
        case 146: return Fn<146>(c, dt, pad);
        // An id outside 0 to 146 calls nothing and leaves g_Calls as it was. The crowd's states, 2
        // to 141, all have a case, so the benchmark does not come here.
        default: return 0;
    }
}

// Owns its creatures through raw pointers: the constructor allocates them and the destructor
// deletes them. Run builds one per benchmark call, outside the timed loop.
struct Crowd {
    std::vector<CreaturesMove_G*> creatures;
    Crowd() {
        for (int i = 0; i < kCreatures; ++i) {
            CreaturesMove_G* c = new CreaturesMove_G;
            // All creatures get the same shared table.
            c->InitStateFuncs(Table());
            // Neighbours in the list get different states, so consecutive calls go to different
            // functions. Creature 0 starts in state 2, creature 139 in 141 and creature 140 in 2
            // again. Both fields are written directly with the same value, without a request
            // through SetCurrentState.
            c->CurrentState = c->RunningState = static_cast<MOVE_STATES>(2 + i % 140);
            creatures.push_back(c);
        }
    }
    ~Crowd() {
        for (CreaturesMove_G* c : creatures) delete c;
    }
};

// Body shared by the three benchmarks. The creatures live through all iterations, so in a chained
// run each frame starts from the states the previous one left, while without chaining nothing here
// asks for a change.
void Run(benchmark::State& state, bool chain, bool useSwitch) {
    Crowd crowd;
    PCommand_Z pad;
    // Set before the timed loop, since Fn reads it on every call.
    g_Chain = chain;
    // Read after the crowd is built, so the creatures' own allocations stay out of the difference.
    const u32 before = MemManager.GetFrameNbAlloc();
    for (auto _ : state) {
        // One iteration is one frame of the whole crowd, so the reported time covers 300
        // creatures.
        for (CreaturesMove_G* c : crowd.creatures) {
            // The flag is tested for each creature in both variants, so its small cost falls on
            // both sides of the comparison.
            if (useSwitch) Switch(c->CurrentState, c, kFrame, pad);
            else c->ManageStates(kFrame, pad);
        }
        // Makes the compiler treat the count as used, so the calls that produce it cannot be
        // dropped.
        benchmark::DoNotOptimize(g_Calls);
    }
    // Taken before the crowd is destroyed at the end of the function. It is a total over all
    // iterations, not a figure per frame.
    state.counters["allocs"] = static_cast<double>(MemManager.GetFrameNbAlloc() - before);
    // The rate flag divides the total by the elapsed time, giving creatures per second: 1000
    // iterations in 0.5 s give 300000 / 0.5 = 600000.
    state.counters["creatures"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCreatures,
                                                     benchmark::Counter::kIsRate);
    // The flag is global to the benchmarks, so it goes back to its default once the timing is
    // over.
    g_Chain = false;
}

void DispatchOnePass(benchmark::State& state) { Run(state, false, false); }
void SwitchOnePass(benchmark::State& state) { Run(state, false, true); }
// Uses the dispatcher only. The switch makes one call per creature and would not follow a
// requested state within the same frame.
void DispatchNineChain(benchmark::State& state) { Run(state, true, false); }

}  // namespace

// The goals are not checked by code: they are judged by comparing the times reported for these
// three.
BENCHMARK(DispatchOnePass);
BENCHMARK(SwitchOnePass);
BENCHMARK(DispatchNineChain);
