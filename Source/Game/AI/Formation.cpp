// Formations; see Formation.h.
#include "Game/AI/Formation.h"

#include "Common/Math/Heading.h"
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/DataObjectFile.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/UnreadFiles.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* kFormationsName = "Formations";
constexpr const char* kBrokenFormationPlace = "A formation place has a position or direction that is not a number";
constexpr const char* kNoFormations = "Nincsenek formaciok megadva";

// Not owned, and null until Install is called, so readers such as cFormationsEnum::GetText must
// allow for null.
cFormations* g_InstalledFormations = nullptr;

// False for NaN and for either infinity. The height is tested too, although GetMemberOffset places
// a member by x and y alone.
bool IsFiniteFormationPlace(const cFormationPosition& place)
{
    const tVec3<float> p = place.GetPosition();
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(place.GetDirection());
}

// Whether the file holds nothing but blanks and line ends (or nothing).
bool HoldsOnlyBlanks(const CString& fileName)
{
    // An empty file is settled here, before any load.
    if (GetFileLength(fileName) == 0)
        return true;
    int size = 0;
    const std::unique_ptr<char[]> bytes = LoadFile(fileName, size, true);
    // Any other byte counts as content, even a lone byte-order mark, and sends the file on to the
    // normal reader.
    return std::all_of(bytes.get(), bytes.get() + size,
                       [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}
} // namespace

IMPLEMENT_CLASS(cFormationPosition);
IMPLEMENT_CLASS(cFormation);
IMPLEMENT_CLASS(cFormations);

void cFormationPosition::DeclareClass(cClass1& c)
{
    c.AddProperty("FixedDirection", &cFormationPosition::GetFixedDirection, &cFormationPosition::SetFixedDirection);
    c.AddProperty("Position", &cFormationPosition::GetPosition, &cFormationPosition::SetPosition);
    c.AddProperty("Direction", &cFormationPosition::GetDirection, &cFormationPosition::SetDirection);
}

void cFormation::DeclareClass(cClass1& c)
{
    c.SetAttribute(kAttrLabelProperty, new cPropertyNameAttribute("Name"));
    c.AddProperty("Positions", &cFormation::GetPositionCount, &cFormation::GetPositionAt, &cFormation::InsertPosition,
                  &cFormation::RemovePosition, &cFormation::SwapPositions)
        .SetAttribute(kAttrRequiredClass, new cClassAttribute(cFormationPosition::GetStaticClass()));
    c.AddProperty("UsableByPlayer", &cFormation::GetUsableByPlayer, &cFormation::SetUsableByPlayer);
    c.AddProperty("DisplayedName", &cFormation::GetDisplayedName, &cFormation::SetDisplayedName);
}

tVec2 cFormation::GetMemberOffset(int index, float angle) const
{
    // An index without a place gives null, so a squad with more members than places puts the extra
    // ones on its own position.
    const cFormationPosition* place = m_Positions.GetAt(index);
    if (!place)
        return {0.0f, 0.0f};
    const tVec3<float> p = place->GetPosition();
    const float c = std::cos(angle), s = std::sin(angle);
    // A positive angle turns the y axis towards the x axis: with angle pi/2 the place (0, 10)
    // becomes (10, 0), and (10, 0) becomes (0, -10).
    return {p.x * c + p.y * s, -p.x * s + p.y * c};
}

float cFormation::GetPositionDirection(int index) const
{
    const cFormationPosition* place = m_Positions.GetAt(index);
    // The place stores degrees while callers get radians: 90 becomes about 1.5708. The product is
    // taken in double and only then narrowed. A missing place faces 0.
    return place ? float(double(place->GetDirection()) * kDegreesToRadians) : 0.0f;
}

bool cFormation::GetPositionFixedDirection(int index) const
{
    const cFormationPosition* place = m_Positions.GetAt(index);
    return place && place->GetFixedDirection();
}

// The name is set here so that the empty collections LoadFormations makes carry it too.
cFormations::cFormations() { SetName(kFormationsName); }

void cFormations::DeclareClass(cClass1& c)
{
    c.SetAttribute(kAttrLabelProperty, new cPropertyNameAttribute("Name"));
    c.AddProperty("Formations", &cFormations::GetCount, &cFormations::GetAt, &cFormations::InsertAt,
                  &cFormations::RemoveAt, &cFormations::SwapAt)
        .SetAttribute(kAttrRequiredClass, new cClassAttribute(cFormation::GetStaticClass()));
}

// Walks the array in order, so the first of two equal names wins. An unknown name quietly yields
// formation 0; a caller that must know whether the name exists has to compare the result's name.
cFormation* cFormations::GetFormation(const CString& name) const
{
    for (cFormation* formation : m_Formations)
        if (formation->GetName() == name)
            return formation;
    // Has to come before the fallback below, which needs a first formation to return.
    if (m_Formations.GetCount() == 0)
        throw cException(kNoFormations, kSimpleExceptionKind);
    return m_Formations.GetAt(0);
}

CString cFormations::GetNames() const
{
    CString names;
    // The bar goes before each name, so "Line" and "Wedge" give "|Line|Wedge", and an empty
    // collection gives an empty text.
    for (const cFormation* formation : m_Formations)
        names += "|" + formation->GetName();
    return names;
}

cFormations* cFormations::GetInstalled() { return g_InstalledFormations; }

// Keeps only the pointer: whoever owns the collection must install null or another one before
// destroying it.
void cFormations::Install(cFormations* formations) { g_InstalledFormations = formations; }

CString cFormationsEnum::GetText() const
{
    const cFormations* formations = cFormations::GetInstalled();
    return formations ? formations->GetNames() : CString();
}

std::unique_ptr<cFormations> LoadFormations(const CString& fileName)
{
    // An emptied file is a game without formations: a squad's first lookup
    // then throws, and the editor's save writes the empty collection.
    if (FileExists(fileName) && HoldsOnlyBlanks(fileName))
        return std::make_unique<cFormations>();
    std::unique_ptr<cFormations> formations = ReadDataObject<cFormations>(fileName);
    // No object read still gives a collection, so callers never receive null.
    if (!formations)
        return std::make_unique<cFormations>();
    // Checks every place before the collection is handed out, because GetMemberOffset would carry
    // a NaN straight into a member's position.
    for (int f = 0; f < formations->GetCount(); ++f)
        for (int p = 0; p < formations->GetAt(f)->GetPositionCount(); ++p)
            if (!IsFiniteFormationPlace(*formations->GetAt(f)->GetPositionAt(p)))
            {
                // A squad would stand nowhere: the editor goes on without formations.
                cUnreadFiles::Raise(cFileException(0, fileName, kBrokenFormationPlace), fileName);
                // Reached only when Raise returns instead of throwing. One bad place drops the
                // whole collection, not just its formation.
                return std::make_unique<cFormations>();
            }
    return formations;
}

void SaveFormations(cFormations& formations, const CString& fileName) { WriteDataObjectFile(formations, fileName); }
