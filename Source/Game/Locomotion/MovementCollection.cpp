#include "Game/Locomotion/MovementCollection.h"

#include "Common/Reflection/DataFileSerializer.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/System/Exception.h"
#include "Common/System/FileFinder.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Game/Locomotion/Movement.h"

#include <memory>

cMovementCollection* cMovementCollection::s_Loading = nullptr;

namespace
{
cMovementCollection* g_GlobalMovements = nullptr;

// Files the movements of one file's sections in the collection being
// loaded. A section of a class this program does not have is skipped after
// the serializer's box. One of a class that is no movement would be linked
// as whatever it is (a prototype would join the prototypes): like a node the
// serializer drops for a fault of the file, it leaves the file not read
// whole: raised in play, told once in the editor form, which goes on with
// the movements read (ReadDataFile).
void ReadMovementFile(const CString& path)
{
    ReadDataFile(path, [&](cIASection& root, cDataFileSerializer& serializer) {
        for (int i = 0; i < root.GetSectionCount(); ++i)
        {
            cIASection* section = root.GetSectionAt(i);
            cSerializeContext context{&serializer, section, false};
            std::unique_ptr<cObject> object(serializer.ReadSection(&context, nullptr));
            if (!object)
                continue;
            if (!ObjectCast<cMovementProps>(object.get()))
            {
                serializer.ReportDropped("Section " + section->GetName() + " holds no movement");
                continue;
            }
            object.release()->OnLinked();
        }
    });
}

// Clears the loading target however LoadAll leaves.
class cMovementLoadScope
{
public:
    explicit cMovementLoadScope(cMovementCollection* collection, cMovementCollection*& slot) : m_Slot(slot)
    {
        m_Slot = collection;
    }
    ~cMovementLoadScope() { m_Slot = nullptr; }
    cMovementLoadScope(const cMovementLoadScope&) = delete;
    cMovementLoadScope& operator=(const cMovementLoadScope&) = delete;

private:
    cMovementCollection*& m_Slot;
};
} // namespace

cMovementCollection::~cMovementCollection()
{
    if (g_GlobalMovements == this)
        g_GlobalMovements = nullptr;
    DestructAll();
}

cMovementCollection* cMovementCollection::GetGlobal() { return g_GlobalMovements; }

void cMovementCollection::SetGlobal(cMovementCollection* collection) { g_GlobalMovements = collection; }

void cMovementCollection::LoadAll(const CString& folder)
{
    DestructAll();
    const cMovementLoadScope scope(this, s_Loading);
    cFileFinder finder(folder, "*.inf");
    CString file;
    while (finder.Next(file))
        ReadMovementFile(folder + file);
}

cMovementProps* cMovementCollection::FindMovement(const CString& name) const
{
    return static_cast<cMovementProps*>(Find(name));
}

cMovementProps* cMovementCollection::GetMovement(const CString& name) const
{
    if (cMovementProps* movement = FindMovement(name))
        return movement;
    throw NotFound(name);
}

cItemNotFoundException cMovementCollection::NotFound(const CString& name)
{
    return cItemNotFoundException::WithMessage("Movement " + name + " not found");
}

void cMovementListDescriptor::Refresh(const cObject*)
{
    ClearEntries();
    if (const cMovementCollection* movements = cMovementCollection::GetGlobal())
        for (int i = 0; i < movements->GetCount(); ++i)
            AddEntry(movements->GetAt(i)->GetName());
}

cMovementListDescriptor& cMovementListDescriptor::Instance()
{
    static cMovementListDescriptor descriptor;
    return descriptor;
}
