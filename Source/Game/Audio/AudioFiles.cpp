#include "Game/Audio/AudioFiles.h"

#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/LogChannel.h"
#include "Common/System/TabTable.h"

void ForEachKitRow(const CString& kitFileName, const char* what,
                   const std::function<void(const cTabTable& kit, int row)>& visit)
{
    if (!FileExists(kitFileName))
        return;
    try
    {
        const cTabTable kit(kitFileName, true);
        for (int row = 0; row < kit.GetRowCount(); ++row)
            visit(kit, row);
    }
    catch (const cException& error)
    {
        WarningLog.Printf("%s %s: %s", what, kitFileName.GetString(), error.GetMessage().GetString());
    }
}
