// A list window's refill over a collection of 5,000 named objects (the rows
// rebuilt in the collection's order, then sorted), against the least a
// refill can do: the same rows read from the collection, added to a bare
// grid and sorted. The refill may take at most 1.5 times as long. Runs
// without a display.
#include "Common/Reflection/Class.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/Reflection/NamedObjectCollection.h"
#include "Editor/Windows/ObjectListDialog.h"
#include "Platform/Framework/GridModel.h"
#include "Platform/Framework/WindowMessages.h"

#include <benchmark/benchmark.h>

#include <string>


namespace
{
constexpr int kListedObjects = 5000;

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

void ObjectListRefill(benchmark::State& state)
{
    cListedObjects objects;
    cObjectListDialog list;
    list.CreateWindow(nullptr);
    list.SetCollection(&objects.collection);
    for (auto _ : state)
    {
        list.RequestRefill();
        list.SendMessage(WM_PAINT);
    }
    benchmark::DoNotOptimize(list.GetGrid()->GetRows());
    list.SetCollection(nullptr);
    state.SetItemsProcessed(state.iterations() * kListedObjects);
}
BENCHMARK(ObjectListRefill)->Unit(benchmark::kMillisecond);

// The baseline reads each object's name and class name from the collection
// as any list of it must (the walk's cache misses are most of a refill's
// cost beyond the sort), builds the same row text and adds it.
void RowsAddedToABareGridAndSorted(benchmark::State& state)
{
    cListedObjects objects;
    cGridModel grid;
    grid.SetRows(1);
    grid.SetFixedRows(1);
    grid.SetCols(3);
    std::string text;
    for (auto _ : state)
    {
        grid.SetRows(1);
        cNamedObjectCollection::iterator it(objects.collection);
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
    state.SetItemsProcessed(state.iterations() * kListedObjects);
}
BENCHMARK(RowsAddedToABareGridAndSorted)->Unit(benchmark::kMillisecond);
} // namespace
