// cObjectKeyframer: the keyframe window bound to one keyed property of one
// object. Load reads the property's keyed value into keys of the matching
// kind (colour, bool, float, int, three-vector; a two-vector value has no
// kind and shows no track) and every change writes the whole value back
// from the keys, in list order: keys, the deviations (one for all keys while
// Global is on, else one per key) and the signed flag. Its length and bounds
// are only read, as the plot's frames and value range.
//
// Neither the object nor the property is owned; the owner resets or deletes
// the window before the object goes, or has it forget an object already gone.
#pragma once

#include "Editor/Windows/TrackeditorDlg.h"

class cObject;
class cProperty;

class cObjectKeyframer : public CTrackeditorDlg
{
public:
    explicit cObjectKeyframer(CWnd* parent = nullptr) : CTrackeditorDlg(parent) {}
    ~cObjectKeyframer() override;

    void Load(const cProperty* property, cObject* object);
    // Writes the track back once more, lets the keys go and forgets the object.
    void Reset();
    // Forgets the object, then lets the keys go without writing them back:
    // for an object that may be gone (every change was written when made).
    void Forget();

    cObject* GetEditedObject() const { return m_Object; }
    const cProperty* GetEditedProperty() const { return m_Property; }

    static void WriteBackArgb(CTrackeditorDlg& editor);
    static void WriteBackBool(CTrackeditorDlg& editor);
    static void WriteBackFloat(CTrackeditorDlg& editor);
    static void WriteBackInt(CTrackeditorDlg& editor);
    static void WriteBackVec3(CTrackeditorDlg& editor);

private:
    template <class tKeyed>
    void LoadKeys(tKeyed& keyed, const TrackDescriptor& descriptor);
    template <class tKeyed>
    static void WriteBack(CTrackeditorDlg& editor, tKeyed* (cProperty::*get)(const cObject*) const);

    cObject* m_Object = nullptr;
    const cProperty* m_Property = nullptr;
};
