// Boxed values: an integer (cInt) and a vector (cVec3o) as reflected objects,
// so that script calls can hand their results through the same channels as
// any object (script variables, the serializer, the property grid); and
// cObjectPtr, a holder of one object pointer.
//
// Both boxes carry class attribute 21, so a boxed value is always written in
// full whatever the serializer's filters say. cObjectPtr has no metaclass of
// its own: it reports cObject's, has no properties and is stored as a plain
// cObject.
#pragma once

#include "Common/Math/Vector.h"
#include "Common/Reflection/Object.h"

class cInt : public cObject
{
    DECLARE_CLASS(cInt, cObject);

public:
    cInt() = default;
    explicit cInt(int value) : m_Value(value) {}

    virtual int GetValue() const { return m_Value; }
    virtual void SetValue(int value) { m_Value = value; }

    // "Value" (int).
    static void DeclareClass(cClass1& c);

private:
    int m_Value = 0;
};

class cVec3o : public cObject
{
    DECLARE_CLASS(cVec3o, cObject);

public:
    cVec3o() = default;
    explicit cVec3o(const tVec3<float>& vector) : m_Vector(vector) {}

    virtual tVec3<float> GetVec() const { return m_Vector; }
    virtual void SetVec(const tVec3<float>& vector) { m_Vector = vector; }

    // "Vec" (vec3).
    static void DeclareClass(cClass1& c);

private:
    tVec3<float> m_Vector = {0.0f, 0.0f, 0.0f};
};

class cObjectPtr : public cObject
{
public:
    cObjectPtr() = default;

    virtual void SetObject(cObject* object) { m_Object = object; }
    virtual cObject*& GetObjectRef() { return m_Object; }

private:
    cObject* m_Object = nullptr; // not owned
};
