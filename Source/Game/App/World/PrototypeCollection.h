// cPrototypeCollection: every kind of game object defined once, as a fully
// configured prototype entity that every placed entity is a copy of.
//
// The game loads all prototypes at start from the files of "Inf\Prototypes\"
// (".inf" text or binary form; a file holds one or more object sections);
// each prototype files itself here from its OnLinked. The editor changes
// prototypes and writes them back with SaveFolder, which touches only the
// files whose content changed. A prototype goes back into the file it came
// from, that file rewritten whole with all of its prototypes, so a file of
// another name or of several sections never leaves a stale second copy for
// the next load to find. A new prototype goes to its own file, named after
// it, unless its name cannot be a file name or its file holds other
// prototypes: then it is reported and not written.
#pragma once

#include "Common/Reflection/EditorAttribute.h"
#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/Reflection/ObjectFilter.h"
#include "Platform/Framework/String.h"

#include <memory>
#include <unordered_map>
#include <vector>

class cDataFileSerializer;
class cInfAnalyzer;
class cObjectSerializer;

class cPrototypeCollection : public cNamedObjectCollection
{
public:
    static constexpr const char* kFolder = "Inf\\Prototypes\\";

    // Ends the life of every prototype.
    ~cPrototypeCollection() override;

    // When set, the editor's save of all data leaves the prototype files alone.
    virtual void SetReadOnly(bool readOnly) { m_ReadOnly = readOnly; }
    virtual bool& GetReadOnlyRef() { return m_ReadOnly; }
    virtual cNamedObject* GetPrototype(const CString& name) const { return Get(name); }

    // The prototype of that name; throws cItemNotFoundException made from
    // "Prototype <name> not found".
    cNamedObject* Get(const CString& name) const override;

    // Empties the collection and reads every "*.inf" file of the folder: each
    // section directly under a file's root is read as an object, whose
    // OnLinked files it. A missing folder gives an empty collection. A
    // section of a class this program does not have is skipped after the
    // serializer's box and the file is read on. A file that is not read
    // whole (it cannot be parsed, the serializer drops a node for a fault of
    // the file, or an object is no prototype) throws cFileException naming
    // it; in the editor form it is told once and the prototypes read from it
    // stay. Either way a file that lost something is kept from being written
    // over (cUnreadFiles).
    void LoadFolder(const CString& folder);
    // Writes back the prototypes the collection's save filter does not match
    // (see above), each file in the binary form when `binary` is set, else in
    // text; a file that is rewritten keeps its old version as ".back", and a
    // file that could not be read whole in this run is left as it is.
    void SaveFolder(const CString& folder, bool binary);

    // Files the object; while a folder loads it also notes the file it came from.
    int Add(const CString& name, cNamedObject* const& object) override;
    using cNamedObjectCollection::Add;
    // Forgets the file of a prototype that leaves the collection (not one being renamed).
    void ReleaseValue(cNamedObject* object) override;

private:
    // A prototype file and its prototypes, in section order.
    struct cSourceFile
    {
        CString name; // relative to the folder
        std::vector<cNamedObject*> prototypes;
    };
    class cSaver;

    // OnLinked files a prototype here; an object that is neither filed nor an
    // entity (which may have filed itself elsewhere) is dropped, and the drop
    // is the file's error (cDataFileSerializer): raised in play, told once in
    // the editor form with the file kept from being written over.
    void Link(cObject* object, cDataFileSerializer& serializer);
    cSourceFile& AddSourceFile(const CString& name);
    void Record(cNamedObject* prototype, cSourceFile& file);
    const cSourceFile* SourceOf(const cNamedObject* prototype) const;

    bool m_ReadOnly = false;
    std::vector<std::unique_ptr<cSourceFile>> m_Files;
    std::unordered_map<const cNamedObject*, cSourceFile*> m_SourceOf;
    cSourceFile* m_Loading = nullptr; // the file being read by LoadFolder
};

// Whether the name can be a prototype's file name: not empty, not "." or
// "..", and without "\", "/", ":" or a NUL byte.
bool IsPrototypeFileName(const CString& name);

// The names of the squad prototypes, for the editors of a squad list (the
// scenario's available squads).
class cPrototypeListDescriptor : public cMultiStringDescription
{
public:
    // Null lists the game's prototype library.
    explicit cPrototypeListDescriptor(const cPrototypeCollection* prototypes = nullptr) : m_Prototypes(prototypes) {}

    // The name of every prototype whose class is the squad class or derived
    // from it, in the collection's order.
    void Refresh(const cObject* object) override;

private:
    const cPrototypeCollection* m_Prototypes; // not owned
};

// The one descriptor of the game's squad prototypes, from program start.
cPrototypeListDescriptor& GetPrototypeListDescriptor();

// Entities made from one of a set of prototypes (or, inverted, from none of
// them), for the editor's object lists.
class cEntityFilterByPrototype : public cObjectFilter
{
public:
    explicit cEntityFilterByPrototype(bool invert = false) : m_Invert(invert) {}

    void AddPrototypeName(const CString& name) { m_Names.Add(name); }
    bool Accept(const cObject* entity) const override;

private:
    tArray<CString> m_Names;
    bool m_Invert;
};
