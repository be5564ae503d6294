// The keys of a keyframe track as the keyframe editor sees them.
//
// A track of any of the five keyed value types (colour, float, int, bool,
// three-vector) is edited through one interface: each key is a small object
// of a kind class derived from GraphData that knows how many value channels
// its kind has and how a value is stored, shown, named and coloured. One
// creator per kind makes keys of that kind; it is found by the kind's
// four-letter code. The keys of one track form a singly linked list in
// strictly increasing time (GraphDataList); the track view and the keyframe
// window search and relink it.
#pragma once

#include <cstdint>
#include <memory>

// The four letters of a kind code read as a little-endian 32-bit number;
// shorter codes ("RGB", "INT") are padded with zero bytes.
constexpr uint32_t GraphKindCode(const char* code)
{
    uint32_t value = 0;
    for (int i = 0; i < 4 && code[i] != '\0'; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(code[i])) << (8 * i);
    return value;
}

// One key of a track. The base kind has no channels and is never made.
class GraphData
{
public:
    virtual ~GraphData() = default;
    GraphData(const GraphData&) = delete;
    GraphData& operator=(const GraphData&) = delete;

    virtual int GetChannelCount() const;
    virtual float GetValue(int channel) const;
    virtual void SetValue(int channel, float value);
    virtual float GetDeviation(int channel) const;
    virtual void SetDeviation(int channel, float value);
    // Time, values and deviations of another key of the same kind (neither
    // the locked flag nor the link).
    virtual void CopyFrom(const GraphData& other);
    // The printf format of this kind's values and of the key's time.
    virtual const char* GetFormat() const;
    // The channel curve's index in the graph control's 16-colour palette.
    virtual int GetChannelColour(int channel) const;
    virtual const char* GetChannelName(int channel) const;

    float time = 0.0f;
    // Shown by the key panel; nothing in the editor sets it.
    uint8_t locked = 0;
    GraphData* next = nullptr;

protected:
    GraphData() = default;
};

// Makes the keys of one kind. Every creator links itself into one global
// list when the program starts; the list is never emptied.
class GraphDataCreator
{
public:
    GraphDataCreator();
    virtual ~GraphDataCreator() = default;
    GraphDataCreator(const GraphDataCreator&) = delete;
    GraphDataCreator& operator=(const GraphDataCreator&) = delete;

    // A new key of the kind with every field zero.
    virtual std::unique_ptr<GraphData> Create() const = 0;
    virtual uint32_t GetKindCode() const = 0;

    const GraphDataCreator* GetNext() const { return m_Next; }
    // The newest creator of the global list.
    static const GraphDataCreator* GetFirst();

private:
    const GraphDataCreator* m_Next;
};

// The keys of one track, linked in strictly increasing time, and the creator
// of the track's kind. The list owns its keys.
class GraphDataList
{
public:
    explicit GraphDataList(const GraphDataCreator* creator) : m_Creator(creator) {}
    ~GraphDataList();
    GraphDataList(const GraphDataList&) = delete;
    GraphDataList& operator=(const GraphDataList&) = delete;

    // A new empty list for the kind of that code; null for a code no creator has.
    static std::unique_ptr<GraphDataList> FindCreator(uint32_t code);

    int Count() const;
    // The i-th key; null past the end.
    GraphData* GetAt(int index) const;
    // The last key earlier than t; null if none.
    GraphData* FindBefore(float t) const;
    // The first key later than t; null if none.
    GraphData* FindAfter(float t) const;
    // A key at t, else the key nearest to t (the earlier one on a tie); null for an empty list.
    GraphData* FindNearest(float t) const;
    // Links the key after `previous` (first when null); a null key is made by
    // the creator. The list takes the key. Returns it.
    GraphData* InsertAfter(GraphData* key, GraphData* previous);
    // Takes the key out of the list without deleting it; a key not in the list is left alone.
    void Unlink(GraphData* key);

    GraphData* GetFirst() const { return m_First; }
    const GraphDataCreator* GetCreator() const { return m_Creator; }

private:
    GraphData* m_First = nullptr;
    const GraphDataCreator* m_Creator;
};

// A key kind: `Kind` gives the channel count, the storage of a value, how a
// float is stored, the format, the channel names and colours. Single-channel
// kinds ignore the channel argument.
template <class Kind>
class tGraphKind : public GraphData
{
public:
    using tStorage = typename Kind::tStorage;
    static constexpr int kChannels = Kind::kChannels;

    int GetChannelCount() const override { return kChannels; }
    float GetValue(int channel) const override { return Read(values, channel); }
    void SetValue(int channel, float value) override { Write(values, channel, value); }
    float GetDeviation(int channel) const override { return Read(deviations, channel); }
    void SetDeviation(int channel, float value) override { Write(deviations, channel, value); }

    void CopyFrom(const GraphData& other) override
    {
        GraphData::CopyFrom(other);
        const auto& source = static_cast<const tGraphKind&>(other);
        for (int i = 0; i < kChannels; ++i)
        {
            values[i] = source.values[i];
            deviations[i] = source.deviations[i];
        }
    }

    const char* GetFormat() const override { return Kind::kFormat; }
    int GetChannelColour(int channel) const override
    {
        return IsChannel(channel) ? Kind::kColours[Index(channel)] : 0;
    }
    const char* GetChannelName(int channel) const override
    {
        return IsChannel(channel) ? Kind::kNames[Index(channel)] : "";
    }

    tStorage values[kChannels] = {};
    tStorage deviations[kChannels] = {};

private:
    // Single-channel kinds take any channel; others have none outside their range (it reads 0, writes nothing).
    static bool IsChannel(int channel) { return kChannels == 1 || (channel >= 0 && channel < kChannels); }
    static int Index(int channel) { return kChannels == 1 ? 0 : channel; }

    static float Read(const tStorage (&storage)[kChannels], int channel)
    {
        return IsChannel(channel) ? static_cast<float>(storage[Index(channel)]) : 0.0f;
    }

    static void Write(tStorage (&storage)[kChannels], int channel, float value)
    {
        if (IsChannel(channel))
            storage[Index(channel)] = Kind::Store(value);
    }
};

namespace GraphKinds
{
// Byte channels keep the low 8 bits of the value truncated toward zero
// (saturated at the int range, NaN giving 0); int channels the truncated
// value; bool channels 1 for any value but 0 and NaN.
uint8_t ToByte(float value);
int32_t ToInt(float value);
uint8_t ToBool(float value);

struct cColour
{
    using tStorage = uint8_t;
    static constexpr int kChannels = 4;
    static constexpr const char* kFormat = "%3.f";
    static constexpr const char* kNames[kChannels] = {"R", "G", "B", "A"};
    // Palette indexes of the channels' curves.
    static constexpr int kColours[kChannels] = {1, 2, 3, 5};
    static tStorage Store(float value) { return ToByte(value); }
};

struct cFloat
{
    using tStorage = float;
    static constexpr int kChannels = 1;
    static constexpr const char* kFormat = "%.3f";
    static constexpr const char* kNames[kChannels] = {"Float"};
    static constexpr int kColours[kChannels] = {0};
    static tStorage Store(float value) { return value; }
};

struct cInt
{
    using tStorage = int32_t;
    static constexpr int kChannels = 1;
    static constexpr const char* kFormat = "%5.f";
    static constexpr const char* kNames[kChannels] = {"Int"};
    static constexpr int kColours[kChannels] = {0};
    static tStorage Store(float value) { return ToInt(value); }
};

struct cBool
{
    using tStorage = uint8_t;
    static constexpr int kChannels = 1;
    static constexpr const char* kFormat = "%.3f";
    static constexpr const char* kNames[kChannels] = {"Bool"};
    static constexpr int kColours[kChannels] = {0};
    static tStorage Store(float value) { return ToBool(value); }
};

struct cVec3
{
    using tStorage = float;
    static constexpr int kChannels = 3;
    static constexpr const char* kFormat = "%.3f";
    static constexpr const char* kNames[kChannels] = {"X", "Y", "Z"};
    static constexpr int kColours[kChannels] = {0, 0, 0};
    static tStorage Store(float value) { return value; }
};
} // namespace GraphKinds

// The five key kinds; their creators are crea_RGB_Graph ... crea_VEC3_Graph.
class RGB_Graph : public tGraphKind<GraphKinds::cColour>
{
};
class FLOAT_Graph : public tGraphKind<GraphKinds::cFloat>
{
};
class INT_Graph : public tGraphKind<GraphKinds::cInt>
{
};
class BOOL_Graph : public tGraphKind<GraphKinds::cBool>
{
};
class VEC3_Graph : public tGraphKind<GraphKinds::cVec3>
{
};

// The creator of the keys of kind T under a kind code.
template <class T>
class tGraphDataCreator : public GraphDataCreator
{
public:
    explicit tGraphDataCreator(uint32_t code) : m_Code(code) {}

    std::unique_ptr<GraphData> Create() const override { return std::make_unique<T>(); }
    uint32_t GetKindCode() const override { return m_Code; }

private:
    uint32_t m_Code;
};

extern const tGraphDataCreator<RGB_Graph> crea_RGB_Graph;
extern const tGraphDataCreator<FLOAT_Graph> crea_FLOAT_Graph;
extern const tGraphDataCreator<INT_Graph> crea_INT_Graph;
extern const tGraphDataCreator<BOOL_Graph> crea_BOOL_Graph;
extern const tGraphDataCreator<VEC3_Graph> crea_VEC3_Graph;
