/*
 * Makes a world and fills it in two calls: CreateWorld stores the pointer that Build dereferences,
 * so it must come first. Both loading creators share one routine.
 */
#include "Game/App/World/WorldCreator.h"

#include "Game/App/World/World.h"

cWorld* cWorldCreator::CreateWorld(cWorldServiceFactory& services)
{
    m_World = new cWorld(services);
    return m_World;
}

void cNewWorldCreator::Build() { m_World->InitNew(m_Width, m_Length); }

namespace
{
// Reads the world with the landscape rebuilt once, after everything is in.
template <class tRead>
void BuildLoaded(cWorld& world, bool gameInProgress, tRead read)
{
    // Set before read() so the flag already holds while the files load: false for a level, true
    // for a save game.
    world.SetGameInProgress(gameInProgress);
    world.SetLandscapeRebuildSuppressed(true);
    read();
    world.SetLandscapeRebuildSuppressed(false);
    world.RebuildLandscape();
    world.RebuildLowResHeightMap();
}
} // namespace

void cLoadWorldCreator::Build()
{
    BuildLoaded(*m_World, false, [this] { m_World->LoadLevel(m_Path); });
}

void cLoadSavegameWorldCreator::Build()
{
    BuildLoaded(*m_World, true, [this] { m_World->LoadGame(m_Path); });
}
