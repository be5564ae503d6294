// The random streams' draw, seeding and trace (see Random.h).
#include "Common/System/Random.h"

#include "Common/System/ExitCleanup.h"
#include "Common/System/LogChannel.h"
#include "Common/System/RuntimeRand.h"
#include "Platform/Framework/String.h"

#include <ctime>

namespace
{
// A stream's own congruence: the runtime's constants, then a rotation.
constexpr uint32_t kMultiplier = 214013;
constexpr uint32_t kIncrement = 2531011;
constexpr int kRotation = 11;
// Seeds are runtime values taken modulo this.
constexpr int kSeedModulus = 32767;

cRandom* s_Random = nullptr;
cRandom::tTraceSink s_TraceSink = nullptr;

// Lines are only formatted when someone takes them: synchronised draws run
// in the simulation's inner loops and MultiLog is off as a rule.
bool Tracing()
{
    return s_TraceSink || MultiLog.IsReleaseEnabled();
}

void Trace(const CString& line)
{
    if (s_TraceSink)
        s_TraceSink(line);
    else
        MultiLog.Print(line);
}

uint32_t RotateRight(uint32_t value, int bits)
{
    return (value >> bits) | (value << (32 - bits));
}

int SeedOrTime(int seed)
{
    return seed == cRandom::kSeedFromTime ? static_cast<int>(std::time(nullptr)) : seed;
}
} // namespace

cRandom* cRandom::Instance()
{
    if (!s_Random)
    {
        s_Random = new cRandom;
        AddExitCleanup(&cRandom::DeleteInstance);
        s_Random->SeedStreams(0);
    }
    return s_Random;
}

void cRandom::DeleteInstance()
{
    delete s_Random;
    s_Random = nullptr;
}

void cRandom::SetTraceSink(tTraceSink sink)
{
    s_TraceSink = sink;
}

cRandom::~cRandom() = default;

void cRandom::SeedStreams(int seed)
{
    CrtSrand(static_cast<uint32_t>(seed));
    for (int32_t& state : m_State)
        state = CrtRand() % kSeedModulus;
}

void cRandom::SeedAll(int seed)
{
    SeedStreams(SeedOrTime(seed));
}

void cRandom::SeedStream(int stream, int seed)
{
    CrtSrand(static_cast<uint32_t>(SeedOrTime(seed)));
    m_State[stream] = CrtRand() % kSeedModulus;
}

int cRandom::Random(int requested, int min, int max)
{
    const int stream = DrawnStream(requested);
    const int32_t old = m_State[stream];
    const uint32_t next = RotateRight(static_cast<uint32_t>(old) * kMultiplier + kIncrement, kRotation);
    m_State[stream] = static_cast<int32_t>(next);

    int result = min;
    if (min <= max)
    {
        // 64-bit so that a range of more than 2^31 values stays defined.
        const int64_t range = static_cast<int64_t>(max) - min + 1;
        result = static_cast<int>(min + static_cast<int64_t>((next >> 16) & 0x7FFF) % range);
    }
    if (stream != eNotSynchronized && Tracing())
    {
        CString line;
        line.Format("Old seed: %d Act seed: %d Mettol: %d Meddig: %d Random: %d", old,
                    static_cast<int32_t>(next), min, max, result);
        Trace(line);
    }
    return result;
}

int cRandom::RandomLogged(int requested, int min, int max)
{
    const int result = Random(requested, min, max);
    const int stream = DrawnStream(requested);
    if (stream != eNotSynchronized && Tracing())
    {
        CString line;
        line.Format("Block: %d  Random: %d", stream, result);
        Trace(line);
    }
    return result;
}
