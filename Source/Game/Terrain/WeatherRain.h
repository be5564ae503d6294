// cWeatherRain: the rain layer of the weather (Weather.h). A box in front of
// the camera is filled with drops that live in the camera's own space: each
// step carries them along with the camera's motion and lets them fall along
// the gravity vector, and a drop leaving the box wraps around inside it, so
// the camera always stands in rain and no drop is ever made or freed while
// it plays. A drop is drawn as a thin quad stretched along its fall as seen
// on the screen, coloured from NearColor to FarColor by depth, all drops in
// one draw. A looped sound plays while the rain is enabled.
#pragma once

#include "Common/Image/Argb.h"
#include "Common/Math/Matrix.h"
#include "Common/Reflection/Object.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

#include <vector>

class cCamera;
class cSoundEffect;
class cTexture;
class cWeather;

class cWeatherRain : public cObject
{
    DECLARE_CLASS(cWeatherRain, cObject);

public:
    // Drop counts outside this range are clamped into it.
    static constexpr int kMinDrops = 1;
    static constexpr int kMaxDrops = 7281;
    // Each Area component is at least this.
    static constexpr float kMinArea = 1.0f;
    static constexpr int kMaxVolume = 100;
    // XYZ | DIFFUSE | TEX1.
    static constexpr uint32_t kVertexFormat = 0x142;
    static constexpr int kVerticesPerDrop = 6;

    // A drop: its place in camera space and a fixed number in [0, 1] that
    // sets its size.
    struct cDrop
    {
        float x, y, z, w;
    };
    struct cVertex
    {
        float x, y, z;
        Argb colour;
        float u, v;
    };

    explicit cWeatherRain(const cWeather& weather);
    // The sound is handed to the sound engine.
    ~cWeatherRain() override;
    cWeatherRain(const cWeatherRain&) = delete;
    cWeatherRain& operator=(const cWeatherRain&) = delete;

    // Carries the drops into the current camera space and lets them fall
    // for `delta` seconds; only while enabled and with a camera.
    void Step(float elapsed, float delta);
    // All drops in one triangle-list draw; only while enabled and with a camera.
    void Draw();
    // The sound: paused; resumed when paused, started otherwise.
    void Pause();
    void Resume();

    // On: the sound starts; off: a playing sound is asked to stop.
    virtual bool GetEnable() const { return m_Enable; }
    virtual void SetEnable(bool enable);
    // Each component raised to at least 1; the drops are made again.
    virtual tVec3<float> GetArea() const { return m_Area; }
    virtual void SetArea(const tVec3<float>& area);
    virtual tVec3<float> GetAreaOffset() const { return m_AreaOffset; }
    virtual void SetAreaOffset(const tVec3<float>& offset);
    // Clamped to [1, 7281]; the drops are made again.
    virtual int GetNumber() const { return int(m_Drops.size()); }
    virtual void SetNumber(int number);
    // (width, length) of the smallest and the largest streak.
    virtual tVec2 GetMinSize() const { return m_MinSize; }
    virtual void SetMinSize(const tVec2& size) { m_MinSize = size; }
    virtual tVec2 GetMaxSize() const { return m_MaxSize; }
    virtual void SetMaxSize(const tVec2& size) { m_MaxSize = size; }
    virtual Argb GetNearColor() const { return m_NearColor; }
    virtual void SetNearColor(Argb colour) { m_NearColor = colour; }
    virtual Argb GetFarColor() const { return m_FarColor; }
    virtual void SetFarColor(Argb colour) { m_FarColor = colour; }
    // World units per second, in world coordinates.
    virtual tVec3<float> GetGravity() const { return m_Gravity; }
    virtual void SetGravity(const tVec3<float>& gravity) { m_Gravity = gravity; }
    // The streak texture, into the pass's first layer (empty: none). A name
    // no file matches leaves the layer without one, reported by the texture
    // cache; a file that cannot be read is raised naming it, or in the
    // editor form told once and the rain falls untextured.
    virtual CString GetTextureName() const { return m_TextureName; }
    virtual void SetTextureName(const CString& name);
    // A material file whose first pass replaces the default pass (empty: the default).
    virtual CString GetMaterialName() const { return m_MaterialName; }
    virtual void SetMaterialName(const CString& name);
    // A new looped sound, not started here.
    virtual CString GetSoundName() const { return m_SoundName; }
    virtual void SetSoundName(const CString& name);
    // Clamped to [0, 100], passed to the sound.
    virtual int GetVolume() const { return m_Volume; }
    virtual void SetVolume(int volume);

    // What every streak of one draw shares: the fall's direction on screen
    // and in depth, the projection, the fall through the projection's x, y
    // and w columns (no translation), the near plane, the streaks' sizes,
    // the box's depth and the colours' channels (alpha, red, green, blue) at
    // the near end and their change to the far end.
    struct cStreakFrame
    {
        tVec3<float> fall;
        Matrix4 projection;
        tVec3<float> projectedFall;
        float nearPlane;
        tVec2 minSize, sizeSpan;
        float depthOffset, depth;
        float nearChannels[4];
        float channelSpans[4];
    };

    const std::vector<cDrop>& GetDrops() const { return m_Drops; }
    // The rain's own pass, or the default one while it has none.
    const cMaterialPass& GetPass() const;
    cSoundEffect* GetSound() const { return m_Sound; }
    int GetVertexCount() const { return m_Vertices.count; }

    static void DeclareClass(cClass1& c);

private:
    cStreakFrame MakeStreakFrame(cCamera& camera) const;
    // Every drop's streak as six vertices into `out`, drops not drawn left
    // out; answers the vertices written.
    int BuildStreaks(const cStreakFrame& frame, cVertex* out) const;
    // The pass the rain draws with, the default one made on first use.
    cMaterialPass& Pass();
    void MakeDrops();
    // A coordinate that left [min, min + size) brought back into it.
    static float Wrap(float value, float min, float size);
    void Redraw(cDrop& drop, int keptAxis, float kept) const;
    void SetTexture(cTexture* texture);

    const cWeather& m_Weather;
    bool m_Enable = false;
    tVec3<float> m_Area = {50.0f, 30.0f, 200.0f};
    tVec3<float> m_AreaOffset = {-25.0f, -5.0f, 0.0f};
    tVec2 m_MinSize = {0.125f, 1.0f};
    tVec2 m_MaxSize = {0.25f, 2.0f};
    Argb m_NearColor = 0x80FFFFFF;
    Argb m_FarColor = 0x400080FF;
    tVec3<float> m_Gravity = {0.0f, 25.0f, -50.0f};
    CString m_TextureName;
    CString m_MaterialName;
    CString m_SoundName;
    int m_Volume = kMaxVolume;
    cMaterialPass m_Pass;
    bool m_PassMade = false;
    cSoundEffect* m_Sound = nullptr; // handed to the sound engine when replaced
    std::vector<cDrop> m_Drops;
    // Room for the index of every drop that left the box in a step.
    std::vector<uint32_t> m_LeftBox;
    tArray<cVertex> m_Vertices;
    Matrix4 m_PreviousInverseView;
};
