#include "Common/Script/ScriptFileSerializer.h"

#include "Common/Script/ScriptServices.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/UnreadFiles.h"

void cScriptFileSerializer::ReportUnknownClass(const CString& text)
{
    cObjectSerializer::ReportUnknownClass(text);
    Post(m_What, text);
}

void cScriptFileSerializer::ReportDropped(const CString& text)
{
    // The serializer's box, once per cause in a run: a level's scripts are
    // read again at every start of play.
    if (m_ShowsFaults && cDataErrors::FirstMeeting(text))
        cObjectSerializer::ReportDropped(text);
    Refuse(m_What, text);
}

void cScriptFileSerializer::Refuse(const CString& what, const CString& reason)
{
    if (m_FirstFault.IsEmpty())
        m_FirstFault = what + ": " + reason;
    Post(what, reason);
}

void cScriptFileSerializer::Post(const CString& what, const CString& reason)
{
    if (m_Dropped++ == 0)
        m_FirstDrop = what + ": " + reason;
    PostScriptError(m_FileName + ": " + what + ": " + reason);
}

cObject* cScriptFileSerializer::ReadObjectSection(cIASection* section, const CString& what)
{
    m_What = what;
    cSerializeContext context{this, section, false};
    try
    {
        return ReadSection(&context, nullptr);
    }
    catch (const cFileException&)
    {
        throw; // the file's error, raised by DropUnread
    }
    catch (const cException& e)
    {
        DropUnread(e.GetMessage());
        return nullptr;
    }
}

void cScriptFileSerializer::ReportRefused(const cException& refused) { DropUnread(refused.GetMessage()); }

// Unlike a node of another version of the program, a value that cannot be
// read or a class that is not made by name is a fault of the file: it is
// not read whole.
void cScriptFileSerializer::DropUnread(const CString& reason) { RefuseUnread(m_What, reason); }

void cScriptFileSerializer::RefuseUnread(const CString& what, const CString& reason)
{
    Refuse(what, reason);
    RaiseUnreadScriptFile(m_FileName, cFileException(0, m_FileName, what + ": " + reason));
}

void RaiseUnreadScriptFile(const CString& fileName, const cException& error)
{
    if (const auto* fileError = dynamic_cast<const cFileException*>(&error))
        cUnreadFiles::Raise(*fileError, fileName);
    else
        cUnreadFiles::Raise(cFileException(0, fileName, error.GetMessage()), fileName);
}

void RaiseUnreadScriptFileUnlessEmpty(const CString& fileName, const cException& error)
{
    if (GetFileLength(fileName) > 0)
        RaiseUnreadScriptFile(fileName, error);
}
