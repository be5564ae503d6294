// The start-up switches of inf/program.inf, and the seam they are read through.
//
// cSettingsSource answers an item's first value as a number, or nothing when
// the section or item is missing. The program's .inf reader will stand behind
// it; until it lands, cStandInInfReader reads the plain subset program.inf
// uses ("[Section]" lines and "Key = value" lines) and is to be replaced.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

class cSettingsSource
{
public:
    virtual ~cSettingsSource() = default;

    // Section and key compare without case.
    virtual std::optional<float> GetNumber(const char* section, const char* key) const = 0;
};

// STAND-IN for the .inf reader: sections and "Key = value" items only.
class cStandInInfReader : public cSettingsSource
{
public:
    // An unreadable file gives an empty source (every key at its default).
    static cStandInInfReader FromFile(const std::filesystem::path& file);
    static cStandInInfReader FromText(const std::string& text);

    std::optional<float> GetNumber(const char* section, const char* key) const override;

private:
    std::map<std::string, std::string> m_Values; // "SECTION/KEY" -> first value's text
};

struct cProgramSettings
{
    // Built-in values where the file says nothing.
    static constexpr int kDefaultXResolution = 1024;
    static constexpr int kDefaultYResolution = 768;

    bool editorMode = false;
    bool debugMode = false;
    bool fmvOn = true;
    bool fullScreen = false;
    int xResolution = kDefaultXResolution;
    int yResolution = kDefaultYResolution;

    // The file read, kept for the keys the game's start-up reads itself (null: none).
    std::shared_ptr<const cSettingsSource> file;

    // Each present item's first value, truncated toward zero; a flag is its integer != 0.
    void Read(const cSettingsSource& source);
    // An item of `file` read the same way; `defaultValue` when it (or the file) is missing.
    int GetInt(const char* section, const char* key, int defaultValue) const;

    // A number as the settings read it: truncated toward zero, limited to the int range.
    static int ToInt(float value);
};
