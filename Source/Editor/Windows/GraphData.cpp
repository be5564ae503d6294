#include "Editor/Windows/GraphData.h"

#include "Common/System/KeyedValue.h"

#include <cmath>

namespace
{
constexpr const char* kDefaultFormat = "%.3f";
constexpr const char* kColourFormat = "%3.f";
constexpr const char* kIntFormat = "%5.f";
constexpr const char* kColourChannelNames[RGB_Graph::kChannels] = {"R", "G", "B", "A"};
// Palette indexes of the colour channels' curves.
constexpr int kColourChannelColours[RGB_Graph::kChannels] = {1, 2, 3, 5};
constexpr const char* kVectorChannelNames[VEC3_Graph::kChannels] = {"X", "Y", "Z"};

const GraphDataCreator*& CreatorListHead()
{
    static const GraphDataCreator* head = nullptr;
    return head;
}

bool IsChannel(int channel, int count) { return channel >= 0 && channel < count; }

// A byte channel keeps the low 8 bits of the value truncated toward zero
// (saturated at the int range, NaN giving 0).
uint8_t ToByte(float value) { return static_cast<uint8_t>(KeyedDetail::Truncate(value) & 0xFF); }

uint8_t ToBool(float value) { return value != 0.0f && !std::isnan(value) ? 1 : 0; }

template <class T>
const T& SameKind(const GraphData& other)
{
    return static_cast<const T&>(other);
}
} // namespace

const tGraphDataCreator<RGB_Graph> crea_RGB_Graph(GraphKindCode("RGB"));
const tGraphDataCreator<FLOAT_Graph> crea_FLOAT_Graph(GraphKindCode("FLOA"));
const tGraphDataCreator<INT_Graph> crea_INT_Graph(GraphKindCode("INT"));
const tGraphDataCreator<BOOL_Graph> crea_BOOL_Graph(GraphKindCode("BOOL"));
const tGraphDataCreator<VEC3_Graph> crea_VEC3_Graph(GraphKindCode("VEC3"));

int GraphData::GetChannelCount() const { return 0; }
float GraphData::GetValue(int) const { return 0.0f; }
void GraphData::SetValue(int, float) {}
float GraphData::GetDeviation(int) const { return 0.0f; }
void GraphData::SetDeviation(int, float) {}
void GraphData::CopyFrom(const GraphData& other) { time = other.time; }
const char* GraphData::GetFormat() const { return kDefaultFormat; }
int GraphData::GetChannelColour(int) const { return 0; }
const char* GraphData::GetChannelName(int) const { return ""; }

float RGB_Graph::GetValue(int channel) const
{
    return IsChannel(channel, kChannels) ? static_cast<float>(values[channel]) : 0.0f;
}

void RGB_Graph::SetValue(int channel, float value)
{
    if (IsChannel(channel, kChannels))
        values[channel] = ToByte(value);
}

float RGB_Graph::GetDeviation(int channel) const
{
    return IsChannel(channel, kChannels) ? static_cast<float>(deviations[channel]) : 0.0f;
}

void RGB_Graph::SetDeviation(int channel, float value)
{
    if (IsChannel(channel, kChannels))
        deviations[channel] = ToByte(value);
}

void RGB_Graph::CopyFrom(const GraphData& other)
{
    GraphData::CopyFrom(other);
    const RGB_Graph& source = SameKind<RGB_Graph>(other);
    for (int i = 0; i < kChannels; ++i)
    {
        values[i] = source.values[i];
        deviations[i] = source.deviations[i];
    }
}

const char* RGB_Graph::GetFormat() const { return kColourFormat; }

int RGB_Graph::GetChannelColour(int channel) const
{
    return IsChannel(channel, kChannels) ? kColourChannelColours[channel] : 0;
}

const char* RGB_Graph::GetChannelName(int channel) const
{
    return IsChannel(channel, kChannels) ? kColourChannelNames[channel] : "";
}

float FLOAT_Graph::GetValue(int) const { return value; }
void FLOAT_Graph::SetValue(int, float newValue) { value = newValue; }
float FLOAT_Graph::GetDeviation(int) const { return deviation; }
void FLOAT_Graph::SetDeviation(int, float newValue) { deviation = newValue; }

void FLOAT_Graph::CopyFrom(const GraphData& other)
{
    GraphData::CopyFrom(other);
    value = SameKind<FLOAT_Graph>(other).value;
    deviation = SameKind<FLOAT_Graph>(other).deviation;
}

const char* FLOAT_Graph::GetChannelName(int) const { return "Float"; }

float INT_Graph::GetValue(int) const { return static_cast<float>(value); }
void INT_Graph::SetValue(int, float newValue) { value = KeyedDetail::Truncate(newValue); }
float INT_Graph::GetDeviation(int) const { return static_cast<float>(deviation); }
void INT_Graph::SetDeviation(int, float newValue) { deviation = KeyedDetail::Truncate(newValue); }

void INT_Graph::CopyFrom(const GraphData& other)
{
    GraphData::CopyFrom(other);
    value = SameKind<INT_Graph>(other).value;
    deviation = SameKind<INT_Graph>(other).deviation;
}

const char* INT_Graph::GetFormat() const { return kIntFormat; }
const char* INT_Graph::GetChannelName(int) const { return "Int"; }

float BOOL_Graph::GetValue(int) const { return static_cast<float>(value); }
void BOOL_Graph::SetValue(int, float newValue) { value = ToBool(newValue); }
float BOOL_Graph::GetDeviation(int) const { return static_cast<float>(deviation); }
void BOOL_Graph::SetDeviation(int, float newValue) { deviation = ToBool(newValue); }

void BOOL_Graph::CopyFrom(const GraphData& other)
{
    GraphData::CopyFrom(other);
    value = SameKind<BOOL_Graph>(other).value;
    deviation = SameKind<BOOL_Graph>(other).deviation;
}

const char* BOOL_Graph::GetChannelName(int) const { return "Bool"; }

float VEC3_Graph::GetValue(int channel) const { return IsChannel(channel, kChannels) ? values[channel] : 0.0f; }

void VEC3_Graph::SetValue(int channel, float value)
{
    if (IsChannel(channel, kChannels))
        values[channel] = value;
}

float VEC3_Graph::GetDeviation(int channel) const
{
    return IsChannel(channel, kChannels) ? deviations[channel] : 0.0f;
}

void VEC3_Graph::SetDeviation(int channel, float value)
{
    if (IsChannel(channel, kChannels))
        deviations[channel] = value;
}

void VEC3_Graph::CopyFrom(const GraphData& other)
{
    GraphData::CopyFrom(other);
    const VEC3_Graph& source = SameKind<VEC3_Graph>(other);
    for (int i = 0; i < kChannels; ++i)
    {
        values[i] = source.values[i];
        deviations[i] = source.deviations[i];
    }
}

const char* VEC3_Graph::GetChannelName(int channel) const
{
    return IsChannel(channel, kChannels) ? kVectorChannelNames[channel] : "";
}

GraphDataCreator::GraphDataCreator() : m_Next(CreatorListHead()) { CreatorListHead() = this; }

const GraphDataCreator* GraphDataCreator::GetFirst() { return CreatorListHead(); }

GraphDataList::~GraphDataList()
{
    while (m_First)
    {
        GraphData* key = m_First;
        m_First = key->next;
        delete key;
    }
}

std::unique_ptr<GraphDataList> GraphDataList::FindCreator(uint32_t code)
{
    for (const GraphDataCreator* creator = GraphDataCreator::GetFirst(); creator; creator = creator->GetNext())
        if (creator->GetKindCode() == code)
            return std::make_unique<GraphDataList>(creator);
    return nullptr;
}

int GraphDataList::Count() const
{
    int count = 0;
    for (const GraphData* key = m_First; key; key = key->next)
        ++count;
    return count;
}

GraphData* GraphDataList::GetAt(int index) const
{
    if (index < 0)
        return nullptr;
    GraphData* key = m_First;
    for (; key && index > 0; --index)
        key = key->next;
    return key;
}

GraphData* GraphDataList::FindBefore(float t) const
{
    GraphData* found = nullptr;
    for (GraphData* key = m_First; key && key->time < t; key = key->next)
        found = key;
    return found;
}

GraphData* GraphDataList::FindAfter(float t) const
{
    for (GraphData* key = m_First; key; key = key->next)
        if (key->time > t)
            return key;
    return nullptr;
}

GraphData* GraphDataList::FindNearest(float t) const
{
    GraphData* nearest = nullptr;
    float distance = 0.0f;
    for (GraphData* key = m_First; key; key = key->next)
    {
        if (key->time == t)
            return key;
        const float d = std::fabs(key->time - t);
        // Strictly nearer only: a tie keeps the earlier key.
        if (!nearest || d < distance)
        {
            nearest = key;
            distance = d;
        }
    }
    return nearest;
}

GraphData* GraphDataList::InsertAfter(GraphData* key, GraphData* previous)
{
    if (!key)
        key = m_Creator->Create().release();
    if (previous)
    {
        key->next = previous->next;
        previous->next = key;
    }
    else
    {
        key->next = m_First;
        m_First = key;
    }
    return key;
}

void GraphDataList::Unlink(GraphData* key)
{
    for (GraphData** link = &m_First; *link; link = &(*link)->next)
    {
        if (*link == key)
        {
            *link = key->next;
            key->next = nullptr;
            return;
        }
    }
}
