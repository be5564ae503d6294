/*
 * Stores the name and declares its property through virtual accessors, so an override serves the
 * property too.
 */
#include "Common/Reflection/NamedObject.h"

#include "Common/Reflection/Class.h"

IMPLEMENT_CLASS(cNamedObject);

void cNamedObject::DeclareClass(cClass1& c) { c.AddProperty("Name", &cNamedObject::GetName, &cNamedObject::SetName); }

CString cNamedObject::GetName() const { return m_Name; }

void cNamedObject::SetName(const CString& name) { m_Name = name; }
