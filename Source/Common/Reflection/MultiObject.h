// Multi-object editing: one set of properties over several selected objects.
//
// When several objects are selected in one of the editor's lists, the
// property grid shows a cMultiObject: a proxy holding the objects, with a
// metaclass of its own whose properties are cMultiProperty objects. A
// multi-property reads its value from every object, answers it when all
// agree and a neutral value (empty text, 0, false, 0.0) when they differ, and
// writes a new value into every object whose class has the property. An
// object-pointer property is offered as a nested proxy over the objects
// pointed to, so that the pointees can be edited together too.
//
//     cMultiObject proxy;
//     for (cObject* object : selection)
//         proxy.AddObject(object);
//     proxy.Rebuild();
//     grid.Show(&proxy);
//
// The objects are not owned and must outlive the proxy; to change the
// selection, build a new proxy.
#pragma once

#include "Common/Reflection/Class.h"

class cMultiObject : public cObject
{
public:
    // The proxy's own metaclass: outside the class tree, never registered,
    // and it cannot create objects.
    class cMClass : public cClass
    {
    public:
        cMClass() : cClass(cDetached{}) {}
        cClass* GetBaseClass() const override;
        CString GetName() const override;
        // Throws cException "cMultiClass cannot be created indirectly".
        cObject* CreateObject() const override;
        using cClass::DeleteOwnProperties;
    };

    cMultiObject();
    cMultiObject(const cMultiObject&) = delete;
    cMultiObject& operator=(const cMultiObject&) = delete;
    ~cMultiObject() override;

    cClass* GetClass() const override { return m_Class; }

    // Appends a selected object; the first must not be null.
    void AddObject(cObject* object) { m_Objects.Add(object); }
    const tArray<cObject*>& GetObjects() const { return m_Objects; }

    // Offers the first object's String, bool, int and float properties, and
    // its object pointers that no object holds null; the set's order, not
    // the class's (the grid sorts the names).
    void Rebuild();

private:
    tArray<cObject*> m_Objects; // not owned
    cMClass* m_Class;           // owned
};

class cMultiProperty : public cProperty
{
public:
    // `target` is the proxy whose objects the property reads and writes; an
    // object-pointer property's is the nested proxy, which it then owns.
    cMultiProperty(const CString& name, int type, const cProperty* templateProperty, cMultiObject* target,
                   bool ownsTarget);
    ~cMultiProperty() override;

    CString GetString(const cObject* object) const override;
    void SetString(cObject* object, const CString& value) const override;
    int GetInt(const cObject* object) const override;
    void SetInt(cObject* object, int value) const override;
    bool GetBool(const cObject* object) const override;
    void SetBool(cObject* object, bool value) const override;
    float GetFloat(const cObject* object) const override;
    void SetFloat(cObject* object, float value) const override;
    // The nested proxy, whatever object is asked.
    cObject* GetObjectPtr(const cObject* object) const override;
    // Throws cException "Setting of cObject in MultiProperty not supported!".
    void SetObjectPtr(cObject* object, cObject* value) const override;
    // The template's attribute.
    cAttribute* GetAttribute(int id) const override;

private:
    // The common value read with `read` from every object, or `neutral`.
    // An object that is null or lacks the property reads `neutral` when
    // `missingReadsNeutral`, and otherwise agrees.
    template <class T, class tRead>
    T CommonValue(tRead read, const T& neutral, bool missingReadsNeutral) const;
    // Calls `write` with each object's own property of this name.
    template <class tWrite>
    void WriteAll(tWrite write) const;

    // Each object's own property of this name (null where it has none),
    // looked up again only when objects were added.
    const tArray<const cProperty*>& OwnProperties() const;

    const cProperty* m_Template; // the first object's property, not owned
    cMultiObject* m_Target;
    bool m_OwnsTarget;
    mutable tArray<const cProperty*> m_OwnProperties;
};
