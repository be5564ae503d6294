// The metaclasses and accessors of the shared test classes.
#include "TestClasses.h"

// Binds each test class to the accessors that generic code reads and writes it through. A property
// is a getter and a setter, a getter alone, or five array methods, so property access and direct
// calls run the same code. The ownership rules therefore sit in the cTestAllTypes setters, and its
// destructor frees whatever they last stored.
IMPLEMENT_CLASS(cTestPart);
IMPLEMENT_CLASS(cTestHeavyPart);
IMPLEMENT_CLASS(cTestEntity);
IMPLEMENT_CLASS(cTestAllTypes);

void cTestPart::DeclareClass(cClass1& c) { c.AddProperty("Mass", &cTestPart::GetMass, &cTestPart::SetMass); }

void cTestHeavyPart::DeclareClass(cClass1& c)
{
    c.AddProperty("Plates", &cTestHeavyPart::GetPlates, &cTestHeavyPart::SetPlates);
}

void cTestEntity::DeclareClass(cClass1& c) { c.AddProperty("Hided", &cTestEntity::GetHided, &cTestEntity::SetHided); }

void cTestAllTypes::DeclareClass(cClass1& c)
{
    c.AddProperty("Text", &cTestAllTypes::GetText, &cTestAllTypes::SetText);
    c.AddProperty("Flag", &cTestAllTypes::GetFlag, &cTestAllTypes::SetFlag);
    c.AddProperty("Count", &cTestAllTypes::GetCount, &cTestAllTypes::SetCount);
    c.AddProperty("Weight", &cTestAllTypes::GetWeight, &cTestAllTypes::SetWeight);
    c.AddProperty("Pos2", &cTestAllTypes::GetPos2, &cTestAllTypes::SetPos2);
    c.AddProperty("Pos", &cTestAllTypes::GetPos, &cTestAllTypes::SetPos);
    c.AddProperty("Color", &cTestAllTypes::GetColor, &cTestAllTypes::SetColor);
    c.AddProperty("Part", &cTestAllTypes::GetPart, &cTestAllTypes::SetPart);
    c.AddProperty("Parts", &cTestAllTypes::GetPartCount, &cTestAllTypes::GetPartAt, &cTestAllTypes::InsertPart,
                  &cTestAllTypes::RemovePart, &cTestAllTypes::SwapParts);
    c.AddProperty("Turn", &cTestAllTypes::GetTurn, &cTestAllTypes::SetTurn);
    // The destructor never deletes the link, so the attribute's bit 2 has to mark it as shared.
    c.AddProperty("Link", &cTestAllTypes::GetLink, &cTestAllTypes::SetLink)
        .SetAttribute(kAttrCopyByReference, new cTypeAttribute(2));
    c.AddProperty("Embedded", &cTestAllTypes::GetEmbedded, &cTestAllTypes::SetEmbedded)
        .SetAttribute(kAttrEmbedded, new cAttribute);
    // The keyed values need no setter, because the getter hands out the member itself to be
    // changed in place.
    c.AddProperty("Tint", &cTestAllTypes::GetTint);
    c.AddProperty("Blink", &cTestAllTypes::GetBlink);
    c.AddProperty("Size", &cTestAllTypes::GetSize);
    c.AddProperty("Steps", &cTestAllTypes::GetSteps);
    c.AddProperty("Drift2", &cTestAllTypes::GetDrift2);
    c.AddProperty("Drift", &cTestAllTypes::GetDrift);
}

cTestAllTypes::cTestAllTypes() : m_Embedded(new cTestPart) {}

cTestAllTypes::~cTestAllTypes()
{
    delete m_Part;
    delete m_Embedded;
    m_Parts.DeleteAll();
}

void cTestAllTypes::SetPart(cTestPart* part)
{
    // Setting the part already held must not delete it, or a dead pointer would be stored. Null
    // just drops the old part.
    if (part != m_Part)
        delete m_Part;
    m_Part = part;
}

void cTestAllTypes::SetEmbedded(cTestPart* part)
{
    if (part != m_Embedded)
        delete m_Embedded;
    m_Embedded = part;
}

void cTestAllTypes::InsertPart(cTestPart* part, int index)
{
    // A negative index appends: with three parts, -1 becomes 3.
    m_Parts.InsertAt(index < 0 ? m_Parts.count : index, part, true);
}

void cTestAllTypes::RemovePart(int index)
{
    // The item is deleted while its slot still holds it. A null slot is harmless here.
    delete m_Parts[index];
    m_Parts.RemoveAt(index, true);
}

void cTestAllTypes::SwapParts(int first, int second)
{
    cTestPart* held = m_Parts[first];
    m_Parts[first] = m_Parts[second];
    m_Parts[second] = held;
}
