/*
 * Reads and writes single root items of the player's own inf file; trouble with the file ends in a
 * logged warning and a fallback or false. Reading gives the first value of an item, or the
 * fallback. Writing loads the old file, builds a new one in memory with the one item changed and
 * the other root items copied, and then replaces the file's contents.
 */
#include "Game/Screens/PlayerSettings.h"

#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/LogChannel.h"
#include "Common/System/OptionalInfFile.h"

#include <memory>
#include <stdexcept>

namespace
{
// Values are copied by kind, so a number stays a number in the file written.
void CopyPlayerSettingsItem(const cIAItem& from, cIAItem& to)
{
    for (int i = 0; i < from.GetValueCount(); ++i)
    {
        if (from.IsNumber(i))
            to.AddNumber(from.GetNumber(i));
        else
            to.AddString(from.GetString(i));
    }
}
} // namespace

namespace PlayerSettings
{
CString ReadItem(const CString& file, const char* item, const CString& fallback)
{
    CString why;
    const std::unique_ptr<cInfAnalyzer> inf = LoadPlayersInf(file, why);
    const cIAItem* found = inf ? inf->GetRoot()->GetItem(item) : nullptr;
    if (!found || found->GetValueCount() == 0)
    {
        WarningLog.Printf("%s has no %s; \"%s\" is used", file.GetString(), item, fallback.GetString());
        return fallback;
    }
    return found->GetString(0);
}

CString ReadPlayerName(const CString& file) { return ReadItem(file, kPlayerNameItem, kDefaultPlayerName); }

CString ReadLastJoinAddress(const CString& file) { return ReadItem(file, kLastJoinItem, CString()); }

bool WriteItem(const CString& file, const char* item, const CString& value)
{
    CString why;
    const std::unique_ptr<cInfAnalyzer> old = LoadPlayersInf(file, why);
    if (!why.IsEmpty())
    {
        // Its other items could not be read: written, they would be lost.
        WarningLog.Printf(cLogCause(file + " is broken"), "%s is broken (%s); %s is not stored in it", file.GetString(),
                          why.GetString(), item);
        return false;
    }
    // `why` is empty here, so a null `old` means there was no file: the loop then copies nothing
    // and the item starts a new one.
    cInfAnalyzer written;
    cIASection& root = *written.GetRoot();
    bool replaced = false;
    for (int i = 0; old && i < old->GetRoot()->GetItemCount(); ++i)
    {
        const cIAItem& from = *old->GetRoot()->GetItemAt(i);
        cIAItem& to = *root.AddItem(from.GetName());
        // The item keeps its place and the file's spelling of its name; its old values give way to
        // the single new one.
        if (InfNamesMatch(from.GetName(), item))
        {
            to.AddString(value);
            replaced = true;
        }
        else
            CopyPlayerSettingsItem(from, to);
    }
    if (!replaced)
        root.AddItem(item)->AddString(value);
    try
    {
        // The text is complete before the file is touched, so an error while making it leaves the
        // old contents alone.
        const CString text = written.WriteText();
        ReplaceFileContents(file, text.GetString(), text.GetLength());
        return true;
    }
    catch (const cException& error)
    {
        WarningLog.Printf("%s could not be written: %s", file.GetString(), error.GetMessage().GetString());
    }
    catch (const std::exception& error)
    {
        WarningLog.Printf("%s could not be written: %s", file.GetString(), error.what());
    }
    return false;
}
} // namespace PlayerSettings
