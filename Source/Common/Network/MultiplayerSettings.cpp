// Reading the network settings through the settings-file seam.
#include "Common/Network/MultiplayerSettings.h"

#include <arpa/inet.h>

namespace Network
{
namespace
{
tSettingsFileFactory g_Factory;

constexpr int kHighestPort = 65535;
// Client ids stay below 128, so no more players than that can take part.
constexpr int kHighestMaxPlayers = 127;

// A port from the file (host order), or `fallback` when it is missing or no port at all.
int ReadPort(const cSettingsFile& file, const char* key, int fallback)
{
    double value;
    if (!file.GetNumber(key, value) || value < 1 || value > kHighestPort)
        return fallback;
    return static_cast<int>(value);
}
} // namespace

void SetSettingsFileFactory(tSettingsFileFactory factory)
{
    g_Factory = std::move(factory);
}

uint16_t tMultiplayerSettings::DerivedFinderPort(uint16_t serverPort)
{
    return static_cast<uint16_t>(serverPort + 1);
}

tMultiplayerSettings tMultiplayerSettings::Defaults()
{
    const uint16_t server = htons(kDefaultServerPort);
    return {server, DerivedFinderPort(server), kDefaultMaxPlayers, kUdpTransport};
}

tMultiplayerSettings LoadMultiplayerSettings(CString& error)
{
    tMultiplayerSettings settings = tMultiplayerSettings::Defaults();
    std::unique_ptr<cSettingsFile> file = g_Factory ? g_Factory() : nullptr;
    if (!file || !file->Open(tMultiplayerSettings::kFileName))
    {
        error = tMultiplayerSettings::kNotAccessible;
        return settings;
    }
    const int server = ReadPort(*file, "SERVERPORT", tMultiplayerSettings::kDefaultServerPort);
    const int finder = ReadPort(*file, "FINDERPORT", server);
    settings.serverPort = htons(static_cast<uint16_t>(server));
    settings.finderPort = finder == server ? tMultiplayerSettings::DerivedFinderPort(settings.serverPort)
                                           : htons(static_cast<uint16_t>(finder));
    double value;
    if (file->GetNumber("MAXPLAYERNUM", value) && value >= 1)
        settings.maxPlayers = value > kHighestMaxPlayers ? kHighestMaxPlayers : static_cast<int>(value);
    if (file->GetNumber("TRANSTYPE", value))
        settings.transportType = static_cast<int>(value);
    return settings;
}
} // namespace Network
