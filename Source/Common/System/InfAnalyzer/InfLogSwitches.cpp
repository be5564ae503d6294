// The .inf reader behind the log channels' switch seam (see InfLogSwitches.h).
#include "Common/System/InfAnalyzer/InfLogSwitches.h"

#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/LogChannel.h"
#include "Common/System/LogSwitches.h"

#include <memory>

namespace
{
// Holds the parsed document for as long as the source lives, and answers each query by looking the
// item up in a section directly under the root.
class cInfLogSwitchSource : public cLogSwitchSource
{
public:
    explicit cInfLogSwitchSource(std::unique_ptr<cInfAnalyzer> document) : m_Document(std::move(document)) {}

    bool GetNumber(const CString& section, const CString& item, double& value) const override
    {
        const cIASection* found = m_Document->GetRoot()->GetSection(section);
        const cIAItem* switchItem = found ? found->GetItem(item) : nullptr;
        // A missing section, a missing item and an item without values all end here, with `value`
        // left untouched.
        if (!switchItem || switchItem->GetValueCount() == 0)
            return false;
        // Only the first value counts: `Name = 2, 5` gives 2.
        value = switchItem->GetNumber(0);
        return true;
    }

private:
    std::unique_ptr<cInfAnalyzer> m_Document;
};

// A file that cannot be read leaves every channel at its defaults.
std::unique_ptr<cLogSwitchSource> ReadInfLogSwitches(const CString& fileName)
{
    try
    {
        return std::make_unique<cInfLogSwitchSource>(std::make_unique<cInfAnalyzer>(fileName, true));
    }
    catch (const cFileException&)
    {
        // Null stands for "no source"; exceptions of other types pass through to the caller.
        return nullptr;
    }
}
} // namespace

void InstallInfLogSwitches()
{
    // Must come before the reread, which would otherwise run without this reader.
    SetLogSwitchReader(&ReadInfLogSwitches);
    ReadLogChannelSwitches();
}
