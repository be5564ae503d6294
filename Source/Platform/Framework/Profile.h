// cProfile: the application profile file behind CWinApp's profile calls
// (framework-internal). Integers and strings by section and entry, section and
// entry names compared without case; every write reaches the file at once.
#pragma once

#include "Platform/Framework/String.h"

#include <filesystem>
#include <memory>

class wxFileConfig;

class cProfile
{
public:
    explicit cProfile(const std::filesystem::path& file);
    ~cProfile();

    // The file of an application under a maker's key, in the user's
    // configuration folder ($XDG_CONFIG_HOME, else ~/.config).
    static std::filesystem::path PathFor(const char* key, const char* appName);

    bool Has(const char* section, const char* entry) const;
    int GetInt(const char* section, const char* entry, int defaultValue) const;
    CString GetString(const char* section, const char* entry, const char* defaultValue) const;
    bool WriteInt(const char* section, const char* entry, int value);
    bool WriteString(const char* section, const char* entry, const char* value);

private:
    std::unique_ptr<wxFileConfig> m_Config;
};
