// Refilling the "Properties" window (SetObject between redraw off and on,
// the wx view synced) for a reflected object of 200 properties of every cell
// kind (3 pointers to objects, an array of 10) and for a selection of 50 such
// objects through the multi-object proxy; and one edit (ReadCell, then every
// row written again). Baselines in the same run: the same rows with the same
// texts built in a bare wxGrid, and the 200 values set in it. Targets: 1.5
// times the baseline for the object, 2.5 for the selection, 1.5 for the edit.
// Run under xvfb-run.
#include "BenchObjects.h"

#include "Common/Reflection/MultiObject.h"
#include "Editor/Windows/PropertyDialog.h"
#include "Platform/Framework/GridCtrl.h"
#include "Platform/Framework/WinApp.h"
#include "Platform/Framework/WxNative.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/grid.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace
{
constexpr int kSelection = 50;

bool EnsureGui()
{
    static const bool running = StartGui();
    return running;
}

// The property window as a window of its own, shown.
struct cWindow
{
    cWindow()
    {
        dialog.SetProfileSection("BenchProperties");
        dialog.CreateWindow(nullptr);
        dialog.SetSortNames(true);
        dialog.ShowWindow(SW_SHOW);
        Sync();
    }
    ~cWindow() { dialog.SetObject(nullptr); }

    // Runs the view's pending sync.
    static void Sync() { wxTheApp->ProcessPendingEvents(); }

    // The rows' texts as the window shows them: name and value of each row.
    std::vector<std::pair<wxString, wxString>> Texts() const
    {
        std::vector<std::pair<wxString, wxString>> texts;
        const CGridCtrl& grid = *dialog.GetGridControl();
        for (int row = 1; row < grid.GetRows(); ++row)
            texts.emplace_back(wxString::FromUTF8(grid.GetCellText(row, 0).GetString()),
                               wxString::FromUTF8(grid.GetCellText(row, 2).GetString()));
        return texts;
    }

    CPropertyDialog dialog;
};

struct cBareGrid
{
    cBareGrid() : frame(new wxFrame(nullptr, wxID_ANY, "Bare")), grid(new wxGrid(frame, wxID_ANY))
    {
        grid->CreateGrid(0, 4);
        frame->Show();
    }
    ~cBareGrid() { frame->Destroy(); }

    void Fill(const std::vector<std::pair<wxString, wxString>>& texts)
    {
        grid->BeginBatch();
        if (grid->GetNumberRows() > 0)
            grid->DeleteRows(0, grid->GetNumberRows());
        grid->AppendRows(static_cast<int>(texts.size()));
        for (size_t row = 0; row < texts.size(); ++row)
        {
            grid->SetCellValue(static_cast<int>(row), 0, texts[row].first);
            grid->SetCellValue(static_cast<int>(row), 2, texts[row].second);
        }
        grid->EndBatch();
    }

    wxFrame* frame;
    wxGrid* grid;
};

struct cSelection
{
    cSelection()
    {
        for (auto& thing : things)
        {
            thing = NewBenchThing();
            proxy.AddObject(thing.get());
        }
        proxy.Rebuild();
    }

    std::array<std::unique_ptr<cObject>, kSelection> things;
    cMultiObject proxy;
};

void RefillObject(benchmark::State& state)
{
    if (!EnsureGui())
        return state.SkipWithError("no display: run under xvfb-run");
    const std::unique_ptr<cObject> thing = NewBenchThing();
    cWindow window;
    for (auto _ : state)
    {
        window.dialog.SetObject(thing.get());
        cWindow::Sync();
    }
    state.counters["rows"] = window.dialog.GetGridControl()->GetRows();
}
BENCHMARK(RefillObject)->Unit(benchmark::kMillisecond);

void RefillObjectBareGrid(benchmark::State& state)
{
    if (!EnsureGui())
        return state.SkipWithError("no display: run under xvfb-run");
    const std::unique_ptr<cObject> thing = NewBenchThing();
    cWindow window;
    window.dialog.SetObject(thing.get());
    const auto texts = window.Texts();
    cBareGrid bare;
    for (auto _ : state)
    {
        bare.Fill(texts);
        cWindow::Sync();
    }
}
BENCHMARK(RefillObjectBareGrid)->Unit(benchmark::kMillisecond);

void RefillSelection(benchmark::State& state)
{
    if (!EnsureGui())
        return state.SkipWithError("no display: run under xvfb-run");
    cSelection selection;
    cWindow window;
    for (auto _ : state)
    {
        window.dialog.SetObject(&selection.proxy);
        cWindow::Sync();
    }
    state.counters["rows"] = window.dialog.GetGridControl()->GetRows();
}
BENCHMARK(RefillSelection)->Unit(benchmark::kMillisecond);

void RefillSelectionBareGrid(benchmark::State& state)
{
    if (!EnsureGui())
        return state.SkipWithError("no display: run under xvfb-run");
    cSelection selection;
    cWindow window;
    window.dialog.SetObject(&selection.proxy);
    const auto texts = window.Texts();
    cBareGrid bare;
    for (auto _ : state)
    {
        bare.Fill(texts);
        cWindow::Sync();
    }
}
BENCHMARK(RefillSelectionBareGrid)->Unit(benchmark::kMillisecond);

void EditOneCell(benchmark::State& state)
{
    if (!EnsureGui())
        return state.SkipWithError("no display: run under xvfb-run");
    const std::unique_ptr<cObject> thing = NewBenchThing();
    cWindow window;
    window.dialog.SetObject(thing.get());
    cWindow::Sync();
    CGridCtrl& grid = *window.dialog.GetGridControl();
    int row = 1;
    while (grid.GetCellText(row, 0) != "Float07")
        ++row;
    int step = 0;
    for (auto _ : state)
    {
        grid.SetCellText(row, 2, (++step % 2) ? "2.5" : "3.5");
        window.dialog.GetGrid()->OnAfterEdit(row);
        cWindow::Sync();
    }
}
BENCHMARK(EditOneCell)->Unit(benchmark::kMillisecond);

void EditBareGrid(benchmark::State& state)
{
    if (!EnsureGui())
        return state.SkipWithError("no display: run under xvfb-run");
    const std::unique_ptr<cObject> thing = NewBenchThing();
    cWindow window;
    window.dialog.SetObject(thing.get());
    auto texts = window.Texts();
    cBareGrid bare;
    bare.Fill(texts);
    // The 200 values of the object's own rows.
    texts.resize(200);
    for (auto _ : state)
    {
        bare.grid->BeginBatch();
        for (size_t row = 0; row < texts.size(); ++row)
            bare.grid->SetCellValue(static_cast<int>(row), 2, texts[row].second);
        bare.grid->EndBatch();
        cWindow::Sync();
    }
}
BENCHMARK(EditBareGrid)->Unit(benchmark::kMillisecond);
} // namespace
