#include "Game/App/World/PrototypeCollection.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/DataFileSerializer.h"
#include "Common/Reflection/EntityIdentity.h"
#include "Common/Reflection/EntitySerializer.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/Reflection/ObjectSerializer.h"
#include "Common/Reflection/PropertyFilter.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/FileFinder.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/LogChannel.h"
#include "Common/System/StringUtils.h"
#include "Common/System/UnreadFiles.h"
#include "Game/App/GameObject/Game.h"

#include <cstring>
#include <string>
#include <unordered_set>

namespace
{
constexpr const char* kFileMask = "*.inf";
constexpr const char* kFileExtension = ".inf";
// Bytes a prototype's name may not hold: it becomes a file name.
constexpr char kNameBreakers[] = {'\\', '/', ':'};

std::string LowerKey(const CString& name)
{
    const CString lower = ToLower(name);
    return std::string(lower.GetString(), static_cast<size_t>(lower.GetLength()));
}

// The tree of the bytes the saver made; null when the reader refuses them,
// and the file is then written.
std::unique_ptr<cInfAnalyzer> ReadBytes(const CString& path, const CString& bytes)
{
    const cInfErrorCatcher errors;
    auto tree = std::make_unique<cInfAnalyzer>();
    try
    {
        tree->ReadImage(path, bytes);
    }
    catch (const cException&)
    {
        return nullptr;
    }
    return errors.GetCount() == 0 ? std::move(tree) : nullptr;
}

// The tree the file holds now. One that has become unreadable since the load
// (a designer editing it by hand while the editor runs) is told once and
// listed, so that its writer leaves it alone; null then.
std::unique_ptr<cInfAnalyzer> ReadFileTree(const CString& path)
{
    const cInfErrorCatcher errors;
    std::unique_ptr<cInfAnalyzer> tree;
    try
    {
        tree = std::make_unique<cInfAnalyzer>(path, true);
    }
    catch (const cFileException& error)
    {
        cUnreadFiles::PassOn(error, path);
        return nullptr;
    }
    catch (const cException& error)
    {
        cUnreadFiles::Raise(cFileException(0, path, error.GetMessage()), path);
        return nullptr;
    }
    errors.RaiseFirst(path);
    return errors.GetCount() == 0 ? std::move(tree) : nullptr;
}
// The saved form names a prototype only in its section header («NAME :
// CLASS»): a prototype read without a Name of its own takes that one, so a
// file the editor wrote back loads under the same name.
void NamePrototypeFromSection(cObject& object, const CString& sectionName)
{
    auto* named = ObjectCast<cNamedObject>(&object);
    const int colon = sectionName.Find(':');
    if (named && named->GetName().IsEmpty() && colon > 0)
        named->SetName(Trim(sectionName.Left(colon)));
}
} // namespace

// One run of SaveFolder: the serializer with the prototype-file filters, and
// the file names that belong to prototypes (compared without case).
class cPrototypeCollection::cSaver
{
public:
    cSaver(cPrototypeCollection& collection, const CString& folder, bool binary)
        : m_Collection(collection), m_Folder(folder), m_Binary(binary),
          m_StoredInPrototypes(kAttrStorage, kStorePrototype, 0), m_NotStored(kAttrNotStored, 1)
    {
        m_Serializer.AddFilter(&m_StoredInPrototypes);
        m_Serializer.AddFilter(&m_NotStored);
        for (const std::unique_ptr<cSourceFile>& file : collection.m_Files)
            m_Claimed.insert(LowerKey(file->name));
    }

    void Save(cNamedObject* prototype)
    {
        if (const cSourceFile* file = m_Collection.SourceOf(prototype))
        {
            if (m_Done.insert(file).second)
                SaveFile(*file);
            return;
        }
        SaveNew(prototype);
    }

private:
    // Rewrites the file with its prototypes, unless one of them is not to be
    // saved: then the file stays as it is.
    void SaveFile(const cSourceFile& file)
    {
        for (const cNamedObject* prototype : file.prototypes)
        {
            if (m_Collection.GetSaveFilter().Matches(prototype) || !CheckName(prototype))
                return;
        }
        WriteIfChanged(file.name, file.prototypes);
    }

    void SaveNew(cNamedObject* prototype)
    {
        if (!CheckName(prototype))
            return;
        const CString fileName = prototype->GetName() + kFileExtension;
        if (!m_Claimed.insert(LowerKey(fileName)).second)
        {
            WarningLog.Printf("Prototype %s is not saved: its file %s holds other prototypes",
                              prototype->GetName().GetString(), fileName.GetString());
            return;
        }
        WriteIfChanged(fileName, {prototype});
        m_Collection.Record(prototype, m_Collection.AddSourceFile(fileName));
    }

    static bool CheckName(const cNamedObject* prototype)
    {
        if (IsPrototypeFileName(prototype->GetName()))
            return true;
        WarningLog.Printf("Prototype '%s' is not saved: its name cannot be a file name",
                          prototype->GetName().GetString());
        return false;
    }

    // Writes the prototypes unless the file already holds the same tree, in
    // either form.
    void WriteIfChanged(const CString& fileName, const std::vector<cNamedObject*>& prototypes)
    {
        cInfAnalyzer tree;
        cSerializeContext context{&m_Serializer, tree.GetRoot(), true};
        for (cNamedObject* prototype : prototypes)
            WriteObjectSection(&context, prototype, prototype->GetName());
        const CString path = m_Folder + fileName;
        if (cUnreadFiles::KeepsUnwritten(path))
            return;
        const CString bytes = m_Binary ? tree.WriteBinary(path) : tree.WriteText();
        // Compared, the file may prove unreadable now: it is listed then.
        if (HoldsSame(path, bytes) || cUnreadFiles::KeepsUnwritten(path))
            return;
        cFile file(path, kFileWrite, true);
        file.Write(bytes.GetString(), bytes.GetLength());
        file.Close();
    }

    // The same bytes, or (a file of the other form) the same tree once both
    // are read back, so that nothing is rewritten for a change of form alone.
    static bool HoldsSame(const CString& path, const CString& bytes)
    {
        if (FileHoldsBytes(path, bytes))
            return true;
        if (!FileExists(path))
            return false;
        const std::unique_ptr<cInfAnalyzer> oldTree = ReadFileTree(path);
        const std::unique_ptr<cInfAnalyzer> newTree = ReadBytes(path, bytes);
        return oldTree && newTree && oldTree->GetRoot()->IsEqual(*newTree->GetRoot());
    }

    cPrototypeCollection& m_Collection;
    CString m_Folder;
    bool m_Binary;
    cPropertyTypeAttributeFilter m_StoredInPrototypes;
    cPropertySimpleAttributeFilter m_NotStored;
    cObjectSerializer m_Serializer;
    std::unordered_set<std::string> m_Claimed;
    std::unordered_set<const cSourceFile*> m_Done;
};

cPrototypeCollection::~cPrototypeCollection() { DestructAll(); }

cNamedObject* cPrototypeCollection::Get(const CString& name) const
{
    cNamedObject* prototype = Find(name);
    if (!prototype)
        throw cItemNotFoundException::WithMessage("Prototype " + name + " not found");
    return prototype;
}

void cPrototypeCollection::LoadFolder(const CString& folder)
{
    RemoveAll();
    m_Files.clear();
    m_SourceOf.clear();
    cFileFinder finder(folder, kFileMask);
    CString name;
    while (finder.Next(name))
    {
        const CString path = folder + name;
        m_Loading = &AddSourceFile(name);
        try
        {
            ReadDataFile(path, [&](cIASection& root, cDataFileSerializer& serializer) {
                for (int i = 0; i < root.GetSectionCount(); ++i)
                {
                    cSerializeContext context{&serializer, root.GetSectionAt(i), false};
                    if (cObject* object = serializer.ReadSection(&context, nullptr))
                    {
                        NamePrototypeFromSection(*object, context.section->GetName());
                        Link(object, serializer);
                    }
                }
            });
        }
        catch (...)
        {
            m_Loading = nullptr;
            throw;
        }
        m_Loading = nullptr;
    }
}

void cPrototypeCollection::Link(cObject* object, cDataFileSerializer& serializer)
{
    object->OnLinked();
    const cNamedObject* named = ObjectCast<cNamedObject>(object);
    // An entity may have filed itself elsewhere; anything else nobody holds.
    if ((named && m_SourceOf.contains(named)) || IsEntityObject(object))
        return;
    const CString className = object->GetClass()->GetName();
    object->Destruct();
    // Written back, the file would lose it: the file is not read whole.
    serializer.ReportDropped("a " + className + " is no prototype and is dropped");
}

void cPrototypeCollection::SaveFolder(const CString& folder, bool binary)
{
    cSaver saver(*this, folder, binary);
    for (int i = 0; i < GetCount(); ++i)
    {
        cNamedObject* prototype = GetAt(i);
        if (!GetSaveFilter().Matches(prototype))
            saver.Save(prototype);
    }
}

int cPrototypeCollection::Add(const CString& name, cNamedObject* const& object)
{
    const int result = cNamedObjectCollection::Add(name, object);
    if (m_Loading && object)
        Record(object, *m_Loading);
    return result;
}

void cPrototypeCollection::ReleaseValue(cNamedObject* object)
{
    if (!IsRenaming())
    {
        const auto found = m_SourceOf.find(object);
        if (found != m_SourceOf.end())
        {
            std::vector<cNamedObject*>& prototypes = found->second->prototypes;
            std::erase(prototypes, object);
            m_SourceOf.erase(found);
        }
    }
    cNamedObjectCollection::ReleaseValue(object);
}

cPrototypeCollection::cSourceFile& cPrototypeCollection::AddSourceFile(const CString& name)
{
    m_Files.push_back(std::make_unique<cSourceFile>());
    m_Files.back()->name = name;
    return *m_Files.back();
}

void cPrototypeCollection::Record(cNamedObject* prototype, cSourceFile& file)
{
    file.prototypes.push_back(prototype);
    m_SourceOf[prototype] = &file;
}

const cPrototypeCollection::cSourceFile* cPrototypeCollection::SourceOf(const cNamedObject* prototype) const
{
    const auto found = m_SourceOf.find(prototype);
    return found != m_SourceOf.end() ? found->second : nullptr;
}

bool IsPrototypeFileName(const CString& name)
{
    if (name.IsEmpty() || name == "." || name == "..")
        return false;
    for (int i = 0; i < name.GetLength(); ++i)
    {
        const char ch = name[i];
        if (ch == '\0' || std::memchr(kNameBreakers, ch, sizeof kNameBreakers))
            return false;
    }
    return true;
}

void cPrototypeListDescriptor::Refresh(const cObject*)
{
    ClearEntries();
    const cPrototypeCollection* prototypes = m_Prototypes ? m_Prototypes : GetGameRegistry(&cGame::GetPrototypes);
    const cEntityIdentity* identity = GetEntityIdentity();
    const cClass* squad = identity ? identity->GetSquadClass() : nullptr;
    if (!prototypes || !squad)
        return;
    for (int i = 0; i < prototypes->GetCount(); ++i)
    {
        const cNamedObject* prototype = prototypes->GetAt(i);
        if (prototype->IsDerivedFrom(squad))
            AddEntry(prototype->GetName());
    }
}

cPrototypeListDescriptor& GetPrototypeListDescriptor()
{
    static cPrototypeListDescriptor s_Descriptor;
    return s_Descriptor;
}

bool cEntityFilterByPrototype::Accept(const cObject* entity) const
{
    const cEntityServices* services = cEntitySerializer::GetEntityServices();
    CString prototypeName;
    bool found = false;
    if (services && services->GetPrototypeName(entity, prototypeName))
    {
        for (const CString& name : m_Names)
            found = found || name == prototypeName;
    }
    return found != m_Invert;
}
