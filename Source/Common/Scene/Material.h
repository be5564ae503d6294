// cMaterial: a named, ordered list of material passes read from a material
// file (MaterialFile.h), drawn by applying one pass after the other.
//
// Model definitions own one material per mesh material, images and sprite
// groups own one, and the material server shares those that combine a
// texture with a file. Loading again (reload) rebuilds the passes in place:
// holders of the material keep a valid pointer, pass pointers taken earlier
// become invalid.
#pragma once

#include "Common/Reflection/Root.h"
#include "Common/System/CloneableClass.h"
#include "Platform/Framework/String.h"

class cMaterialPass;
class cTexture;
struct cMaterialOverrides;

class cMaterial : public tCloneableClass<cRoot>
{
    DECLARE_TAGS(cMaterial, tCloneableClass<cRoot>);

public:
    // The group of the parsed-file cache that keeps material files.
    static constexpr const char* kFileGroup = "Material";

    // One default pass, no name.
    cMaterial();
    // An empty material, then Load.
    cMaterial(const CString& fileName, const tArray<cTexture*>* textures, const cMaterialOverrides* overrides,
              bool reload);
    // Copies of the other's passes (sharing its textures and shaders) and its
    // name; the reference count is the new material's own.
    cMaterial(const cMaterial& other);
    cMaterial& operator=(const cMaterial& other);
    ~cMaterial() override;

    // Reads the passes of the file's technique; the layers choose their
    // textures from `textures` (null for none), through the bindings of
    // `overrides` when a model gives them. With `reload` the file is read
    // from the disk again rather than from the parsed-file cache. A missing
    // or broken file is the .inf reader's error, and a file without a
    // "Technique" section or a name leaving the data tree a cFileException
    // naming it; each leaves the material as it was.
    void Load(const CString& fileName, const tArray<cTexture*>* textures, const cMaterialOverrides* overrides,
              bool reload);
    void ClearPasses();

    // The file name upper-cased, from its last '/' on.
    const CString& GetName() const { return m_Name; }
    int GetPassCount() const { return m_Passes.count; }
    cMaterialPass& GetPass(int index) const { return *m_Passes[index]; }

    int GetRefCount() const { return m_RefCount; }
    void AddReference() { ++m_RefCount; }
    // The last reference destroys the material; a count at 0 stays there.
    void DropReference();

private:
    void CopyPassesFrom(const cMaterial& other);

    int m_RefCount = 1;
    CString m_Name;
    tArray<cMaterialPass*> m_Passes; // owned
};
