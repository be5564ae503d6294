/*
 * Registers the reflected test classes and holds the setters with side effects. Each DeclareClass
 * fills the class description it is handed, pairing a property name with member pointers for
 * reading and, where there is one, writing, and hanging attributes on the class or on the property
 * just added. Setters that take a pointer take ownership of it, and the destructors delete what is
 * still held. SetSpeed and SetRenew change more than their own property, so values or object
 * pointers read before such a call are out of date after it.
 */
#include "Editor/Windows/PropertyFixtures.h"

IMPLEMENT_CLASS(cTestA);
IMPLEMENT_CLASS(cTestA2);
IMPLEMENT_CLASS(cTestKeyedA);
IMPLEMENT_CLASS(cTestB);
IMPLEMENT_CLASS(cTestThing);
IMPLEMENT_CLASS(cTestAllShown);
IMPLEMENT_CLASS(cTestNamed);

cTestA::~cTestA() { delete m_Inner; }

void cTestA::SetInner(cTestB* inner)
{
    // Setting the pointer already held must not delete it, or m_Inner would be left dangling. Null
    // deletes the held object and empties the slot.
    if (inner != m_Inner)
        delete m_Inner;
    m_Inner = inner;
}

void cTestA::DeclareClass(cClass1& c)
{
    c.SetAttribute(kAttrLabelProperty, new cPropertyNameAttribute("Label"));
    c.AddProperty("Label", &cTestA::GetLabel, &cTestA::SetLabel);
    c.AddProperty("Weight", &cTestA::GetWeight, &cTestA::SetWeight);
    c.AddProperty("Inner", &cTestA::GetInner, &cTestA::SetInner);
}

void cTestA2::DeclareClass(cClass1& c) { c.SetAttribute(kAttrDisplayName, new cNameAttribute("Second A")); }

void cTestKeyedA::DeclareClass(cClass1& c) { c.AddProperty("Trail", &cTestKeyedA::GetTrail); }

void cTestB::DeclareClass(cClass1& c) { c.AddProperty("Sides", &cTestB::GetSides, &cTestB::SetSides); }

void cTestTextEditor::Edit(const cProperty* property, cObject* object)
{
    ++s_Runs;
    property->SetString(object, "edited");
}

// Only the embedded object exists from the start, so a new thing already has rows one level
// further down.
cTestThing::cTestThing() : m_Embedded(new cTestA) {}

cTestThing::~cTestThing()
{
    delete m_Part;
    delete m_Plain;
    delete m_Embedded;
    delete m_Locked;
    m_Items.DeleteAll();
}

void cTestThing::Replace(cTestA*& slot, cTestA* part)
{
    // The slot is a reference to the member itself, so one body serves all four owned pointers.
    if (part != slot)
        delete slot;
    slot = part;
}

void cTestThing::SetSpeed(float speed)
{
    m_Speed = speed;
    // Writes the member directly, not through SetCount, and the cast cuts towards zero: 2.5 gives
    // 25, -0.25 gives -2.
    m_Count = static_cast<int>(speed * 10.0f);
}

void cTestThing::SetRenew(bool renew)
{
    // GetRenew returns false whatever was set, so the property works as a trigger: true acts,
    // false does nothing.
    if (!renew)
        return;
    SetPart(new cTestA2);
    m_Items.DeleteAll();
}

// A negative index appends: with two items, -1 inserts at 2.
void cTestThing::InsertItem(cTestA* item, int index) { m_Items.InsertAt(index < 0 ? m_Items.count : index, item, true); }

void cTestThing::RemoveItem(int index)
{
    // The item must go before its slot does, because after RemoveAt the same index names the
    // following item.
    delete m_Items[index];
    m_Items.RemoveAt(index, true);
}

void cTestThing::SwapItems(int first, int second)
{
    cTestA* held = m_Items[first];
    m_Items[first] = m_Items[second];
    m_Items[second] = held;
}

CString cTestThing::ItemLabels() const
{
    CString labels;
    for (int i = 0; i < m_Items.count; ++i)
        labels += (i > 0 ? "," : "") + m_Items[i]->GetLabel();
    return labels;
}

void cTestThing::DeclareClass(cClass1& c)
{
    c.AddProperty("Label", &cTestThing::GetLabel, &cTestThing::SetLabel)
        .SetAttribute(kAttrEditor, new cTestTextEditor);
    c.AddProperty("Visible", &cTestThing::GetVisible, &cTestThing::SetVisible);
    // The limits are fractions on an int property: the grid stores 99 for a typed 150 and 0 for a
    // typed -3.
    c.AddProperty("Count", &cTestThing::GetCount, &cTestThing::SetCount)
        .SetAttribute(kAttrRange, new cMinMaxAttribute(0.5f, 99.5f));
    c.AddProperty("Mode", &cTestThing::GetMode, &cTestThing::SetMode)
        .SetAttribute(kAttrEnum, new cTestEnum("#2;Two|#1;One|#3;Three|"));
    // Blanks alone make no entry, which the grid shows as a list with the single line "Empty
    // list".
    c.AddProperty("Nothing", &cTestThing::GetNothing, &cTestThing::SetNothing)
        .SetAttribute(kAttrEnum, new cTestEnum(" \t"));
    c.AddProperty("Speed", &cTestThing::GetSpeed, &cTestThing::SetSpeed)
        .SetAttribute(kAttrRange, new cMinMaxAttribute(-10.0f, 10.0f));
    c.AddProperty("Fixed", &cTestThing::GetFixed, &cTestThing::SetFixed).SetAttribute(kAttrReadOnly, new cAttribute);
    c.AddProperty("Offset", &cTestThing::GetOffset, &cTestThing::SetOffset);
    c.AddProperty("Position", &cTestThing::GetPosition, &cTestThing::SetPosition);
    c.AddProperty("Colour", &cTestThing::GetColour, &cTestThing::SetColour);
    c.AddProperty("Rotation", &cTestThing::GetRotation, &cTestThing::SetRotation);
    c.AddProperty("Secret", &cTestThing::GetSecret, &cTestThing::SetSecret)
        .SetAttribute(kAttrHidden, new cHiddenAttribute);
    c.AddProperty("LevelOnly", &cTestThing::GetLevelOnly, &cTestThing::SetLevelOnly)
        .SetAttribute(kAttrEditing, new cTypeAttribute(kEditEntityWindow));
    c.AddProperty("Renew", &cTestThing::GetRenew, &cTestThing::SetRenew);
    c.AddProperty("Part", &cTestThing::GetPart, &cTestThing::SetPart)
        .SetAttribute(kAttrRequiredClass, new cClassAttribute(cTestA::GetStaticClass()));
    c.AddProperty("Plain", &cTestThing::GetPlain, &cTestThing::SetPlain);
    c.AddProperty("Embedded", &cTestThing::GetEmbedded, &cTestThing::SetEmbedded)
        .SetAttribute(kAttrEmbedded, new cAttribute);
    c.AddProperty("Locked", &cTestThing::GetLocked, &cTestThing::SetLocked)
        .SetAttribute(kAttrReadOnly, new cAttribute);
    c.AddProperty("Items", &cTestThing::GetItemCount, &cTestThing::GetItem, &cTestThing::InsertItem,
                  &cTestThing::RemoveItem, &cTestThing::SwapItems)
        .SetAttribute(kAttrRequiredClass, new cClassAttribute(cTestA::GetStaticClass()));
    c.AddProperty("KeyColour", &cTestThing::GetKeyColour);
    c.AddProperty("KeyFlag", &cTestThing::GetKeyFlag);
    c.AddProperty("Size", &cTestThing::GetSize);
    c.AddProperty("KeyCount", &cTestThing::GetKeyCount);
    c.AddProperty("KeyOffset", &cTestThing::GetKeyOffset);
    c.AddProperty("KeyDrift", &cTestThing::GetKeyDrift);
}

void cTestAllShown::DeclareClass(cClass1& c) { c.SetAttribute(kAttrAllProperties, new cAttribute); }
