/*
 * Keeps the chain of key-kind creators and implements the key list of one track. Each global
 * creator puts itself at the head of the chain while the program starts, and FindCreator later
 * walks the chain to give a new list the creator that will make its keys. The searches rely on the
 * keys standing in time order, which InsertAfter does not check: the caller picks the right
 * predecessor, usually by a search first.
 */
#include "Editor/Windows/GraphData.h"

#include "Common/System/KeyedValue.h"

#include <cmath>

namespace
{
constexpr const char* kBaseFormat = "%.3f";

// The head lives inside a function so that it is ready for any creator, whatever the order in
// which source files construct their globals.
const GraphDataCreator*& CreatorListHead()
{
    static const GraphDataCreator* head = nullptr;
    return head;
}
} // namespace

// Constructing these objects is what registers the kinds. "RGB" gives 0x00424752: 'R' 0x52 in the
// lowest byte, then 'G' 0x47 and 'B' 0x42.
const tGraphDataCreator<RGB_Graph> crea_RGB_Graph(GraphKindCode("RGB"));
const tGraphDataCreator<FLOAT_Graph> crea_FLOAT_Graph(GraphKindCode("FLOA"));
const tGraphDataCreator<INT_Graph> crea_INT_Graph(GraphKindCode("INT"));
const tGraphDataCreator<BOOL_Graph> crea_BOOL_Graph(GraphKindCode("BOOL"));
const tGraphDataCreator<VEC3_Graph> crea_VEC3_Graph(GraphKindCode("VEC3"));

uint8_t GraphKinds::ToByte(float value) { return static_cast<uint8_t>(KeyedDetail::Truncate(value) & 0xFF); }

int32_t GraphKinds::ToInt(float value) { return KeyedDetail::Truncate(value); }

// NaN compares unequal to 0, so it needs its own test to come out as 0.
uint8_t GraphKinds::ToBool(float value) { return value != 0.0f && !std::isnan(value) ? 1 : 0; }

int GraphData::GetChannelCount() const { return 0; }
float GraphData::GetValue(int) const { return 0.0f; }
void GraphData::SetValue(int, float) {}
float GraphData::GetDeviation(int) const { return 0.0f; }
void GraphData::SetDeviation(int, float) {}
void GraphData::CopyFrom(const GraphData& other) { time = other.time; }
const char* GraphData::GetFormat() const { return kBaseFormat; }
int GraphData::GetChannelColour(int) const { return 0; }
const char* GraphData::GetChannelName(int) const { return ""; }

// The old head is taken in the initialiser, before the body replaces it; the other order would
// link the creator to itself.
GraphDataCreator::GraphDataCreator() : m_Next(CreatorListHead()) { CreatorListHead() = this; }

const GraphDataCreator* GraphDataCreator::GetFirst() { return CreatorListHead(); }

GraphDataList::~GraphDataList()
{
    while (m_First)
    {
        GraphData* key = m_First;
        // The link is read before the key is deleted.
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
    // Stops at the first key not earlier than t, so a key exactly at t is not returned. With keys
    // at 1, 2 and 3, t = 2 gives the key at 1.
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
    // Walks the links rather than the keys, so removing the first key needs no special case.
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
