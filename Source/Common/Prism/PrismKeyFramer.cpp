/*
 * Edits curves of several channels over a shared time axis. Setup fixes the ranges and channels,
 * and the keys are then kept sorted by time, each holding one value per channel; lookup, dragging
 * and drawing all rely on that order. Mouse input and linked edit fields change the keys, after
 * which UpdateFields writes the selected key and the value range back to the fields. Render does
 * more than draw: it moves the dragged key and takes the time cursor from the scroll bar before
 * the curves are drawn. Selection and hover are indices into the key list, so insertion and
 * deletion must adjust them.
 */
#include "Common/Prism/PrismKeyFramer.h"

#include "Common/Prism/Prism.h"
#include "Common/Prism/Prism2dAreas.h"
#include "Common/Prism/PrismBackBuffer.h"
#include "Common/Prism/PrismControlKinds.h"
#include "Common/Prism/PrismEditField.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismHorizontalScrollBar.h"
#include "Common/Prism/PrismInfValues.h"
#include "Common/Prism/PrismLinks.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/PrismScrollBar.h"
#include "Common/Prism/PrismText.h"
#include "Common/Reflection/Event.h"
#include "Common/Reflection/PrismUserInput.h"
#include "Common/System/DataErrors.h"
#include "Common/System/DecimalNumber.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/KeyedValue.h"
#include "Common/System/LogChannel.h"
#include "Common/System/Text.h"
#include "Common/Win32/Drawing/ImmediateDrawing.h"
#include "Common/Win32/GfxApi.h"

#include <algorithm>
#include <cmath>

PRISM_CONTROL_KIND("KeyFramer", cPrismKeyFramer);

namespace
{
// Where a linked edit field of another kind is reported, as the program has
// always reported it.
constexpr const char* kReportFile = "Source\\Common\\Prism\\PrismKeyFramer";
constexpr const char* kBadEditField = "Bad EditField";
// These numbers are handed to AssertionText as the line of the report, one per linked field, so a
// report tells which of the four links was wrong. They do not follow the position of the code in
// this file.
constexpr int kTimeFieldLine = 88;
constexpr int kValueFieldLine = 97;
constexpr int kMinFieldLine = 106;
constexpr int kMaxFieldLine = 115;
constexpr float kHeadWidth = 5.0f;
constexpr float kHeadLength = 7.0f;
constexpr float kShaftWidth = 1.0f;
constexpr float kLabelOffsetX = 5.0f;
constexpr float kLabelOffsetY = 3.0f;

float Clamp(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }

CString FieldText(float value) { return FormatDecimal(cPrismKeyFramer::kFieldFormat, double(value)); }

float FieldNumber(const cPrismEditField& field) { return float(ReadDecimalDouble(field.GetText().GetString())); }
} // namespace

cPrismKeyFramer::cPrismKeyFramer(const cIASection& section, cPrismScreen& screen, int areaId)
    : cPrismControl(section, screen, areaId)
{
    ReadInfText(section, "ScrollBar", m_ScrollBarName);
    ReadInfText(section, "TimeEditField", m_TimeFieldName);
    ReadInfText(section, "ValueEditField", m_ValueFieldName);
    ReadInfText(section, "MinValueEditField", m_MinFieldName);
    ReadInfText(section, "MaxValueEditField", m_MaxFieldName);
    // Gives the control a channel and non-empty ranges before anything can use it, since
    // NextChannel divides by the channel count and X and Y by the ranges.
    Reset();
}

cPrismKeyFramer::~cPrismKeyFramer() = default;

// ------------------------------------------------------------------ linking

void cPrismKeyFramer::ResolveImages()
{
    LinkScrollBar();
    // Time and value share one handler, and so do minimum and maximum; each handler therefore
    // reads both of its fields, whichever one was changed.
    m_TimeField = LinkField("TimeEditField", m_TimeFieldName, kTimeFieldLine, &cPrismKeyFramer::OnKeyFieldsChanged);
    m_ValueField =
        LinkField("ValueEditField", m_ValueFieldName, kValueFieldLine, &cPrismKeyFramer::OnKeyFieldsChanged);
    m_MinField = LinkField("MinValueEditField", m_MinFieldName, kMinFieldLine, &cPrismKeyFramer::OnRangeFieldsChanged);
    m_MaxField = LinkField("MaxValueEditField", m_MaxFieldName, kMaxFieldLine, &cPrismKeyFramer::OnRangeFieldsChanged);
}

void cPrismKeyFramer::LinkScrollBar()
{
    cPrismControl* bar = FindOptionalLink(*this, "ScrollBar", m_ScrollBarName);
    // m_ScrollBar is set only for the two kinds tested here. SetTime and ReadScrollCursor depend
    // on it: they test for the vertical kind and otherwise cast to the horizontal one without
    // another check.
    if (auto* vertical = bar && bar->IsKindOf(cPrismScrollBar::GetTag()) ? static_cast<cPrismScrollBar*>(bar) : nullptr)
    {
        vertical->SetSteps(kScrollSteps);
        vertical->SetPosition(0.0f);
        m_ScrollBar = bar;
    }
    else if (bar && bar->IsKindOf(cPrismHorizontalScrollBar::GetTag()))
    {
        auto* horizontal = static_cast<cPrismHorizontalScrollBar*>(bar);
        horizontal->SetSteps(kScrollSteps);
        horizontal->SetPosition(0);
        m_ScrollBar = bar;
    }
    else if (bar)
    {
        WarnWrongLink(*this, "ScrollBar", m_ScrollBarName);
    }
}

cPrismEditField* cPrismKeyFramer::LinkField(const char* key, const CString& name, int line,
                                            void (cPrismKeyFramer::*handler)())
{
    cPrismControl* control = FindOptionalLink(*this, key, name);
    if (!control)
        return nullptr;
    // The kind must be proved before the static_cast below. A null result leaves the field
    // unlinked, which the users of the field pointers test for.
    if (!control->IsKindOf(cPrismEditField::GetTag()))
    {
        cDataErrors::Report(AssertionText(line, kReportFile, kBadEditField));
        return nullptr;
    }
    control->GetEvents().SetEvent(MakeEvent(kGuiValueChanged, this, handler), kGuiEventParameter);
    return static_cast<cPrismEditField*>(control);
}

// ------------------------------------------------------------------ the keys

void cPrismKeyFramer::Reset()
{
    m_Keys.clear();
    Setup(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, {{"Default", kDefaultChannelColour, 0.0f}});
}

bool cPrismKeyFramer::Setup(float timeMin, float timeMax, float valueMin, float valueMax, float minimumSpan,
                            const std::vector<cChannel>& channels)
{
    // Bounds may come in either order: 1 and -1 are stored as -1 .. 1.
    if (timeMin > timeMax)
        std::swap(timeMin, timeMax);
    if (valueMin > valueMax)
        std::swap(valueMin, valueMax);
    // Cycling the channel divides by their count, and the geometry by the ranges.
    if (channels.empty() || !(timeMax > timeMin) || !(valueMax > valueMin) || !std::isfinite(timeMax - timeMin) ||
        !std::isfinite(valueMax - valueMin))
    {
        // Equal bounds lead here, and so does a NaN, because the tests are written as "not
        // greater". The isfinite tests also refuse bounds whose difference overflows a float, such
        // as -3e38 and 3e38. Nothing has been stored yet, so the former setup stays whole.
        DebugLog.Printf("GUI key framer %s: set up with no channel or an empty range; nothing changed",
                        GetName().GetString());
        return false;
    }
    m_TimeMin = timeMin;
    m_TimeMax = timeMax;
    m_LimitMin = valueMin;
    m_LimitMax = valueMax;
    m_MinimumSpan = std::min(minimumSpan, valueMax - valueMin);
    m_VisibleMin = valueMin;
    m_VisibleMax = valueMax;
    // GetChannels hands out this very list, so a caller may pass it back to change just the
    // ranges; copying is then needless.
    if (&channels != &m_Channels)
        m_Channels = channels;
    // A cursor outside 0 .. 1 is not drawn, so -1 hides it until SetTime or a scroll bar supplies
    // a position.
    m_TimeCursor = -1.0f;
    m_SelectedChannel = 0;
    // Defaults are fitted to the new value range: 5 becomes 1 in a range of -1 .. 1. Keys added
    // later and the lines drawn for an empty curve thus start inside it.
    for (cChannel& channel : m_Channels)
        channel.defaultValue = Clamp(channel.defaultValue, m_VisibleMin, m_VisibleMax);
    m_Dragging = false;
    // Both indices must be dropped before UpdateFields runs, as it would otherwise look up a
    // selected key in the emptied list.
    m_SelectedKey = m_HoverKey = -1;
    m_Keys.clear();
    UpdateFields();
    return true;
}

// Finds the first key that is strictly later and inserts before it, which keeps the list sorted
// without a sort. With keys at 0, 1, 1 and 2, a new key at 1 gets index 3. Keys from the returned
// index onward move up by one, so indices held from before must be adjusted, and references into
// the list may no longer be valid.
int cPrismKeyFramer::AddKey(float time)
{
    time = Clamp(time, m_TimeMin, m_TimeMax);
    cKey key{time, {}};
    for (const cChannel& channel : m_Channels)
        key.values.push_back(channel.defaultValue);
    const auto later =
        std::upper_bound(m_Keys.begin(), m_Keys.end(), time, [](float t, const cKey& k) { return t < k.time; });
    const auto inserted = m_Keys.insert(later, std::move(key));
    return int(inserted - m_Keys.begin());
}

// An unknown key or channel is logged and changes nothing. The value is held within the limits
// given to Setup, and the fields are refreshed because the new value can also move the minimum or
// maximum they show.
void cPrismKeyFramer::SetKeyValue(int key, int channel, float value)
{
    if (key < 0 || key >= int(m_Keys.size()) || channel < 0 || channel >= int(m_Channels.size()))
    {
        DebugLog.Printf("GUI key framer %s: no key %d or channel %d", GetName().GetString(), key, channel);
        return;
    }
    m_Keys[key].values[channel] = ClampValue(value);
    UpdateFields();
}

float cPrismKeyFramer::ClampValue(float value) const { return Clamp(value, m_LimitMin, m_LimitMax); }

void cPrismKeyFramer::SetTime(float time)
{
    // The fraction is kept unclamped, so a time outside the range hides the cursor, while the bar
    // gets the clamped one. In a range of -1 .. 1, time 0.5 gives 1.5 / 2 = 0.75, or position 3750
    // on a bar of 5000 steps. With a bar linked, Render replaces this cursor by the bar's own
    // fraction.
    m_TimeCursor = (time - m_TimeMin) / (m_TimeMax - m_TimeMin);
    const float fraction = Clamp(m_TimeCursor, 0.0f, 1.0f);
    if (m_ScrollBar && m_ScrollBar->IsKindOf(cPrismScrollBar::GetTag()))
    {
        auto* bar = static_cast<cPrismScrollBar*>(m_ScrollBar);
        bar->SetPosition(float(bar->GetSteps()) * fraction);
    }
    else if (m_ScrollBar)
    {
        auto* bar = static_cast<cPrismHorizontalScrollBar*>(m_ScrollBar);
        bar->SetPosition(KeyedDetail::Truncate(float(bar->GetSteps()) * fraction));
    }
}

// Holding a key between these two times is what keeps the list sorted while times are edited. The
// first and last key are bounded by the time range instead. A key may take exactly its neighbour's
// time, so equal times do occur.
void cPrismKeyFramer::NeighbourTimes(int key, float& earliest, float& latest) const
{
    earliest = key > 0 ? m_Keys[key - 1].time : m_TimeMin;
    latest = key + 1 < int(m_Keys.size()) ? m_Keys[key + 1].time : m_TimeMax;
}

// Needs at least one key, because it starts from the first one; both callers check that the list
// is not empty.
void cPrismKeyFramer::SelectedChannelRange(float& lo, float& hi) const
{
    lo = hi = m_Keys.front().values[m_SelectedChannel];
    for (const cKey& key : m_Keys)
    {
        lo = std::min(lo, key.values[m_SelectedChannel]);
        hi = std::max(hi, key.values[m_SelectedChannel]);
    }
}

// ------------------------------------------------------------------ the fields

void cPrismKeyFramer::UpdateFields()
{
    // A hidden control leaves its fields alone; Show calls this again to bring them up to date.
    if (!IsVisible())
        return;
    // A selection that is not negative is used as an index unchecked, so whoever changes the key
    // list must correct m_SelectedKey before calling this.
    const cKey* selected = m_SelectedKey >= 0 ? &m_Keys[m_SelectedKey] : nullptr;
    if (m_TimeField)
        m_TimeField->SetText(selected ? FieldText(selected->time) : CString());
    if (m_ValueField)
        m_ValueField->SetText(selected ? FieldText(selected->values[m_SelectedChannel]) : CString());
    // Spares the walk over the keys when no field would show its result; a drag calls this every
    // frame.
    if (!m_MinField && !m_MaxField)
        return;
    CString lowText, highText;
    if (!m_Keys.empty())
    {
        float lo = 0, hi = 0;
        SelectedChannelRange(lo, hi);
        lowText = FieldText(lo);
        highText = FieldText(hi);
    }
    if (m_MinField)
        m_MinField->SetText(lowText);
    if (m_MaxField)
        m_MaxField->SetText(highText);
}

// Typed numbers are fitted to what the key may take and written back, so the field shows what was
// stored. With neighbours at 0.2 and 0.6, a typed 0.9 becomes 0.6 and reads "0.6000". Without a
// selected key there is nothing to change, and the final UpdateFields blanks a visible control's
// fields again.
void cPrismKeyFramer::OnKeyFieldsChanged()
{
    if (m_SelectedKey >= 0)
    {
        cKey& key = m_Keys[m_SelectedKey];
        if (m_TimeField)
        {
            float earliest = 0, latest = 0;
            NeighbourTimes(m_SelectedKey, earliest, latest);
            key.time = Clamp(FieldNumber(*m_TimeField), earliest, latest);
            m_TimeField->SetText(FieldText(key.time));
        }
        if (m_ValueField)
        {
            key.values[m_SelectedChannel] = ClampValue(FieldNumber(*m_ValueField));
            m_ValueField->SetText(FieldText(key.values[m_SelectedChannel]));
        }
        FireEvent(kGuiValueChanged);
    }
    UpdateFields();
}

void cPrismKeyFramer::OnRangeFieldsChanged()
{
    if (!m_Keys.empty())
    {
        // A bound without a field falls back to the edge of the visible range, not to the keys'
        // present extreme.
        float low = m_MinField ? FieldNumber(*m_MinField) : m_VisibleMin;
        float high = m_MaxField ? FieldNumber(*m_MaxField) : m_VisibleMax;
        if (low > high)
            std::swap(low, high);
        low = std::max(low, m_LimitMin);
        high = std::min(high, m_LimitMax);
        float lo = 0, hi = 0;
        SelectedChannelRange(lo, hi);
        // Maps the channel's present range lo .. hi linearly onto low .. high. Values -1, 0 and 1
        // with 0 and 0.5 typed give a factor of 0.5 / 2 = 0.25 and become 0, 0.25 and 0.5. When
        // the keys share one value there is no range to stretch; the factor 0 then sets them to
        // low.
        const float factor = hi == lo ? 0.0f : (high - low) / (hi - lo);
        for (cKey& key : m_Keys)
            key.values[m_SelectedChannel] = low + factor * (key.values[m_SelectedChannel] - lo);
        FireEvent(kGuiValueChanged);
    }
    UpdateFields();
}

void cPrismKeyFramer::Show()
{
    // The base call comes first, since UpdateFields does nothing while the control is invisible.
    cPrismControl::Show();
    UpdateFields();
}

// ------------------------------------------------------------------ geometry

cPrismKeyFramer::cArea cPrismKeyFramer::Area() const
{
    // A control without areas gets an empty rectangle, which HasArea refuses. Callers of TimeAtX
    // and ValueAtY test HasArea first, as those two divide by the width and height.
    if (GetAreas().GetCount() == 0)
        return {0, 0, 0, 0};
    const cPrism2dAreas::cRect& area = GetAreas().GetArea(0);
    return {area.x, area.y, area.width, area.height};
}

bool cPrismKeyFramer::HasArea() const
{
    const cArea area = Area();
    return area.w > 0.0f && area.h > 0.0f;
}

float cPrismKeyFramer::X(float time) const
{
    const cArea area = Area();
    return area.x + (time - m_TimeMin) * area.w / (m_TimeMax - m_TimeMin);
}

// Screen y grows downward, so the lowest visible value lies on the bottom edge. With the area at y
// = 100, height 200 and values -1 .. 1, the value 0.5 lands at 300 - 1.5 * 200 / 2 = 150; ValueAtY
// turns 150 back into 0.5.
float cPrismKeyFramer::Y(float value) const
{
    const cArea area = Area();
    return area.y + area.h - (value - m_VisibleMin) * area.h / (m_VisibleMax - m_VisibleMin);
}

float cPrismKeyFramer::TimeAtX(float x) const
{
    const cArea area = Area();
    return m_TimeMin + (x - area.x) / area.w * (m_TimeMax - m_TimeMin);
}

float cPrismKeyFramer::ValueAtY(float y) const
{
    const cArea area = Area();
    return m_VisibleMin + (m_VisibleMax - m_VisibleMin) * (area.y + area.h - y) / area.h;
}

int cPrismKeyFramer::HitTestKey(float x, float y) const
{
    if (!HasArea())
        return -1;
    const cPrismBackBuffer buffer = cPrismBackBuffer::Current();
    // The box grows with the back buffer: for an 800 x 600 reference and a 1600 x 1200 buffer it
    // reaches 10 pixels to each side. Keys are tested at their height on the selected channel, so
    // markers of other channels cannot be hit.
    const float rx = kHitHalfSize * buffer.width / cPrismBackBuffer::kGuiWidth;
    const float ry = kHitHalfSize * buffer.height / cPrismBackBuffer::kGuiHeight;
    for (int i = 0; i < int(m_Keys.size()); ++i)
    {
        const float kx = X(m_Keys[i].time), ky = Y(m_Keys[i].values[m_SelectedChannel]);
        if (std::fabs(kx - x) <= rx && std::fabs(ky - y) <= ry)
            return i;
    }
    return -1;
}

// ------------------------------------------------------------------ the mouse

void cPrismKeyFramer::OnInput(const cPrismUserInput& input)
{
    if (!IsEnabled() || !IsVisible())
        return;
    cPrismControl::OnInput(input);
    const float x = float(input.GetX()), y = float(input.GetY());
    switch (input.GetType())
    {
    case cPrismUserInput::eMouseMoved:
        // During a drag the hover stays on the key that was pressed, so its value label follows it
        // even if the pointer leaves the marker.
        if (!m_Dragging)
            m_HoverKey = HitTestKey(x, y);
        break;
    case cPrismUserInput::eButtonPressed:
        if (input.GetButton() == cPrismUserInput::eLeftButton)
            OnLeftPressed(x, y);
        else if (input.GetButton() == cPrismUserInput::eRightButton)
            OnRightPressed(x, y);
        else if (input.GetButton() == cPrismUserInput::eMiddleButton)
            OnMiddlePressed(x, y);
        break;
    case cPrismUserInput::eButtonReleased:
        if (input.GetButton() == cPrismUserInput::eLeftButton)
            m_Dragging = false;
        break;
    default: break;
    }
}

void cPrismKeyFramer::OnLeftPressed(float x, float y)
{
    m_Dragging = true;
    // A press on a key just selects it. On empty space a key is inserted, selected and filled
    // before the event fires, so a listener finds it complete; the drag already begun then carries
    // it along.
    m_SelectedKey = m_HoverKey = HitTestKey(x, y);
    if (m_SelectedKey < 0 && HasArea())
    {
        const int index = AddKey(TimeAtX(x));
        m_SelectedKey = m_HoverKey = index;
        FillNewKey(index, ValueAtY(y));
        FireEvent(kGuiValueChanged);
    }
    UpdateFields();
}

// Replaces the defaults AddKey gave. The selected channel takes the height of the cursor, while
// the others are interpolated from the neighbours so that the insertion disturbs their curves
// little. Between values 0 at time 0 and 4 at time 1, a key at 0.25 gets 1. With one neighbour its
// value is copied.
void cPrismKeyFramer::FillNewKey(int index, float cursorValue)
{
    cKey& key = m_Keys[index];
    const bool hasPrevious = index > 0, hasNext = index + 1 < int(m_Keys.size());
    for (int c = 0; c < int(m_Channels.size()); ++c)
    {
        if (hasPrevious && hasNext)
        {
            const cKey& previous = m_Keys[index - 1];
            const cKey& next = m_Keys[index + 1];
            const float span = next.time - previous.time;
            // Neighbours at the same time would mean dividing by zero, so the middle of their
            // values is taken.
            const float s = span == 0.0f ? 0.5f : (key.time - previous.time) / span;
            key.values[c] = previous.values[c] + s * (next.values[c] - previous.values[c]);
        }
        else if (hasPrevious)
            key.values[c] = m_Keys[index - 1].values[c];
        else if (hasNext)
            key.values[c] = m_Keys[index + 1].values[c];
        else
            key.values[c] = cursorValue;
    }
    key.values[m_SelectedChannel] = cursorValue;
}

void cPrismKeyFramer::NextChannel()
{
    // Wraps from the last channel to the first: of three, 2 is followed by 0. Setup refuses an
    // empty list, so the divisor is at least 1.
    m_SelectedChannel = (m_SelectedChannel + 1) % int(m_Channels.size());
}

void cPrismKeyFramer::OnRightPressed(float x, float y)
{
    // While the left button holds a key, this press switches channel instead of deleting. The next
    // Drag then sets the key's value on the new channel from the cursor.
    if (m_Dragging)
    {
        NextChannel();
        UpdateFields();
        return;
    }
    const int hit = HitTestKey(x, y);
    if (hit < 0)
        return;
    m_Keys.erase(m_Keys.begin() + hit);
    // Deleting shifts the later keys down: with key 3 selected, deleting key 1 makes the selection
    // 2. This has to be settled before UpdateFields uses the index. The hover is simply dropped
    // and found again by the next mouse move.
    if (hit == m_SelectedKey)
        m_SelectedKey = -1;
    else if (hit < m_SelectedKey)
        --m_SelectedKey;
    m_HoverKey = -1;
    UpdateFields();
    FireEvent(kGuiValueChanged);
}

void cPrismKeyFramer::OnMiddlePressed(float x, float y)
{
    NextChannel();
    UpdateFields();
    // Markers sit at the heights of the newly selected channel, so another key, or none, may now
    // be under an unmoved pointer.
    if (!m_Dragging)
        m_HoverKey = HitTestKey(x, y);
}

// Called by Render, once per frame while the left button is held, and reads the cursor itself
// rather than waiting for mouse input. The key is confined to the area and to the times between
// its neighbours. The event therefore fires every such frame, even when the mouse rests.
void cPrismKeyFramer::Drag()
{
    if (m_SelectedKey < 0 || !HasArea())
        return;
    const cArea area = Area();
    float earliest = 0, latest = 0;
    NeighbourTimes(m_SelectedKey, earliest, latest);
    const cPrismCursor cursor = cPrism::GetCursor();
    const float x = Clamp(cursor.x, X(earliest), X(latest));
    const float y = Clamp(cursor.y, area.y, area.y + area.h);
    cKey& key = m_Keys[m_SelectedKey];
    // Clamped in time as well, so that rounding never lets keys pass each other.
    key.time = Clamp(TimeAtX(x), earliest, latest);
    key.values[m_SelectedChannel] = ValueAtY(y);
    FireEvent(kGuiValueChanged);
    UpdateFields();
}

// ------------------------------------------------------------------ the curve

std::vector<float> cPrismKeyFramer::Evaluate(float t) const
{
    const int n = int(m_Keys.size());
    if (n == 0)
        return {};
    const auto later =
        std::upper_bound(m_Keys.begin(), m_Keys.end(), t, [](float time, const cKey& k) { return time < k.time; });
    // The segment ends at the first key strictly later than t, or at the last key when there is
    // none. With keys at 0, 1 and 2, t = 1 picks the segment 1 .. 2 at its start. Before the first
    // key its values are held.
    const int k = later == m_Keys.end() ? n - 1 : int(later - m_Keys.begin());
    if (k == 0)
        return m_Keys.front().values;
    const cKey& p0 = m_Keys[k - 1];
    const cKey& p1 = m_Keys[k];
    const float s1 = p1.time - p0.time;
    if (s1 == 0.0f)
        return p0.values;
    // Past the last key u stays at 1, which holds the end value instead of extrapolating.
    const float u = Clamp((t - p0.time) / s1, 0.0f, 1.0f);
    const cKey* before = k >= 2 ? &m_Keys[k - 2] : nullptr;
    const cKey* after = k + 1 < n ? &m_Keys[k + 1] : nullptr;
    std::vector<float> result(p0.values.size());
    if (!before && !after)
    {
        for (size_t c = 0; c < result.size(); ++c)
            result[c] = p0.values[c] + u * (p1.values[c] - p0.values[c]);
        return result;
    }
    // A neighbour at the same time as the segment's end marks a jump and would give a zero divisor
    // below, so it counts as missing: the segment's own rise serves as the tangent there.
    const bool flatBefore = !before || before->time == p0.time;
    const bool flatAfter = !after || after->time == p1.time;
    const float u2 = u * u, u3 = u2 * u;
    // Cubic Hermite weights. At u = 0 only h00 is 1 and at u = 1 only h01, the rest being 0, so
    // the curve passes through both keys whatever the tangents are.
    const float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
    for (size_t c = 0; c < result.size(); ++c)
    {
        const float d = p1.values[c] - p0.values[c];
        // Each tangent averages this segment's rise with the adjoining segment's slope, scaled to
        // this segment's length. For values 0, 2, 2 at times 0, 1, 3, the second segment has d = 0
        // and m0 = (0 + 2 * 2 / 1) / 2 = 2, with m1 = 0. At its middle the curve reaches 2.25, so
        // it can rise above its keys.
        const float m0 = flatBefore ? d : (d + (p0.values[c] - before->values[c]) * s1 / (p0.time - before->time)) / 2;
        const float m1 = flatAfter ? d : (d + (after->values[c] - p1.values[c]) * s1 / (after->time - p1.time)) / 2;
        result[c] = h00 * p0.values[c] + h10 * m0 + h01 * p1.values[c] + h11 * m1;
    }
    return result;
}

void cPrismKeyFramer::DrawSegment(float fromTime, const std::vector<float>& from, float toTime,
                                  const std::vector<float>& to) const
{
    // Stops at the shortest of the three lists, so an empty set of values, as Evaluate gives
    // without keys, draws nothing.
    for (size_t c = 0; c < m_Channels.size() && c < from.size() && c < to.size(); ++c)
        DrawScreenLine({X(fromTime), Y(from[c])}, {X(toTime), Y(to[c])}, m_Channels[c].colour);
}

void cPrismKeyFramer::DrawCurves() const
{
    if (m_Keys.empty() || !HasArea())
        return;
    const float range = m_TimeMax - m_TimeMin;
    // In an area 400 wide a time range of 2 is sampled every 16 * 2 / 400 = 0.08. The second term
    // takes over for areas wider than 16384 and bounds the number of steps.
    const float step = std::max(kSampleSpacing * range / Area().w, range / kMostSamples);
    float t = m_TimeMin;
    std::vector<float> values = Evaluate(t);
    size_t next = 0;
    float s = t;
    do
    {
        s = t + step;
        // Keys that fall within the step become line ends of their own; otherwise a peak between
        // two samples would be cut off.
        for (; next < m_Keys.size() && m_Keys[next].time <= s; ++next)
        {
            const cKey& key = m_Keys[next];
            // The key's own values where the next key shares its time: the curve jumps there.
            const bool jump = next + 1 < m_Keys.size() && m_Keys[next + 1].time == key.time;
            std::vector<float> at = jump ? key.values : Evaluate(key.time);
            DrawSegment(t, values, key.time, at);
            t = key.time;
            values = std::move(at);
        }
        std::vector<float> sample = Evaluate(s);
        DrawSegment(t, values, s, sample);
        t = s;
        values = std::move(sample);
    } while (s < m_TimeMax);
    // The last step may run past m_TimeMax, so the line is brought back to end at the range's
    // edge.
    DrawSegment(t, values, m_TimeMax, Evaluate(m_TimeMax));
}

void cPrismKeyFramer::DrawKeyMarkers() const
{
    if (!HasArea())
        return;
    const cPrismBackBuffer buffer = cPrismBackBuffer::Current();
    const float hx = kMarkerHalfSize * buffer.width / cPrismBackBuffer::kGuiWidth;
    const float hy = kMarkerHalfSize * buffer.height / cPrismBackBuffer::kGuiHeight;
    for (int i = 0; i < int(m_Keys.size()); ++i)
    {
        const float x = X(m_Keys[i].time), y = Y(m_Keys[i].values[m_SelectedChannel]);
        const Argb colour = i == m_SelectedKey ? kWhite : m_Channels[m_SelectedChannel].colour;
        const tVec2 corners[4] = {{x - hx, y - hy}, {x + hx, y - hy}, {x + hx, y + hy}, {x - hx, y + hy}};
        for (int side = 0; side < 4; ++side)
            DrawScreenLine(corners[side], corners[(side + 1) % 4], colour);
    }
}

// ------------------------------------------------------------------ drawing

float cPrismKeyFramer::ReadScrollCursor() const
{
    // Needs a linked bar, which Render checks. The step count is asked from the bar each time, not
    // assumed to be kScrollSteps: position 1250 of 5000 gives 0.25.
    float position = 0.0f;
    int steps = 0;
    if (m_ScrollBar->IsKindOf(cPrismScrollBar::GetTag()))
    {
        const auto* bar = static_cast<const cPrismScrollBar*>(m_ScrollBar);
        position = float(bar->GetLine());
        steps = bar->GetSteps();
    }
    else
    {
        const auto* bar = static_cast<const cPrismHorizontalScrollBar*>(m_ScrollBar);
        position = float(bar->GetPosition());
        steps = bar->GetSteps();
    }
    // A bar its owner left without steps shows no cursor.
    return steps > 0 ? position / float(steps) : -1.0f;
}

void cPrismKeyFramer::DrawAxes() const
{
    const cArea area = Area();
    // An axis is drawn only when zero lies strictly inside the range; for 0 .. 1 it would coincide
    // with the border and is left out.
    if (m_TimeMin < 0.0f && 0.0f < m_TimeMax)
        DrawScreenArrow(kHeadWidth, kHeadLength, kShaftWidth, {X(0.0f), area.y + area.h}, {X(0.0f), area.y},
                        kAxisColour);
    if (m_VisibleMin < 0.0f && 0.0f < m_VisibleMax)
        DrawScreenArrow(kHeadWidth, kHeadLength, kShaftWidth, {area.x, Y(0.0f)}, {area.x + area.w, Y(0.0f)},
                        kAxisColour);
}

void cPrismKeyFramer::DrawLabels() const
{
    if (!g_Text)
        return;
    const cArea area = Area();
    const cChannel& channel = m_Channels[m_SelectedChannel];
    g_Text->SetFont(kLabelFont);
    g_Text->color = channel.colour;
    g_Text->Format(channel.name, area.x + kLabelOffsetX, area.y + kLabelOffsetY, false, false, 0,
                   cPrismText::kHeightLimit);
    if (m_HoverKey < 0 || m_HoverKey >= int(m_Keys.size()))
        return;
    const cKey& key = m_Keys[m_HoverKey];
    const float value = key.values[m_SelectedChannel];
    g_Text->color = kWhite;
    g_Text->Format(FormatDecimal(kHoverFormat, double(value)), X(key.time),
                   Y(value) - g_Text->GetFontHeight(kLabelFont), false, false, 0, cPrismText::kHeightLimit);
}

void cPrismKeyFramer::Render()
{
    cPrismControl::Render();
    if (!IsVisible() || !HasArea())
    {
        // The event is fired on this exit too, so listeners are called even when nothing of the
        // curve was drawn.
        FireEvent(kGuiAfterRender);
        return;
    }
    // Moving the key first lets the curve, marker and drag line below show its new place in the
    // same frame.
    if (m_Dragging)
        Drag();
    const cArea area = Area();
    DrawAxes();
    if (m_Dragging && m_SelectedKey >= 0)
        DrawScreenLine({X(m_Keys[m_SelectedKey].time), area.y}, {X(m_Keys[m_SelectedKey].time), area.y + area.h},
                       kDragLineColour);
    if (m_ScrollBar)
        m_TimeCursor = ReadScrollCursor();
    if (m_TimeCursor >= 0.0f && m_TimeCursor <= 1.0f)
    {
        const float x = area.x + m_TimeCursor * area.w;
        DrawScreenLine({x, area.y}, {x, area.y + area.h}, kWhite);
    }
    // Curves may swing beyond the visible values between keys, and the last sample beyond the time
    // range; clipping keeps both inside the area. The viewport is restored before the labels,
    // since a hover label can stand above the top edge.
    ClipViewportTo(area.x, area.y, area.w, area.h, 1.0f);
    if (!m_Keys.empty())
    {
        DrawCurves();
        DrawKeyMarkers();
    }
    else
    {
        // Without keys each channel is shown as a level line at its default value.
        for (const cChannel& channel : m_Channels)
            DrawScreenLine({X(m_TimeMin), Y(channel.defaultValue)}, {X(m_TimeMax), Y(channel.defaultValue)},
                           channel.colour);
    }
    cGfxApi::RestoreViewport();
    DrawLabels();
    FireEvent(kGuiAfterRender);
}
