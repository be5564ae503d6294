// The start-up switches of inf/program.inf and the parsed file they come from.
//
// cSettingsSource holds the file as the .inf reader parsed it: sections such
// as «[Screen] { XResolution = 1024 }», looked up without regard to case. The
// application reads its switches from it at start; the game's start-up keeps
// it for the keys it reads itself.
#pragma once

#include "Platform/Framework/String.h"

#include <memory>
#include <optional>

class cIAItem;
class cInfAnalyzer;

class cSettingsSource
{
public:
    // A null document stands for no file: every key at its default.
    explicit cSettingsSource(std::unique_ptr<cInfAnalyzer> document);
    ~cSettingsSource();
    cSettingsSource(const cSettingsSource&) = delete;
    cSettingsSource& operator=(const cSettingsSource&) = delete;

    // The parsed file. One that is missing or cannot be read throws the
    // reader's error.
    static std::unique_ptr<cSettingsSource> FromFile(const CString& path);

    // The item's first value as a number, a text being 0; nothing when the
    // section or item is missing.
    std::optional<float> GetNumber(const char* section, const char* key) const;
    // The item's first value when it is a text; nothing otherwise.
    std::optional<CString> GetText(const char* section, const char* key) const;

    // The item, or null.
    const cIAItem* FindItem(const char* section, const char* key) const;

private:
    std::unique_ptr<cInfAnalyzer> m_Document; // null: no file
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

    // Each present item's first value, truncated toward zero; a flag is its
    // integer != 0. A resolution of 0 or less keeps its default.
    void Read(const cSettingsSource& source);
    // An item of `file` read the same way; `defaultValue` when it (or the file) is missing.
    int GetInt(const char* section, const char* key, int defaultValue) const;
    // A "Screen" resolution of `file` read as Read reads it.
    int GetResolution(const char* key, int defaultValue) const;
    // A text item of `file`; `defaultValue` when it (or the file) is missing.
    CString GetText(const char* section, const char* key, const CString& defaultValue) const;
    // Whether `file` has the item at all.
    bool HasItem(const char* section, const char* key) const;

    // A number as the settings read it: truncated toward zero, limited to the int range.
    static int ToInt(float value);
};
