#include "Game/Audio/AudioFiles.h"

#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/TabTable.h"

void PassOnNamingFile(const cException& error, const CString& fileName)
{
    if (dynamic_cast<const cFileException*>(&error))
        cDataErrors::PassOn(error);
    else
        cDataErrors::Raise(cFileException(0, fileName, error.GetMessage()));
}

void ForEachKitRow(const CString& kitFileName, const std::function<void(const cTabTable& kit, int row)>& visit)
{
    // Without its kit no unit speaks, or no radio message plays: raised, or
    // in the editor form told once with the rows visited so far kept.
    try
    {
        const cTabTable kit(kitFileName, true);
        for (int row = 0; row < kit.GetRowCount(); ++row)
            visit(kit, row);
    }
    catch (const cException& error)
    {
        PassOnNamingFile(error, kitFileName);
    }
}
