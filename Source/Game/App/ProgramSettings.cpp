/*
 * Turns settings text into numbers and start-up switches. FromText files each item's text in a map
 * under an upper-cased "SECTION/KEY", and GetNumber upper-cases its arguments the same way, which
 * makes the lookup blind to case. Read and GetInt then pass the number through ToInt. A missing
 * item leaves the target value alone, so defaults must be in place before the read.
 */
#include "Game/App/ProgramSettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

namespace
{
std::string Upper(std::string text)
{
    for (char& ch : text)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Cuts at whichever marker comes first. A marker that is not found gives npos, the largest size,
// so std::min picks the other one, and with neither the whole line stays.
std::string WithoutComment(const std::string& line)
{
    const auto semicolon = line.find(';');
    const auto slashes = line.find("//");
    return line.substr(0, std::min(semicolon, slashes));
}

void ReadInt(const cSettingsSource& source, const char* section, const char* key, int& value)
{
    if (const std::optional<float> number = source.GetNumber(section, key))
        value = cProgramSettings::ToInt(*number);
}

// The number is truncated before the test, so 0.5 reads as false while -1 and 2 read as true.
void ReadFlag(const cSettingsSource& source, const char* section, const char* key, bool& value)
{
    if (const std::optional<float> number = source.GetNumber(section, key))
        value = cProgramSettings::ToInt(*number) != 0;
}
} // namespace

cStandInInfReader cStandInInfReader::FromFile(const std::filesystem::path& file)
{
    std::ifstream stream(file);
    std::stringstream text;
    text << stream.rdbuf();
    return FromText(text.str());
}

cStandInInfReader cStandInInfReader::FromText(const std::string& text)
{
    cStandInInfReader reader;
    std::istringstream lines(text);
    std::string line;
    std::string section;
    while (std::getline(lines, line))
    {
        line = Trim(WithoutComment(line));
        // The size test comes first because front() and back() must not be called on an empty
        // line, which blank and comment-only lines become here.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
        {
            section = Upper(Trim(line.substr(1, line.size() - 2)));
            continue;
        }
        // Only the first equals sign divides the line: "A = b=c" gives key "A" and value "b=c".
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = Upper(Trim(line.substr(0, equals)));
        const std::string value = Trim(line.substr(equals + 1));
        // emplace keeps an entry that is already there, so the first of two equal keys wins.
        if (!key.empty())
            reader.m_Values.emplace(section + "/" + key, value);
    }
    return reader;
}

std::optional<float> cStandInInfReader::GetNumber(const char* section, const char* key) const
{
    const auto found = m_Values.find(Upper(section) + "/" + Upper(key));
    if (found == m_Values.end())
        return std::nullopt;
    const char* text = found->second.c_str();
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    // strtof stops at the first character that does not fit, so "12abc" gives 12. Only text with
    // no leading number counts as missing.
    if (end == text)
        return std::nullopt;
    return value;
}

void cProgramSettings::Read(const cSettingsSource& source)
{
    ReadFlag(source, "Default", "EditorMode", editorMode);
    ReadFlag(source, "Default", "DebugMode", debugMode);
    ReadFlag(source, "Default", "FmvOn", fmvOn);
    ReadFlag(source, "Screen", "FullScreen", fullScreen);
    ReadInt(source, "Screen", "XResolution", xResolution);
    ReadInt(source, "Screen", "YResolution", yResolution);
}

int cProgramSettings::GetInt(const char* section, const char* key, int defaultValue) const
{
    int value = defaultValue;
    if (file)
        ReadInt(*file, section, key, value);
    return value;
}

int cProgramSettings::ToInt(float value)
{
    // A value beyond the int range (or not a number) would make the conversion undefined.
    if (std::isnan(value))
        return 0;
    // The limits are compared as double because float cannot hold 2147483647: it would round up to
    // 2147483648, which no longer fits an int.
    const double limited = std::clamp(static_cast<double>(value), static_cast<double>(std::numeric_limits<int>::min()),
                                      static_cast<double>(std::numeric_limits<int>::max()));
    return static_cast<int>(limited);
}
