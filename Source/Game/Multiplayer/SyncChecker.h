// cSyncChecker: checks while playing that every peer computes the same world.
//
// Every sixth frame (0, 6, ... 252, then 0 again as the frame number wraps)
// the checker takes a fingerprint of its simulation, the states of random
// streams 1 to 19 and a checksum per simulated entity, and sends it to
// everyone. It runs four frames later on every peer, the sender included,
// where it is compared with that peer's own fingerprint of the same frame;
// any difference goes to "desync.log" and raises the desynchronisation flag
// that the game's debug overlay shows. The flag stays set.
//
// Whether two fingerprints are equal comes from the fingerprints alone: a
// log that cannot be written loses the report, not the finding.
//
// The game runs one checker on the multiplayer service while "DebugMode" is
// set (Start, Stop); a peer in a test makes its own.
#pragma once

#include "Platform/Framework/String.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

class cMPApi;

// A fingerprint in the form a cSyncCheck carries it.
struct tSyncSnapshot
{
    static constexpr int kStreams = 19;

    std::array<int32_t, kStreams> streams{}; // streams 1 to 19
    std::vector<std::pair<int32_t, uint16_t>> entities;

    // False for bytes that are not a snapshot (not 76 + 6k long).
    static bool Parse(const std::vector<uint8_t>& bytes, tSyncSnapshot& out);
    std::vector<uint8_t> Bytes() const;
};

class cSyncChecker
{
public:
    static constexpr int kCheckInterval = 6;
    static constexpr int kAsteriskCount = 82;

    // The game's checker, on the multiplayer service.
    static void Start();
    static void Stop();
    // The game's checker while it runs, or null.
    static cSyncChecker* GetGameChecker();
    // Whether the game's checker has seen a difference.
    static bool IsGameDesynchronised();

    // Installs itself as the service's per-turn hook and starts a fresh log;
    // the fingerprints are of the service's sync state source.
    cSyncChecker(cMPApi& service, std::filesystem::path logPath);
    ~cSyncChecker();
    cSyncChecker(const cSyncChecker&) = delete;
    cSyncChecker& operator=(const cSyncChecker&) = delete;

    // The per-turn hook: every sixth frame, a fingerprint for everyone.
    void OnTurn(int frame);
    tSyncSnapshot TakeSnapshot() const;
    // Writes the report of one comparison; true when the two are equal.
    bool Compare(const tSyncSnapshot& mine, const tSyncSnapshot& theirs) const;
    // A peer's fingerprint has arrived (its cSyncCheck runs).
    void OnSyncCheck(const std::vector<uint8_t>& theirs);

    bool IsDesynchronised() const { return m_Desynchronised; }

private:
    CString Report(const tSyncSnapshot& mine, const tSyncSnapshot& theirs) const;
    void WriteReport(const CString& report) const;

    cMPApi& m_Service;
    std::filesystem::path m_LogPath;
    bool m_Desynchronised = false;
    std::unique_ptr<tSyncSnapshot> m_LastSnapshot;
};
