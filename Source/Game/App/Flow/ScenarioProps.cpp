/*
 * Builds the list of multiplayer levels from the world files on disk. Each file is parsed whole,
 * its scenario section located and its multiplayer flag checked on the raw items; only then does
 * the serializer turn the section into an object, which gets its level file path and is put in its
 * sorted place. Reader errors are caught per file, so the scan can go on with the next one.
 */
#include "Game/App/Flow/ScenarioProps.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/Reflection/ObjectSerializer.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/FileFinder.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/StringUtils.h"
#include "Game/App/Flow/InfValues.h"
#include "Game/App/World/PrototypeCollection.h"

#include <memory>

namespace
{
constexpr const char* kLevelMask = "*.world";
constexpr const char* kLevelExtension = ".level";
constexpr const char* kSectionName = "ScenarioProps : cScenarioProps";
constexpr const char* kMultiplayerItem = "IsMultiplayer";
// The "IsMultiplayer" value of a multiplayer level.
constexpr int kMultiplayer = 1;

// A hand-written file may hold the section at its root; a level the editor
// saved holds it inside the world's own section, its first.
cIASection* FindScenarioSection(const cIASection& root)
{
    if (cIASection* section = root.GetSection(kSectionName))
        return section;
    // Only the first section is searched, so a scenario section nested in a later one is not
    // found.
    const cIASection* world = root.GetSectionAt(0);
    return world ? world->GetSection(kSectionName) : nullptr;
}
} // namespace

IMPLEMENT_CLASS(cScenarioProps);

void cScenarioProps::DeclareClass(cClass1& c)
{
    // ReadScenario looks this same name up in the raw section through kMultiplayerItem, so the two
    // must change together.
    c.AddProperty("IsMultiplayer", &cScenarioProps::GetIsMultiplayer, &cScenarioProps::SetIsMultiplayer);
    c.AddProperty("TotalMoney", &cScenarioProps::GetTotalMoney, &cScenarioProps::SetTotalMoney);
    c.AddProperty("Description", &cScenarioProps::GetDescription, &cScenarioProps::SetDescription);
    c.AddProperty("ImageName", &cScenarioProps::GetImageName, &cScenarioProps::SetImageName)
        .SetAttribute(kAttrEditor, new cFileSelectorAttribute);
    c.AddProperty("AvailableSquads", &cScenarioProps::GetAvailableSquads, &cScenarioProps::SetAvailableSquads)
        .SetAttribute(kAttrEditor, new cMultiStringAttribute(&GetPrototypeListDescriptor(), true));
    c.AddProperty("LevelName", &cScenarioProps::GetLevelName, &cScenarioProps::SetLevelName);
}

void cScenarioList::ScanScenarios()
{
    m_Scenarios.DeleteAll();
    cFileFinder finder(kLevelFolder, kLevelMask);
    CString name;
    while (finder.Next(name))
    {
        const CString path = kLevelFolder + name;
        try
        {
            if (cScenarioProps* scenario = ReadScenario(path))
                InsertSorted(scenario);
        }
        catch (const cException& error)
        {
            // In the editor form the level is left out of the list.
            cDataErrors::PassOn(error);
        }
    }
}

cScenarioProps* cScenarioList::ReadScenario(const CString& path)
{
    // Owns the parsed tree until the function returns; section points into it.
    const std::unique_ptr<cInfAnalyzer> file = ParseWholeInf(path);
    cIASection* section = FindScenarioSection(*file->GetRoot());
    // Checked before deserializing, so a level that is not multiplayer costs no object. An absent
    // item reads as 0 and is turned down as well.
    if (!section || ReadItemInt(*section, kMultiplayerItem) != kMultiplayer)
        return nullptr;
    cObjectSerializer serializer;
    cSerializeContext context{&serializer, section, false};
    cObject* object = serializer.ReadSection(&context, nullptr);
    cScenarioProps* scenario = ObjectCast<cScenarioProps>(object);
    if (!scenario)
    {
        // The cast gives null for an object of another class as well as for no object; deleting
        // null does nothing.
        delete object;
        return nullptr;
    }
    // For example, levels/a.world becomes levels/a.level.
    scenario->SetLevelFile(RemoveExtension(path) + kLevelExtension);
    return scenario;
}

void cScenarioList::InsertSorted(cScenarioProps* scenario)
{
    const CString description = scenario->GetDescription();
    int index = 0;
    // Stops at the first entry not smaller: "B" goes between "A" and "C" at index 1, and an equal
    // description lands ahead of the one already there.
    while (index < m_Scenarios.GetCount() && m_Scenarios.GetAt(index)->GetDescription().Compare(description) < 0)
        ++index;
    m_Scenarios.InsertAt(scenario, index);
}
