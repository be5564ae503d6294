// Reading the network settings through the .inf reader.
#include "Common/Network/MultiplayerSettings.h"
#include "Common/Network/RawInterfaces.h"

#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/OptionalInfFile.h"

#include <arpa/inet.h>

#include <memory>

namespace Network
{
namespace
{
constexpr int kHighestPort = 65535;
// Client ids stay below 128, so no more players than that can take part.
constexpr int kHighestMaxPlayers = 127;

// "BROADCAST" as a dotted IPv4 address (network order); the limited broadcast otherwise.
uint32_t ReadBroadcastAddress(const cIASection& root)
{
    const cIAItem* item = root.GetItem("BROADCAST");
    in_addr address{};
    if (!item || item->IsNumber(0) || ::inet_pton(AF_INET, item->GetString(0).GetString(), &address) != 1)
        return kLimitedBroadcast;
    return address.s_addr;
}

// The first value of a root item when it is a number.
bool ReadNumber(const cIASection& root, const char* key, float& value)
{
    const cIAItem* item = root.GetItem(key);
    if (!item || item->GetValueCount() == 0 || !item->IsNumber(0))
        return false;
    value = item->GetNumber(0);
    return true;
}

// The text of the file's fault with a key: the first one met is the error.
void KeyFault(CString& error, const char* key, const char* what)
{
    if (error.IsEmpty())
        error = CString(tMultiplayerSettings::kFileName) + ": " + key + " " + what;
}

// A port from the file (host order); `fallback` and the error when it is
// missing or no port at all.
int ReadPort(const cIASection& root, const char* key, int fallback, CString& error)
{
    float value;
    if (!ReadNumber(root, key, value) || value < 1 || value >= kHighestPort + 1)
    {
        KeyFault(error, key, "is not a port from 1 to 65535");
        return fallback;
    }
    return static_cast<int>(value);
}

int ReadMaxPlayers(const cIASection& root, CString& error)
{
    float value;
    if (!ReadNumber(root, "MAXPLAYERNUM", value) || value < 1)
    {
        KeyFault(error, "MAXPLAYERNUM", "is not a number of players of 1 or more");
        return tMultiplayerSettings::kDefaultMaxPlayers;
    }
    return value > kHighestMaxPlayers ? kHighestMaxPlayers : static_cast<int>(value);
}
} // namespace

uint16_t tMultiplayerSettings::DerivedFinderPort(uint16_t serverPort)
{
    return static_cast<uint16_t>(serverPort + 1);
}

tMultiplayerSettings tMultiplayerSettings::Defaults()
{
    const uint16_t server = htons(kDefaultServerPort);
    return {server, DerivedFinderPort(server), kDefaultMaxPlayers, kUdpTransport, kLimitedBroadcast};
}

tMultiplayerSettings LoadMultiplayerSettings(CString& error)
{
    tMultiplayerSettings settings = tMultiplayerSettings::Defaults();
    std::unique_ptr<cInfAnalyzer> file;
    try
    {
        file = LoadOptionalInf(tMultiplayerSettings::kFileName);
    }
    catch (const cFileException& unread)
    {
        // Read in part, the settings would be half the designer's: the
        // defaults, and the reader's report with the box's text.
        error = CString(tMultiplayerSettings::kNotAccessible) + "\n\n" + unread.GetMessage();
        return settings;
    }
    if (!file)
    {
        error = tMultiplayerSettings::kNotAccessible;
        return settings;
    }
    const cIASection& root = *file->GetRoot();
    const int server = ReadPort(root, "SERVERPORT", tMultiplayerSettings::kDefaultServerPort, error);
    const int finder = ReadPort(root, "FINDERPORT", server, error);
    settings.serverPort = htons(static_cast<uint16_t>(server));
    settings.finderPort = finder == server ? tMultiplayerSettings::DerivedFinderPort(settings.serverPort)
                                           : htons(static_cast<uint16_t>(finder));
    settings.maxPlayers = ReadMaxPlayers(root, error);
    settings.broadcastAddress = ReadBroadcastAddress(root);
    return settings;
}
} // namespace Network
