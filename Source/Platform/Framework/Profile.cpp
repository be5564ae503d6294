/*
 * Keeps settings in a file through wxFileConfig, under lower-case paths made of section and entry,
 * so that lookups ignore case. Reads fall back to the caller's default, and writes go to disk at
 * once.
 */
#include "Platform/Framework/Profile.h"

#include <wx/fileconf.h>

#include <cstdlib>
#include <system_error>

namespace
{
wxString Key(const char* section, const char* entry)
{
    // The leading slash makes the path absolute: "View" and "Zoom" give "/view/zoom". A null name
    // counts as empty.
    return wxString::FromUTF8("/") + wxString::FromUTF8(section ? section : "").Lower() + "/" +
           wxString::FromUTF8(entry ? entry : "").Lower();
}
} // namespace

cProfile::cProfile(const std::filesystem::path& file)
{
    std::error_code error;
    // With an error code this does not throw, so a folder that cannot be made does not stop the
    // construction.
    std::filesystem::create_directories(file.parent_path(), error);
    m_Config = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, wxString::FromUTF8(file.string()),
                                              wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
}

cProfile::~cProfile() = default;

std::filesystem::path cProfile::PathFor(const char* key, const char* appName)
{
    std::filesystem::path folder;
    // An empty variable counts as unset. With only HOME=/home/u, key "K" and name "A" give
    // /home/u/.config/K/A.ini.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        folder = config;
    else if (const char* home = std::getenv("HOME"); home && *home)
        folder = std::filesystem::path(home) / ".config";
    else
        folder = std::filesystem::temp_directory_path();
    return folder / key / (std::string(appName) + ".ini");
}

bool cProfile::Has(const char* section, const char* entry) const { return m_Config->HasEntry(Key(section, entry)); }

int cProfile::GetInt(const char* section, const char* entry, int defaultValue) const
{
    long value = defaultValue;
    return m_Config->Read(Key(section, entry), &value, defaultValue) ? static_cast<int>(value) : defaultValue;
}

CString cProfile::GetString(const char* section, const char* entry, const char* defaultValue) const
{
    wxString value;
    if (!m_Config->Read(Key(section, entry), &value))
        return CString(defaultValue ? defaultValue : "");
    return CString(value.utf8_str().data());
}

bool cProfile::WriteInt(const char* section, const char* entry, int value)
{
    // True only if the value was both stored and flushed to the file.
    return m_Config->Write(Key(section, entry), static_cast<long>(value)) && m_Config->Flush();
}

bool cProfile::WriteString(const char* section, const char* entry, const char* value)
{
    return m_Config->Write(Key(section, entry), wxString::FromUTF8(value ? value : "")) && m_Config->Flush();
}
