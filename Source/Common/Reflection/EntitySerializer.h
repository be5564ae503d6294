// cEntitySerializer: the object serializer for the entities of levels and
// save games. An entity is stored as a section «NAME / PROTOTYPENAME» holding
// its properties, and read back either as a copy of its prototype (a level's
// entities, the first load of a save game) or into the entity of that name
// that the world already holds (the second load of a save game, which puts
// the saved state into the entities the first one made). A missing
// prototype gives a blank entity in its place (in the editor form the file
// it was read from is then kept from being written over, cUnreadFiles); a
// missing entity of the world gives nothing. Both post their line. Inside another object's section
// an entity section is read only as a new element of the array being read
// (never into the world's entities, which the world alone owns).
//
// Entities live above the object model; the game makes them known through
// cEntityServices, installed once its prototype library and world exist.
#pragma once

#include "Common/Reflection/ObjectSerializer.h"

class cNamedObject;

// What the entity serializer needs of the game.
class cEntityServices
{
public:
    virtual ~cEntityServices() = default;
    // The name of the prototype the object was made from; false when the
    // object is no entity or has no prototype.
    virtual bool GetPrototypeName(const cObject* object, CString& name) const = 0;
    // The prototype of the library of that exact name, or null.
    virtual cNamedObject* FindPrototype(const CString& name) const = 0;
    // The running world's entity of that exact name, or null.
    virtual cNamedObject* FindEntity(const CString& name) const = 0;
    // A new entity of the base entity class, re-initialised; the caller owns it.
    virtual cNamedObject* MakeBlankEntity() const = 0;
    // The clone made from a blank entity keeps it (see cEntityIdentity);
    // the base releases it.
    virtual void AdoptBlankPrototype(cObject* clone, cNamedObject* blank) const;
    // Files a prototype just read (from its OnLinked) in the prototype
    // library; without a library nothing is filed.
    virtual void AddPrototype(cNamedObject* prototype) const;
};

class cEntitySerializer : public cObjectSerializer
{
public:
    // "/": an entity, made from its prototype or matched to an existing one.
    class cEntityReader : public cReader
    {
    public:
        cEntityReader(cObjectSerializer* serializer, bool matchExisting)
            : cReader(serializer), m_MatchExisting(matchExisting)
        {
        }
        cObject* Read(cSerializeContext* context, cObject* owner, const CString& name, int position) override;
        char GetKeyChar() const override { return '/'; }

    private:
        cObject* ReadExisting(cSerializeContext* context, const CString& entityName);
        cObject* ReadFromPrototype(cSerializeContext* context, const CString& entityName,
                                   const CString& prototypeName);
        bool m_MatchExisting;
    };

    // `matchExisting` set: sections are read into the world's entities of
    // their names; clear: each section makes a copy of its prototype.
    explicit cEntitySerializer(bool matchExisting);

    // «NAME / PROTOTYPENAME» for an entity made from a prototype; the object
    // serializer's forms otherwise.
    CString MakeSectionName(const CString& name, const cObject* object, bool isArray) override;

    // Installed by the game (not owned); null removes it. Returns the previous one.
    static const cEntityServices* SetEntityServices(const cEntityServices* services);
    static const cEntityServices* GetEntityServices();

private:
    cEntityReader m_EntityReader;
};
