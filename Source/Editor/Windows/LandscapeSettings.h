// The settings windows of the terrain brushes and of the height modifiers
// that have a setting, and the value window of the value painters.
//
// Each settings window shows its target's values in edits (percentages for
// pressure and hardness), each with a slider over its range. An edit that
// loses the focus sends its value to the target and moves the sliders to
// the edits; a slider that moves writes every slider's value into the edits
// and sends them all. The targets keep their own defaults until a value is
// sent.
#pragma once

#include "Editor/Windows/ToolWindow.h"
#include "Platform/Framework/GridControl.h"

#include <vector>

class CGridCtrl;
class cCircularBrush;
class cHeightSet;
class cLandscapeToolAirbrush;
class cRectangularBrush;
class cTerrainMapValueModifier;

class cLandscapeSettings : public cToolWindow
{
public:
    // One value: its edit and slider, the range an entry is kept within, the value.
    struct cField
    {
        int edit;
        int slider;
        float minimum;
        float maximum;
        float value;
    };

    cLandscapeSettings(UINT templateId, const char* section, std::vector<cField> fields);
    // Made without a parent and hidden.
    BOOL CreateHidden();
    CString GetProfileSection() const override { return m_Section; }
    BOOL DestroyWindow() override;
    float GetField(int index) const { return m_Fields[size_t(index)].value; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnHScroll(UINT code, UINT position) override;
    // Sends the value of one field to the target.
    virtual void Send(int field) = 0;
    // Every slider to its field's value.
    void MoveSliders();
    // The values typed in the edits taken and sent to the target; the sliders follow them.
    void SendTypedValues();

private:
    const char* m_Section;
    // Off while a slider's move is being sent: the sliders stay where the user put them.
    bool m_SyncSliders = false;
    std::vector<cField> m_Fields;
};

class cCircularBrushProperties : public cLandscapeSettings
{
public:
    static constexpr UINT kTemplateId = 141;
    explicit cCircularBrushProperties(cCircularBrush& target);

protected:
    void Send(int field) override;

private:
    cCircularBrush& m_Target;
};

class cRectangularProperties : public cLandscapeSettings
{
public:
    static constexpr UINT kTemplateId = 145;
    explicit cRectangularProperties(cRectangularBrush& target);

protected:
    void Send(int field) override;

private:
    cRectangularBrush& m_Target;
};

class cAirbrushProperties : public cLandscapeSettings
{
public:
    static constexpr UINT kTemplateId = 146;
    static constexpr int kSinkCheck = 1049;
    static constexpr int kStrengthSlider = 1044;
    explicit cAirbrushProperties(cLandscapeToolAirbrush& target);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void Send(int field) override;

private:
    cLandscapeToolAirbrush& m_Target;
    int m_Sink = 0;
};

class cHeightSetProperties : public cLandscapeSettings
{
public:
    static constexpr UINT kTemplateId = 150;
    explicit cHeightSetProperties(cHeightSet& target);

protected:
    // Enter keeps the dialog's ordinary OK: the target typed is sent and the window closes.
    void OnOK() override;
    void Send(int field) override;

private:
    cHeightSet& m_Target;
};

// The legend of a value painter's map, one row per entry with its colour;
// picking a row makes its entry the painted value.
class cTerrainMapValues : public cToolWindow, public cGridEvents
{
public:
    static constexpr UINT kTemplateId = 156;
    static constexpr int kGridId = 1050;
    explicit cTerrainMapValues(cTerrainMapValueModifier& target);
    BOOL CreateHidden();
    CString GetProfileSection() const override { return "LandscapeHeightSet"; }
    CGridCtrl* GetGrid() const;

    void OnRowColChange(int oldRow, int oldCol, int newRow, int newCol) override;

protected:
    BOOL OnInitDialog() override;
    // Enter and Escape keep their ordinary meaning here: they close the window.
    void OnOK() override { ShowWindow(SW_HIDE); }
    void OnCancel() override { ShowWindow(SW_HIDE); }

private:
    void FillGrid();

    cTerrainMapValueModifier& m_Target;
};
