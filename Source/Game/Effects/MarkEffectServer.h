// cMarkEffectServer: the one keeper of the short-lived decals that moving
// units leave on the ground (tracks, foot marks). Each mark counts its life
// down in ticks of the visual clock (slot 24, which the game's pause holds),
// fades out over its last 48 ticks and is drawn every frame as a square
// draped on the ground. Textures are loaded once per name and kept.
#pragma once

#include "Common/Math/Vector.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/Reflection/OwnedObjectArray.h"
#include "Common/System/HashMap.h"
#include "Platform/Framework/String.h"

#include <cstdint>
#include <memory>

class cMaterial;
class cTexture;
struct cTerrainView;

class cMarkEffectEntry : public cObject
{
    DECLARE_CLASS(cMarkEffectEntry, cObject);

public:
    virtual tVec3<float> GetPos() const { return m_Pos; }
    virtual void SetPos(const tVec3<float>& pos) { m_Pos = pos; }
    // Radians; the patch turns about the vertical by minus this angle.
    virtual float GetRotation() const { return m_Rotation; }
    virtual void SetRotation(float rotation) { m_Rotation = rotation; }
    // The side of the square, world units.
    virtual float GetSize() const { return m_Size; }
    virtual void SetSize(float size) { m_Size = size; }
    // The ticks of life left.
    virtual int GetFadeTime() const { return m_FadeTime; }
    virtual void SetFadeTime(int ticks) { m_FadeTime = ticks; }
    virtual CString GetTexturename() const { return m_Texturename; }
    virtual void SetTexturename(const CString& name) { m_Texturename = name; }
    // The largest grid step of the draped mesh.
    virtual float GetResolution() const { return m_Resolution; }
    virtual void SetResolution(float step) { m_Resolution = step; }
    // The height over the ground.
    virtual float GetDistance() const { return m_Distance; }
    virtual void SetDistance(float distance) { m_Distance = distance; }

    // "Pos", "FadeTime", "Texturename".
    static void DeclareClass(cClass1& c);

private:
    tVec3<float> m_Pos{0.0f, 0.0f, 0.0f};
    float m_Rotation = 0.0f;
    float m_Size = 0.0f;
    int m_FadeTime = 30;
    CString m_Texturename;
    float m_Resolution = 0.0f;
    float m_Distance = 0.0f;
};

class cMarkEffectServer : public cNamedObject
{
    DECLARE_CLASS(cMarkEffectServer, cNamedObject);

public:
    // The visual timer's slot of the marks' clock (20 ms).
    static constexpr int kTickSlot = 24;
    // A mark lives this many ticks per unit of the lifetime it is added with.
    static constexpr int kTicksPerLifetime = 24;
    // The ticks of the fade at the end of a mark's life.
    static constexpr int kFadeTicks = 48;

    // The program's server, made on first use and kept to the end.
    static cMarkEffectServer& Instance();

    cMarkEffectServer();
    ~cMarkEffectServer() override;
    cMarkEffectServer(const cMarkEffectServer&) = delete;
    cMarkEffectServer& operator=(const cMarkEffectServer&) = delete;

    // Reads "shaders\materials\mark.mat", as the game starts: a file that
    // cannot be read is raised, or told once in the editor form (the marks
    // then draw with the material's default pass).
    void ReadMaterial();
    // Appends a mark living lifetime × 24 ticks (saturating).
    void AddMark(int lifetime, const tVec3<float>& position, float rotation, float size, const CString& textureName,
                 float resolution, float distance);
    // Every mark in order, draped on the view's ground.
    void Draw(const cTerrainView& view);
    // Every mark ages one tick; those out of life go, the others keep their order.
    uint32_t Tick(int slot);
    void DeleteAll();

    virtual int GetMarkCount() const { return m_Marks.GetCount(); }
    // Null outside the list.
    virtual cMarkEffectEntry* GetMark(int index) const { return m_Marks.GetAt(index); }
    // Index -1 appends; the server takes the mark.
    virtual void InsertMark(cMarkEffectEntry* mark, int index) { m_Marks.InsertAt(mark, index); }
    // The removed mark is deleted; the marks behind it move up.
    virtual void RemoveMark(int index) { m_Marks.RemoveAt(index); }
    void SwapMarks(int first, int second) { m_Marks.SwapAt(first, second); }

    // The opacity a mark of that life is drawn with: 1, down to 0 over the fade.
    static float OpacityOf(int fadeTime);

    // "Marks" (objects of cMarkEffectEntry, read-only).
    static void DeclareClass(cClass1& c);

private:
    cTexture* FetchTexture(const CString& name);

    tOwnedObjectArray<cMarkEffectEntry> m_Marks;
    // Textures by name, each holding one reference; null for a name that
    // does not load, so that it is looked for once.
    tHashMap<cTexture*, CString, 251> m_Textures;
    std::unique_ptr<cMaterial> m_Material;
};
