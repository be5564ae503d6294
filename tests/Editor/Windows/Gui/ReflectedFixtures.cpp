#include "Editor/Windows/Gui/ReflectedFixtures.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"

namespace
{
class cGuiBrowserRoot : public cObject
{
    DECLARE_CLASS(cGuiBrowserRoot, cObject);
};
class cGuiBrowserChild : public cGuiBrowserRoot
{
    DECLARE_CLASS(cGuiBrowserChild, cGuiBrowserRoot);
};
class cGuiBrowserGrandChild : public cGuiBrowserChild
{
    DECLARE_CLASS(cGuiBrowserGrandChild, cGuiBrowserChild);
};

class cColourNames : public cMultiStringDescription
{
public:
    void Refresh(const cObject*) override
    {
        ClearEntries();
        for (const char* name : {"red", "green", "blue"})
            AddEntry(name);
    }
};

class cGuiColourSet : public cObject
{
    DECLARE_CLASS(cGuiColourSet, cObject);

public:
    virtual CString GetColours() const { return m_Colours; }
    virtual void SetColours(CString colours) { m_Colours = colours; }

    static void DeclareClass(cClass1& c)
    {
        c.AddProperty("Colours", &cGuiColourSet::GetColours, &cGuiColourSet::SetColours)
            .SetAttribute(kAttrEditor, new cMultiStringAttribute(new cColourNames, false));
    }

private:
    CString m_Colours = "blue";
};
} // namespace

IMPLEMENT_CLASS(cGuiBrowserRoot);
IMPLEMENT_CLASS(cGuiBrowserChild);
IMPLEMENT_CLASS(cGuiBrowserGrandChild);
IMPLEMENT_CLASS(cGuiColourSet);

cClass* GuiBrowserRootClass()
{
    cGuiBrowserGrandChild::GetStaticClass();
    return cGuiBrowserRoot::GetStaticClass();
}

cClass* GuiBrowserChildClass() { return cGuiBrowserChild::GetStaticClass(); }

cObject* NewColourSet() { return new cGuiColourSet; }

CString GetColours(const cObject& object) { return static_cast<const cGuiColourSet&>(object).GetColours(); }

void EditColours(cObject& object)
{
    cProperty* property = object.GetClass()->FindProperty("Colours");
    static_cast<cEditorAttribute*>(property->GetAttribute(kAttrEditor))->Edit(property, &object);
}
