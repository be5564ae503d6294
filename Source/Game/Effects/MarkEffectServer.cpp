/*
 * Stores decals, ages them and draws them, with the list of marks shared by all three steps.
 * AddMark fills an entry and loads its texture, Tick counts the entry down and removes it, and
 * Draw only reads what the other two left. Loading is kept out of Draw: it looks names up in the
 * texture map and passes over those without a texture. ReadMaterial can run again for each game,
 * since it replaces the material whole.
 */
#include "Game/Effects/MarkEffectServer.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Scene/CountedReference.h"
#include "Common/Scene/Material.h"
#include "Common/System/TimerServer.h"
#include "Common/Win32/FetchedTexture.h"
#include "Common/Win32/Texture.h" // complete for the texture map made here
#include "Game/Terrain/LoadedMaterial.h"
#include "Game/Terrain/TerrainQuads.h"

#include <climits>

namespace
{
constexpr const char* kMarkMaterialFile = "shaders\\materials\\mark.mat";
constexpr float kMarkOpaque = 255.0f;
} // namespace

IMPLEMENT_CLASS(cMarkEffectEntry);
IMPLEMENT_CLASS(cMarkEffectServer);

// Only these three can be reached by property; rotation, size, resolution and distance are set
// from code, as AddMark does.
void cMarkEffectEntry::DeclareClass(cClass1& c)
{
    c.AddProperty("Pos", &cMarkEffectEntry::GetPos, &cMarkEffectEntry::SetPos);
    c.AddProperty("FadeTime", &cMarkEffectEntry::GetFadeTime, &cMarkEffectEntry::SetFadeTime);
    c.AddProperty("Texturename", &cMarkEffectEntry::GetTexturename, &cMarkEffectEntry::SetTexturename);
}

void cMarkEffectServer::DeclareClass(cClass1& c)
{
    using T = cMarkEffectServer;
    c.AddProperty("Marks", &T::GetMarkCount, &T::GetMark, &T::InsertMark, &T::RemoveMark, &T::SwapMarks)
        .SetAttribute(kAttrRequiredClass, new cClassAttribute(cMarkEffectEntry::GetStaticClass()))
        .SetAttribute(kAttrReadOnly, new cAttribute);
}

cMarkEffectServer& cMarkEffectServer::Instance()
{
    // Never deleted: the server outlives every world and frame of the program.
    static cMarkEffectServer* const server = new cMarkEffectServer;
    return *server;
}

// The empty material made here gives Draw a valid pointer even before ReadMaterial has run.
cMarkEffectServer::cMarkEffectServer() : m_Material(std::make_unique<cMaterial>())
{
    SetName("Mark Server");
    VisualTimerServer.AddTimer(kTickSlot, this, &cMarkEffectServer::Tick);
}

// Read as each game starts: a broken file stops the start rather than the
// first unit that leaves a track, and a game reads its own data tree's file.
void cMarkEffectServer::ReadMaterial()
{
    auto material = std::make_unique<cMaterial>();
    // The file is read into a local material, so an exception leaves the one in use untouched.
    LoadMaterialOrPassOn(*material, kMarkMaterialFile);
    m_Material = std::move(material);
}

cMarkEffectServer::~cMarkEffectServer()
{
    // The timer holds a pointer to this object, so its callbacks go before anything they use is
    // torn down.
    VisualTimerServer.RemoveCallbacks(this);
    tHashMap<cTexture*, CString, 251>::iterator texture(m_Textures);
    while (texture.Next())
        if (texture.GetValue())
            DropTextureReference(*texture.GetValue());
}

void cMarkEffectServer::AddMark(int lifetime, const tVec3<float>& position, float rotation, float size,
                                const CString& textureName, float resolution, float distance)
{
    auto* mark = new cMarkEffectEntry;
    mark->SetPos(position);
    mark->SetRotation(rotation);
    mark->SetSize(size);
    // Widened before multiplying, as 100,000,000 × 24 would overflow an int; such a life is held
    // at INT_MAX. A lifetime of 5 gives 120 ticks, of which the last 48 fade.
    const long long ticks = static_cast<long long>(lifetime) * kTicksPerLifetime;
    mark->SetFadeTime(ticks > INT_MAX ? INT_MAX : ticks < INT_MIN ? INT_MIN : int(ticks));
    mark->SetTexturename(textureName);
    mark->SetResolution(resolution);
    mark->SetDistance(distance);
    // The result is not needed here: the call puts the name into the map, where Draw looks for it.
    FetchTexture(textureName);
    m_Marks.InsertAt(mark, -1);
}

cTexture* cMarkEffectServer::FetchTexture(const CString& name)
{
    cTexture* texture = nullptr;
    // A stored null counts as found, so a name that failed before returns null here without
    // another try.
    if (m_Textures.Lookup(name, texture))
        return texture;
    // The reference is taken over from the temporary holder and belongs to the map until the
    // destructor drops it.
    texture = FetchTextureOrPassOnOnce(name, D3DFMT_A8R8G8B8, false).TakeReference();
    m_Textures.Add(name, texture);
    return texture;
}

uint32_t cMarkEffectServer::Tick(int)
{
    // The index moves on only past a mark that stays; after a removal the next mark already stands
    // at the same index.
    for (int index = 0; index < m_Marks.GetCount();)
    {
        cMarkEffectEntry& mark = *m_Marks.GetAt(index);
        // A mark that reaches 0 stays in the list until the following tick, drawn with opacity 0.
        if (mark.GetFadeTime() > 0)
        {
            mark.SetFadeTime(mark.GetFadeTime() - 1);
            ++index;
        }
        else
        {
            m_Marks.RemoveAt(index);
        }
    }
    return 0;
}

float cMarkEffectServer::OpacityOf(int fadeTime)
{
    if (fadeTime >= kFadeTicks)
        return 1.0f;
    // Both sides are made float, or the division would give 0 throughout the fade: 24 ticks left
    // give 24 / 48 = 0.5.
    return fadeTime > 0 ? float(fadeTime) / float(kFadeTicks) : 0.0f;
}

void cMarkEffectServer::Draw(const cTerrainView& view)
{
    for (const cMarkEffectEntry* mark : m_Marks)
    {
        cTexture* texture = nullptr;
        if (!m_Textures.Lookup(mark->GetTexturename(), texture) || !texture)
            continue;
        const tVec3<float> pos = mark->GetPos();
        // Only x and y of the position are used; the height comes from the ground and the mark's
        // distance. Opacity is scaled to 255 here, so 0.5 goes in as 127.5.
        DrawTerrainDecal(view, pos.x, pos.y, mark->GetSize(), mark->GetRotation(), texture,
                         OpacityOf(mark->GetFadeTime()) * kMarkOpaque, mark->GetResolution(), m_Material.get(),
                         mark->GetDistance());
    }
}

// The textures stay in the map, so later marks of the same names load nothing.
void cMarkEffectServer::DeleteAll() { m_Marks.DeleteAll(); }
