// Heard events' debug circles as the device draws them in a real window:
// each type's colour blended at half opacity over the background, on the
// event's range one above its position, and nothing inside the circle.
#include "Platform/Direct3D/Gui/GLPictures.h"

#include "Common/Math/Matrix.h"
#include "Common/Scene/Camera.h"
#include "Common/System/Startup.h"
#include "Game/AI/SoundEvent.h"

#include <cmath>
#include <limits>

namespace
{
class cHeardEventPictures : public cGLPictures
{
protected:
    void SetUp() override
    {
        cGLPictures::SetUp();
        static const bool registered = (RunStartupRegistration(), true);
        (void)registered;
        m_Camera.Set({0, 0}, {float(W), float(H)}, {W / 2.0f, H / 2.0f});
        m_Camera.SetEye({0.0f, -60.0f, 0.0f});
        m_Camera.SetTarget({0.0f, 0.0f, 0.0f});
        m_Camera.Invalidate();
    }

    void ScreenOf(const tVec3<float>& point, int& x, int& y)
    {
        const Vec4 p = TransformHomogeneous(point, m_Camera.GetViewProjection());
        x = int(std::lround(p.x / p.w * m_Camera.GetHalfWidth() + m_Camera.GetCentreX()));
        y = int(std::lround(m_Camera.GetCentreY() - p.y / p.w * m_Camera.GetHalfHeight()));
    }

    // The pixel of the 3 x 3 block around a world point nearest to the
    // wanted colour: a one-pixel line may fall beside the rounded point.
    cRgb NearestAround(const tVec3<float>& point, const cRgb& wanted)
    {
        int x, y;
        ScreenOf(point, x, y);
        EXPECT_TRUE(x > 0 && y > 0 && x < W - 1 && y < H - 1) << "on the screen";
        cRgb best{};
        double bestDistance = std::numeric_limits<double>::max();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                const cRgb rgb = RgbOf(Pixel(x + dx, y + dy));
                double distance = 0;
                for (size_t i = 0; i < 3; ++i)
                    distance = std::max(distance, std::abs(rgb[i] - wanted[i]));
                if (distance < bestDistance)
                    bestDistance = distance, best = rgb;
            }
        return best;
    }

    cCamera m_Camera;
};

// The colour at half opacity over the background.
cRgb HalfOver(uint32_t colour, D3DCOLOR background)
{
    const double alpha = double(colour >> 24) / 255.0;
    const cRgb s = RgbOf(colour), d = RgbOf(background);
    cRgb out;
    for (size_t i = 0; i < 3; ++i)
        out[i] = s[i] * alpha + d[i] * (1.0 - alpha);
    return out;
}

void ExpectNear(const cRgb& got, const cRgb& wanted, const char* what, int type)
{
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], wanted[i], 4.0) << what << ", type " << type << ", channel " << i;
}
} // namespace

TEST_F(cHeardEventPictures, EachTypesCirclesAreBlendedAtHalfOpacityOnTheRangeOneAboveTheEvent)
{
    struct cCase
    {
        int type;
        uint32_t colour;
        float x;
    };
    // FIRE red, IMPACT yellow, DAMAGE green, the others white.
    const cCase cases[] = {{cSoundEvent::eFire, 0xFFFF0000, -24.0f},
                           {cSoundEvent::eImpact, 0xFFFFFF00, -8.0f},
                           {cSoundEvent::eDamage, 0xFF00FF00, 8.0f},
                           {cSoundEvent::eMovement, 0xFFFFFFFF, 24.0f}};
    constexpr float kRange = 6.0f, kGround = -4.0f;
    cCameraDebugCircles circles(m_Camera);
    for (const cCase& c : cases)
        cSoundEvent({c.x, 0.0f, kGround}, kRange, c.type, nullptr).DebugDraw(circles);
    const float diagonal = kRange * std::sqrt(0.5f);
    for (const cCase& c : cases)
    {
        // Across the camera's view only the circle facing it passes here.
        const tVec3<float> onRange{c.x + diagonal, 0.0f, kGround + 1.0f + diagonal};
        const cRgb expected = HalfOver((c.colour & 0x00FFFFFF) | 0x80000000, kBackground);
        ExpectNear(NearestAround(onRange, expected), expected, "on the range", c.type);
        const tVec3<float> inside{c.x + kRange / 2, 0.0f, kGround + 1.0f + kRange / 2};
        ExpectNear(NearestAround(inside, RgbOf(kBackground)), RgbOf(kBackground), "inside", c.type);
    }
}
