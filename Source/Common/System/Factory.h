// tFactory<Base, Key>: makes definition objects by name and keeps a registry
// of the ones in use, so that every font or camera of a name shares one
// definition.
//
//     cBaseFont* font = FontFactory().Find(name);
//     if (!font)
//     {
//         font = FontFactory().Create(name, -1);
//         FontFactory().Register(font, name);
//     }
//     ...
//     FontFactory().Unregister(name); // the last user gives it up
//
// The registry does not own the objects: their users count references to them.
#pragma once

#include "Common/System/Array.h"
#include "Common/System/HashMap.h"
#include "Platform/Framework/String.h"

template <class Base, class Key = CString>
class tFactory
{
public:
    struct cEntry
    {
        Base* object = nullptr;
        Key name;
    };

    tFactory() = default;
    tFactory(const tFactory&) = delete;
    tFactory& operator=(const tFactory&) = delete;
    // Frees the registry; the objects are untouched.
    virtual ~tFactory() = default;

    // A new definition of the name, or null. The template's own makes a Base
    // from the name and ignores the type; derived factories choose by type
    // (and must, when Base is abstract).
    virtual Base* Create(const Key& name, int type)
    {
        (void)type;
        if constexpr (requires { new Base(name); })
            return new Base(name);
        else
            return nullptr;
    }

    // The first object registered under the name, or null.
    Base* Find(const Key& name) const
    {
        const int i = IndexOf(name);
        return i >= 0 ? m_Registry[i].object : nullptr;
    }

    void Register(Base* object, const Key& name) { m_Registry.Add(cEntry{object, name}); }

    // Drops the first entry of the name; the last entry fills its place.
    void Unregister(const Key& name)
    {
        const int i = IndexOf(name);
        if (i >= 0)
            m_Registry.RemoveAt(i, false);
    }

    const tArray<cEntry>& GetRegistry() const { return m_Registry; }

private:
    int IndexOf(const Key& name) const
    {
        for (int i = 0; i < m_Registry.count; ++i)
        {
            if (tHashKey<Key>::Equal(m_Registry[i].name, name))
                return i;
        }
        return -1;
    }

    tArray<cEntry> m_Registry; // in registration order
};
