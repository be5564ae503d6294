/*
 * Checks names taken from data cells before paths are built from them, and picks a folder by the
 * current language.
 */
#include "Game/Audio/AudioNames.h"

#include "Common/System/LanguageServer.h"
#include "Common/System/LogChannel.h"

namespace
{
constexpr const char* kHungarianLanguage = "Hungarian";
constexpr const char* kHungarianSuffix = "_Hun";

bool IsNamePathSeparator(char c) { return c == '/' || c == '\\'; }

bool HasParentStep(const CString& cell)
{
    // Only a whole step counts: in "a/../b" the dots at index 2 have separators on both sides,
    // while in "a..b" they have none.
    for (int at = cell.Find(".."); at >= 0; at = cell.Find("..", at + 1))
    {
        const bool startsStep = at == 0 || IsNamePathSeparator(cell[at - 1]);
        const bool endsStep = at + 2 == cell.GetLength() || IsNamePathSeparator(cell[at + 2]);
        if (startsStep && endsStep)
            return true;
    }
    return false;
}
} // namespace

bool IsSafeDataName(const CString& cell, const char* what)
{
    const bool rooted = !cell.IsEmpty() && IsNamePathSeparator(cell[0]);
    // An empty cell passes, since it has no root, no parent step and no colon.
    if (!rooted && !HasParentStep(cell) && cell.Find(':') < 0)
        return true;
    WarningLog.Printf("%s \"%s\" leads out of its folder and is left out", what, cell.GetString());
    return false;
}

CString MakeLanguageFolder(const char* folder)
{
    CString name = folder;
    if (cLanguageServer::Instance()->GetLanguage() == kHungarianLanguage)
        name += kHungarianSuffix;
    return name;
}
