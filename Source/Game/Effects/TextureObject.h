// The pictures of an emitter's particles: cSimpleTexture (one texture file
// for every particle) or cTextureCollection (the TGA files of a folder,
// sorted by name without regard to case, as the frames of an animation).
// Each particle carries a frame number; GetFrameTexture turns it into a
// texture, or none (the particle is drawn untextured). A descriptor loads its
// textures as soon as its name is set and holds one reference to each.
#pragma once

#include "Common/Reflection/Object.h"
#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

class cTexture;

class cTextureObject : public cObject
{
    DECLARE_CLASS(cTextureObject, cObject);

public:
    // Every particle texture is converted to 32-bit ARGB (Direct3D format 21).
    static constexpr int kFormat = 21;

    // The texture of a particle frame, or null.
    virtual cTexture* GetFrameTexture(int frame) const;
};

class cSimpleTexture : public cTextureObject
{
    DECLARE_CLASS(cSimpleTexture, cTextureObject);

public:
    cSimpleTexture() = default;
    ~cSimpleTexture() override;
    cSimpleTexture(const cSimpleTexture&) = delete;
    cSimpleTexture& operator=(const cSimpleTexture&) = delete;

    virtual CString GetFileName() const { return m_FileName; }
    // Loads the file (an empty name keeps the current one); a missing file
    // leaves no texture, quietly, and one that cannot be read none either
    // (with a warning).
    virtual void SetFileName(const CString& name);
    // The one texture, whatever the frame.
    cTexture* GetFrameTexture(int frame) const override;

    // "FileName" (a file chooser).
    static void DeclareClass(cClass1& c);

private:
    CString m_FileName;
    cTexture* m_Texture = nullptr; // one reference
};

class cTextureCollection : public cTextureObject
{
    DECLARE_CLASS(cTextureCollection, cTextureObject);

public:
    cTextureCollection() = default;
    ~cTextureCollection() override;
    cTextureCollection(const cTextureCollection&) = delete;
    cTextureCollection& operator=(const cTextureCollection&) = delete;

    virtual CString GetDirName() const { return m_DirName; }
    // Loads every "*.tga" of the folder as frames in case-insensitive name
    // order; a frame that does not load stays untextured (with a warning).
    virtual void SetDirName(const CString& folder);
    // Frame `frame` of the folder; null outside the frames.
    cTexture* GetFrameTexture(int frame) const override;
    int GetFrameCount() const { return m_Textures.count; }

    // "DirName" (a folder chooser).
    static void DeclareClass(cClass1& c);

private:
    void ReleaseTextures();

    CString m_DirName;
    tArray<cTexture*> m_Textures; // one reference each; null for a frame that did not load
};
