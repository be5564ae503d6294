// cFog: the fog settings of a view, carried by the camera.
//
// Apply hands them to the device (through the graphics layer's state caches)
// each time the camera sets its transforms. The material passes read the
// mode and the colour: a pass drawn while fog is on switches fog on with
// this colour, or with white or black where its blending would turn the fog
// colour into something else (cMaterialPass::Apply).
#pragma once

#include <cstdint>

class cFog
{
public:
    // Direct3D fog modes, the values of Mode.
    static constexpr int kModeNone = 0;
    static constexpr int kModeExp = 1;
    static constexpr int kModeExp2 = 2;
    static constexpr int kModeLinear = 3;

    static constexpr float kDefaultStart = 100.0f;
    static constexpr float kDefaultEnd = 1000.0f;
    static constexpr float kDefaultDensity = 0.0001f;
    static constexpr uint32_t kDefaultColor = 0xFF804020;

    cFog() = default;
    cFog(const cFog&) = default;
    cFog& operator=(const cFog&) = default;
    virtual ~cFog() = default;

    // Mode becomes the vertex fog mode. Mode 0 switches fog and range fog
    // off and sends nothing else; any other mode switches both on, sends
    // the start and end distances (linear) or the density (the others), and
    // the colour.
    virtual void Apply() const;

    int GetMode() const { return m_Mode; }
    float GetStart() const { return m_Start; }
    float GetEnd() const { return m_End; }
    float GetDensity() const { return m_Density; }
    uint32_t GetColor() const { return m_Color; }

    void SetMode(int mode) { m_Mode = mode; }
    void SetStart(float start) { m_Start = start; }
    void SetEnd(float end) { m_End = end; }
    void SetDensity(float density) { m_Density = density; }
    void SetColor(uint32_t colour) { m_Color = colour; }

private:
    int m_Mode = kModeNone;
    float m_Start = kDefaultStart;
    float m_End = kDefaultEnd;
    float m_Density = kDefaultDensity;
    uint32_t m_Color = kDefaultColor; // packed ARGB
};
