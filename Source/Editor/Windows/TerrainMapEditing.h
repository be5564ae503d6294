// cTerrainMapEditing: the tool window "Terrain map editing". Two lists,
// the modifiers ("Editing tools:") and the brushes ("Brushes:"); the chosen
// pair is what the terrain tool applies, and each shows its settings window
// beside it while chosen. Hiding the window drops the choice; showing it
// takes the entries the lists show.
//
// The brushes, modifiers and their settings windows are made for the
// current world by RebuildTools and live until the next rebuild.
#pragma once

#include "Editor/Tools/LandscapeWorld.h"
#include "Editor/Tools/TerrainMapTool.h"
#include "Editor/Windows/ToolWindow.h"

#include <memory>
#include <vector>

class CListBox;
class cLandscapeBrush;
class cLandscapeModifier;
class cLandscapeTool;
class cTerrainMap;
class cWorld;

class cTerrainMapEditing : public cToolWindow, public cTerrainToolHost
{
public:
    static constexpr UINT kTemplateId = 142;
    static constexpr int kModifierList = 1030;
    static constexpr int kBrushList = 1023;

    cTerrainMapEditing();
    ~cTerrainMapEditing() override;

    BOOL CreateHidden();
    CString GetProfileSection() const override { return "TerrainMapEditing"; }

    // New brushes and modifiers for the world's parts; nothing chosen after.
    void RebuildTools(const cLandscapeWorld& world);
    // The same for the game's world (none: the lists empty).
    void RebuildTools(cWorld* world);
    void SelectBrush();
    void SelectModifier();
    void Deselect();
    // Undo of the last stroke of the chosen modifier.
    void RestoreMap();

    void ShowEditing(bool show) override;
    cLandscapeTool* GetSelection() override { return m_Selection.get(); }
    void ShowWithEditor(bool show) override;

    CListBox* GetModifierList() const;
    CListBox* GetBrushList() const;
    const std::vector<std::unique_ptr<cLandscapeBrush>>& GetBrushes() const { return m_Brushes; }
    const std::vector<std::unique_ptr<cLandscapeModifier>>& GetModifiers() const { return m_Modifiers; }
    // The settings window shown beside a brush or modifier.
    CWnd* GetSettingsWindow(const void* owner) const;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnClose() override;

private:
    struct cSettings;
    void ClearTools();
    void AddBrushes();
    void AddModifiers();
    void AddValueModifier(cTerrainMap* map, int position);
    void FillLists();
    // The show-window notification: showing chooses, hiding drops the choice.
    void OnShown(bool show);

    cLandscapeWorld m_World;
    std::unique_ptr<cLandscapeTool> m_Selection;
    std::vector<std::unique_ptr<cLandscapeBrush>> m_Brushes;
    std::vector<std::unique_ptr<cLandscapeModifier>> m_Modifiers;
    std::vector<std::unique_ptr<cSettings>> m_SettingsWindows;
};
