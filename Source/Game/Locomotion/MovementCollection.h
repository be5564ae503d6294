// cMovementCollection: every movement of the game by name, loaded once at
// start-up from the files of "Inf\Movements\". The game keeps one and
// installs it as the global collection that movements enter when they are
// read and leave when they end. cMovementListDescriptor offers the
// collection's names to the editor's movement-list fields.
#pragma once

#include "Common/Reflection/EditorAttribute.h"
#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/System/Exception.h"

class cMovementProps;

class cMovementCollection : public cNamedObjectCollection
{
public:
    static constexpr const char* kFolder = "Inf\\Movements\\";

    cMovementCollection() = default;
    // Ends the lives of the movements still held; uninstalls itself.
    ~cMovementCollection() override;

    // The collection movements enter from OnLinked; null when none is installed.
    static cMovementCollection* GetGlobal();
    static void SetGlobal(cMovementCollection* collection);

    // Ends the lives of the movements held, then reads every "*.inf" of the
    // folder (which ends with its separator), in name order. Each movement
    // read enters this collection. A file holding a section of another
    // class or one the serializer drops is not read whole: its error (a
    // cFileException naming it) is raised; in the editor form it is told
    // once and the movements read stay.
    void LoadAll(const CString& folder);

    // The movement of that name; throws cItemNotFoundException
    // "Movement <name> not found".
    cMovementProps* GetMovement(const CString& name) const;
    // The same, null when missing.
    cMovementProps* FindMovement(const CString& name) const;
    // The error GetMovement throws for a name.
    static cItemNotFoundException NotFound(const CString& name);

private:
    // Where OnLinked files a movement while LoadAll reads.
    static cMovementCollection* s_Loading;
    friend class cMovementProps;
};

// The names of the global collection's movements, in position order.
class cMovementListDescriptor : public cMultiStringDescription
{
public:
    void Refresh(const cObject* object) override;
    // The one instance every movement-list field shares.
    static cMovementListDescriptor& Instance();
};
