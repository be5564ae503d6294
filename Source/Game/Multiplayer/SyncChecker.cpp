// Fingerprints, their exchange and the desync.log report.
#include "Game/Multiplayer/SyncChecker.h"

#include "Common/Network/ByteCursor.h"
#include "Common/Network/GameMessages.h"
#include "Common/Network/SessionPacket.h"
#include "Common/System/ExitCleanup.h"
#include "Game/Multiplayer/GameServices.h"
#include "Game/Multiplayer/MPApi.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <system_error>

namespace
{
std::unique_ptr<cSyncChecker> s_GameChecker;
} // namespace

bool tSyncSnapshot::Parse(const std::vector<uint8_t>& bytes, tSyncSnapshot& out)
{
    // The length check lets the reads below run without checks of their own: 19 states of 4 bytes
    // make 76, then each entity takes 6, so 88 bytes hold two entities and the loop ends exactly
    // at the last byte.
    if (!cSyncCheck::IsSnapshotLength(bytes.size()))
        return false;
    Network::cReadCursor cursor(bytes.data(), bytes.size());
    for (int32_t& state : out.streams)
        state = cursor.ReadI32();
    out.entities.clear();
    while (cursor.Remaining() > 0)
    {
        // The id is read in a statement of its own because C++ does not fix the order in which
        // function arguments are evaluated, and the id comes before the checksum in the bytes.
        const int32_t id = cursor.ReadI32();
        out.entities.emplace_back(id, cursor.ReadU16());
    }
    return true;
}

// Writes the same order and widths that Parse reads; the two must change together. No size limit
// applies here, since SendGameMessage refuses what is too large for a turn.
std::vector<uint8_t> tSyncSnapshot::Bytes() const
{
    std::vector<uint8_t> bytes;
    Network::cWriteCursor cursor(bytes, SIZE_MAX);
    for (int32_t state : streams)
        cursor.WriteI32(state);
    for (const auto& [id, checksum] : entities)
    {
        cursor.WriteI32(id);
        cursor.WriteU16(checksum);
    }
    return bytes;
}

// A second call while a checker runs keeps it and its flag. The exit clean-up is added once per
// process, however often the checker is stopped and started.
void cSyncChecker::Start()
{
    if (s_GameChecker)
        return;
    cMPApi& service = *cMPApi::Instance();
    s_GameChecker = std::make_unique<cSyncChecker>(service, service.GetDesyncLogPath());
    // The clean-ups run newest first, also at an exit from the middle of a
    // game: the check stops before the service it listens to is deleted,
    // not after it among the static destructors.
    static const bool s_StopAdded = (AddExitCleanup(&cSyncChecker::Stop), true);
    (void)s_StopAdded;
}

void cSyncChecker::Stop()
{
    s_GameChecker.reset();
}

cSyncChecker* cSyncChecker::GetGameChecker()
{
    return s_GameChecker.get();
}

bool cSyncChecker::IsGameDesynchronised()
{
    return s_GameChecker && s_GameChecker->IsDesynchronised();
}

cSyncChecker::cSyncChecker(cMPApi& service, std::filesystem::path logPath)
    : m_Service(service), m_LogPath(std::move(logPath))
{
    std::error_code ignored;
    // WriteReport only appends, so this removal is what makes the log start afresh. A missing file
    // is no reason to fail, hence the ignored error.
    std::filesystem::remove(m_LogPath, ignored);
    m_Service.SetSyncChecker(this);
    m_Service.SetCallback(cMPApi::eTurnExecuted,
                          [this](const cMPApi::cCallbackArgument&, int frame) { OnTurn(frame); });
}

// The turn callback holds `this`, so it has to be cleared before the object goes; the service must
// therefore outlive the checker.
cSyncChecker::~cSyncChecker()
{
    m_Service.ClearCallback(cMPApi::eTurnExecuted);
    m_Service.SetSyncChecker(nullptr);
}

void cSyncChecker::OnTurn(int frame)
{
    if (frame % kCheckInterval != 0)
        return;
    // One fingerprint is kept, which is enough because a check runs four frames later: that of
    // frame 6 is compared at frame 10, before frame 12 replaces it.
    m_LastSnapshot = std::make_unique<tSyncSnapshot>(TakeSnapshot());
    auto* check = new cSyncCheck;
    check->snapshot = m_LastSnapshot->Bytes();
    // The call takes over the reference to the message, so nothing is deleted here even when it is
    // refused.
    if (!m_Service.SendGameMessage(check, Network::kEveryone))
    {
        CString line;
        line.Format("Sync check of frame %d skipped: larger than a turn can carry", frame);
        m_Service.ProgLog(line);
    }
}

tSyncSnapshot cSyncChecker::TakeSnapshot() const
{
    tSyncSnapshot snapshot;
    // Streams are numbered from 1 but stored from 0, so stream 19 lands in element 18.
    for (int stream = 1; stream <= tSyncSnapshot::kStreams; ++stream)
        snapshot.streams[static_cast<size_t>(stream - 1)] = m_Service.GetSyncStateSource().GetRandomState(stream);
    m_Service.GetSyncStateSource().ForEachSimulatedEntity(
        [&](int32_t id, uint16_t checksum) { snapshot.entities.emplace_back(id, checksum); });
    return snapshot;
}

CString cSyncChecker::Report(const tSyncSnapshot& mine, const tSyncSnapshot& theirs) const
{
    // This line of asterisks opens every report, and Compare relies on its exact length.
    CString report(CString('*', kAsteriskCount) + "\n");
    for (int i = 0; i < tSyncSnapshot::kStreams; ++i)
        if (mine.streams[static_cast<size_t>(i)] != theirs.streams[static_cast<size_t>(i)])
            report.AppendFormat("Rand Seed Diff: %d", i + 1);
    // My pairs not matched yet, by id; an id twice over is matched twice.
    std::multimap<int32_t, size_t> unmatched;
    // The map holds positions in `mine`, so that the leftovers can be put back in their order. If
    // mine has id 5 twice and theirs once, one pair is matched and the other is reported as only
    // in mine.
    for (size_t i = 0; i < mine.entities.size(); ++i)
        unmatched.emplace(mine.entities[i].first, i);
    for (const auto& [id, checksum] : theirs.entities)
    {
        const auto match = unmatched.find(id);
        if (match == unmatched.end())
        {
            report.AppendFormat("Only in the other: EntityID = %d\n", id);
            continue;
        }
        if (mine.entities[match->second].second != checksum)
        {
            report.AppendFormat("Difference: EntityID = %d\n", id);
            CString properties, name;
            if (m_Service.GetSyncStateSource().DescribeEntity(id, properties, name))
                report.AppendFormat("%s\n\n", properties.GetString());
        }
        // Erased even when the checksums differ; otherwise the entity would be reported a second
        // time as only in mine.
        unmatched.erase(match);
    }
    std::vector<size_t> left;
    for (const auto& entry : unmatched)
        left.push_back(entry.second);
    // The map yields its entries by id; sorting the positions restores the order of the
    // fingerprint.
    std::sort(left.begin(), left.end());
    for (size_t index : left)
    {
        const int32_t id = mine.entities[index].first;
        CString properties, name;
        report.AppendFormat("Only in mine: EntityID = %d, Name:%s \n", id,
                            m_Service.GetSyncStateSource().DescribeEntity(id, properties, name) ? name.GetString() : "??");
    }
    return report;
}

void cSyncChecker::WriteReport(const CString& report) const
{
    std::FILE* file = std::fopen(m_LogPath.c_str(), "a+");
    if (!file)
        return;
    std::fwrite(report.GetString(), 1, static_cast<size_t>(report.GetLength()), file);
    std::fclose(file);
}

bool cSyncChecker::Compare(const tSyncSnapshot& mine, const tSyncSnapshot& theirs) const
{
    const CString report = Report(mine, theirs);
    WriteReport(report);
    // 82 asterisks and a newline make 83 characters, and any longer report means a difference. A
    // new kind of difference must therefore add text to the report, or it goes unnoticed.
    return report.GetLength() == kAsteriskCount + 1;
}

void cSyncChecker::OnSyncCheck(const std::vector<uint8_t>& theirs)
{
    tSyncSnapshot snapshot;
    // A fingerprint that arrives before the first one of our own, or that cannot be parsed, is
    // ignored and does not raise the flag.
    if (!m_LastSnapshot || !tSyncSnapshot::Parse(theirs, snapshot))
        return;
    if (!Compare(*m_LastSnapshot, snapshot))
        m_Desynchronised = true;
}
