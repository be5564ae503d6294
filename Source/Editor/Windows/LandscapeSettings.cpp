/*
 * Implements the property windows of the landscape tools and the legend window that picks a
 * terrain map value. The brush, airbrush and height windows share one base: a table of fields ties
 * each edit to a slider, a range and a value, and a virtual Send passes one field on to the tool.
 * Typed input comes in through DoDataExchange and dragging through OnHScroll; both end in Send, so
 * the tool follows at once. The legend window stands apart: it fills a grid from the map and turns
 * the selected row into a value.
 */
#include "Editor/Windows/LandscapeSettings.h"

#include "Editor/Tools/LandscapeBrushes.h"
#include "Editor/Tools/LandscapeModifiers.h"
#include "Game/Terrain/TerrainMap.h"
#include "Platform/Framework/GridCtrl.h"
#include "Platform/Framework/SliderCtrl.h"
#include "Platform/Framework/WindowMessages.h"

#include <algorithm>
#include <cmath>

namespace
{
using eSettingsItem = eDialogItem;

// Rows of a caption, its edit and its slider, 16 dialog units apart.
constexpr cDialogItemTemplate kCircularItems[] = {
    {-1, eSettingsItem::eStatic, "&Pressure", {4, 6, 40, 8}, 0},   {1017, eSettingsItem::eEdit, "", {48, 4, 36, 12}, 0},
    {1010, eSettingsItem::eSlider, "", {88, 4, 80, 12}, 0},
    {-1, eSettingsItem::eStatic, "&Diameter:", {4, 22, 40, 8}, 0}, {1018, eSettingsItem::eEdit, "", {48, 20, 36, 12}, 0},
    {1020, eSettingsItem::eSlider, "", {88, 20, 80, 12}, 0},
    {-1, eSettingsItem::eStatic, "&Hardness:", {4, 38, 40, 8}, 0}, {1019, eSettingsItem::eEdit, "", {48, 36, 36, 12}, 0},
    {1029, eSettingsItem::eSlider, "", {88, 36, 80, 12}, 0},
};
// The edit and slider numbers in these templates must match those in the field tables of the
// constructors below.
const cDialogTemplate kCircularTemplate(cCircularBrushProperties::kTemplateId, "Circular brush properties",
                                        {0, 0, 172, 54}, 0, kCircularItems);

constexpr cDialogItemTemplate kRectangularItems[] = {
    {-1, eSettingsItem::eStatic, "&Pressure", {4, 6, 40, 8}, 0},   {1033, eSettingsItem::eEdit, "", {48, 4, 36, 12}, 0},
    {1035, eSettingsItem::eSlider, "", {88, 4, 80, 12}, 0},
    {-1, eSettingsItem::eStatic, "&Width:", {4, 22, 40, 8}, 0},    {1031, eSettingsItem::eEdit, "", {48, 20, 36, 12}, 0},
    {1032, eSettingsItem::eSlider, "", {88, 20, 80, 12}, 0},
    {-1, eSettingsItem::eStatic, "&Height:", {4, 38, 40, 8}, 0},   {1022, eSettingsItem::eEdit, "", {48, 36, 36, 12}, 0},
    {1024, eSettingsItem::eSlider, "", {88, 36, 80, 12}, 0},
    {-1, eSettingsItem::eStatic, "&Hardness:", {4, 54, 40, 8}, 0}, {1034, eSettingsItem::eEdit, "", {48, 52, 36, 12}, 0},
    {1036, eSettingsItem::eSlider, "", {88, 52, 80, 12}, 0},
};
const cDialogTemplate kRectangularTemplate(cRectangularProperties::kTemplateId, "Rectangular brush properties",
                                           {0, 0, 172, 70}, 0, kRectangularItems);

constexpr cDialogItemTemplate kAirbrushItems[] = {
    {-1, eSettingsItem::eStatic, "&Strength", {4, 6, 40, 8}, 0},
    {1043, eSettingsItem::eEdit, "", {48, 4, 36, 12}, 0},
    {cAirbrushProperties::kStrengthSlider, eSettingsItem::eSlider, "", {88, 4, 80, 12}, 0},
    {cAirbrushProperties::kSinkCheck, eSettingsItem::eCheckBox, "Sink terrain", {4, 22, 80, 10}, 0},
};
const cDialogTemplate kAirbrushTemplate(cAirbrushProperties::kTemplateId, "Airbrush properties", {0, 0, 172, 38}, 0,
                                        kAirbrushItems);

constexpr cDialogItemTemplate kHeightSetItems[] = {
    {-1, eSettingsItem::eStatic, "&Target:", {4, 6, 40, 8}, 0},
    {1045, eSettingsItem::eEdit, "", {48, 4, 36, 12}, 0},
    {1046, eSettingsItem::eSlider, "", {88, 4, 80, 12}, 0},
};
const cDialogTemplate kHeightSetTemplate(cHeightSetProperties::kTemplateId, "Height set properties", {0, 0, 172, 22}, 0,
                                         kHeightSetItems);

constexpr cDialogItemTemplate kValuesItems[] = {
    {cTerrainMapValues::kGridId, eSettingsItem::eGrid, "", {0, 0, 120, 150}, 0},
};
const cDialogTemplate kValuesTemplate(cTerrainMapValues::kTemplateId, "Values", {0, 0, 120, 150}, WS_THICKFRAME,
                                      kValuesItems);

// Fields show percentages and the tools take fractions: 50 is sent as about 0.5.
constexpr float kSettingsPercent = 0.01f;
// The legend grid's column widths, in the grid's units.
constexpr int kLegendNameWidth = 1600;
constexpr int kLegendColourWidth = 200;

// A legend colour 0x00RRGGBB as the platform's 0x00BBGGRR.
COLORREF LegendColour(Argb colour)
{
    // Swaps red and blue, keeps green and drops the top byte: 0x00112233 becomes 0x00332211.
    return ((colour >> 16) & 0xFF) | (colour & 0xFF00) | ((colour & 0xFF) << 16);
}
} // namespace

cLandscapeSettings::cLandscapeSettings(UINT templateId, const char* section, std::vector<cField> fields)
    : cToolWindow(templateId, nullptr), m_Section(section), m_Fields(std::move(fields))
{
}

BOOL cLandscapeSettings::CreateHidden() { return Create(GetTemplateId(), nullptr); }

BOOL cLandscapeSettings::OnInitDialog()
{
    cToolWindow::OnInitDialog();
    // Ranges are set before the positions, so that each slider can take its field's value.
    for (const cField& field : m_Fields)
        if (auto* slider = GetDialogItem<CSliderCtrl>(*this, field.slider))
            slider->SetRange(int(field.minimum), int(field.maximum));
    MoveSliders();
    m_SyncSliders = true;
    LoadPosition();
    return TRUE;
}

void cLandscapeSettings::MoveSliders()
{
    for (const cField& field : m_Fields)
        if (auto* slider = GetDialogItem<CSliderCtrl>(*this, field.slider))
            slider->SetPos(int(std::lround(field.value)));
}

void cLandscapeSettings::SendTypedValues()
{
    // Reads every edit into its field before anything is sent, so a Send that combines two fields
    // sees both new values.
    UpdateData(TRUE);
    for (size_t i = 0; i < m_Fields.size(); ++i)
        Send(int(i));
    MoveSliders();
}

void cLandscapeSettings::OnHScroll(UINT, UINT)
{
    // The message does not say here which slider moved, so every field is taken from its slider
    // and every field is sent.
    for (cField& field : m_Fields)
        if (const auto* slider = GetDialogItem<CSliderCtrl>(*this, field.slider))
            field.value = float(slider->GetPos());
    cToolWindow::UpdateData(FALSE);
    // While this is false, an edit losing focus does not move the sliders, which are the source of
    // the values during a drag.
    m_SyncSliders = false;
    for (size_t i = 0; i < m_Fields.size(); ++i)
        Send(int(i));
    m_SyncSliders = true;
}

BOOL cLandscapeSettings::DestroyWindow()
{
    // The position is saved while the window still exists.
    if (IsCreated())
        SavePosition();
    return cToolWindow::DestroyWindow();
}

void cLandscapeSettings::DoDataExchange(CDataExchange* dx)
{
    // Runs in both directions; when writing to the edits, the value is already in range and the
    // clamp leaves it alone.
    for (cField& field : m_Fields)
    {
        // Kept for the case where the edit yields no number. A typed diameter of 250 becomes 100,
        // and 0 becomes 1.
        const float before = field.value;
        DDX_Text(dx, field.edit, field.value);
        // An entry outside the range is kept within it; no number keeps the old value.
        field.value = std::isnan(field.value) ? before : std::clamp(field.value, field.minimum, field.maximum);
    }
    // Writes the corrected values back into the edits. The nested exchange has m_bSaveAndValidate
    // false, so it does not come back here a second time.
    if (dx->m_bSaveAndValidate)
        cToolWindow::UpdateData(FALSE);
}

BOOL cLandscapeSettings::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Typed values count only once the edit loses focus, not at each keystroke; other
    // notifications go to the base.
    if (HIWORD(wParam) != EN_KILLFOCUS)
        return cToolWindow::OnCommand(wParam, lParam);
    const int id = LOWORD(wParam);
    UpdateData(TRUE);
    // All edits were read above, but only the field whose edit was left is sent.
    for (size_t i = 0; i < m_Fields.size(); ++i)
        if (m_Fields[i].edit == id)
            Send(int(i));
    if (m_SyncSliders)
        MoveSliders();
    m_SyncSliders = true;
    return TRUE;
}

// Each entry gives edit, slider, minimum, maximum and starting value. Its place in the list is the
// number that Send receives.
cCircularBrushProperties::cCircularBrushProperties(cCircularBrush& target)
    : cLandscapeSettings(kTemplateId, "LandscapeCircularBrush", {{1017, 1010, 0, 100, 100}, {1018, 1020, 1, 100, 10}, {1019, 1029, 0, 100, 50}}),
      m_Target(target)
{
}

void cCircularBrushProperties::Send(int field)
{
    // The diameter serves as both width and height, which keeps the brush round.
    if (field == 0)
        m_Target.SetPressure(GetField(0) * kSettingsPercent);
    else if (field == 1)
        m_Target.SetSize(GetField(1), GetField(1), 0);
    else
        m_Target.SetHardness(GetField(2) * kSettingsPercent);
}

cRectangularProperties::cRectangularProperties(cRectangularBrush& target)
    : cLandscapeSettings(kTemplateId, "LandscapeRectangular",
                         {{1033, 1035, 0, 100, 100}, {1031, 1032, 1, 100, 5}, {1022, 1024, 1, 100, 5}, {1034, 1036, 0, 100, 50}}),
      m_Target(target)
{
}

void cRectangularProperties::Send(int field)
{
    // Fields 1 and 2, width and height, fall to the last branch: a change to either sends the
    // pair, as the tool takes them together.
    if (field == 0)
        m_Target.SetPressure(GetField(0) * kSettingsPercent);
    else if (field == 3)
        m_Target.SetHardness(GetField(3) * kSettingsPercent);
    else
        m_Target.SetSize(GetField(1), GetField(2), 0);
}

cAirbrushProperties::cAirbrushProperties(cLandscapeToolAirbrush& target)
    : cLandscapeSettings(kTemplateId, "LandscapeAirbrush", {{1043, kStrengthSlider, 0, 50, 5}}), m_Target(target)
{
}

void cAirbrushProperties::DoDataExchange(CDataExchange* dx)
{
    // The check box must be read before the base exchange. When reading, the base writes all
    // controls back, and that would reset the box to the old m_Sink before it was read.
    DDX_Check(dx, kSinkCheck, m_Sink);
    cLandscapeSettings::DoDataExchange(dx);
}

BOOL cAirbrushProperties::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) != kSinkCheck || HIWORD(wParam) != BN_CLICKED)
        return cLandscapeSettings::OnCommand(wParam, lParam);
    // Ticking the box changes only the sign of the strength, so the field is sent again.
    SendTypedValues();
    return TRUE;
}

// The field itself stays within 0 to 50; a strength of 5 goes out as -5 while sinking.
void cAirbrushProperties::Send(int) { m_Target.SetStrength(m_Sink ? -GetField(0) : GetField(0)); }

cHeightSetProperties::cHeightSetProperties(cHeightSet& target)
    : cLandscapeSettings(kTemplateId, "LandscapeHeightSet", {{1045, 1046, -200, 200, 0}}), m_Target(target)
{
}

// The target is passed on unscaled, between -200 and 200.
void cHeightSetProperties::Send(int) { m_Target.SetHeight(GetField(0)); }

void cHeightSetProperties::OnOK()
{
    // The typed target is sent as leaving the edit sends it; then the
    // dialog's own OK takes the values and closes the window.
    SendTypedValues();
    CDialog::OnOK();
}

cTerrainMapValues::cTerrainMapValues(cTerrainMapValueModifier& target) : cToolWindow(kTemplateId, nullptr), m_Target(target)
{
}

BOOL cTerrainMapValues::CreateHidden() { return Create(kTemplateId, nullptr); }

CGridCtrl* cTerrainMapValues::GetGrid() const { return GetDialogItem<CGridCtrl>(*this, kGridId); }

BOOL cTerrainMapValues::OnInitDialog()
{
    cToolWindow::OnInitDialog();
    FillGrid();
    return TRUE;
}

void cTerrainMapValues::FillGrid()
{
    CGridCtrl* grid = GetGrid();
    // Without its grid control the window has nothing to fill.
    if (!grid)
        return;
    const auto& legend = m_Target.GetMap()->GetLegend();
    grid->SetRows(0);
    // One extra row holds the headings, so legend entry i stands in row i + 1.
    grid->SetRows(legend.count + 1);
    grid->SetCols(2);
    grid->SetFixedRows(1);
    grid->SetColWidth(0, kLegendNameWidth);
    grid->SetColWidth(1, kLegendColourWidth);
    // A cell range is given as first row, first column, last row, last column; here both corners
    // are the same cell.
    grid->SetCellText({0, 0, 0, 0}, "Name");
    grid->SetCellText({0, 1, 0, 1}, "Color");
    for (int i = 0; i < legend.count; ++i)
    {
        grid->SetCellText({i + 1, 0, i + 1, 0}, legend[i]->Name);
        grid->SetCellBackColor({i + 1, 1, i + 1, 1}, LegendColour(legend[i]->Color));
    }
    // Connected last, so that on the first fill no row change reaches the tool while the grid is
    // being built.
    grid->SetEvents(this);
}

void cTerrainMapValues::OnRowColChange(int, int, int newRow, int)
{
    // Row 0 is the heading and selects nothing; row 3 selects value 2.
    if (newRow >= 1)
        m_Target.SetValue(newRow - 1);
}
