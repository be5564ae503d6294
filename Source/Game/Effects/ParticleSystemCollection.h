// cParticleSystemCollection: the program's particle definitions, cached by
// their lower-cased name (the definition file's path without ".inf"), and
// the registered running systems, which it ticks on the visual clock while
// a level is played and draws once a frame.
//
// A definition that does not read (its file missing or broken) raises the
// reader's error the first time, told once in the editor form (see
// cDataErrors). It is remembered as such (until ClearTemplates), so that a
// shot does not read a broken file again; later callers get no definition
// and no system. ClearTemplates drops the cache at once; a definition still
// in use goes with its last system.
#pragma once

#include "Common/System/HashMap.h"
#include "Platform/Framework/String.h"

#include <cstdint>
#include <vector>

class cCamera;
class cParticleSystem;
class cParticleSystemTemplate;

class cParticleSystemCollection
{
public:
    // The visual timer's slot of the updates (20 ms; the game's pause holds it).
    static constexpr int kUpdateSlot = 24;
    static constexpr const char* kFolder = "Inf\\Effects\\Particles";

    static cParticleSystemCollection& Instance();
    static void DeleteInstance();

    cParticleSystemCollection() = default;
    // The cached definitions go; systems that end themselves are ended
    // (DestroyPlayingOut), the other registered systems are left to their owners.
    ~cParticleSystemCollection();
    cParticleSystemCollection(const cParticleSystemCollection&) = delete;
    cParticleSystemCollection& operator=(const cParticleSystemCollection&) = delete;

    // Every "*.inf" of the folder, in sorted order; a name met twice keeps
    // the first definition, with a warning naming both files.
    void LoadAll(const CString& folder);
    // Reads the definition file key + ".inf"; throws the reader's errors.
    static cParticleSystemTemplate* LoadTemplate(const CString& key);
    // The cached definition, read on first use; a definition that does not
    // read raises the reader's error when it is read, null afterwards.
    cParticleSystemTemplate* GetTemplate(const CString& name);
    // A new system the caller owns, ticks and draws; null without a definition.
    cParticleSystem* GetSystem(const CString& name);
    // A new system the collection ticks and draws until it ends; null without a definition.
    cParticleSystem* CreateSystem(const CString& name);
    void RemoveSystem(int id);
    // Ends every registered system that would end itself (DestroyAtEnd) now,
    // firing its end event: those an effect left to play out have no other
    // owner, and must not outlive their world or the program.
    void DestroyPlayingOut();
    int GetSystemCount() const { return m_LiveSystems.GetCount(); }

    // Ticks every registered system once.
    uint32_t Update(int slot = kUpdateSlot);
    void DrawAll(cCamera& camera);
    void StartUpdates();
    void StopUpdates();
    void ClearTemplates();

private:
    // Looks the lower-cased key up; false when it was never read.
    bool FindCached(const CString& key, cParticleSystemTemplate*& definition) const;
    // The ids registered now, in bucket order, into m_UpdateOrder: a walk
    // over them skips those an earlier system's end has deleted.
    void SnapshotIds();
    // Reads the file as the key's definition; throws the reader's errors.
    static cParticleSystemTemplate* ReadDefinition(const CString& key, const CString& path);
    // Reads and caches the key; remembers a definition that does not read
    // and raises the reader's error (null in the editor form).
    cParticleSystemTemplate* ReadAndCache(const CString& key, const CString& path);

    tHashMap<cParticleSystemTemplate*, CString, 251> m_Templates; // null: does not read
    tHashMap<cParticleSystem*, int, 251> m_LiveSystems;
    int m_NextId = 0;
    std::vector<int> m_UpdateOrder; // reused by every walk over the systems
};
