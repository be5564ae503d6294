// cDirFinder: the index of every file below the working folder, built once
// when the game object is created. The texture and image code asks it
// whether a file exists instead of asking the file system for each name.
//
// Keys are normalised paths: the base folder, "/", and the path below it,
// every "\\" turned into "/" and every ASCII letter lowered, so
// "Textures\\Wall.TGA" and "textures/wall.tga" find the same file. Paths are
// not simplified: a name holding "." or ".." steps is not found.
#pragma once

#include "Common/System/HashMap.h"
#include "Platform/Framework/String.h"

// The index's value: the same normalised path as its key.
struct cFileStruct
{
    CString path;
};

class cDirFinder
{
public:
    // The index of the working folder at the first call.
    static cDirFinder* Instance();
    // Drops the index; the next Instance indexes the data tree as it is then
    // (after the data root has moved).
    static void Forget();

    // Indexes the file layer's current folder (below the data root).
    cDirFinder();
    virtual ~cDirFinder();
    cDirFinder(const cDirFinder&) = delete;
    cDirFinder& operator=(const cDirFinder&) = delete;

    // `path` is relative to the base folder, with either separator, in any case.
    bool FileExists(const CString& path) const;
    // Enters a file that exists but was created after the index was built.
    void AddFile(const CString& path);

    const CString& GetBase() const { return m_Base; }
    virtual void SetReady(bool ready) { m_Ready = ready; }
    virtual bool* GetReadyRef() { return &m_Ready; }

private:
    // The number of buckets of the index.
    static constexpr int kIndexBuckets = 251;

    CString Normalise(const CString& path) const;
    void Scan();

    bool m_Ready = false;
    tHashMap<cFileStruct*, CString, kIndexBuckets> m_Index;
    CString m_Base;
    int m_DataRootVersion = 0; // the path resolver's, when the index was made
};
