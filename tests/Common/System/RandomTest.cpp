// The runtime generator and the twenty random streams.
#include "Common/System/Random.h"
#include "Common/System/RuntimeRand.h"
#include "Platform/Framework/String.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The trace sink captures nothing, so it needs a store reachable from anywhere. A static inside
// the function is built on first use.
std::vector<std::string>& TraceLines()
{
    static std::vector<std::string> lines;
    return lines;
}

class RandomStreams : public testing::Test
{
protected:
    // The generator is a single shared object whose streams keep their state between tests.
    // Seeding from 0 gives each test the same start, whatever ran before it.
    RandomStreams()
    {
        TraceLines().clear();
        cRandom::SetTraceSink([](const CString& line) { TraceLines().emplace_back(line.GetString()); });
        m_Random->SeedStreams(0);
    }
    // Takes the sink out so that draws made after the test are not collected.
    ~RandomStreams() override { cRandom::SetTraceSink(nullptr); }

    cRandom* m_Random = cRandom::Instance();
};

TEST(RuntimeRand, MatchesTheWindowsRuntime)
{
    // The values every program built with the Windows runtime draws after srand(1).
    CrtSrand(1);
    // The Windows runtime steps its state by state * 214013 + 2531011 and returns bits 16 to 30.
    // From 1 the state becomes 2745024, and 2745024 / 65536 gives 41.
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int value : expected)
        EXPECT_EQ(CrtRand(), value);
}

TEST_F(RandomStreams, SeedingFromZeroTakesTheFirstTwentyRuntimeValues)
{
    const int expected[cRandom::kStreamCount] = {38,   7719,  21238, 2437,  8855,  11797, 8365,
                                                 32285, 10450, 30612, 5853,  28100, 1142,  281,
                                                 20537, 15921, 8945,  26285, 2997,  14680};
    for (int stream = 0; stream < cRandom::kStreamCount; ++stream)
        EXPECT_EQ(m_Random->GetSeed(stream), expected[stream]) << stream;
    // The shared runtime generator goes on after the twentieth value.
    CrtSrand(0);
    for (int i = 0; i < cRandom::kStreamCount; ++i)
        CrtRand();
    // The twenty-first value after a seed of 0. Drawing it again after SeedStreams shows that
    // seeding takes exactly one runtime value per stream and leaves the generator there.
    const int next = CrtRand();
    m_Random->SeedStreams(0);
    EXPECT_EQ(CrtRand(), next);
}

TEST_F(RandomStreams, GoldenSequencePerStream)
{
    struct cCase
    {
        int stream;
        int results[5];
        int lastState;
    };
    // The last state and the last result belong together: 1405597682 shifted right by 16 is 21447,
    // and its remainder by 100 is 47, the fifth result of that row.
    const cCase cases[] = {
        {cRandom::eNotSynchronized, {76, 80, 63, 62, 47}, 1405597682},
        {cRandom::eShot, {93, 78, 38, 46, 19}, 1076085263},
        {cRandom::eSelvorthWeapon, {52, 22, 22, 60, 5}, -1341037065},
    };
    for (const cCase& c : cases)
    {
        for (int expected : c.results)
            EXPECT_EQ(m_Random->Random(c.stream, 0, 99), expected) << c.stream;
        EXPECT_EQ(m_Random->GetSeed(c.stream), c.lastState);
    }
}

TEST_F(RandomStreams, StreamsAreIndependent)
{
    std::vector<int> alone;
    for (int i = 0; i < 5; ++i)
        alone.push_back(m_Random->Random(3, 0, 1000));

    // Restarts from the same seeds, so the mixed draws below can be compared with the undisturbed
    // ones.
    m_Random->SeedStreams(0);
    for (int i = 0; i < 5; ++i)
    {
        m_Random->Random(cRandom::eShot, 0, 1000);
        m_Random->Random(cRandom::eNotSynchronized, 0, 1000);
        EXPECT_EQ(m_Random->Random(3, 0, 1000), alone[i]);
    }
    // Stream 4 was never drawn from and still holds its seed.
    EXPECT_EQ(m_Random->GetSeed(4), 8855);
}

TEST_F(RandomStreams, EmptyAndReversedRangesGiveTheMinimumAndStillAdvance)
{
    // A draw moves the stream on even when the range leaves no choice, so the state depends on the
    // number of draws and not on their bounds.
    const int before = m_Random->GetSeed(5);
    EXPECT_EQ(m_Random->Random(5, 7, 7), 7);
    const int after = m_Random->GetSeed(5);
    EXPECT_NE(after, before);
    EXPECT_EQ(m_Random->Random(5, 9, 2), 9);
    EXPECT_NE(m_Random->GetSeed(5), after);
    // The widest range neither overflows nor leaves the first 32768 values.
    const int wide = m_Random->Random(5, INT32_MIN, INT32_MAX);
    EXPECT_LT(wide, INT32_MIN + 32768);
}

TEST_F(RandomStreams, SynchronisedDrawsWriteTheMultiLogLines)
{
    m_Random->Random(cRandom::eNotSynchronized, 0, 99);
    EXPECT_TRUE(TraceLines().empty());

    m_Random->Random(cRandom::eShot, 0, 99);
    ASSERT_EQ(TraceLines().size(), 1u);
    // 21238 is the seed of stream 2. The new state, read as unsigned, is 3156337183; its bits 16
    // to 30 give 15393, and the remainder by 100 is 93.
    EXPECT_EQ(TraceLines()[0], "Old seed: 21238 Act seed: -1138630113 Mettol: 0 Meddig: 99 Random: 93");

    TraceLines().clear();
    // RandomLogged draws once, like Random, and adds a second line with the stream's number. The
    // old seed in its first line is the new one of the draw before.
    EXPECT_EQ(m_Random->RandomLogged(cRandom::eShot, 0, 99), 78);
    EXPECT_EQ(TraceLines(), (std::vector<std::string>{
                                "Old seed: -1138630113 Act seed: -1932638778 Mettol: 0 Meddig: 99 Random: 78",
                                "Block: 2  Random: 78"}));
    TraceLines().clear();
    m_Random->RandomLogged(cRandom::eNotSynchronized, 0, 99);
    EXPECT_TRUE(TraceLines().empty());
}

TEST_F(RandomStreams, LocalDrawsLeaveTheSynchronisedStreamsAlone)
{
    const int local = m_Random->GetSeed(cRandom::eNotSynchronized);
    {
        // Scopes may be nested; both have ended before the next traced draw. Within them a draw
        // named for a synchronised stream is served by stream 0 and leaves no trace.
        const cRandom::cLocalDrawScope outer;
        const cRandom::cLocalDrawScope inner;
        m_Random->RandomLogged(cRandom::eSelvorthWeapon, 0, 9);
    }
    m_Random->Random(cRandom::eShot, 0, 9);
    EXPECT_EQ(TraceLines().size(), 1u) << "only the draw after the scopes is traced";
    EXPECT_NE(m_Random->GetSeed(cRandom::eNotSynchronized), local) << "the scoped draw came from stream 0";
    // The old seed is still the initial one, and 15393 now gives 3 as the remainder by 10.
    EXPECT_EQ(TraceLines()[0], "Old seed: 21238 Act seed: -1138630113 Mettol: 0 Meddig: 9 Random: 3");
    m_Random->SeedStreams(0);
    m_Random->Random(cRandom::eSelvorthWeapon, 0, 9);
    // The state after a single draw serves as the reference. The scoped draw below must not count,
    // so one ordinary draw after it has to end in the same state.
    const int drawnOnce = m_Random->GetSeed(cRandom::eSelvorthWeapon);
    m_Random->SeedStreams(0);
    {
        const cRandom::cLocalDrawScope scope;
        m_Random->Random(cRandom::eSelvorthWeapon, 0, 9);
    }
    m_Random->Random(cRandom::eSelvorthWeapon, 0, 9);
    EXPECT_EQ(m_Random->GetSeed(cRandom::eSelvorthWeapon), drawnOnce);
}

TEST_F(RandomStreams, SeedingOneStreamOrAll)
{
    // A single stream takes the first runtime value for its seed, 41 for a seed of 1, and its
    // neighbour keeps what it had.
    m_Random->SeedStream(7, 1);
    EXPECT_EQ(m_Random->GetSeed(7), 41);
    EXPECT_EQ(m_Random->GetSeed(8), 10450);
    // SetSeed stores the number itself, without passing it through the runtime generator.
    m_Random->SetSeed(8, 1234);
    EXPECT_EQ(m_Random->GetSeed(8), 1234);
    m_Random->SeedAll(0);
    EXPECT_EQ(m_Random->GetSeed(8), 10450);
    // Seeds taken from the time cannot be predicted, so just their upper bound is checked.
    m_Random->SeedAll(cRandom::kSeedFromTime);
    for (int stream = 0; stream < cRandom::kStreamCount; ++stream)
        EXPECT_LT(m_Random->GetSeed(stream), 32767);
}
} // namespace
