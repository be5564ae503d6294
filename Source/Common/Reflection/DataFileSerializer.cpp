#include "Common/Reflection/DataFileSerializer.h"

#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/UnreadFiles.h"

#include <memory>

void cDataFileSerializer::ReportUnknownClass(const CString& text)
{
    cObjectSerializer::ReportUnknownClass(text);
    if (m_FirstSkipped.IsEmpty())
        m_FirstSkipped = text;
}

void cDataFileSerializer::ReportDropped(const CString& text)
{
    if (m_Dropped++ == 0)
        m_FirstDrop = text;
}

void cDataFileSerializer::ReportRefused(const cException& refused) { ReportDropped(refused.GetMessage()); }

void cDataFileSerializer::ThrowIfDropped() const
{
    if (m_Dropped > 0)
        throw cFileException(0, m_FileName, m_FirstDrop);
}

bool ReadDataFile(const CString& fileName,
                  const std::function<void(cIASection& root, cDataFileSerializer& serializer)>& read)
{
    if (!FileExists(fileName))
        return false;
    const cUnreadFiles::cReading reading(fileName);
    try
    {
        cDataFileSerializer serializer(fileName);
        // A syntax error is the file's error, met before any of it is read.
        const std::unique_ptr<cInfAnalyzer> file = ParseWholeInf(fileName);
        read(*file->GetRoot(), serializer);
        serializer.ThrowIfDropped();
        // A section skipped for its class leaves the rest read in either form.
        if (!serializer.GetFirstSkipped().IsEmpty())
            cUnreadFiles::Keep(cFileException(0, fileName, serializer.GetFirstSkipped()), fileName);
    }
    catch (const cFileException& error)
    {
        cUnreadFiles::PassOn(error, fileName);
    }
    catch (const cException& error)
    {
        // A value the reader cannot take names no file: the error does.
        cUnreadFiles::Raise(cFileException(0, fileName, error.GetMessage()), fileName);
    }
    return true;
}
