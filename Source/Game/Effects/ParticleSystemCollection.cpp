/*
 * Caches particle definitions under lowercased path names, and ticks and draws the running systems
 * made from them. GetTemplate reads a file on first use, LoadAll fills the cache from a folder,
 * and both remember a failed read as null. CreateSystem puts a system in the live map under a new
 * id, and the system's destructor takes it out again through RemoveSystem. Since a tick can delete
 * systems, the walks that may end them go over a copy of the ids and look each one up.
 */
#include "Game/Effects/ParticleSystemCollection.h"

#include "Common/Reflection/MessageLog.h"
#include "Common/Reflection/ObjectSerializer.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/ExitCleanup.h"
#include "Common/System/FileFinder.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/TimerServer.h"
#include "Game/Effects/ParticleSystem.h"
#include "Game/Effects/ParticleSystemTemplate.h"

#include <map>
#include <memory>

namespace
{
constexpr const char* kParticleFileMask = "\\*.inf";
constexpr const char* kParticleFileExtension = ".inf";

cParticleSystemCollection* g_ParticleSystems = nullptr;

CString LowerCased(CString name)
{
    name.MakeLower();
    return name;
}

// The file name without its extension.
CString StemOf(const CString& file)
{
    // Cuts at the last dot: "fire.big.inf" gives "fire.big", and a name without a dot comes back
    // whole.
    const int dot = file.ReverseFind('.');
    return dot < 0 ? file : file.Left(dot);
}
} // namespace

cParticleSystemCollection& cParticleSystemCollection::Instance()
{
    if (!g_ParticleSystems)
    {
        g_ParticleSystems = new cParticleSystemCollection;
        AddExitCleanup(&cParticleSystemCollection::DeleteInstance);
    }
    return *g_ParticleSystems;
}

void cParticleSystemCollection::DeleteInstance()
{
    delete g_ParticleSystems;
    g_ParticleSystems = nullptr;
}

cParticleSystemCollection::~cParticleSystemCollection()
{
    // The timer callback goes first, so that no tick arrives during the teardown; systems set to
    // end themselves are then ended while the live map can still find them.
    StopUpdates();
    DestroyPlayingOut();
    // Systems still running keep their definitions; they are their owners' now.
    tHashMap<cParticleSystem*, int, 251>::iterator system(m_LiveSystems);
    // Without a collection pointer the system's destructor skips RemoveSystem, which would
    // otherwise reach a deleted collection.
    while (system.Next())
        system.GetValue()->Register(nullptr, system.GetKey());
    ClearTemplates();
}

void cParticleSystemCollection::LoadAll(const CString& folder)
{
    std::map<std::string, std::string> sources; // key to the file it came from
    cFileFinder finder(folder, kParticleFileMask);
    CString file;
    while (finder.Next(file))
    {
        const CString key = LowerCased(folder + "\\" + StemOf(file));
        // Tracked apart from the cache, so that a definition cached by an earlier GetTemplate is
        // not reported as a duplicate.
        const auto [first, added] = sources.emplace(key.GetString(), file.GetString());
        if (!added)
        {
            MessageLog.Post("Particle definitions '" + CString(first->second.c_str()) + "' and '" + file +
                                "' have one name; the first is kept.",
                            kMessageDataWarning);
            continue;
        }
        cParticleSystemTemplate* cached = nullptr;
        if (!FindCached(key, cached))
            ReadAndCache(key, folder + "\\" + file);
    }
}

cParticleSystemTemplate* cParticleSystemCollection::LoadTemplate(const CString& key)
{
    // Goes past the cache: each call reads the file, the result is not stored here, and a failed
    // read throws to the caller.
    return ReadDefinition(key, key + kParticleFileExtension);
}

cParticleSystemTemplate* cParticleSystemCollection::ReadDefinition(const CString& key, const CString& path)
{
    const std::unique_ptr<cInfAnalyzer> file = ParseWholeInf(path);
    if (file->GetRoot()->GetSectionCount() == 0)
        throw cException("'" + key + "' holds no particle definition.", kSimpleExceptionKind);
    cObjectSerializer serializer;
    cSerializeContext context{&serializer, file->GetRoot()->GetSectionAt(0), false};
    cObject* object = serializer.ReadSection(&context, nullptr);
    auto* definition = ObjectCast<cParticleSystemTemplate>(object);
    if (!definition)
    {
        // An object of another class was still built and would be lost, so it is destroyed before
        // the throw.
        if (object)
            object->Destruct();
        throw cException("'" + key + "' is not a particle definition.", kSimpleExceptionKind);
    }
    definition->SetName(key);
    return definition;
}

bool cParticleSystemCollection::FindCached(const CString& key, cParticleSystemTemplate*& definition) const
{
    // True with a null definition means the file was tried and failed; false means the key is not
    // in the cache.
    return m_Templates.Lookup(key, definition);
}

cParticleSystemTemplate* cParticleSystemCollection::ReadAndCache(const CString& key, const CString& path)
{
    cParticleSystemTemplate* definition = nullptr;
    try
    {
        definition = ReadDefinition(key, path);
    }
    catch (const cException& error)
    {
        // Remembered before it is raised: the next shot does not read the file again.
        m_Templates.Add(key, nullptr);
        // When PassOn returns instead of throwing, the caller gets null and GetSystem makes no
        // system.
        cDataErrors::PassOn(error);
        return nullptr;
    }
    m_Templates.Add(key, definition);
    return definition;
}

cParticleSystemTemplate* cParticleSystemCollection::GetTemplate(const CString& name)
{
    const CString key = LowerCased(name);
    cParticleSystemTemplate* definition = nullptr;
    if (FindCached(key, definition))
        return definition;
    // The path comes from the lowercased key, while LoadAll opens the file by the name found in
    // the folder.
    return ReadAndCache(key, key + kParticleFileExtension);
}

cParticleSystem* cParticleSystemCollection::GetSystem(const CString& name)
{
    cParticleSystemTemplate* definition = GetTemplate(name);
    return definition ? new cParticleSystem(*definition) : nullptr;
}

cParticleSystem* cParticleSystemCollection::CreateSystem(const CString& name)
{
    cParticleSystem* system = GetSystem(name);
    if (!system)
        return nullptr;
    system->Register(this, m_NextId);
    m_LiveSystems.Add(m_NextId, system);
    // Ids only go up, so an id left in a snapshot cannot lead to a newer system.
    ++m_NextId;
    return system;
}

void cParticleSystemCollection::RemoveSystem(int id) { m_LiveSystems.RemoveIfPresent(id); }

void cParticleSystemCollection::SnapshotIds()
{
    // DestroyPlayingOut and Update share this list, so neither walk may begin inside the other.
    m_UpdateOrder.clear();
    tHashMap<cParticleSystem*, int, 251>::iterator system(m_LiveSystems);
    while (system.Next())
        m_UpdateOrder.push_back(system.GetKey());
}

void cParticleSystemCollection::DestroyPlayingOut()
{
    // An end event may end effects whose servers delete other systems.
    SnapshotIds();
    for (int id : m_UpdateOrder)
    {
        cParticleSystem* live = nullptr;
        // Systems not set to end themselves are left to their owners.
        if (m_LiveSystems.Lookup(id, live) && live->GetDestroyAtEnd())
            live->Destroy();
    }
}

uint32_t cParticleSystemCollection::Update(int)
{
    // A system's end may end effects whose servers delete other systems:
    // the walk goes over the ids present at its start and skips those gone.
    SnapshotIds();
    for (int id : m_UpdateOrder)
    {
        cParticleSystem* live = nullptr;
        // The call may delete the system, so live is not touched after it. Systems made during the
        // walk wait for the next tick.
        if (m_LiveSystems.Lookup(id, live))
            UpdateParticleSystem(*live);
    }
    return 0;
}

void cParticleSystemCollection::DrawAll(cCamera& camera)
{
    // Walks the map itself, not a snapshot, and so relies on drawing to add or remove no system.
    tHashMap<cParticleSystem*, int, 251>::iterator system(m_LiveSystems);
    while (system.Next())
        DrawParticleSystem(camera, *system.GetValue());
}

void cParticleSystemCollection::StartUpdates()
{
    // A second timer would tick each system twice per interval, so a repeated call adds nothing.
    if (!VisualTimerServer.HasCallback(this, &cParticleSystemCollection::Update))
        VisualTimerServer.AddTimer(kUpdateSlot, this, &cParticleSystemCollection::Update);
}

void cParticleSystemCollection::StopUpdates() { VisualTimerServer.RemoveCallbacks(this); }

void cParticleSystemCollection::ClearTemplates()
{
    tHashMap<cParticleSystemTemplate*, CString, 251>::iterator definition(m_Templates);
    while (definition.Next())
        if (definition.GetValue())
            definition.GetValue()->LeaveCache();
    // The null entries go too, so a file that failed before is tried again when next asked for.
    m_Templates.RemoveAll();
}
