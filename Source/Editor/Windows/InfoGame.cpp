/*
 * Answers the Info pages' questions about the game through one replaceable source. GetInfoGame
 * returns the installed source or, without one, the object that reads the running game;
 * GetInfoSelection and GetInfoMember are built on it, so they follow a replacement too. Nothing is
 * cached: world, screen and entities are looked up on each call.
 */
#include "Editor/Windows/InfoGame.h"

#include "Game/App/Input/ViewportPick.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/Entities/Squad.h"
#include "Game/Screens/InGameScreen.h"

namespace
{
const cRootEntityCollection* InfoWorldEntities()
{
    const cWorld* world = cWorld::GetCurrent();
    return world ? world->FindEntities() : nullptr;
}

class cRunningInfoGame : public cInfoGame
{
public:
    cWorldSelector* GetSelector() const override
    {
        const cWorld* world = cWorld::GetCurrent();
        return world ? world->GetSelector() : nullptr;
    }
    int GetCurrentMember() const override
    {
        const cInGameScreen* screen = cDialog::Find<cInGameScreen>();
        return screen ? screen->GetCurrentMember() : 0;
    }
    const cViewportPick* GetPick() const override { return GetViewportPick(); }
    int GetSquadCount() const override
    {
        const cRootEntityCollection* entities = InfoWorldEntities();
        return entities ? entities->GetSquads().GetCount() : 0;
    }
    cSquad* GetSquad(int index) const override
    {
        const cRootEntityCollection* entities = InfoWorldEntities();
        // The index is checked against the count of this moment, since the collection may have
        // changed since the caller asked for it.
        if (!entities || index < 0 || index >= entities->GetSquads().GetCount())
            return nullptr;
        return ObjectCast<cSquad>(entities->GetSquads().GetAt(index));
    }
    cNamedObject* FindEntity(uint32_t id) const override
    {
        const cRootEntityCollection* entities = InfoWorldEntities();
        return entities ? entities->FindByID(id) : nullptr;
    }
};

cRunningInfoGame g_RunningInfoGame;
cInfoGame* g_InstalledInfoGame = nullptr;
} // namespace

cInfoGame& GetInfoGame() { return g_InstalledInfoGame ? *g_InstalledInfoGame : g_RunningInfoGame; }

cInfoGame* SetInfoGame(cInfoGame* game)
{
    // The previous pointer is handed back so that a caller can restore it later. The source is not
    // owned and must outlive its installation.
    cInfoGame* previous = g_InstalledInfoGame;
    g_InstalledInfoGame = game;
    return previous;
}

cUnit* GetInfoMember(const cSquad& squad)
{
    const int index = GetInfoGame().GetCurrentMember();
    const int count = squad.GetMemberCount();
    // With 4 members, index 2 gives member 2, while 7 or -1 gives member 0.
    return squad.GetMember(index >= 0 && index < count ? index : 0);
}

bool GetInfoSelection(cInfoSelection& selection)
{
    // Cleared first, so the caller's old pointers never survive a failed lookup.
    selection = {};
    const cWorldSelector* selector = GetInfoGame().GetSelector();
    cNamedObject* first = selector && selector->GetSelectionCount() > 0 ? selector->GetSelected(0) : nullptr;
    auto* squad = ObjectCast<cSquad>(first);
    selection = {squad, squad ? GetInfoMember(*squad) : nullptr};
    return selection.unit != nullptr;
}
