/*
 * Binds the track editor to a keyed property: Load picks the key kind and write-back function from
 * the property's type, LoadKeys fills the track, and WriteBack later rebuilds the property's value
 * from the keys. PutChannels and GetChannels translate between values and key channels and must
 * agree on channel order. WriteBack does nothing while m_Object or m_Property is null, and Reset
 * and Forget differ in whether they clear those before or after releasing the track.
 */
#include "Editor/Windows/ObjectKeyframer.h"

#include "Common/Reflection/ArgbText.h"
#include "Common/Reflection/Property.h"
#include "Common/System/KeyedValue.h"

#include <type_traits>

namespace
{
// The keyed bool keeps no settings of its own: these stand for its bounds and length.
constexpr float kBoolBoundA = 1.0f;
constexpr float kBoolBoundB = 0.0f;
constexpr float kBoolLength = 100.0f;

using tSetChannel = void (GraphData::*)(int, float);
using tGetChannel = float (GraphData::*)(int) const;

int Truncated(float value) { return KeyedDetail::Truncate(value); }

// A value of each keyed type spread over a key's channels, and read back
// (values or deviations, by the accessors given).
void PutChannels(GraphData& key, float value, tSetChannel set) { (key.*set)(0, value); }
void PutChannels(GraphData& key, int value, tSetChannel set) { (key.*set)(0, static_cast<float>(value)); }
void PutChannels(GraphData& key, bool value, tSetChannel set) { (key.*set)(0, value ? 1.0f : 0.0f); }

void PutChannels(GraphData& key, Argb value, tSetChannel set)
{
    // Channels run red, green, blue, alpha, while MakeArgb takes alpha first, so GetChannels
    // passes channel 3 ahead of 0, 1 and 2. Alpha 128, red 255, green 64, blue 0 is stored as 255,
    // 64, 0, 128.
    const int channels[] = {ArgbRed(value), ArgbGreen(value), ArgbBlue(value), ArgbAlpha(value)};
    for (int c = 0; c < 4; ++c)
        (key.*set)(c, static_cast<float>(channels[c]));
}

void PutChannels(GraphData& key, const tVec3<float>& value, tSetChannel set)
{
    (key.*set)(0, value.x);
    (key.*set)(1, value.y);
    (key.*set)(2, value.z);
}

// The inverse of PutChannels. T cannot be deduced from the arguments, so callers name it; a type
// that is none of the four tested is built from three channels as a vector.
template <class T>
T GetChannels(const GraphData& key, tGetChannel get)
{
    if constexpr (std::is_same_v<T, float>)
        return (key.*get)(0);
    else if constexpr (std::is_same_v<T, int>)
        return Truncated((key.*get)(0));
    else if constexpr (std::is_same_v<T, bool>)
        return (key.*get)(0) != 0.0f;
    else if constexpr (std::is_same_v<T, Argb>)
        return MakeArgb(Truncated((key.*get)(3)), Truncated((key.*get)(0)), Truncated((key.*get)(1)),
                        Truncated((key.*get)(2)));
    else
        return T{(key.*get)(0), (key.*get)(1), (key.*get)(2)};
}

// Tells the keyed types with deviations, bounds and a signed flag from those without. It is tested
// with if constexpr because the members do not exist on the others and the code would not compile
// for them.
template <class tKeyed>
constexpr bool kHasRange = std::is_base_of_v<cKeyedRange, tKeyed>;
} // namespace

cObjectKeyframer::~cObjectKeyframer() { Reset(); }

void cObjectKeyframer::Reset()
{
    // Without an object there is nothing to write, so a second Reset, or the destructor after
    // Forget, does nothing.
    if (!m_Object)
        return;
    // Must run while both pointers are still set: the last write-back finds its target through
    // them.
    ReleaseTrack();
    m_Object = nullptr;
    m_Property = nullptr;
}

void cObjectKeyframer::Forget()
{
    // Cleared before the track is released, the reverse of Reset, so that a write-back made during
    // the release finds no object and returns without touching it.
    m_Object = nullptr;
    m_Property = nullptr;
    ReleaseTrack();
}

void cObjectKeyframer::Load(const cProperty* property, cObject* object)
{
    // Runs before the members change, so the last write of the old track goes to the old object
    // and property and not to the new ones.
    Reset();
    m_Object = object;
    m_Property = property;
    if (!property || !object)
        return;
    TrackDescriptor descriptor;
    descriptor.propertyName = property->GetName();
    descriptor.typeName = property->GetTypeName();
    // Each case must pair a kind with the write-back whose getter fetches the same keyed type. If
    // the getter returns null, no track is set up although the members already name the property.
    switch (property->GetType())
    {
    case ePropertyKeyedArgb:
        descriptor.kind = GraphKindCode("RGB");
        descriptor.writeBack = &WriteBackArgb;
        if (auto* keyed = property->GetKeyedArgb(object))
            LoadKeys(*keyed, descriptor);
        break;
    case ePropertyKeyedBool:
        descriptor.kind = GraphKindCode("BOOL");
        descriptor.writeBack = &WriteBackBool;
        if (auto* keyed = property->GetKeyedBool(object))
            LoadKeys(*keyed, descriptor);
        break;
    case ePropertyKeyedFloat:
        descriptor.kind = GraphKindCode("FLOA");
        descriptor.writeBack = &WriteBackFloat;
        if (auto* keyed = property->GetKeyedFloat(object))
            LoadKeys(*keyed, descriptor);
        break;
    case ePropertyKeyedInt:
        descriptor.kind = GraphKindCode("INT");
        descriptor.writeBack = &WriteBackInt;
        if (auto* keyed = property->GetKeyedInt(object))
            LoadKeys(*keyed, descriptor);
        break;
    case ePropertyKeyedVec3:
        descriptor.kind = GraphKindCode("VEC3");
        descriptor.writeBack = &WriteBackVec3;
        if (auto* keyed = property->GetKeyedVec3(object))
            LoadKeys(*keyed, descriptor);
        break;
    default:
        // A two-vector value has no key kind: no track, nothing written back.
        break;
    }
}

template <class tKeyed>
void cObjectKeyframer::LoadKeys(tKeyed& keyed, const TrackDescriptor& kind)
{
    TrackDescriptor descriptor = kind;
    descriptor.boundA = kBoolBoundA;
    descriptor.boundB = kBoolBoundB;
    descriptor.length = kBoolLength;
    if constexpr (kHasRange<tKeyed>)
    {
        descriptor.boundA = *keyed.GetValueMaxAddress();
        descriptor.boundB = *keyed.GetValueMinAddress();
        descriptor.length = *keyed.GetTimeMaxAddress();
    }
    Setup(descriptor);
    GraphDataList* list = GetKeyList();
    if (!list)
        return;
    // Stays 0 for a type without a range. With 4 keys and 2 deviations, keys 0 and 1 get their own
    // entry and keys 2 and 3 both get entry 1; written back with Global off, the value then holds
    // 4 deviations.
    int deviations = 0;
    if constexpr (kHasRange<tKeyed>)
    {
        deviations = keyed.deviations.count;
        // One deviation (or none, taken as zero) applies to every key.
        GraphData& global = *GetGlobalKey();
        // With two or more deviations the global key gets zero, since the keys carry their own.
        PutChannels(global, deviations == 1 ? keyed.deviations[0] : decltype(keyed.defaultValue){},
                    &GraphData::SetDeviation);
        // Counts 0 and 1 both turn Global on. A value loaded without deviations therefore gains a
        // single zero deviation at its first write-back.
        SetGlobalDeviation(deviations <= 1);
        SetSignedChecked(keyed.IsSigned());
    }
    // Linked first one after the other from the last, the list keeps the value's order.
    for (int i = keyed.keys.count - 1; i >= 0; --i)
    {
        GraphData* key = list->InsertAfter(nullptr, nullptr);
        key->time = keyed.keys[i].time;
        PutChannels(*key, keyed.keys[i].value, &GraphData::SetValue);
        // With fewer deviations than keys the later keys take the last one, as the game does.
        if constexpr (kHasRange<tKeyed>)
            if (deviations >= 2)
                PutChannels(*key, keyed.deviations[i < deviations ? i : deviations - 1], &GraphData::SetDeviation);
    }
    // Done last, when all keys are linked and filled, so the selection and the one refresh see the
    // finished track.
    GetTrackEdit().SelectFirstKey();
    RefreshAll();
}

template <class tKeyed>
void cObjectKeyframer::WriteBack(CTrackeditorDlg& editor, tKeyed* (cProperty::*get)(const cObject*) const)
{
    // The cast holds only for an editor that is a cObjectKeyframer, as it is when the function is
    // reached through the descriptor Load builds.
    auto& self = static_cast<cObjectKeyframer&>(editor);
    const GraphDataList* list = editor.GetKeyList();
    // The value is fetched from the property afresh at each write; a missing object, property, key
    // list or value leaves everything as it was.
    tKeyed* keyed = self.m_Object && self.m_Property && list ? (self.m_Property->*get)(self.m_Object) : nullptr;
    if (!keyed)
        return;
    using tValue = decltype(keyed->defaultValue);
    // The whole value is rebuilt, so it is emptied first; otherwise each write would append
    // another copy of the keys.
    keyed->keys.Clear();
    const bool global = editor.GetGlobalDeviation();
    if constexpr (kHasRange<tKeyed>)
    {
        // Afterwards there is one deviation with Global on, or one per key at the same index with
        // it off: three keys give 1 or 3. LoadKeys tells the two cases apart by this count alone.
        keyed->deviations.Clear();
        keyed->SetSigned(editor.IsSignedChecked());
        if (global)
            keyed->deviations.Add(GetChannels<tValue>(*editor.GetGlobalKey(), &GraphData::GetDeviation));
    }
    // Keys are stored in list order and are not sorted by time here.
    for (const GraphData* key = list->GetFirst(); key; key = key->next)
    {
        keyed->keys.Add({key->time, GetChannels<tValue>(*key, &GraphData::GetValue)});
        if constexpr (kHasRange<tKeyed>)
            if (!global)
                keyed->deviations.Add(GetChannels<tValue>(*key, &GraphData::GetDeviation));
    }
}

void cObjectKeyframer::WriteBackArgb(CTrackeditorDlg& editor) { WriteBack(editor, &cProperty::GetKeyedArgb); }
void cObjectKeyframer::WriteBackBool(CTrackeditorDlg& editor) { WriteBack(editor, &cProperty::GetKeyedBool); }
void cObjectKeyframer::WriteBackFloat(CTrackeditorDlg& editor) { WriteBack(editor, &cProperty::GetKeyedFloat); }
void cObjectKeyframer::WriteBackInt(CTrackeditorDlg& editor) { WriteBack(editor, &cProperty::GetKeyedInt); }
void cObjectKeyframer::WriteBackVec3(CTrackeditorDlg& editor) { WriteBack(editor, &cProperty::GetKeyedVec3); }
