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

// The five key kinds; their creators are crea_RGB_Graph ... crea_VEC3_Graph.
class RGB_Graph : public GraphData
{
public:
    static constexpr int kChannels = 4;

    int GetChannelCount() const override { return kChannels; }
    float GetValue(int channel) const override;
    void SetValue(int channel, float value) override;
    float GetDeviation(int channel) const override;
    void SetDeviation(int channel, float value) override;
    void CopyFrom(const GraphData& other) override;
    const char* GetFormat() const override;
    int GetChannelColour(int channel) const override;
    const char* GetChannelName(int channel) const override;

    // R, G, B, A.
    uint8_t values[kChannels] = {};
    uint8_t deviations[kChannels] = {};
};

class FLOAT_Graph : public GraphData
{
public:
    int GetChannelCount() const override { return 1; }
    float GetValue(int channel) const override;
    void SetValue(int channel, float value) override;
    float GetDeviation(int channel) const override;
    void SetDeviation(int channel, float value) override;
    void CopyFrom(const GraphData& other) override;
    const char* GetChannelName(int channel) const override;

    float value = 0.0f;
    float deviation = 0.0f;
};

class INT_Graph : public GraphData
{
public:
    int GetChannelCount() const override { return 1; }
    float GetValue(int channel) const override;
    void SetValue(int channel, float value) override;
    float GetDeviation(int channel) const override;
    void SetDeviation(int channel, float value) override;
    void CopyFrom(const GraphData& other) override;
    const char* GetFormat() const override;
    const char* GetChannelName(int channel) const override;

    int32_t value = 0;
    int32_t deviation = 0;
};

class BOOL_Graph : public GraphData
{
public:
    int GetChannelCount() const override { return 1; }
    float GetValue(int channel) const override;
    void SetValue(int channel, float value) override;
    float GetDeviation(int channel) const override;
    void SetDeviation(int channel, float value) override;
    void CopyFrom(const GraphData& other) override;
    const char* GetChannelName(int channel) const override;

    uint8_t value = 0;
    uint8_t deviation = 0;
};

class VEC3_Graph : public GraphData
{
public:
    static constexpr int kChannels = 3;

    int GetChannelCount() const override { return kChannels; }
    float GetValue(int channel) const override;
    void SetValue(int channel, float value) override;
    float GetDeviation(int channel) const override;
    void SetDeviation(int channel, float value) override;
    void CopyFrom(const GraphData& other) override;
    const char* GetChannelName(int channel) const override;

    // x, y, z.
    float values[kChannels] = {};
    float deviations[kChannels] = {};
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
