// The shop's save block: 10^6 writes and reads of the 125-byte block through the engine's cursors
// (Shop::ComputeBackUpBuffer, Shop::SetUpFromBackUpBuffer, every owned change through the item's
// setter) against a plain byte loop of the same layout over plain flag arrays, side by side.
// Goal: within 1.5 times the plain loop; no engine allocation (counter "allocs",
// Tests/Support/ZAllocSpy.h).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "Game/Extras/Shop.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {

// The same layout as plain flags: money, then 121 owned or activated bytes in the block's order.
struct PlainShop {
    int32_t Money = 0;
    uint8_t Flags[121] = {};
};

void PlainWrite(const PlainShop& s, uint8_t* out) {
    const uint32_t m = static_cast<uint32_t>(s.Money);
    out[0] = static_cast<uint8_t>(m >> 24), out[1] = static_cast<uint8_t>(m >> 16);
    out[2] = static_cast<uint8_t>(m >> 8), out[3] = static_cast<uint8_t>(m);
    for (int i = 0; i < 121; ++i) out[4 + i] = s.Flags[i] ? 1 : 0;
}

void PlainRead(PlainShop& s, const uint8_t* in) {
    s.Money = static_cast<int32_t>((uint32_t(in[0]) << 24) | (uint32_t(in[1]) << 16) | (uint32_t(in[2]) << 8) | in[3]);
    for (int i = 0; i < 121; ++i) s.Flags[i] = in[4 + i] != 0;
}

constexpr int kRounds = 1000000;

void BM_ShopBlockWriteRead(benchmark::State& state) {
    Shop* shop = new Shop;
    shop->Init();
    shop->BuyAll();
    uint8_t block[SHOP_BLOCK_SIZE];
    size_t allocs = 0;
    {
        ZAllocSpy spy;
        for (auto _ : state) {
            for (int i = 0; i < kRounds; ++i) {
                shop->SetMoney(i);
                benchmark::DoNotOptimize(shop->ComputeBackUpBuffer(block, sizeof block));
                benchmark::DoNotOptimize(shop->SetUpFromBackUpBuffer(block, sizeof block));
            }
        }
        allocs = spy.Calls.size();
    }
    state.counters["allocs"] = static_cast<double>(allocs);
    if (shop->GetMoney() != kRounds - 1) state.SkipWithError("the money did not come back");
    delete shop;
}
BENCHMARK(BM_ShopBlockWriteRead)->Unit(benchmark::kMillisecond);

void BM_PlainBlockWriteRead(benchmark::State& state) {
    PlainShop plain;
    std::memset(plain.Flags, 1, sizeof plain.Flags);
    uint8_t block[SHOP_BLOCK_SIZE];
    for (auto _ : state) {
        for (int i = 0; i < kRounds; ++i) {
            plain.Money = i;
            PlainWrite(plain, block);
            benchmark::DoNotOptimize(block);
            PlainRead(plain, block);
            benchmark::DoNotOptimize(plain);
        }
    }
    if (plain.Money != kRounds - 1) state.SkipWithError("the money did not come back");
}
BENCHMARK(BM_PlainBlockWriteRead)->Unit(benchmark::kMillisecond);

}  // namespace
