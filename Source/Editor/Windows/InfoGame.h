// What the Info window's pages read of the running game: the world's
// selection and squads, the in-game screen's current member and the game
// view's pick under the mouse. The program's source reads the game object;
// tests install their own. Entities are looked up by identifier, so a page
// never holds an entity that may end between two ticks.
#pragma once

#include <cstdint>

class cNamedObject;
class cSquad;
class cUnit;
class cViewportPick;
class cWorldSelector;

class cInfoGame
{
public:
    virtual ~cInfoGame() = default;
    // Null without a world.
    virtual cWorldSelector* GetSelector() const = 0;
    // The in-game screen's current member index; 0 without the screen.
    virtual int GetCurrentMember() const = 0;
    // Null without a game view.
    virtual const cViewportPick* GetPick() const = 0;
    // The world's squad collection, in its order.
    virtual int GetSquadCount() const = 0;
    virtual cSquad* GetSquad(int index) const = 0;
    // The world's entity of that identifier, or null.
    virtual cNamedObject* FindEntity(uint32_t id) const = 0;
};

// The installed source; the running game's unless a test installed another.
cInfoGame& GetInfoGame();
// Installs a source (null: the running game's again); returns the previous one.
cInfoGame* SetInfoGame(cInfoGame* game);

// The selected squad and unit the pages follow: the first selected entity
// must be a squad, the unit is its member at the in-game screen's current
// member index (member 0 when that index is out of range). False when there
// is no such squad (both null) or it has no members (the unit null).
struct cInfoSelection
{
    cSquad* squad = nullptr;
    cUnit* unit = nullptr;
};
bool GetInfoSelection(cInfoSelection& selection);
// The member the in-game screen's index chooses; null for a squad without members.
cUnit* GetInfoMember(const cSquad& squad);
