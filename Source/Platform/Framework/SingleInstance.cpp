/*
 * Holds a wxSingleInstanceChecker for as long as this process owns the lock. Acquire builds the
 * checker in a local and stores it only on success, so a failed try leaves nothing held.
 */
#include "Platform/Framework/SingleInstance.h"

#include <wx/snglinst.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <string>

cSingleInstance::cSingleInstance() = default;
cSingleInstance::~cSingleInstance() = default;

bool cSingleInstance::Acquire(const char* name)
{
    // Any lock already held is given up first, even if the new attempt then fails.
    Release();
    // The lock file sits in the session's runtime folder where there is one.
    wxString folder;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
    {
        std::error_code error;
        std::filesystem::create_directories(runtime, error);
        folder = wxString::FromUTF8(runtime);
    }
    std::string lockName = std::string(name ? name : "") + ".lock";
    // Keeps the name a single file name: "My App/2" becomes "My_App_2.lock".
    for (char& ch : lockName)
        if (ch == '/' || ch == ' ')
            ch = '_';
    auto checker = std::make_unique<wxSingleInstanceChecker>();
    if (!checker->Create(wxString::FromUTF8(lockName), folder) || checker->IsAnotherRunning())
        return false;
    m_Checker = std::move(checker);
    return true;
}

void cSingleInstance::Release() { m_Checker.reset(); }
