// cRandom: the game's twenty numbered random streams.
//
// Every random choice that shapes the simulation draws from one of the
// synchronised streams 1 to 19: all peers of a network game seed them alike
// and draw in the same order, so they make the same choices. Stream 0 serves
// local variety (particles, sprites, weather, keyed values) and is never
// traced. Each synchronised draw writes one line to the MultiLog channel so
// that a desynchronised game can be compared line by line between peers.
//
// The streams are seeded from the runtime generator of RuntimeRand.h, which
// the timer servers share: seeding the streams reseeds it too.
#pragma once

#include <cstdint>

class CString;

class cRandom
{
public:
    enum eStream
    {
        eNotSynchronized = 0, // local-only variety, never traced
        eShot = 2,            // shots, command execution, movement style
        eSelvorthWeapon = 14, // weapon deviation, blast and injury chances, movement choice
    };

    static constexpr int kStreamCount = 20;

    // While one lives, every draw comes from stream 0 and nothing is traced:
    // the editor evaluates script nodes for display without moving the
    // synchronised streams of a game that runs meanwhile.
    class cLocalDrawScope
    {
    public:
        cLocalDrawScope() { ++s_LocalDrawScopes; }
        ~cLocalDrawScope() { --s_LocalDrawScopes; }
        cLocalDrawScope(const cLocalDrawScope&) = delete;
        cLocalDrawScope& operator=(const cLocalDrawScope&) = delete;
    };
    // SeedAll and SeedStream take this seed for "the current time".
    static constexpr int kSeedFromTime = -1;

    // Receives each trace line of the synchronised streams instead of the
    // MultiLog channel (null: MultiLog again).
    using tTraceSink = void (*)(const CString& line);

    // The service, created on first use with every stream seeded from 0.
    static cRandom* Instance();
    static void SetTraceSink(tTraceSink sink);

    virtual ~cRandom();

    // Seeds the runtime generator with `seed`, then gives stream i, for i = 0
    // to 19 in order, the next runtime value modulo 32767.
    void SeedStreams(int seed);
    // SeedStreams with `seed`, or with the calendar time for kSeedFromTime.
    void SeedAll(int seed);
    // Seeds the runtime generator (kSeedFromTime as above) and gives the one
    // stream its next value modulo 32767.
    void SeedStream(int stream, int seed);

    void SetSeed(int stream, int value) { m_State[stream] = value; }
    int GetSeed(int stream) const { return m_State[stream]; }

    // One draw from min to max inclusive (min itself when min > max); the
    // stream advances either way. Synchronised streams trace the draw.
    int Random(int stream, int min, int max);
    // Random, then for a synchronised stream the line "Block: %d  Random: %d".
    int RandomLogged(int stream, int min, int max);

private:
    cRandom() = default;
    // The stream a draw asked of `stream` comes from.
    static int DrawnStream(int stream) { return s_LocalDrawScopes > 0 ? eNotSynchronized : stream; }

    static inline int s_LocalDrawScopes = 0;
    static void DeleteInstance();

    int32_t m_State[kStreamCount] = {};
};
