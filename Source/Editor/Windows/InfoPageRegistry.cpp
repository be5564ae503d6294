/*
 * Creates the Info pages together on first use and owns them until exit cleanup. A page's place in
 * the vector is also its index in the window's list.
 */
#include "Editor/Windows/InfoPageRegistry.h"

#include "Common/System/ExitCleanup.h"
#include "Editor/Windows/SquadCommandInfo.h"
#include "Editor/Windows/TerrainInfo.h"
#include "Editor/Windows/UnitCommandInfo.h"
#include "Editor/Windows/UnitStatusInfo.h"
#include "Editor/Windows/VMLogInfo.h"

namespace
{
cInfoPageRegistry* g_InfoPageRegistry = nullptr;
} // namespace

cInfoPageRegistry* cInfoPageRegistry::Instance()
{
    if (!g_InfoPageRegistry)
    {
        g_InfoPageRegistry = new cInfoPageRegistry;
        // Registered together with the creation, so a registry never used is never cleaned up.
        AddExitCleanup(&cInfoPageRegistry::DeleteInstance);
    }
    return g_InfoPageRegistry;
}

void cInfoPageRegistry::DeleteInstance()
{
    delete g_InfoPageRegistry;
    g_InfoPageRegistry = nullptr;
}

cInfoPageRegistry::cInfoPageRegistry()
{
    // Reordering these lines reorders the window's list and changes which page opens first.
    m_Pages.push_back(std::make_unique<cTerrainInfo>());
    m_Pages.push_back(std::make_unique<cUnitStatusInfo>());
    m_Pages.push_back(std::make_unique<cUnitCommandInfo>());
    m_Pages.push_back(std::make_unique<cSquadCommandInfo>());
    m_Pages.push_back(std::make_unique<cVMLogInfo>());
}

// Defined here because deleting pages needs the complete cInfoObject type, which the header only
// declares.
cInfoPageRegistry::~cInfoPageRegistry() = default;

cInfoObject* cInfoPageRegistry::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_Pages[static_cast<size_t>(index)].get() : nullptr;
}
