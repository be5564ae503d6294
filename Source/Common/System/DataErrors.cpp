/*
 * Decides what becomes of a fault in the data: in the game it is thrown on, in the editor form it
 * is logged and shown in a box. Both forms share one set of texts already met, which the functions
 * that act once consult before they throw or tell; NewRun empties it.
 */
#include "Common/System/DataErrors.h"

#include "Common/System/Exception.h"
#include "Common/System/LogChannel.h"
#include "Platform/Framework/MessageBox.h"

#include <set>
#include <string>

namespace
{
// The caption of the shell's box for the errors a user gets over.
constexpr const char* kDataErrorCaption = "Vantrel";

bool g_EditorForm = false;

std::set<std::string>& MetFaults()
{
    static std::set<std::string> met;
    return met;
}

void Tell(const cException& error)
{
    DebugLog.Printf("%s", error.GetMessage().GetString());
    MessageBox(error.GetMessage(), kDataErrorCaption, MB_OK | MB_ICONWARNING);
}
} // namespace

void cDataErrors::Start(bool editorForm) { g_EditorForm = editorForm; }

void cDataErrors::NewRun()
{
    MetFaults().clear();
    WarningLog.ForgetBoxedCauses();
}

bool cDataErrors::IsEditorForm() { return g_EditorForm; }

// Asking also records the text, so a second call with it gives false.
bool cDataErrors::FirstMeeting(const char* fault) { return MetFaults().insert(fault).second; }

void cDataErrors::Report(const char* line)
{
    if (g_EditorForm)
        WarningLog.Print(line);
    else
        ErrorLog.Print(line);
}

void cDataErrors::PassOn(const cException& error)
{
    // The bare throw raises the exception being handled with its own class; throwing error would
    // cut it down to a cException. With no exception being handled it would end the program.
    if (!g_EditorForm)
        throw;
    TellOnce(error);
}

void cDataErrors::PassOnNamingFile(const cException& error, const CString& fileName)
{
    if (dynamic_cast<const cFileException*>(&error))
        PassOn(error);
    else
        Raise(cFileException(0, fileName, error.GetMessage()));
}

void cDataErrors::PassOnOnce(const cException& error)
{
    if (!FirstMeeting(error.GetMessage()))
        return;
    if (!g_EditorForm)
        throw;
    Tell(error);
}

void cDataErrors::PassOnOnceNamingFile(const cException& error, const CString& fileName)
{
    if (dynamic_cast<const cFileException*>(&error))
        PassOnOnce(error);
    else
        RaiseOnce(cFileException(0, fileName, error.GetMessage()));
}

void cDataErrors::PassOnOnceAbove(const cException& error, const char* handler)
{
    if (g_EditorForm)
    {
        TellOnce(error);
        return;
    }
    // The handler's name and a line break set this key apart from the bare message, so a helper
    // that has already recorded the message does not silence the error here.
    if (FirstMeeting((std::string(handler) + '\n' + error.GetMessage().GetString()).c_str()))
        throw;
}

void cDataErrors::TellOnce(const cException& error)
{
    if (FirstMeeting(error.GetMessage()))
        Tell(error);
}
