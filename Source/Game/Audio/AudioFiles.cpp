#include "Game/Audio/AudioFiles.h"

#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/TabTable.h"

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
    catch (const cFileException& error)
    {
        cDataErrors::PassOn(error);
    }
    catch (const cException& error)
    {
        // A column the kit lacks: the table's lookup does not say which file.
        cDataErrors::Raise(cFileException(0, kitFileName, error.GetMessage()));
    }
}
