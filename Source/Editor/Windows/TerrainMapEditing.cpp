/*
 * Builds the landscape brushes and modifiers for one world, lists them in two list boxes and hands
 * the chosen pair to the landscape tool. RebuildTools drops the old set, makes the new one and
 * fills the lists; the selection methods then turn a list index into an object, so vectors and
 * lists must keep the same order. The tool and the world's colour coder are given plain pointers
 * to objects owned here, so Deselect has to run before those are freed. Showing, hiding and
 * closing the window all end in the same select and deselect calls.
 */
#include "Editor/Windows/TerrainMapEditing.h"

#include "Common/System/LogChannel.h"
#include "Editor/Tools/LandscapeBrushes.h"
#include "Editor/Tools/LandscapeModifiers.h"
#include "Editor/Tools/LandscapeTool.h"
#include "Editor/Windows/LandscapeSettings.h"
#include "Game/App/World/World.h"
#include "Game/Terrain/LandscapeColorCoder.h"
#include "Game/Terrain/TerrainMap.h"
#include "Game/Terrain/TerrainMapServer.h"
#include "Platform/Framework/WindowMessages.h"

#include <string>

namespace
{
// LBS_NOTIFY makes the list boxes send LBN_SELCHANGE, without which OnCommand would not hear of a
// new choice. The captions carry id -1 because nothing looks them up.
constexpr cDialogItemTemplate kTerrainEditingItems[] = {
    {-1, eDialogItem::eStatic, "Editing tools:", {4, 4, 100, 8}, 0},
    {cTerrainMapEditing::kModifierList, eDialogItem::eListBox, "", {4, 14, 100, 90}, LBS_NOTIFY},
    {-1, eDialogItem::eStatic, "Brushes:", {4, 108, 100, 8}, 0},
    {cTerrainMapEditing::kBrushList, eDialogItem::eListBox, "", {4, 118, 100, 30}, LBS_NOTIFY},
};
const cDialogTemplate kTerrainEditingTemplate(cTerrainMapEditing::kTemplateId, "Terrain map editing",
                                              {0, 0, 108, 152}, 0, kTerrainEditingItems);

// The value painters' maps by their place in the terrain map file, and by name.
constexpr int kValueMapPositions[] = {2, 1, 4, 6};
constexpr const char* kVisibilityMapName = "Visibility";
} // namespace

// A settings window with what it belongs to.
struct cTerrainMapEditing::cSettings
{
    // Compared as an address and not dereferenced, so one list serves brushes and modifiers alike.
    const void* owner;
    std::unique_ptr<cToolWindow> window;
};

cTerrainMapEditing::cTerrainMapEditing() : cToolWindow(kTemplateId, nullptr) {}

// Defined in this file because the vector of unique_ptr needs cSettings to be a complete type when
// it is destroyed.
cTerrainMapEditing::~cTerrainMapEditing() { ClearTools(); }

BOOL cTerrainMapEditing::CreateHidden() { return Create(kTemplateId, nullptr); }

CListBox* cTerrainMapEditing::GetModifierList() const { return GetDialogItem<CListBox>(*this, kModifierList); }

CListBox* cTerrainMapEditing::GetBrushList() const { return GetDialogItem<CListBox>(*this, kBrushList); }

// Returns null for an object that has no settings window, such as the height level and height
// smooth modifiers.
CWnd* cTerrainMapEditing::GetSettingsWindow(const void* owner) const
{
    for (const auto& settings : m_SettingsWindows)
        if (settings->owner == owner)
            return settings->window.get();
    return nullptr;
}

BOOL cTerrainMapEditing::OnInitDialog()
{
    cToolWindow::OnInitDialog();
    // The list boxes exist only from here on, so the tools are built again even if RebuildTools
    // already ran for this world. ClearTools leaves m_World unchanged, so the member itself can be
    // passed.
    RebuildTools(m_World);
    return TRUE;
}

void cTerrainMapEditing::ClearTools()
{
    // Comes first, so that the tool and the coder let go of the brush and modifier before these
    // are deleted. It calls the coder in m_World, which must therefore still exist whenever the
    // tools are cleared.
    Deselect();
    m_Selection.reset();
    m_Brushes.clear();
    m_Modifiers.clear();
    // The windows are destroyed while their C++ objects still exist; clearing the vector then
    // frees the objects.
    for (auto& settings : m_SettingsWindows)
        settings->window->DestroyWindow();
    m_SettingsWindows.clear();
}

void cTerrainMapEditing::RebuildTools(cWorld* world)
{
    cLandscapeWorld parts;
    if (world)
    {
        // If the world's map object is of another type the cast gives null, and the window then
        // offers no brushes or modifiers at all.
        parts.maps = dynamic_cast<cTerrainMapServer*>(world->GetTerrainMaps());
        parts.mesh = world->GetLandscapeMesh();
        parts.coder = dynamic_cast<cLandscapeColorCoder*>(world->GetColorCoder());
        parts.width = world->GetWidth();
        parts.length = world->GetLength();
    }
    RebuildTools(parts);
}

void cTerrainMapEditing::RebuildTools(const cLandscapeWorld& world)
{
    ClearTools();
    // Must follow ClearTools, which still needs the old world's coder to take the old brush away
    // from it.
    m_World = world;
    m_Selection = std::make_unique<cLandscapeTool>(m_World);
    if (m_World.maps)
    {
        AddBrushes();
        AddModifiers();
    }
    FillLists();
    // SetCurSel sends no LBN_SELCHANGE, so the entries marked by FillLists have to be applied by
    // hand. The final Deselect drops them again, but the marks stay in the lists for OnShown to
    // pick up.
    SelectBrush();
    SelectModifier();
    Deselect();
}

void cTerrainMapEditing::AddBrushes()
{
    auto circular = std::make_unique<cCircularBrush>();
    auto circularWindow = std::make_unique<cCircularBrushProperties>(*circular);
    auto rectangular = std::make_unique<cRectangularBrush>();
    auto rectangularWindow = std::make_unique<cRectangularProperties>(*rectangular);
    circularWindow->CreateHidden();
    rectangularWindow->CreateHidden();
    circular->SetPropertiesWindow(circularWindow.get());
    rectangular->SetPropertiesWindow(rectangularWindow.get());
    // The owner's address is read before the brush moves into m_Brushes below, because the local
    // pointer is null after the move.
    m_SettingsWindows.push_back(std::make_unique<cSettings>(cSettings{circular.get(), std::move(circularWindow)}));
    m_SettingsWindows.push_back(std::make_unique<cSettings>(cSettings{rectangular.get(), std::move(rectangularWindow)}));
    // This order must match kBrushNames in FillLists.
    m_Brushes.push_back(std::move(circular));
    m_Brushes.push_back(std::move(rectangular));
}

void cTerrainMapEditing::AddModifiers()
{
    auto airbrush = std::make_unique<cLandscapeToolAirbrush>(m_World);
    auto airbrushWindow = std::make_unique<cAirbrushProperties>(*airbrush);
    auto set = std::make_unique<cHeightSet>(m_World);
    auto setWindow = std::make_unique<cHeightSetProperties>(*set);
    airbrushWindow->CreateHidden();
    setWindow->CreateHidden();
    airbrush->SetSettingsWindow(airbrushWindow.get());
    set->SetSettingsWindow(setWindow.get());
    m_SettingsWindows.push_back(std::make_unique<cSettings>(cSettings{airbrush.get(), std::move(airbrushWindow)}));
    m_SettingsWindows.push_back(std::make_unique<cSettings>(cSettings{set.get(), std::move(setWindow)}));
    // The four height modifiers go first and in the order of kHeightToolNames, since FillLists
    // names them by index. Value modifiers may only follow them.
    m_Modifiers.push_back(std::move(airbrush));
    m_Modifiers.push_back(std::make_unique<cHeightLevel>(m_World));
    m_Modifiers.push_back(std::move(set));
    m_Modifiers.push_back(std::make_unique<cHeightSmooth>(m_World));

    const auto& maps = m_World.maps->GetMaps();
    // A position past the end becomes a null map: with five maps, positions 2, 1 and 4 are read
    // and 6 leads to a warning.
    for (int position : kValueMapPositions)
        AddValueModifier(position < maps.count ? maps[position] : nullptr, position);
    AddValueModifier(m_World.maps->FindMap(kVisibilityMapName), -1);
}

// A position of -1 marks a map looked up by name and only affects the warning text. A null map is
// logged and skipped, so the list of modifiers can be shorter from one level to another.
void cTerrainMapEditing::AddValueModifier(cTerrainMap* map, int position)
{
    if (!map)
    {
        const std::string which = position < 0 ? std::string("\"") + kVisibilityMapName + "\""
                                                : "number " + std::to_string(position);
        WarningLog.Print(("Terrain map editing: the level has no terrain map " + which + "; no tool paints it").c_str());
        return;
    }
    auto painter = std::make_unique<cTerrainMapValueModifier>(m_World, *map);
    auto window = std::make_unique<cTerrainMapValues>(*painter);
    window->CreateHidden();
    painter->SetSettingsWindow(window.get());
    m_SettingsWindows.push_back(std::make_unique<cSettings>(cSettings{painter.get(), std::move(window)}));
    m_Modifiers.push_back(std::move(painter));
}

void cTerrainMapEditing::FillLists()
{
    static const char* const kHeightToolNames[] = {"Height airbrush", "Height level", "Height set", "Height smooth"};
    static const char* const kBrushNames[] = {"Circular", "Rectangular"};
    CListBox* modifiers = GetModifierList();
    CListBox* brushes = GetBrushList();
    // There are no list boxes before the dialog is created; OnInitDialog fills them later.
    if (!modifiers || !brushes)
        return;
    modifiers->ResetContent();
    // Indexes 0 to 3 take the fixed names. From 4 on each modifier is a value modifier, whose map
    // is not null and supplies the name.
    for (size_t i = 0; i < m_Modifiers.size(); ++i)
        modifiers->AddString(i < std::size(kHeightToolNames) ? CString(kHeightToolNames[i])
                                                             : m_Modifiers[i]->GetMap()->GetName() + " set");
    modifiers->SetCurSel(0);
    brushes->ResetContent();
    for (size_t i = 0; i < m_Brushes.size(); ++i)
        brushes->AddString(kBrushNames[i]);
    brushes->SetCurSel(0);
}

void cTerrainMapEditing::SelectBrush()
{
    const CListBox* list = GetBrushList();
    const int index = list ? list->GetCurSel() : LB_ERR;
    // LB_ERR is negative, so an empty or missing list yields a null brush instead of a bad index.
    cLandscapeBrush* brush = index >= 0 && index < int(m_Brushes.size()) ? m_Brushes[size_t(index)].get() : nullptr;
    if (m_World.coder)
        m_World.coder->SetBrush(brush);
    if (m_Selection)
        m_Selection->SetBrush(brush);
}

void cTerrainMapEditing::SelectModifier()
{
    const CListBox* list = GetModifierList();
    const int index = list ? list->GetCurSel() : LB_ERR;
    if (m_Selection)
        m_Selection->SetModifier(index >= 0 && index < int(m_Modifiers.size()) ? m_Modifiers[size_t(index)].get()
                                                                                : nullptr);
}

// Leaves the list marks alone, which is how showing the window again can restore the same pair.
void cTerrainMapEditing::Deselect()
{
    if (!m_Selection)
        return;
    m_Selection->SetBrush(nullptr);
    if (m_World.coder)
        m_World.coder->SetBrush(nullptr);
    m_Selection->SetModifier(nullptr);
}

void cTerrainMapEditing::RestoreMap()
{
    // With nothing chosen, as while the window is hidden, there is no stroke to undo and the call
    // does nothing.
    if (m_Selection && m_Selection->GetModifier())
        m_Selection->GetModifier()->RestoreMap();
}

void cTerrainMapEditing::OnShown(bool show)
{
    if (show)
    {
        SelectBrush();
        SelectModifier();
    }
    else
    {
        Deselect();
    }
}

void cTerrainMapEditing::ShowEditing(bool show)
{
    ShowWindow(show ? SW_SHOW : SW_HIDE);
    OnShown(show);
}

void cTerrainMapEditing::ShowWithEditor(bool show)
{
    cToolWindow::ShowWithEditor(show);
    // The base class may leave the window hidden although the editor is shown, so the real
    // visibility is asked after its call. Otherwise a hidden window would arm the tool.
    OnShown(show && IsWindowVisible());
}

void cTerrainMapEditing::OnClose()
{
    Deselect();
    cToolWindow::OnClose();
}

BOOL cTerrainMapEditing::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The high word of wParam is the notification code and the low word the control id; other
    // commands go to the base class.
    if (HIWORD(wParam) == LBN_SELCHANGE && LOWORD(wParam) == kBrushList)
        SelectBrush();
    else if (HIWORD(wParam) == LBN_SELCHANGE && LOWORD(wParam) == kModifierList)
        SelectModifier();
    else
        return cToolWindow::OnCommand(wParam, lParam);
    return TRUE;
}
