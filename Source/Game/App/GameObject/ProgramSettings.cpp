// Reading the start-up switches from the parsed inf/program.inf.
#include "Game/App/GameObject/ProgramSettings.h"

#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
void ReadInt(const cSettingsSource& source, const char* section, const char* key, int& value)
{
    if (const std::optional<float> number = source.GetNumber(section, key))
        value = cProgramSettings::ToInt(*number);
}

void ReadFlag(const cSettingsSource& source, const char* section, const char* key, bool& value)
{
    if (const std::optional<float> number = source.GetNumber(section, key))
        value = cProgramSettings::ToInt(*number) != 0;
}

// A window is at least a pixel wide and high: a size of 0 or less (a text
// reads as 0) would open none, so the built-in size stays.
void ReadResolution(const cSettingsSource& source, const char* key, int& value)
{
    int read = 0;
    ReadInt(source, "Screen", key, read);
    if (read > 0)
        value = read;
}
} // namespace

cSettingsSource::cSettingsSource(std::unique_ptr<cInfAnalyzer> document) : m_Document(std::move(document)) {}

cSettingsSource::~cSettingsSource() = default;

std::unique_ptr<cSettingsSource> cSettingsSource::FromFile(const CString& path)
{
    // A file that is missing or cannot be read ends the start-up with the
    // reader's error: starting windowed and outside the editor would hide
    // that the designer's switches were never read.
    return std::make_unique<cSettingsSource>(std::make_unique<cInfAnalyzer>(path, true));
}

const cIAItem* cSettingsSource::FindItem(const char* section, const char* key) const
{
    const cIASection* found = m_Document ? m_Document->GetRoot()->GetSection(section) : nullptr;
    return found ? found->GetItem(key) : nullptr;
}

std::optional<CString> cSettingsSource::GetText(const char* section, const char* key) const
{
    const cIAItem* item = FindItem(section, key);
    if (!item || item->GetValueCount() == 0 || item->IsNumber(0))
        return std::nullopt;
    return item->GetString(0);
}

std::optional<float> cSettingsSource::GetNumber(const char* section, const char* key) const
{
    // A text (or no value at all) reads as 0, as the .inf reader gives it.
    const cIAItem* item = FindItem(section, key);
    if (!item)
        return std::nullopt;
    return item->GetNumber(0);
}

void cProgramSettings::Read(const cSettingsSource& source)
{
    ReadFlag(source, "Default", "EditorMode", editorMode);
    ReadFlag(source, "Default", "DebugMode", debugMode);
    ReadFlag(source, "Default", "FmvOn", fmvOn);
    ReadFlag(source, "Screen", "FullScreen", fullScreen);
    ReadResolution(source, "XResolution", xResolution);
    ReadResolution(source, "YResolution", yResolution);
}

int cProgramSettings::GetInt(const char* section, const char* key, int defaultValue) const
{
    int value = defaultValue;
    if (file)
        ReadInt(*file, section, key, value);
    return value;
}

int cProgramSettings::GetResolution(const char* key, int defaultValue) const
{
    int value = defaultValue;
    if (file)
        ReadResolution(*file, key, value);
    return value;
}

CString cProgramSettings::GetText(const char* section, const char* key, const CString& defaultValue) const
{
    const std::optional<CString> text = file ? file->GetText(section, key) : std::nullopt;
    return text ? *text : defaultValue;
}

bool cProgramSettings::HasItem(const char* section, const char* key) const
{
    return file && file->FindItem(section, key) != nullptr;
}

int cProgramSettings::ToInt(float value)
{
    // A value beyond the int range (or not a number) would make the conversion undefined.
    if (std::isnan(value))
        return 0;
    const double limited = std::clamp(static_cast<double>(value), static_cast<double>(std::numeric_limits<int>::min()),
                                      static_cast<double>(std::numeric_limits<int>::max()));
    return static_cast<int>(limited);
}
