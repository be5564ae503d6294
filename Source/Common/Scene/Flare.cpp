// The lens flares: their files, their per-frame projection, fade and quads,
// the marker pixels of their occlusion test and the drawing of the quad
// groups.
#include "Common/Scene/Flare.h"

#include "Common/Math/ClampToInt.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Keyframer.h"
#include "Common/Scene/Material.h"
#include "Common/Scene/MaterialFile.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/MaterialServer.h"
#include "Common/Scene/OcclusionSet.h"
#include "Common/Scene/RenderPass.h"
#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/Flare.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Roots/Mover.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/InfAnalyzer/InfFileCache.h"
#include "Common/System/TimerServer.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/PatternIndices.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace
{
constexpr const char* kFlareFolder = "Effects/Flares/";
constexpr const char* kFlareGroup = "BaseFlare";
constexpr const char* kFlareSection = "Flare";
constexpr const char* kGlowSection = "Glow";
constexpr const char* kTextureFolder = "GFX\\TEXTURES\\FLARE\\";
constexpr const char* kMaterialFolder = "SHADERS\\MATERIALS\\";
constexpr const char* kNoFlareSection = "The file has no \"Flare\" section";

// 2D sprites are sized for the 800 x 600 reference screen.
constexpr float kReferenceWidth = 800.0f;
constexpr float kReferenceHeight = 600.0f;

// The positions are already in pixels, with depth and reciprocal w, so Direct3D applies no
// transform to these vertices.
constexpr uint32_t kQuadFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// A quad's six indices refer to its four vertices; with 16-bit indices a
// draw reaches at most this many quads.
constexpr int kQuadsPerDraw = 65536 / 4;

// Direct3D reads the members in the order kQuadFormat implies: position with rhw, diffuse colour,
// then one texture coordinate pair. Reordering or padding them would break the draw.
struct cQuadVertex
{
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(cQuadVertex) == 28);

// The quads of one material pass; a group without a pass is free for the
// next frame.
struct cQuadGroup
{
    const cMaterialPass* pass = nullptr;
    tArray<cQuadVertex> vertices;
};

// What all flares of a frame share. AddQuad fills the two group lists, plain for elements that
// ignore the occlusion fade and faded for those that follow it, and DrawGroups frees their groups
// again.
struct cFlareFrame
{
    tOcclusionSet<cFlare> markers;
    tArray<cQuadGroup*> plain;
    tArray<cQuadGroup*> faded;
    tArray<uint16_t> indices;

    // The lists hold raw pointers to groups that GroupFor allocated, so they are deleted here.
    ~cFlareFrame()
    {
        for (tArray<cQuadGroup*>* list : {&plain, &faded})
            for (cQuadGroup* group : *list)
                delete group;
    }
};

// Built on the first call and kept until the program ends.
cFlareFrame& Frame()
{
    static cFlareFrame s_Frame;
    return s_Frame;
}

// Gives the group that collects quads for this pass: the one already in use, else the first free
// one, else a new one. The whole list is searched before a free group is taken, because the pass
// may have a group further along.
cQuadGroup& GroupFor(tArray<cQuadGroup*>& groups, const cMaterialPass* pass)
{
    cQuadGroup* free = nullptr;
    for (cQuadGroup* group : groups)
    {
        if (group->pass == pass)
            return *group;
        if (!group->pass && !free)
            free = group;
    }
    if (!free)
    {
        free = new cQuadGroup;
        free->vertices.SetCapacity(cFlare::kGroupStartVertices);
        groups.Add(free);
    }
    free->pass = pass;
    // A freed group still holds the vertices of its last drawing, so they are dropped before it is
    // reused.
    free->vertices.SetCount(0);
    return *free;
}

// The shared index list grows to cover `quads` quads; it is never shrunk.
const uint16_t* QuadIndices(int quads)
{
    // Two triangles that share the diagonal from corner 0 to corner 3, matching the corner order
    // in AddQuad.
    static constexpr uint16_t kQuad[] = {0, 1, 3, 3, 2, 0};
    return GrowPatternIndices(Frame().indices, quads, kQuad, 4);
}

void DrawGroups(tArray<cQuadGroup*>& groups)
{
    cGfxApi::SetVertexShader(kQuadFormat);
    for (cQuadGroup* group : groups)
    {
        if (!group->pass)
            continue;
        group->pass->Apply();
        const int quads = group->vertices.count / 4;
        // One index list serves every batch, since each batch passes a pointer to its own first
        // vertex and so counts from 0 again. With 20,000 quads the batches are 16,384 and 3,616.
        const uint16_t* indices = QuadIndices(std::min(quads, kQuadsPerDraw));
        // 16-bit indices reach 16,384 quads: larger groups go in batches.
        for (int first = 0; first < quads; first += kQuadsPerDraw)
        {
            const int count = std::min(quads - first, kQuadsPerDraw);
            cGfxApi::DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, uint32_t(4 * count), uint32_t(2 * count), indices,
                                            D3DFMT_INDEX16, &group->vertices[4 * first], sizeof(cQuadVertex));
        }
        // A Direct3D draw from user memory unsets stream 0 and the index buffer, so geometry bound
        // for an earlier pass can't be relied on afterwards.
        ForgetPassGeometry();
    }
    // Groups are freed, not deleted, so the next frame can reuse them.
    for (cQuadGroup* group : groups)
        group->pass = nullptr;
}

float Number(const cIASection& section, const char* key, float fallback)
{
    const cIAItem* item = section.GetItem(key);
    return item ? item->GetNumber(0) : fallback;
}

// A missing key reads as 0, so unlike the numbers a flag does not keep its earlier value.
uint8_t Flag(const cIASection& section, const char* key) { return Number(section, key, 0) != 0 ? 1 : 0; }

CString Text(const cIASection& section, const char* key)
{
    const cIAItem* item = section.GetItem(key);
    return item ? item->GetString(0) : CString();
}

// Each of the first three rows is where the matrix sends one axis, so its length is the scale
// along that axis.
float AxisLength(const Matrix4& m, int row)
{
    return std::sqrt(m.m[row][0] * m.m[row][0] + m.m[row][1] * m.m[row][1] + m.m[row][2] * m.m[row][2]);
}

// The length of the vector of the three axis lengths: sqrt 3 unscaled.
float NodeScale(const Matrix4& m)
{
    // A uniform scale of 2 gives sqrt(4 + 4 + 4), about 3.46.
    const float x = AxisLength(m, 0), y = AxisLength(m, 1), z = AxisLength(m, 2);
    return std::sqrt(x * x + y * y + z * z);
}

// Truncated into 0-255; not a number gives 0.
uint8_t ColourByte(float value) { return uint8_t(ClampToInt(value, 0, 255)); }
} // namespace

// ---------------------------------------------------------------- glow elements

float cFGlow::Ramp(float lo, float full, float x)
{
    // Testing the upper end first keeps the division below from meeting equal limits: with lo
    // equal to full, any x gives 1 or 0 here. With lo 10 and full 30, an x of 15 gives 0.25.
    if (full <= x)
        return 1.0f;
    if (x <= lo)
        return 0.0f;
    return (x - lo) / (full - lo);
}

float cFGlow::GetIntensity(float screenRadius, float direction, float globalIntensity) const
{
    // The enabled ramps multiply, so either one can bring the result to 0. Intensity 0.8, global
    // 0.5 and a size ramp of 0.25 give 0.1.
    float r = intensity * globalIntensity;
    if (screenSizeAffectToIntensity)
        r *= Ramp(intensityMinScreenRadius, intensityFullScreenRadius, screenRadius);
    if (directionAffectToIntensity)
        r *= Ramp(intensityNillAngle, intensityTotalAngle, direction);
    return r;
}

float cFGlow::GetScale(float screenRadius, float direction, float globalScale) const
{
    // Works like GetIntensity but with the scale limits, so an element can shrink without dimming
    // or the reverse.
    float r = size * globalScale;
    if (screenSizeAffectToScale)
        r *= Ramp(scaleMinScreenRadius, scaleFullScreenRadius, screenRadius);
    if (directionAffectToScale)
        r *= Ramp(scaleNillAngle, scaleTotalAngle, direction);
    return r;
}

void cFGlow::Read(const cIASection& section)
{
    screenSizeAffectToIntensity = Flag(section, "ScreenSizeAffectToIntensity");
    screenSizeAffectToScale = Flag(section, "ScreenSizeAffectToScale");
    directionAffectToIntensity = Flag(section, "DirectionAffectToIntensity");
    directionAffectToScale = Flag(section, "DirectionAffectToScale");
    zAffectToIntensity = Flag(section, "ZAffectToIntensity");
    zAffectToScale = Flag(section, "ZAffectToScale");
    // Passing the current member as the fallback keeps its default when the key is left out.
    intensityMinScreenRadius = Number(section, "IntensityMinScreenRadius", intensityMinScreenRadius);
    intensityFullScreenRadius = Number(section, "IntensityFullScreenRadius", intensityFullScreenRadius);
    // The angles are compared unconverted with the direction from BuildQuads, so they are in
    // radians, while Rotation below is in degrees.
    intensityTotalAngle = Number(section, "IntensityTotalAngle", intensityTotalAngle);
    intensityNillAngle = Number(section, "IntensityNillAngle", intensityNillAngle);
    scaleMinScreenRadius = Number(section, "ScaleMinScreenRadius", scaleMinScreenRadius);
    scaleFullScreenRadius = Number(section, "ScaleFullScreenRadius", scaleFullScreenRadius);
    scaleTotalAngle = Number(section, "ScaleTotalAngle", scaleTotalAngle);
    scaleNillAngle = Number(section, "ScaleNillAngle", scaleNillAngle);
    distanceFromPosition = Number(section, "DistanceFromPosition", distanceFromPosition);
    mode3d = Flag(section, "Mode3d");
    // A key left out leaves only the folder: without "Texture" the element is
    // drawn untextured after the missing texture's report, without
    // "Material" the material reader's error ends the read.
    material = cMaterialServer::Instance()->GetMaterial(CString(kTextureFolder) + Text(section, "Texture"),
                                                        CString(kMaterialFolder) + Text(section, "Material"));
    if (const cIAItem* item = section.GetItem("Color"))
    {
        // The file gives red, green, blue; they are stored in reverse, so index 2 is the red that
        // AddQuad shifts to bits 16-23.
        colour[2] = ColourByte(item->GetNumber(0));
        colour[1] = ColourByte(item->GetNumber(1));
        colour[0] = ColourByte(item->GetNumber(2));
    }
    intensity = Number(section, "Intensity", intensity);
    size = Number(section, "Size", size);
    width = Number(section, "Width", width);
    rotation = Number(section, "Rotation", rotation);
    // Sine and cosine are worked out once here, so AddQuad needs no trigonometry per frame. A
    // rotation of 90 gives sine 1 and cosine 0.
    const float radians = rotation * std::numbers::pi_v<float> / 180.0f;
    rotationSine = std::sin(radians);
    rotationCosine = std::cos(radians);
}

// ---------------------------------------------------------------- the definition

void cBaseFlare::ReadFile(const CString& name)
{
    const CString path = CString(kFlareFolder) + name;
    RefuseNameOutsideData(path);
    const cIASection* flare = cInfFileCache::Instance()->Get(kFlareGroup, path)->GetRoot()->GetSection(kFlareSection);
    // Like a missing file: the flare has nothing to draw from.
    if (!flare)
        throw cFileException(0, path, kNoFlareSection);
    settings.globalIntensity = Number(*flare, "GlobalIntensity", settings.globalIntensity);
    settings.globalScale = Number(*flare, "GlobalScale", settings.globalScale);
    settings.radius = Number(*flare, "Radius", settings.radius);
    // Elements are appended in file order and sections with other names are skipped. Reading into
    // a definition that already has elements adds to them.
    for (int i = 0; i < flare->GetSectionCount(); ++i)
    {
        const cIASection* glow = flare->GetSectionAt(i);
        if (glow->GetName() != kGlowSection)
            continue;
        cFGlow element;
        element.Read(*glow);
        settings.elements.push_back(element);
    }
}

// ---------------------------------------------------------------- the instance

cFlare::~cFlare()
{
    // The marker set refers to this flare by pointer, so the entry must go before the object does.
    Frame().markers.Remove(this);
    if (cMover* keyframer = GetKeyframer())
    {
        // Detached before it is deleted, so the flare never holds a pointer to a dead keyframer.
        SetKeyframer(nullptr);
        delete keyframer;
    }
    SetScene(nullptr);
    SetManager(nullptr);
    SetParent(nullptr);
}

// Requires a flare made with new, as Clone makes them.
void cFlare::Destruct() { delete this; }

c3dRoot* cFlare::Clone()
{
    auto* copy = new cFlare;
    copy->CopyTransformFrom(*this);
    copy->SetHidden(IsHidden());
    copy->m_Settings = m_Settings;
    // The running visibility and fade are copied too, so the copy starts as bright as the
    // original.
    copy->m_Visible = m_Visible;
    copy->m_Fade = m_Fade;
    copy->m_InverseRadius = m_InverseRadius;
    copy->SetDefinition(GetDefinition());
    if (cMover* keyframer = GetKeyframer())
    {
        if (cMover* clone = keyframer->Clone())
        {
            // The cloned keyframer must drive the copy, not the flare it was cloned from.
            clone->SetTarget(copy);
            copy->SetKeyframer(clone);
        }
    }
    copy->SetParent(GetParent());
    copy->SetScene(GetScene());
    return copy;
}

void cFlare::InitFromBase(cBase3dRoot* definition)
{
    InvalidateTransform();
    // Without a flare definition the settings and keyframer stay as they were; only the transform
    // has been invalidated.
    if (!definition || !definition->IsKindOf(cBaseFlare::GetTag()))
        return;
    auto& flare = static_cast<cBaseFlare&>(*definition);
    if (cKeyframer* keyframer = cKeyframer::CreateFor(flare.GetBaseKeyframer()))
    {
        // The old keyframer is deleted only when the definition supplies a new one.
        delete GetKeyframer();
        keyframer->SetTarget(this);
        SetKeyframer(keyframer);
    }
    SetHidden(flare.cBaseMotivator::IsHidden());
    m_Settings = flare.settings;
    m_Visible = flare.settings.visible;
    m_Fade = flare.settings.initialFade;
    // A radius of 0 gives 0 instead of a division by zero; a radius of 4 gives 0.25.
    m_InverseRadius = m_Settings.radius == 0.0f ? 0.0f : 1.0f / m_Settings.radius;
}

void cFlare::SetTransform(const Matrix4& matrix)
{
    m_Local = matrix;
    m_LocalValid = 1;
    // The world matrix depends on the local one just replaced, so it has to be worked out again.
    InvalidateWorldMatrix();
}

// A flare is held back by its own flag, by its owner model or by its direct parent node. A missing
// parent, or one that isn't a node, does not hide it.
bool cFlare::IsSuppressed() const
{
    if (IsHidden())
        return true;
    if (cModel* model = FindOwnerModel(); model && model->IsHidden())
        return true;
    const auto* node = dynamic_cast<const c3dNode*>(GetParent());
    return node && node->IsHidden();
}

void cFlare::Project(const Matrix4& world, cCamera& camera)
{
    m_NodeScale = NodeScale(world);
    m_WorldPosition = TransformPoint(m_Settings.position, world);
    const Vec4 clip = TransformHomogeneous(m_WorldPosition, camera.GetViewProjection());
    // A point with w 0 can't be divided and one with z at or below 0 lies before the near plane.
    // The zero m_Rhw left here makes BuildQuads skip the flare and RegisterMarker mark it not
    // visible.
    if (clip.w == 0.0f || clip.z <= 0.0f)
    {
        m_ScreenX = m_ScreenY = -1;
        m_Depth = m_Rhw = 0;
        return;
    }
    m_Rhw = 1.0f / clip.w;
    m_Depth = clip.z / clip.w;
    m_ScreenX = camera.GetHalfWidth() * (clip.x / clip.w) + camera.GetCentreX();
    // Pixel rows count downwards, so y is subtracted. With a centre of 300 and a half height of
    // 300, a projected y of 0.5 lands on row 150.
    m_ScreenY = camera.GetCentreY() - camera.GetHalfHeight() * (clip.y / clip.w);
}

void cFlare::UpdateFade()
{
    const double now = double(VisualTimerServer.GetClock());
    // The clock counts milliseconds. The first call has no earlier time to compare with, so it
    // adds nothing to the fade.
    const float seconds = m_HasTime ? float((now - m_LastTime) * 0.001) : 0.0f;
    m_LastTime = now;
    m_HasTime = true;
    // m_Visible still holds the state from before this frame's RegisterMarker, which runs after
    // BuildQuads. Time spent suppressed arrives in one step, and the clamp bounds it.
    m_Fade += m_Visible ? seconds * kFadeInPerSecond : -seconds * kFadeOutPerSecond;
    m_Fade = std::clamp(m_Fade, 0.0f, 1.0f);
}

void cFlare::BuildQuads(cCamera& camera)
{
    if (IsSuppressed())
        return;
    const tVec3<float> toFlare = m_WorldPosition - camera.GetEyePosition();
    const float distance2 = Dot(toFlare, toFlare);
    // Written as a negation so that a distance that is not a number is refused too. A flare
    // exactly at the eye has no direction and would divide by zero below.
    if (!(distance2 > 0) || m_Rhw == 0.0f)
        return;
    const float distance = std::sqrt(distance2);
    UpdateFade();
    const Matrix4& p = camera.GetProjectionMatrix();
    // The projected radius in pixels. Radius 2 at distance 100, with both projection terms 1 and a
    // half width of 400, gives 8. The absolute value covers projections whose w term is negative.
    m_ScreenRadius = std::fabs(m_Settings.radius * p.m[0][0] / (distance * p.m[2][3]) * camera.GetHalfWidth());
    // The angle ramps rise toward the view axis: pi/2 minus the angle between
    // the view direction and the way to the flare.
    const float cosine = std::clamp(Dot(camera.GetViewDirection(), toFlare) / distance, -1.0f, 1.0f);
    // Looking straight at the flare gives about 1.57, a flare at right angles gives 0, and one
    // further round gives a negative value. The clamp above matters because acos of a cosine
    // rounded past 1 is not a number.
    const float direction = cFGlow::kRightAngle - std::acos(cosine);
    for (const cFGlow& element : m_Settings.elements)
    {
        // These quads would get alpha 0, so they are not built. Elements that ignore the fade are
        // still drawn.
        if (m_Fade == 0.0f && element.zAffectToIntensity)
            continue;
        AddQuad(element, camera, distance, direction, m_NodeScale);
    }
}

void cFlare::AddQuad(const cFGlow& element, cCamera& camera, float distance, float direction, float nodeScale)
{
    float intensity = element.GetIntensity(m_ScreenRadius, direction, m_Settings.globalIntensity);
    if (element.zAffectToIntensity)
        intensity *= m_Fade;
    const float k = element.GetScale(m_ScreenRadius, direction, m_Settings.globalScale);
    // The element's width is a factor on its height, so a width of 2 makes w twice h.
    float w = k * element.width, h = k;
    if (element.mode3d)
        w *= nodeScale, h *= nodeScale;
    const float halfWidth = camera.GetHalfWidth(), halfHeight = camera.GetHalfHeight();
    // Factor 0 puts the element on the flare, 1 on the view centre and 2 mirrored beyond it: with
    // the flare at 600 and the centre at 400, factor 2 gives 200.
    const float centreX = m_ScreenX + (camera.GetCentreX() - m_ScreenX) * element.distanceFromPosition;
    const float centreY = m_ScreenY + (camera.GetCentreY() - m_ScreenY) * element.distanceFromPosition;
    const bool overlapsX = centreX + w > camera.GetCentreX() - halfWidth && centreX - w < camera.GetCentreX() + halfWidth;
    const bool overlapsY =
        centreY + h > camera.GetCentreY() - halfHeight && centreY - h < camera.GetCentreY() + halfHeight;
    // GetPass(0) below needs a material with at least one pass.
    if (!overlapsX || !overlapsY || !element.material || element.material->GetPassCount() == 0)
        return;
    const float n = element.rotationSine, c = element.rotationCosine;
    // p and q are the two rotated half diagonals, and the corners are the centre plus and minus
    // each. With w 20, h 10 and rotation 0, p is (-10, 20) and q is (10, 20).
    float px = w * n - h * c, py = w * c + h * n;
    float qx = w * n + h * c, qy = w * c - h * n;
    if (element.mode3d)
    {
        // A view-space offset at the flare's depth, projected to pixels.
        const Matrix4& m = camera.GetProjectionMatrix();
        const float wClip = distance * m.m[2][3] + m.m[3][3];
        // Pixels per view unit at this distance: a projection term of 1, a wClip of 100 and a half
        // width of 400 give 4.
        const float sx = wClip == 0.0f ? 0.0f : m.m[0][0] / wClip * halfWidth;
        const float sy = wClip == 0.0f ? 0.0f : m.m[1][1] / wClip * halfHeight;
        px *= sx, qx *= sx, py *= sy, qy *= sy;
    }
    else
    {
        const D3DPRESENT_PARAMETERS& screen = cGfxApi::GetPresentParameters();
        // The axes scale separately: a 1280 x 720 back buffer gives 1.6 across and 1.2 down, so
        // elements stretch with the screen's shape.
        const float sx = float(screen.BackBufferWidth) / kReferenceWidth;
        const float sy = float(screen.BackBufferHeight) / kReferenceHeight;
        px *= sx, qx *= sx, py *= sy, qy *= sy;
    }
    // Intensity travels only in the alpha byte, and the element's colour is unchanged. Intensity
    // 0.5 gives 127, and values above 1 stay at 255.
    const uint32_t colour = uint32_t(ColourByte(intensity * 255.0f)) << 24 | uint32_t(element.colour[2]) << 16 |
                            uint32_t(element.colour[1]) << 8 | element.colour[0];
    cFlareFrame& frame = Frame();
    // Only the material's first pass is used. The group keeps a pointer to it, so the pass must
    // outlive the drawing of the group.
    cQuadGroup& group = GroupFor(element.zAffectToIntensity ? frame.faded : frame.plain, &element.material->GetPass(0));
    // All corners take the flare's own depth and rhw, even for elements moved away from it.
    const cQuadVertex corners[4] = {
        {centreX - px, centreY - py, m_Depth, m_Rhw, colour, 0, 0},
        {centreX - qx, centreY - qy, m_Depth, m_Rhw, colour, 1, 0},
        {centreX + qx, centreY + qy, m_Depth, m_Rhw, colour, 0, 1},
        {centreX + px, centreY + py, m_Depth, m_Rhw, colour, 1, 1},
    };
    for (const cQuadVertex& corner : corners)
        group.vertices.Add(corner);
}

void cFlare::RegisterMarker(cCamera& camera)
{
    if (IsSuppressed())
        return;
    // The right and bottom edges are exclusive, so a marker never falls on the pixel just outside
    // the view.
    const bool onScreen = m_ScreenX >= camera.GetLeft() && m_ScreenX < camera.GetRight() &&
                          m_ScreenY >= camera.GetTop() && m_ScreenY < camera.GetBottom();
    if (!onScreen || !(m_Rhw > 0))
    {
        // Without a marker there is nothing to test, so the flare counts as hidden and fades out
        // from its next update.
        m_Visible = 0;
        return;
    }
    // Rounded down so the marker sits on a whole pixel.
    Frame().markers.Add(this, {std::floor(m_ScreenX), std::floor(m_ScreenY), m_Depth, m_Rhw, kOcclusionColour});
}

void cFlare::DrawPlainGroups() { DrawGroups(Frame().plain); }

void cFlare::DrawFadedGroups() { DrawGroups(Frame().faded); }

void cFlare::DrawMarkers() { Frame().markers.Draw(); }

void cFlare::TestMarkers() { Frame().markers.Read(); }

void cFlare::ClearMarkers() { Frame().markers.Reset(); }

int cFlare::GetMarkerCount() { return Frame().markers.Count(); }

int cFlare::GetQuadCount(bool faded)
{
    int quads = 0;
    // Groups without a pass still hold old vertices, so they count as 0. After the matching draw
    // call the total is therefore 0 until new quads are built.
    for (const cQuadGroup* group : faded ? Frame().faded : Frame().plain)
        quads += group->pass ? group->vertices.count / 4 : 0;
    return quads;
}

std::vector<tVec2> cFlare::GetQuadCentres(bool faded)
{
    std::vector<tVec2> centres;
    for (const cQuadGroup* group : faded ? Frame().faded : Frame().plain)
    {
        for (int v = 0; group->pass && v + 3 < group->vertices.count; v += 4)
        {
            const cQuadVertex* q = &group->vertices[v];
            // The corners lie at plus and minus the same offsets, so their average is the centre
            // AddQuad chose.
            centres.push_back({(q[0].x + q[1].x + q[2].x + q[3].x) / 4, (q[0].y + q[1].y + q[2].y + q[3].y) / 4});
        }
    }
    return centres;
}

// ---------------------------------------------------------------- the owners

void SubmitNodeFlares(c3dNode& node, cCamera& camera)
{
    for (cFlare* flare : node.GetChildFlares())
    {
        cParent* parent = flare->GetParent();
        // Project comes first because the other two use its screen position and m_Rhw. BuildQuads
        // comes before RegisterMarker, which may clear the visibility that the fade reads.
        flare->Project(parent ? parent->GetChildSpaceMatrix() : IdentityMatrix4, camera);
        flare->BuildQuads(camera);
        flare->RegisterMarker(camera);
    }
}
