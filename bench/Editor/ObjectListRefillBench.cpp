// A list window's refill (the rows rebuilt in the collection's order, then
// sorted), against the least a refill can do: the same rows read from the
// collection, added to a bare grid and sorted. The refill may take at most
// 1.5 times as long. Two collections, each timed against its own baseline:
// - 5,000 named objects in the object list;
// - the bundled demo level's world grown past 5,000 entities with copies
//   of its squads (riflemen, medics, snipers, heavy soldiers, tank, truck,
//   helicopter and cannon crews) and of its scenery (trees, bushes, house,
//   poles, shed, signal), in the entity list.
// Runs without a display.
#include "Common/Reflection/Class.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/Reflection/NamedObjectCollection.h"
#include "Editor/Windows/EntityListDialog.h"
#include "Editor/Windows/ObjectListDialog.h"
#include "Game/App/DemoLevelCopies.h"
#include "Game/Entities/Structure.h"
#include "Game/Entities/Vegetable.h"
#include "Platform/Framework/GridModel.h"
#include "Platform/Framework/WindowMessages.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
constexpr int kListedObjects = 5000;
// The demo world's copies stand on a 10 × 10 lattice of this pitch around
// their originals, inside the valley.
constexpr int kCopyLattice = 10;
constexpr float kCopyPitch = 2.0f;

// Names in no particular order and of mixed case, as a level's entities are.
CString ListedName(int i)
{
    static const char* const kKinds[] = {"Rifleman", "pole", "House", "tree", "Barrel", "mine"};
    CString name;
    name.Format("%s%d", kKinds[(i * 7) % 6], (i * 7919) % 100003);
    return name;
}

class cListedObjects
{
public:
    cListedObjects()
    {
        for (int i = 0; i < kListedObjects; ++i)
        {
            auto* object = static_cast<cNamedObject*>(cNamedObject::GetStaticClass()->CreateObject());
            object->SetName(ListedName(i));
            collection.AddObject(object);
        }
    }
    ~cListedObjects() { collection.DestructAll(); }

    cNamedObjectCollection collection;
};

// The entities a copy of the level repeats: its squads (each brings the
// members its prototype names) and its trees, bushes and buildings.
std::vector<cEntity*> CopiedEntities(cWorld& world)
{
    std::vector<cEntity*> copied;
    cNamedObjectCollection::iterator it(world.GetEntities());
    while (it.Next())
        if (auto* entity = ObjectCast<cEntity>(it.GetValue());
            entity && entity->GetPrototype() &&
            (entity->IsA<cSquad>() || entity->IsA<cVegetable>() || entity->IsA<cStructure>()))
            copied.push_back(entity);
    return copied;
}

void PlaceCopy(const cEntity& original, int copy)
{
    auto* entity = static_cast<cEntity*>(original.GetPrototype()->Clone(&cEntity::kShareCompanions));
    entity->SetName(original.GetName() + CString(("_" + std::to_string(copy)).c_str()));
    if (auto* squad = ObjectCast<cSquad>(entity))
        squad->SetOwner(static_cast<const cSquad&>(original).GetOwner());
    const float x = original.GetPos().x + kCopyPitch * float(copy % kCopyLattice - kCopyLattice / 2);
    const float y = original.GetPos().y + kCopyPitch * float(copy / kCopyLattice % kCopyLattice - kCopyLattice / 2);
    entity->SetPos({x, y, GetEntityHost().GetGroundHeight(x, y)});
    entity->Init();
}

// The demo level loaded as the editor loads it (play not started) and
// copied until its world holds at least 5,000 entities. Made once for both
// of its benchmarks: a load and 5,000 placements take seconds.
class cDemoEntityWorld
{
public:
    cDemoEntityWorld()
    {
        cWorld& world = *m_Demo.game.GetWorld();
        const std::vector<cEntity*> originals = CopiedEntities(world);
        for (int copy = 1; world.GetEntities().GetCount() < kListedObjects; ++copy)
            for (const cEntity* original : originals)
                PlaceCopy(*original, copy);
    }

    cNamedObjectCollection& GetEntities() { return m_Demo.game.GetWorld()->GetEntities(); }
    // The squads and units among the world's entities.
    void Count(benchmark::State& state)
    {
        cWorld& world = *m_Demo.game.GetWorld();
        state.counters["squads"] = double(DemoSquads(world).size());
        state.counters["units"] = UnitCount(world);
    }

    static cDemoEntityWorld& Instance()
    {
        static cDemoEntityWorld world;
        return world;
    }

private:
    cDemoDataTree m_Tree;
    cDemoGame m_Demo;
};

void Refill(benchmark::State& state, cObjectListDialog& list, cNamedObjectCollection& collection)
{
    list.CreateWindow(nullptr);
    list.SetCollection(&collection);
    for (auto _ : state)
    {
        list.RequestRefill();
        list.SendMessage(WM_PAINT);
    }
    benchmark::DoNotOptimize(list.GetGrid()->GetRows());
    state.counters["rows"] = list.GetGrid()->GetRows() - 1;
    list.SetCollection(nullptr);
    state.SetItemsProcessed(state.iterations() * collection.GetCount());
}

// The baseline reads each object's name and class name from the collection
// as any list of it must (the walk's cache misses are most of a refill's
// cost beyond the sort), builds the same row text and adds it.
void AddRowsToABareGridAndSort(benchmark::State& state, cNamedObjectCollection& collection)
{
    cGridModel grid;
    grid.SetRows(1);
    grid.SetFixedRows(1);
    grid.SetCols(3);
    std::string text;
    for (auto _ : state)
    {
        grid.SetRows(1);
        cNamedObjectCollection::iterator it(collection);
        while (it.Next())
        {
            const CString name = it.GetValue()->GetName();
            const CString className = it.GetValue()->GetClass()->GetName();
            text.assign("0\t").append(name.GetString(), size_t(name.GetLength())).append(1, '\t');
            text.append(className.GetString(), size_t(className.GetLength()));
            grid.AddItem(CString(text.data(), int(text.size())));
        }
        grid.Select({1, 0, grid.GetRows() - 1, grid.GetCols() - 1});
        grid.Sort();
    }
    benchmark::DoNotOptimize(grid.GetRows());
    state.counters["rows"] = grid.GetRows() - 1;
    state.SetItemsProcessed(state.iterations() * collection.GetCount());
}

void ObjectListRefill(benchmark::State& state)
{
    cListedObjects objects;
    cObjectListDialog list;
    Refill(state, list, objects.collection);
}
BENCHMARK(ObjectListRefill)->Unit(benchmark::kMillisecond);

void RowsAddedToABareGridAndSorted(benchmark::State& state)
{
    cListedObjects objects;
    AddRowsToABareGridAndSort(state, objects.collection);
}
BENCHMARK(RowsAddedToABareGridAndSorted)->Unit(benchmark::kMillisecond);

void EntityListRefillOverTheDemoWorld(benchmark::State& state)
{
    cEntityListDialog list;
    Refill(state, list, cDemoEntityWorld::Instance().GetEntities());
    cDemoEntityWorld::Instance().Count(state);
}
BENCHMARK(EntityListRefillOverTheDemoWorld)->Unit(benchmark::kMillisecond);

void DemoEntitiesAddedToABareGridAndSorted(benchmark::State& state)
{
    AddRowsToABareGridAndSort(state, cDemoEntityWorld::Instance().GetEntities());
}
BENCHMARK(DemoEntitiesAddedToABareGridAndSorted)->Unit(benchmark::kMillisecond);
} // namespace
