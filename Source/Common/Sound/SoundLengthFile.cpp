// Reading the Length side file.
#include "Common/Sound/SoundLengthFile.h"

#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/StringUtils.h"

#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace
{
constexpr int kSuffixLength = 4; // ".mp2", ".mfx"

std::string_view TrimView(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool IsLengthKey(std::string_view key)
{
    if (key.size() != std::char_traits<char>::length(kSoundLengthKey))
        return false;
    for (std::size_t i = 0; i < key.size(); ++i)
    {
        if (std::toupper(static_cast<unsigned char>(key[i])) != kSoundLengthKey[i])
            return false;
    }
    return true;
}

// One line at brace depth 0: "key = first, more".
bool ParseItem(std::string_view line, float& length)
{
    const auto equals = line.find('=');
    if (equals == std::string_view::npos || !IsLengthKey(TrimView(line.substr(0, equals))))
        return false;
    std::string value(TrimView(line.substr(equals + 1)));
    value = value.substr(0, value.find(','));
    if (!value.empty() && value.front() == '"')
        value = value.substr(1, value.find('"', 1) - 1);
    char* end = nullptr;
    const float parsed = std::strtof(value.c_str(), &end);
    if (end == value.c_str())
        return false;
    length = parsed;
    return true;
}
} // namespace

CString GetSoundLengthFileName(const CString& soundName)
{
    const int keep = soundName.GetLength() > kSuffixLength ? soundName.GetLength() - kSuffixLength : 0;
    return soundName.Left(keep) + ".inf";
}

bool ParseSoundLength(const char* text, int size, float& length)
{
    std::string_view rest(text, std::size_t(size > 0 ? size : 0));
    int depth = 0;
    while (!rest.empty())
    {
        const auto newline = rest.find('\n');
        std::string_view line = rest.substr(0, newline);
        rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
        line = line.substr(0, line.find(';'));
        const int depthBefore = depth;
        for (char c : line)
            depth += c == '{' ? 1 : c == '}' ? -1 : 0;
        if (depthBefore == 0 && depth == 0 && ParseItem(line, length))
            return true;
    }
    return false;
}

bool ReadSoundLength(const CString& infName, float& length)
{
    if (!FileExists(infName, ePathOrigin::eOutside))
        return false;
    try
    {
        std::unique_ptr<char[]> block;
        const int size = LoadFileWithSize(infName, block, true, ePathOrigin::eOutside);
        return ParseSoundLength(block.get(), size, length);
    }
    catch (const cFileException&)
    {
        return false;
    }
}
