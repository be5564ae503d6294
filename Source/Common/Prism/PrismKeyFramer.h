// cPrismKeyFramer: the control kind "KeyFramer", a curve editor. Keys, each
// a time with one value per channel, are drawn as smooth curves over the
// time axis inside the control's first area; the mouse inserts (left press
// on empty space), drags (left), deletes (right) keys and cycles the edited
// channel (middle, or right while dragging).
//
// Controls of the same screen named in its section work with it: a vertical
// or horizontal scroll bar ("ScrollBar") carries a time cursor, edit fields
// show and take the selected key's time and value ("TimeEditField",
// "ValueEditField") and the value range of the keys ("MinValueEditField",
// "MaxValueEditField"), written "%.4f" with "." whatever the locale. Every
// change of the curve fires event 32.
#pragma once

#include "Common/Prism/PrismControl.h"

#include <vector>

class cPrismEditField;

class cPrismKeyFramer : public cPrismControl
{
    DECLARE_TAGS(cPrismKeyFramer, cRoot);

public:
    struct cChannel
    {
        CString name;
        Argb colour;
        float defaultValue; // the value a new key takes on this channel
    };

    struct cKey
    {
        float time;
        std::vector<float> values; // one per channel
    };

    // The scroll bar's steps across the time range.
    static constexpr int kScrollSteps = 5000;
    static constexpr const char* kFieldFormat = "%.4f";
    static constexpr const char* kHoverFormat = "%.1f";
    static constexpr const char* kLabelFont = "sima";
    static constexpr Argb kDefaultChannelColour = 0xFF808080;
    static constexpr Argb kAxisColour = 0xFF404040;
    static constexpr Argb kDragLineColour = 0xFF808080;
    static constexpr Argb kWhite = 0xFFFFFFFF;
    // Reference units between curve samples, and the most samples a curve takes.
    static constexpr float kSampleSpacing = 16.0f;
    static constexpr float kMostSamples = 1024.0f;
    // Half-sizes of the hit box and the marker, in back-buffer pixels per 800 x 600 unit.
    static constexpr float kHitHalfSize = 5.0f;
    static constexpr float kMarkerHalfSize = 2.5f;

    cPrismKeyFramer(const cIASection& section, cPrismScreen& screen, int areaId);
    ~cPrismKeyFramer() override;

    // Links the named controls; an edit-field name naming another kind ends
    // the program through the error log ("Bad EditField").
    void ResolveImages() override;
    void Show() override;
    // No keys; one grey channel "Default" at 0; time and values -1 .. 1.
    void Reset() override;
    void OnInput(const cPrismUserInput& input) override;
    void Render() override;

    // False, with nothing changed, for an empty channel list or an empty
    // time or value range. Clears the keys.
    bool Setup(float timeMin, float timeMax, float valueMin, float valueMax, float minimumSpan,
               const std::vector<cChannel>& channels);
    // A key at the time (clamped to the range) with the channels' default
    // values, after the keys of equal time; its index.
    int AddKey(float time);
    void SetKeyValue(int key, int channel, float value);
    // Moves the time cursor and the linked scroll bar.
    void SetTime(float time);
    void UpdateFields();
    // The first key whose marker box holds the point; -1 when none.
    int HitTestKey(float x, float y) const;
    // One value per channel at time t; empty without keys.
    std::vector<float> Evaluate(float t) const;
    void DrawCurves() const;
    void DrawKeyMarkers() const;
    void OnKeyFieldsChanged();
    void OnRangeFieldsChanged();

    const std::vector<cKey>& GetKeys() const { return m_Keys; }
    const std::vector<cChannel>& GetChannels() const { return m_Channels; }
    int GetSelectedKey() const { return m_SelectedKey; }
    int GetHoverKey() const { return m_HoverKey; }
    int GetSelectedChannel() const { return m_SelectedChannel; }
    bool IsDragging() const { return m_Dragging; }
    float GetTimeCursor() const { return m_TimeCursor; }
    float GetVisibleMin() const { return m_VisibleMin; }
    float GetVisibleMax() const { return m_VisibleMax; }

private:
    struct cArea
    {
        float x, y, w, h;
    };

    cArea Area() const;
    // The area can show keys: it has a width and a height.
    bool HasArea() const;
    float X(float time) const;
    float Y(float value) const;
    float ValueAtY(float y) const;
    float TimeAtX(float x) const;
    cPrismEditField* LinkField(const char* key, const CString& name, int line, void (cPrismKeyFramer::*handler)());
    void LinkScrollBar();
    void OnLeftPressed(float x, float y);
    void OnRightPressed(float x, float y);
    void OnMiddlePressed(float x, float y);
    void NextChannel();
    void FillNewKey(int index, float cursorValue);
    void Drag();
    // The time range a key may take between its neighbours.
    void NeighbourTimes(int key, float& earliest, float& latest) const;
    void SelectedChannelRange(float& lo, float& hi) const;
    float ReadScrollCursor() const;
    void DrawSegment(float fromTime, const std::vector<float>& from, float toTime, const std::vector<float>& to) const;
    void DrawAxes() const;
    void DrawLabels() const;
    float ClampValue(float value) const;

    CString m_ScrollBarName;
    CString m_TimeFieldName;
    CString m_ValueFieldName;
    CString m_MinFieldName;
    CString m_MaxFieldName;
    cPrismControl* m_ScrollBar = nullptr;
    cPrismEditField* m_TimeField = nullptr;
    cPrismEditField* m_ValueField = nullptr;
    cPrismEditField* m_MinField = nullptr;
    cPrismEditField* m_MaxField = nullptr;
    float m_TimeMin = -1.0f;
    float m_TimeMax = 1.0f;
    std::vector<cChannel> m_Channels;
    float m_LimitMin = -1.0f;
    float m_LimitMax = 1.0f;
    float m_MinimumSpan = 1.0f;
    float m_VisibleMin = -1.0f;
    float m_VisibleMax = 1.0f;
    float m_TimeCursor = -1.0f;
    int m_SelectedChannel = 0;
    std::vector<cKey> m_Keys;
    bool m_Dragging = false;
    int m_SelectedKey = -1;
    int m_HoverKey = -1;
};
