#include "Engine/Core/Random_Z.h"

#include <climits>
#include <vector>

#include <gtest/gtest.h>

namespace {
// The same generator written plainly: 64-bit modular multiplication instead of Schrage's method.
class PlainRan1 {
public:
    explicit PlainRan1(s32 seed) : m_State(seed < 0 ? -static_cast<s64>(seed) : seed) {
        if (m_State < 1) m_State = 1;
        for (int j = 39; j >= 0; --j) {
            Step();
            if (j < 32) m_Table[j] = m_State;
        }
        m_Last = m_Table[0];
    }
    float Next() {
        Step();
        const int j = static_cast<int>(m_Last / 67108864);
        m_Last = m_Table[j];
        m_Table[j] = m_State;
        const float t = 4.656613e-10f * static_cast<float>(m_Last);
        return t > 0.99999988f ? 0.99999988f : t;
    }
    s64 State() const { return m_State; }

private:
    void Step() { m_State = (m_State * 16807) % 2147483647; }
    s64 m_State;
    s64 m_Table[32];
    s64 m_Last;
};
}  // namespace

TEST(Random_Z, MatchesThePlainGenerator) {
    for (s32 seed : {1, 7, 123456789, -42}) {
        InitRandom(seed);
        PlainRan1 ref(seed);
        ref.Next();  // InitRandom's own draw
        for (int i = 0; i < 2000; ++i) ASSERT_EQ(Random(), ref.Next()) << "seed " << seed << " draw " << i;
        EXPECT_EQ(SEED, ref.State());
    }
}

TEST(Random_Z, MinimalStandardKnownValue) {
    // Park and Miller: from 1, the 10,000th value of the multiplicative generator is 1043618065.
    // Initialisation takes 40 steps and every draw one more.
    InitRandom(1);
    for (int i = 0; i < 10000 - 41; ++i) Random();
    EXPECT_EQ(SEED, 1043618065);
}

TEST(Random_Z, SeedingRules) {
    auto draws = [](s32 seed) {
        InitRandom(seed);
        std::vector<float> v;
        for (int i = 0; i < 50; ++i) v.push_back(Random());
        return v;
    };
    EXPECT_EQ(draws(0), draws(1));
    EXPECT_EQ(draws(-5), draws(5));
    EXPECT_EQ(draws(99), draws(99));
    EXPECT_NE(draws(98), draws(99));
    // A fresh state of 0 initialises from 1.
    InitRandom(1);
    const float second = Random();
    s32 state = 0;
    ran1(&state);
    EXPECT_EQ(ran1(&state), second);
    // The most negative seed has no absolute value; it starts from 1 and stays defined.
    EXPECT_EQ(draws(INT_MIN), draws(1));
}

TEST(Random_Z, OutputRangeAndAlea) {
    InitRandom(2024);
    int seen[10] = {};
    for (int i = 0; i < 20000; ++i) {
        const float r = Random();
        ASSERT_GT(r, 0.0f);
        ASSERT_LE(r, 0.99999988f);
        const s32 a = Alea(0, 9);
        ASSERT_GE(a, 0);
        ASSERT_LE(a, 9);
        ++seen[a];
        ASSERT_EQ(Alea(5, 5), 5);
        const s32 b = Alea(-3, 3);
        ASSERT_GE(b, -3);
        ASSERT_LE(b, 3);
        const s32 c = Alea(INT_MIN, INT_MAX);
        (void)c;
    }
    for (int n : seen) EXPECT_GT(n, 1000);
    // Same seed, same integers.
    InitRandom(77);
    std::vector<s32> a, b;
    for (int i = 0; i < 100; ++i) a.push_back(Alea(-100, 100));
    InitRandom(77);
    for (int i = 0; i < 100; ++i) b.push_back(Alea(-100, 100));
    EXPECT_EQ(a, b);
}

TEST(Random_Z, ResetRandomStartsTheSequenceAgainAsAFreshProgramDrawsIt) {
    ResetRandom();
    std::vector<float> fresh;
    for (int i = 0; i < 40; ++i) fresh.push_back(Random());
    // A run that drew on and seeded its own way, then the program started again.
    InitRandom(777);
    for (int i = 0; i < 13; ++i) Random();
    ResetRandom();
    EXPECT_EQ(SEED, 0);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(Random(), fresh[i]) << i;
    PlainRan1 plain(1);
    ResetRandom();
    EXPECT_EQ(Random(), plain.Next());
}
