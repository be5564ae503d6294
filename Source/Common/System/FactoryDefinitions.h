// The font definition the font factory makes, and the factory itself.
//
// A stand-in: it carries only what the factory relies on, a name. The
// graphics layer's fonts replace it and take this file over. The camera
// factory lives with the scene roots (Common/Scene/Roots), the light factory
// with the lights (Common/Scene/Light.h).
#pragma once

#include "Common/System/Factory.h"
#include "Platform/Framework/String.h"

// The shared font description of a name.
class cBaseFont
{
public:
    explicit cBaseFont(const CString& name) : m_Name(name) {}
    virtual ~cBaseFont() = default;
    const CString& GetName() const { return m_Name; }

private:
    CString m_Name;
};

// The program's factories, built on first use.
tFactory<cBaseFont, CString>& FontFactory();
