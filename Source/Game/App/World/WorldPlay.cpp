// What a world does while a level is played (mission time, world scripts,
// music, the network game's defeat check), how play starts and stops, and
// the operations that keep terrain and entities consistent when the height
// map changes or the world is resized.
#include "Game/App/World/World.h"
#include "Game/Entities/SquadTable.h"

#include "Common/Reflection/GlobalParameters.h"
#include "Common/Reflection/PropertyValue.h"
#include "Common/Script/ESGlobalEvents.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/System/LogChannel.h"
#include "Common/System/Random.h"
#include "Common/System/StringUtils.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/SightServer.h"
#include "Game/App/Flow/ActiveMissionObjectives.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/GameGui.h"
#include "Game/App/GameObject/GameSubsystems.h"
#include "Game/App/Flow/GlobalEventQueue.h"
#include "Game/App/Flow/MissionStats.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/ScriptFunctions/MessageCalls.h"
#include "Game/Screens/OptionSettings.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* kAmbientSet = "level1_ambient";
constexpr const char* kBigWarSet = "level2_attack";
constexpr const char* kAttackSet = "level1_attack";
// ChangeSet's style and duration for every switch the world makes.
constexpr int kMusicStyle = 1;
constexpr int kMusicDuration = -1;
// Main-music delay counts 200 ms ticks: five to the second.
constexpr int kMusicTicksPerSecond = 5;
// A unit fought "recently" within this many game ticks (30 s).
constexpr int kRecentCombatTicks = 3000;
// The sighting delay parameter counts seconds; game time counts 10 ms ticks.
constexpr float kPlayTicksPerSecond = 100.0f;
// The event type of a sighting in the global event queue.
constexpr int kSightingEventType = 1;
// The side of the enemy (and of the second player in a network game).
constexpr int kEnemySide = 1;
constexpr int kPlayerSide = 2;
// Squad bases of a network game without headquarters flags.
const tVec3<float> kPlayerBase{200.0f, 200.0f, 0.0f};
const tVec3<float> kEnemyBase{100.0f, 100.0f, 0.0f};
// The height map averaging of the low-resolution height map: samples within
// this many cells of the low-resolution cell's corner.
constexpr int kLowResRadius = 10;
// The landscape detail option n gives the level-of-detail factor 2^(2 - n).
constexpr int kPlayDetailBase = 2;
// The camera's top speed once the player has it back.
constexpr float kPlayerCameraSpeed = 10000.0f;
// The bit of an entity's editor flags that keeps it at its height.
constexpr int kKeepsHeight = 1;
// Entities are copied from their prototypes with copy flag 1.
constexpr uint32_t kEntityCopyFlags = 1;
constexpr const char* kHeightMap = "HeightMap";
constexpr const char* kLowResHeightMap = "LowResHeightMap";

} // namespace

// Throws when the game has no global parameters. Callers here don't catch it, so whatever they had
// still to do is left undone.
float cWorld::Parameter(const char* name) const
{
    const cGlobalParameters* parameters = m_Game.GetGlobalParameters();
    if (!parameters)
        throw cItemNotFoundException::WithMessage(CString("Global parameter ") + name + " not found");
    return cGlobalParameters::GetValue(*parameters, name);
}

void cWorld::Start()
{
    m_Running = true;
    m_Game.SetStartupHold(true);
    for (int i = 0; i < m_Entities->GetCount(); ++i)
        m_EntityClasses.StartPlay(*m_Entities->GetAt(i));
    m_Game.GetSubsystems().ClearEffectSources();
}

// Draws the next silence in seconds and stores it in music ticks: 10 seconds become 50. A minimum
// above the maximum is used as it stands, so Random is given an ordered range. The draw is the
// unsynchronized kind, as its result touches nothing but this music countdown.
void cWorld::ChooseMainMusicDelay()
{
    const int seconds =
        m_NoSoundMin > m_NoSoundMax ? m_NoSoundMin
                                    : cRandom::Instance()->Random(cRandom::eNotSynchronized, m_NoSoundMin, m_NoSoundMax);
    m_MainMusicDelay = kMusicTicksPerSecond * seconds;
}

void cWorld::SetupPlay()
{
    m_AmbientMusicSet = kAmbientSet;
    m_BigWarMusicSet = kBigWarSet;
    m_AttackMusicSet = kAttackSet;
    // Both limits are read before m_GameInProgress is set and before an entity is activated, so an
    // exception from Parameter leaves the entities as they were. Fractions are cut off: 12.9
    // seconds count as 12.
    m_NoSoundMin = TruncateToInt32(Parameter("NoSoundTimeMinInSecond"));
    m_NoSoundMax = TruncateToInt32(Parameter("NoSoundTimeMaxInSecond"));
    ChooseMainMusicDelay();
    m_GameInProgress = true;
    for (int i = 0; i < m_Entities->GetCount(); ++i)
        m_EntityClasses.Activate(*m_Entities->GetAt(i));
    // After the activation, which counts every unit as moved: a loaded game
    // takes the saved sight record, moved flags included.
    if (cSightServer* sight = GetSightServer())
        sight->RestoreSavedSight();
    // Emptied before it is filled, so entries of an earlier setup can't remain beside the new
    // ones.
    m_SquadTable->Clear();
    m_SquadTable->Fill();
    RestartScriptDelays();
    m_LogWatcher.Start();
    m_PathFinder->RebuildMap();
    RebuildLowResHeightMap();
    BindThisWorld();
    m_ScriptEvents->Start(m_ScriptMachine.get());
    m_Weather->Resume();
}

void cWorld::Stop()
{
    // Play can end while control is taken from the player. Giving it back here also releases the
    // camera and lifts the cursor and control blocks, so they don't outlast the level.
    SetSquadPlayerControlEnabled(true);
    m_LogWatcher.Stop();
    for (int i = 0; i < m_Entities->GetCount(); ++i)
        m_EntityClasses.Deactivate(*m_Entities->GetAt(i));
    m_Weather->Pause();
    if (m_Selector->GetSelected().count > 0)
        m_Selector->ClearSelection();
    // Events are detached before the variables are removed, so no event stays attached to a
    // machine that has lost its variables.
    m_ScriptMachine->DetachEvents();
    m_ScriptMachine->RemoveAllVariables();
    m_SquadTable->Clear();
    m_Running = false;
}

uint32_t cWorld::CountFrame(int)
{
    // Frames count in every game state, but m_GameTime advances in ePlay alone. Whatever compares
    // against game time, such as the combat and sighting checks, therefore stands still outside
    // play.
    ++m_FrameCounter;
    if (m_Game.GetState() != cGame::ePlay)
        return 0;
    ++m_GameTime;
    if (cMissionStats* stats = m_Game.GetMissionStats())
    {
        // A new statistic is a plain number: the results screen shows this one as minutes and seconds.
        cMissionStat& time = stats->GetStat(eStatMissionTime);
        time.SetKind(cMissionStat::eTime);
        time.SetValue(m_GameTime);
    }
    return 0;
}

uint32_t cWorld::RunScripts(int)
{
    m_ScriptMachine->RunEvents(kWorldEventMask);
    return 0;
}

uint32_t cWorld::UpdateMusic(int)
{
    // Leaving waits for the music to fade out and stop: a set started now
    // would hold the main menu back for as long as it played.
    if (m_Game.GetState() != cGame::ePlay || m_Game.GetGui().IsLeavingPlay())
        return 0;
    // Each check may ask for a set by itself and learns nothing of what the others did, so their
    // order matters: when two ask in the same tick, the later check makes the last call.
    CheckBigWar();
    CheckEnemySighting();
    CheckMusicAreas();
    PlayMainMusic();
    return 0;
}

void cWorld::SwitchMusic(const CString& set)
{
    m_Game.GetSubsystems().ChangeMusicSet(set, kMusicStyle, kMusicDuration);
}

void cWorld::CheckBigWar()
{
    int fighting = 0;
    const cSquadCollection& squads = m_Entities->GetSquads();
    for (int i = 0; i < squads.GetCount(); ++i)
    {
        const cNamedObject& squad = *squads.GetAt(i);
        if (!m_EntityClasses.IsActive(squad))
            continue;
        for (int m = 0; m < m_EntityClasses.GetMemberCount(squad); ++m)
        {
            const cNamedObject* unit = m_EntityClasses.GetMember(squad, m);
            if (!unit)
                continue;
            const int combat = m_EntityClasses.GetCombatTime(*unit);
            // A combat time of 0 means no fight yet and needs its own test: at game time 500 the
            // limit is -2500, which 0 would pass. At game time 10000 a fight at 7001 still counts
            // and one at 7000 doesn't.
            if (combat != 0 && combat > m_GameTime - kRecentCombatTicks && m_EntityClasses.GetSide(*unit) == kEnemySide)
                ++fighting;
        }
    }
    // The number must be exceeded: with a parameter of 10 it takes eleven units. The test for the
    // active set keeps a long battle from asking for the same set again at every tick.
    if (fighting > TruncateToInt32(Parameter("BigWarMusicUnitNumber")) &&
        !m_Game.GetSubsystems().IsMusicSetActive(m_BigWarMusicSet))
        SwitchMusic(m_BigWarMusicSet);
}

void cWorld::CheckEnemySighting()
{
    const float delay = Parameter("VCSightMusicDelay") * kPlayTicksPerSecond;
    // A stored time of 0 means no sighting yet, so the first one is never held back. With a delay
    // of 30 seconds and a sighting at tick 1000, the queue is looked at again from tick 4001.
    if (m_LastSightingTime != 0 && float(m_GameTime - m_LastSightingTime) <= delay)
        return;
    const cClass* owned = m_EntityClasses.GetKindClass(eEntityKind::eOwnedEntity);
    cGEQTypeIterator sightings(*m_EventQueue, 0, kSightingEventType);
    while (const cGEQEvent* event = sightings.Next())
    {
        const auto* about = ObjectCast<cGEQEntityEvent>(event);
        // The event carries an ID instead of a pointer. An event of another class, or one whose ID
        // finds no entity now, gives null here and is passed over below.
        const cNamedObject* entity = about ? m_Entities->FindByID(uint32_t(about->GetEntityID())) : nullptr;
        if (!entity || !owned || !entity->IsDerivedFrom(owned) || m_EntityClasses.GetSide(*entity) != kEnemySide)
            continue;
        m_LastSightingTime = m_GameTime;
        SwitchMusic(m_AttackMusicSet);
    }
}

void cWorld::CheckMusicAreas()
{
    const cMusicAreaCollection& areas = m_Entities->GetMusicAreas();
    const cSquadCollection& squads = m_Entities->GetSquads();
    for (int a = 0; a < areas.GetCount(); ++a)
    {
        for (int s = 0; s < squads.GetCount(); ++s)
        {
            const cNamedObject& squad = *squads.GetAt(s);
            // Music follows what the local player's own visible squads walk into, so in a network
            // game each machine reacts to its own side. Whether the position lies in the area is
            // left to CheckMusicArea.
            if (m_EntityClasses.GetSide(squad) == m_Game.GetLocalSide() && !m_EntityClasses.IsHidden(squad))
                m_EntityClasses.CheckMusicArea(*areas.GetAt(a), m_EntityClasses.GetPosition(squad));
        }
    }
}

void cWorld::PlayMainMusic()
{
    // Counts down one per call and acts on the call that finds 0: a delay of 50 takes 50 calls,
    // and the 51st goes on to the ambient set. A new delay is then drawn whether or not a switch
    // was needed, so the countdown goes on for the whole of play.
    if (m_MainMusicDelay != 0)
    {
        --m_MainMusicDelay;
        return;
    }
    if (!m_Game.GetSubsystems().IsMusicSetActive(m_AmbientMusicSet))
        SwitchMusic(m_AmbientMusicSet);
    ChooseMainMusicDelay();
}

uint32_t cWorld::CheckSideDefeat(int)
{
    // Having squads and having living ones are kept apart: a side with dead squads can be beaten,
    // while a side without any squad has not taken part yet.
    bool playerSquads = false, playerAlive = false, enemySquads = false, enemyAlive = false;
    const cSquadCollection& squads = m_Entities->GetSquads();
    for (int i = 0; i < squads.GetCount(); ++i)
    {
        const cNamedObject& squad = *squads.GetAt(i);
        const int side = m_EntityClasses.GetSide(squad);
        const bool alive = m_EntityClasses.IsAlive(squad);
        if (side == kPlayerSide)
        {
            playerSquads = true;
            playerAlive = playerAlive || alive;
        }
        else if (side == kEnemySide)
        {
            enemySquads = true;
            enemyAlive = enemyAlive || alive;
        }
    }
    // Until both sides have a squad in the collection nothing is decided; otherwise a side whose
    // squads are still to be placed would lose at once.
    if (!playerSquads || !enemySquads)
        return 0;
    if (!playerAlive)
        EndMultiplayerGame(kEnemySide);
    if (!enemyAlive)
        EndMultiplayerGame(kPlayerSide);
    return 0;
}

// Turns the winning side into a won or lost result for this machine: winner 1 gives true where the
// local side is 1 and false where it is 2.
void cWorld::EndMultiplayerGame(int winner)
{
    m_Game.GetGui().EndMultiplayerGame(winner == m_Game.GetLocalSide());
}

void cWorld::SetSquadPlayerControlEnabled(bool value)
{
    m_SquadPlayerControlEnabled = value;
    cGameGui& gui = m_Game.GetGui();
    gui.SetPlayerControlDisabled(!value);
    gui.SetCursorSuppressed(!value);
    // Taking control away ends here. Only giving it back also frees the camera and hides the
    // covers.
    if (!value)
        return;
    if (m_CameraController)
        m_CameraController->ReleaseToPlayer(kPlayerCameraSpeed);
    m_Game.HideCovers();
}

void cWorld::ActivateStartingObjectives()
{
    for (const CString& name : SplitNames(m_StartingMissionObjectives))
        m_MissionObjectives->Add(name);
}

void cWorld::OnHeightMapChanged(const cMapRect& cells)
{
    // The keys are gathered before an entity is moved, so SetPosition can't disturb the search of
    // the scene. The rectangle is widened by half a unit on each side: x 10 with width 4 searches
    // from 9.5 to 14.5.
    tArray<const void*> models;
    m_Scene->CollectModels(float(cells.x) - 0.5f, float(cells.y) - 0.5f, float(cells.x + cells.width) + 0.5f,
                           float(cells.y + cells.height) + 0.5f, models);
    for (const void* model : models)
    {
        cNamedObject* entity = m_Entities->FindByModel(model);
        // Three cases keep their height: a model no entity is filed under, an entity flagged to
        // keep it, and a unit whose mover sets it. The rest are put on the new ground, and an
        // entity found by several models just gets the same height again.
        if (!entity || (m_EntityClasses.GetEditorFlags(*entity) & kKeepsHeight) ||
            m_EntityClasses.MoverKeepsHeight(*entity))
            continue;
        tVec3<float> position = m_EntityClasses.GetPosition(*entity);
        position.z = m_HeightServer->GetHeight(position.x, position.y);
        m_EntityClasses.SetPosition(*entity, position);
    }
}

void cWorld::RebuildLowResHeightMap()
{
    cWorldTerrainMap* low = m_TerrainMaps->FindMap(kLowResHeightMap);
    const cWorldTerrainMap* high = m_TerrainMaps->FindMap(kHeightMap);
    if (!low || !high)
        return;
    for (int j = 0; j < low->GetRows(); ++j)
    {
        for (int i = 0; i < low->GetColumns(); ++i)
        {
            // The corner is used as a position in the high map's cells, around which a window of
            // up to 20 × 20 samples is averaged. Low column 3 with a cell width of 8 has corner 24
            // and takes columns 14 to 33; a corner at 0 takes just 0 to 9, as the window is cut at
            // the map's edge.
            const int cornerX = int(float(i) * low->GetCellWidth());
            const int cornerY = int(float(j) * low->GetCellHeight());
            float sum = 0.0f;
            int samples = 0;
            for (int y = std::max(0, cornerY - kLowResRadius); y < std::min(cornerY + kLowResRadius, high->GetRows());
                 ++y)
            {
                for (int x = std::max(0, cornerX - kLowResRadius);
                     x < std::min(cornerX + kLowResRadius, high->GetColumns()); ++x)
                {
                    sum += float(high->GetCell(x, y)) * high->GetScale() + high->GetOffset();
                    ++samples;
                }
            }
            // A window lying wholly outside the high map has no samples; dividing by at least 1
            // then gives an average of 0 instead of a division by zero.
            const float average = sum / float(std::max(1, samples));
            // The average is a real height, so it is turned back into the low map's own stored
            // form, whose scale and offset can differ from the high map's. With scale 0.5 and
            // offset -10, an average of 15 is stored as 50.
            low->SetCell(i, j, TruncateToInt32((average - low->GetOffset()) / low->GetScale()));
        }
    }
}

void cWorld::RebuildLandscape()
{
    if (m_SuppressLandscapeRebuild || !m_Scene || !m_HeightServer)
        return;
    m_LandscapeMesh.reset();
    const int detail = m_Game.GetOptionSettings().LandscapeDetailRef();
    // A higher detail option gives a smaller factor: 0 gives 4, 1 gives 2, 2 gives 1 and 3 gives
    // 0.5.
    m_LandscapeMesh = m_Services.CreateLandscapeMesh(*m_Scene, *this, std::ldexp(1.0f, kPlayDetailBase - detail));
    // Needed after every replacement, because the height server samples the mesh it was last given
    // and the previous one has been destroyed above.
    m_HeightServer->SetLandscapeMesh(m_LandscapeMesh.get());
}

void cWorld::RebuildWholeLandscape()
{
    if (m_LandscapeMesh)
        m_LandscapeMesh->Rebuild(0.0f, 0.0f, m_Width, m_Length);
}

void cWorld::RebuildHeightAndPaths()
{
    // The tree is rebuilt before the entities are added, so that they are entered in the new tree.
    // The path finder is then replaced as a whole.
    m_HeightServer->RebuildSectorTree();
    m_HeightServer->AddEntities(*m_Entities);
    m_PathFinder = m_Services.CreatePathFinder(*this);
}

// The height used when entities are placed or shifted. Without the map it is 0, so they end up at
// height 0 instead of the call failing.
float cWorld::MapValueAt(const char* map, float x, float y)
{
    const cWorldTerrainMap* found = m_TerrainMaps->FindMap(map);
    return found ? found->GetInterpolatedValue(x, y) : 0.0f;
}

void cWorld::Resize(int anchor, float width, float length)
{
    CheckSize(width, length, "Resize");
    // These parts work on the terrain maps or the old extent, so they go before the maps are
    // resized. The new size is stored before the grid, servers and landscape are made again.
    m_ColorCoder.reset();
    m_FOWManager.reset();
    m_HeightServer.reset();
    m_LandscapeMesh.reset();
    const float dx = width - m_Width;
    const float dy = length - m_Length;
    // Anchors 0 to 8 read the 3 × 3 grid row by row: the column gives x
    // (dx, half, 0), the row gives y (0, half, dy); any other value acts as 6.
    const int column = anchor >= 0 && anchor <= 8 ? anchor % 3 : 0;
    const int row = anchor >= 0 && anchor <= 8 ? anchor / 3 : 2;
    const float xs[3] = {dx, dx * 0.5f, 0.0f};
    const float ys[3] = {0.0f, dy * 0.5f, dy};
    // The offset moves the old content within the new extent. Growing from 100 × 100 to 140 × 120,
    // anchor 4 gives (20, 10), anchor 2 gives (0, 0) and anchor 6 gives (40, 20); shrinking makes
    // the offsets negative.
    const float ox = xs[column];
    const float oy = ys[row];
    m_TerrainMaps->Resize(width, length, ox, oy);
    m_Width = width;
    m_Length = length;
    CreateSectorGrid();
    CreateTerrainServers();
    RebuildLandscape();
    for (int i = 0; i < m_Entities->GetCount(); ++i)
    {
        cNamedObject& entity = *m_Entities->GetAt(i);
        tVec3<float> position = m_EntityClasses.GetPosition(entity);
        position.x += ox;
        position.y += oy;
        // Read after the shift and from the resized map, whose content moved by the same offset,
        // so an entity finds its old ground again under its new coordinates.
        position.z = MapValueAt(kHeightMap, position.x, position.y);
        m_EntityClasses.SetPosition(entity, position);
    }
}

void cWorld::PlaceMultiplayerSquads(const tArray<CString>& names)
{
    tVec3<float> playerBase = kPlayerBase;
    tVec3<float> enemyBase = kEnemyBase;
    if (const cClass* flag = m_EntityClasses.GetKindClass(eEntityKind::eHQFlag))
    {
        // A flag replaces the default base of its side, and with several flags for one side the
        // last in the collection decides. FindHQFlag, by contrast, answers with the first.
        for (int i = 0; i < m_Entities->GetCount(); ++i)
        {
            const cNamedObject& entity = *m_Entities->GetAt(i);
            if (!entity.IsDerivedFrom(flag))
                continue;
            const int side = m_EntityClasses.GetSide(entity);
            if (side == kPlayerSide)
                playerBase = m_EntityClasses.GetPosition(entity);
            else if (side == kEnemySide)
                enemyBase = m_EntityClasses.GetPosition(entity);
        }
    }
    const int count = names.count;
    // Squads stand in a roughly square grid. Adding 1 keeps columns at 1 or more even for an empty
    // list, so the next division is valid. Eight names give 3 columns and 2 full rows; ten give 3
    // and 3.
    const int columns = int(std::sqrt(double(count + 1)));
    const int rows = count / columns;
    const float distance = Parameter("MinSquadPlacementDistance");
    for (int i = 0; i < count; ++i)
    {
        const cPrototypeCollection* prototypes = m_Game.GetPrototypes();
        const cNamedObject* prototype = prototypes ? prototypes->Find(names[i]) : nullptr;
        if (!prototype)
        {
            // The index still moves on, so the place of a squad left out stays empty and the
            // others keep theirs.
            WarningLog.Printf("PlaceMultiplayerSquads: no prototype %s; the squad is left out",
                              names[i].GetString());
            continue;
        }
        cNamedObject* squad = ObjectCast<cNamedObject>(prototype->Clone(&kEntityCopyFlags));
        if (!squad)
            continue;
        // The name is made unique against the collection before the clone joins it, so the clone
        // isn't compared with itself.
        squad->SetName(cEntityCollection::MakeUniqueName(*squad, *m_Entities));
        m_Entities->AddObject(squad);
        const tVec3<float>& base = m_EntityClasses.GetSide(*squad) == kPlayerSide ? playerBase : enemyBase;
        tVec3<float> position;
        // The remainder picks the column and the whole quotient the row, both shifted by half the
        // grid to surround the base. With eight names and a distance of 20, squad 0 stands at
        // (-30, -20) from the base and squad 4 at (-10, 0).
        position.x = base.x + (float(i % columns) - float(columns) / 2.0f) * distance;
        position.y = base.y + (float(i / columns) - float(rows) / 2.0f) * distance;
        position.z = MapValueAt(kHeightMap, position.x, position.y);
        m_EntityClasses.SetPosition(*squad, position);
        // Comes after SetPosition, so the squad is initialised at its final place.
        m_EntityClasses.Initialise(*squad);
    }
}

// The position is written only when a flag is found; on false the caller's value is unchanged.
// Without a flag class the loop doesn't start.
bool cWorld::FindHQFlag(int side, tVec3<float>& position) const
{
    const cClass* flag = m_EntityClasses.GetKindClass(eEntityKind::eHQFlag);
    for (int i = 0; flag && i < m_Entities->GetCount(); ++i)
    {
        const cNamedObject& entity = *m_Entities->GetAt(i);
        if (entity.IsDerivedFrom(flag) && m_EntityClasses.GetSide(entity) == side)
        {
            position = m_EntityClasses.GetPosition(entity);
            return true;
        }
    }
    return false;
}

bool cWorld::CanSquadUse(const cNamedObject& squad, int commandType) const
{
    // In the single-squad test the given squad answers for itself. Otherwise the first squad in
    // selection order answers, whichever squad was passed, and a selection without squads gives
    // false.
    if (m_SingleSquadTest)
        return m_EntityClasses.KnowsCommand(squad, commandType);
    const cClass* squadClass = m_EntityClasses.GetKindClass(eEntityKind::eSquad);
    const tArray<cNamedObject*>& selected = m_Selector->GetSelected();
    const auto first = std::find_if(selected.begin(), selected.end(), [&](const cNamedObject* entity) {
        return entity && squadClass && entity->IsDerivedFrom(squadClass);
    });
    return first != selected.end() && m_EntityClasses.KnowsCommand(**first, commandType);
}
