/*
 * Grows a rectangle of grass centred on the entity's position as a grid of separate models. Reinit
 * does the building: it checks the piece count and memory need, reads the optional distribution
 * map, creates and places the pieces, and only then fills them with blades. m_Parts and
 * m_PartBends run in parallel and are emptied and refilled together. Later moves and turns shift
 * the existing pieces without growing new blades, while a new size or blade count rebuilds the
 * field.
 */
#include "Game/Entities/GrassEntity.h"

#include "Common/Image/Tga.h"
#include "Common/Math/ClampToInt.h"
#include "Common/Math/Matrix.h"
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Roots/SceneRegistry.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/RuntimeRand.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/EntityProperties.h"
#include "Game/Terrain/GrassModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

IMPLEMENT_CLASS(cGrassPart);
IMPLEMENT_CLASS(cGrassProps);
IMPLEMENT_CLASS(cGrassEntity);

namespace
{
// A name's index becomes the template argument of GetValue and SetValue, so the order must follow
// cGrassPart's value indices; two exchanged names would each edit the other's value.
constexpr const char* kGrassValueNames[cGrassPart::kValueCount] = {
    "Probability", "MinHeight", "MaxHeight", "MinWidth", "MaxWidth", "MinLean", "MaxLean",
    "MinMapCoord_u", "MinMapCoord_v", "MaxMapCoord_u", "MaxMapCoord_v"};
constexpr const char* kGrassColourNames[cGrassPart::kColourCount] = {"MinTopColor", "MaxTopColor", "MinBottomColor",
                                                                     "MaxBottomColor"};
constexpr const char* kHeightMapName = "HeightMap";
constexpr const char* kNoPieces = "%s: grass cannot be cut into pieces of %g";
constexpr const char* kTooManyPieces =
    "%s: grass of %g x %g in pieces of %g is more than the %d pieces that fit in memory";
constexpr const char* kTooManyBlades =
    "%s: grass of %d blades in %d pieces is more than the memory of %lld MB a field may take";
constexpr const char* kNotThirtyTwoBits = "a distribution map must be an uncompressed 32-bit picture";
// The largest float below 2^31: the seed's conversion saturates there.
constexpr int kLargestSeed = 2147483520;
constexpr float kSeedScale = 100.0f;
constexpr int kMapPixelBytes = 4;
constexpr int kMapBits = 32;
constexpr float kChannel = 255.0f;

// A kind's property: edited and stored with the prototype, as its list is.
cProperty& GrassKindProperty(cProperty& property)
{
    SetEntityPropertyBits(property, kEditPrototypeWindow, kStorePrototype);
    return property;
}

// The fold over the comma declares one property per index, in index order, each with its own
// instance of the getter and setter.
template <size_t... tValues>
void DeclareGrassValues(cGrassPart::cClass1& c, std::index_sequence<tValues...>)
{
    (GrassKindProperty(c.AddProperty(kGrassValueNames[tValues], &cGrassPart::GetValue<int(tValues)>,
                                     &cGrassPart::SetValue<int(tValues)>)),
     ...);
}

template <size_t... tColours>
void DeclareGrassColours(cGrassPart::cClass1& c, std::index_sequence<tColours...>)
{
    (GrassKindProperty(c.AddProperty(kGrassColourNames[tColours], &cGrassPart::GetColour<int(tColours)>,
                                     &cGrassPart::SetColour<int(tColours)>))
         .SetAttribute(kAttrEditor, new cColorPickerAttribute),
     ...);
}

// Red, green and blue of the minimum and of maximum minus minimum, 0 to 1.
void ColourRange(Argb min, Argb max, float (&low)[3], float (&range)[3])
{
    for (int c = 0; c < 3; ++c)
    {
        // Channels 0, 1 and 2 shift by 16, 8 and 0 bits, so red comes first and the top byte is
        // left out. A minimum of 64 and a maximum of 192 give a low of 0.251 and a range of 0.502.
        const int shift = 16 - 8 * c;
        low[c] = float(min >> shift & 0xFF) / kChannel;
        range[c] = float(max >> shift & 0xFF) / kChannel - low[c];
    }
}

// The pieces along a side: none for a side of no length, not a number for
// one that is not a number.
double PiecesAlong(float side, float partSize)
{
    // A side of 25 in pieces of 10 gives 3, the last one narrower.
    const double pieces = std::ceil(double(side) / double(partSize));
    // Not a number fails the first comparison, so it is tested for and handed on, which lets
    // CuttingFault refuse it instead of taking it for an empty side.
    return pieces > 0.0 ? pieces : std::isnan(pieces) ? pieces : 0.0;
}

} // namespace

// A piece of the rectangle: its column and row, its size and its blade
// candidates.
struct cGrassEntity::cPiece
{
    int column, row;
    tVec2 size;
    int count;
};

// The distribution map: 4 bytes a pixel, rows from the rectangle's lowest y.
struct cGrassEntity::cDistribution
{
    // Stays empty, with both sides 0, when the entity names no map.
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
};

// ---------------------------------------------------------------- kinds

GrassKind cGrassPart::ToKind() const
{
    // Limits become a minimum and a span: heights from 0.5 to 1.25 are passed as 0.5 and 0.75. The
    // map coordinates keep their two ends.
    GrassKind kind{};
    kind.Probability = m_Values[eProbability];
    kind.MinHeight = m_Values[eMinHeight];
    kind.HeightRange = m_Values[eMaxHeight] - m_Values[eMinHeight];
    kind.MinWidth = m_Values[eMinWidth];
    kind.WidthRange = m_Values[eMaxWidth] - m_Values[eMinWidth];
    kind.MinLean = m_Values[eMinLean];
    kind.LeanRange = m_Values[eMaxLean] - m_Values[eMinLean];
    kind.MinU = m_Values[eMinMapCoordU];
    kind.MinV = m_Values[eMinMapCoordV];
    kind.MaxU = m_Values[eMaxMapCoordU];
    kind.MaxV = m_Values[eMaxMapCoordV];
    kind.Triplets = m_Triplets;
    ColourRange(m_Colours[eMinTopColor], m_Colours[eMaxTopColor], kind.TopMin, kind.TopRange);
    ColourRange(m_Colours[eMinBottomColor], m_Colours[eMaxBottomColor], kind.BottomMin, kind.BottomRange);
    return kind;
}

void cGrassPart::DeclareClass(cClass1& c)
{
    DeclareGrassValues(c, std::make_index_sequence<kValueCount>());
    DeclareGrassColours(c, std::make_index_sequence<kColourCount>());
    GrassKindProperty(c.AddProperty("Triplets", &cGrassPart::GetTriplets, &cGrassPart::SetTriplets));
}

void cGrassProps::DeclareClass(cClass1& c)
{
    cProperty& parts = c.AddProperty("Parts", &cGrassProps::GetPartCount, &cGrassProps::GetPart,
                                     &cGrassProps::InsertPart, &cGrassProps::RemovePart, &cGrassProps::SwapParts);
    SetEntityPropertyBits(parts, kEditPrototypeWindow, kStorePrototype);
    // Names cGrassPart as the class of the entries, since Reinit calls ToKind on each of them.
    parts.SetAttribute(kAttrRequiredClass, new cClassAttribute(cGrassPart::GetStaticClass()));
    cProperty& texture = c.AddProperty("TextureName", &cGrassProps::GetTextureName, &cGrassProps::SetTextureName);
    SetEntityPropertyBits(texture, kEditPrototypeWindow, kStorePrototype);
    texture.SetAttribute(kAttrEditor, new cFileSelectorAttribute);
}

// ---------------------------------------------------------------- entity

cGrassEntity::~cGrassEntity() { DestroyParts(); }

void cGrassEntity::DeclareClass(cClass1& c)
{
    constexpr int kBoth = kEditEntityWindow | kEditPrototypeWindow;
    constexpr int kLevelAndKind = kStoreLevel | kStorePrototype;
    SetEntityPropertyBits(c.AddProperty("Height", &cGrassEntity::GetAreaHeight, &cGrassEntity::SetAreaHeight), kBoth,
                          kLevelAndKind);
    SetEntityPropertyBits(c.AddProperty("Width", &cGrassEntity::GetAreaWidth, &cGrassEntity::SetAreaWidth), kBoth,
                          kLevelAndKind);
    SetEntityPropertyBits(c.AddProperty("NodeCount", &cGrassEntity::GetNodeCount, &cGrassEntity::SetNodeCount),
                          kBoth, kLevelAndKind);
    cProperty& map =
        c.AddProperty("DistributionMap", &cGrassEntity::GetDistributionMap, &cGrassEntity::SetDistributionMap);
    SetEntityPropertyBits(map, kEditPrototypeWindow, kStorePrototype);
    map.SetAttribute(kAttrEditor, new cFileSelectorAttribute);
    SetEntityPropertyBits(c.AddProperty("PartSize", &cGrassEntity::GetPartSize, &cGrassEntity::SetPartSize),
                          kEditPrototypeWindow, kStorePrototype);
}

void cGrassEntity::CreateProps()
{
    // The creating reference is dropped only after SetProps, so the object stays alive until the
    // entity has been given it.
    auto* props = new cGrassProps(this);
    SetProps(props);
    props->DropReference();
}

// Callers here test the result for null and treat it as a field without kinds.
cGrassProps* cGrassEntity::GetGrassProps() const { return ObjectCast<cGrassProps>(GetProps()); }

void cGrassEntity::GetModelKeys(tArray<const void*>& keys) const
{
    cEntity::GetModelKeys(keys);
    for (const cGrassModel* part : m_Parts)
        keys.Add(part);
}

void cGrassEntity::DestroyParts()
{
    // The keys are the addresses of the pieces, so they are withdrawn while the pieces still
    // exist. The bend records go next because they were made with pointers to the models destroyed
    // below.
    GetEntityHost().RemoveModelKey(*this);
    m_PartBends.clear();
    for (cGrassModel* part : m_Parts)
        part->Destruct();
    m_Parts.Clear();
}

cBendTarget& cGrassEntity::GetBendTarget(int index)
{
    // Index 0 is the entity's own target and the pieces follow from 1, so index 3 is
    // m_PartBends[2]. The index must not exceed the number of pieces.
    return index == 0 ? cVegetable::GetBendTarget(0) : *m_PartBends[size_t(index - 1)];
}

const cEntity& cGrassEntity::GetKind() const
{
    if (const cEntity* prototype = GetPrototype())
        return *prototype;
    return *this;
}

// Returns an empty text when the cutting is allowed. Both comparisons are negated so that a value
// that is not a number counts as a fault. For the same reason PiecesAlong is the first argument of
// std::max, which returns its first argument when the comparison fails; with 1.0 first, the bad
// value would turn into one piece.
CString cGrassEntity::CuttingFault() const
{
    CString fault;
    // The size of the pieces is the kind's: one fault for all its rectangles.
    if (!(m_PartSize > 0.0f))
        fault.Format(kNoPieces, GetKind().GetName().GetString(), double(m_PartSize));
    // A side of no length counts one piece: the other side's are walked still.
    else if (!(std::max(PiecesAlong(m_Width, m_PartSize), 1.0) * std::max(PiecesAlong(m_Height, m_PartSize), 1.0) <=
               double(kMaxPieces)))
        fault.Format(kTooManyPieces, GetName().GetString(), double(m_Width), double(m_Height), double(m_PartSize),
                     kMaxPieces);
    return fault;
}

std::vector<cGrassEntity::cPiece> cGrassEntity::CutPieces() const
{
    // The conversions to int and the reservation below rely on CuttingFault having passed, which
    // bounds both counts.
    const int columns = int(PiecesAlong(m_Width, m_PartSize)), rows = int(PiecesAlong(m_Height, m_PartSize));
    const float area = m_Width * m_Height;
    std::vector<cPiece> pieces;
    pieces.reserve(size_t(columns) * size_t(rows));
    // Columns run outside and rows inside; Reinit creates the models in this order and later pairs
    // them with the pieces by index. A side of no length gives no passes, so the division by area
    // is not reached.
    for (int cx = 0; cx < columns; ++cx)
        for (int cy = 0; cy < rows; ++cy)
        {
            // The last column takes what is left: a width of 25 in pieces of 10 gives column 2 a
            // size of 25 - 20 = 5.
            const float sx = float(cx + 1) * m_PartSize > m_Width ? m_Width - float(cx) * m_PartSize : m_PartSize;
            const float sy = float(cy + 1) * m_PartSize > m_Height ? m_Height - float(cy) * m_PartSize : m_PartSize;
            // Blades are shared out by area: 1000 blades on 25 x 10 in pieces of 10 give 400, 400
            // and 200. Each share becomes a whole number by itself, so the sum can differ from
            // m_NodeCount.
            const int count = ClampToInt(sx * sy / area * float(m_NodeCount), 0, std::numeric_limits<int>::max());
            pieces.push_back({cx, cy, {sx, sy}, count});
        }
    return pieces;
}

CString cGrassEntity::HoldingFault(const std::vector<cPiece>& pieces) const
{
    const cGrassProps* props = GetGrassProps();
    // Without kinds no piece grows a blade.
    const bool grows = props && props->GetPartCount() > 0;
    // The sum is kept in 64 bits, since the quads of many pieces can need more bytes than an int
    // can count.
    int64_t bytes = int64_t(pieces.size()) * kPieceBytes;
    for (const cPiece& piece : pieces)
        bytes += grows ? int64_t(cGrassModel::MostQuads(piece.count)) * kQuadBytes : 0;
    CString fault;
    if (bytes > kMaxFieldBytes)
        fault.Format(kTooManyBlades, GetName().GetString(), m_NodeCount, int(pieces.size()),
                     static_cast<long long>(kMaxFieldBytes >> 20));
    return fault;
}

bool cGrassEntity::Cut(std::vector<cPiece>& pieces) const
{
    CString fault = CuttingFault();
    if (fault.IsEmpty())
    {
        // Cutting waits for the first check, which limits the size of the list, and the memory
        // check needs the blade count of each piece.
        pieces = CutPieces();
        fault = HoldingFault(pieces);
    }
    if (fault.IsEmpty())
        return true;
    // After a refusal the caller gets an empty list, whichever check failed.
    pieces.clear();
    cDataErrors::Raise(cException(fault, kSimpleExceptionKind));
    return false;
}

void cGrassEntity::ReadDistribution(cDistribution& map) const
{
    // The reader refuses sides above kTgaMaxDimension: a map's pixels fit
    // in the memory a field may take.
    static_assert(int64_t(kTgaMaxDimension) * kTgaMaxDimension * kMapPixelBytes <= kMaxFieldBytes);
    cFile file(m_DistributionMap, kFileRead, false, ePathOrigin::eOutside);
    // Only a cTgaException is reworded with the file name; other exceptions leave as they are, and
    // Reinit catches those derived from cException.
    try
    {
        const cTgaHeader header = ReadTga(file);
        if (header.GetBitsPerPixel() != kMapBits)
            throw cTgaException(kNotThirtyTwoBits);
        // A header that claims more pixels than the file holds is the file's
        // error, met before the pixels are allocated.
        file.CheckRemaining(header.GetImageBytes());
        map.pixels.resize(size_t(header.GetImageBytes()));
        TgaReadRows(header, file, map.pixels.data());
        // The sides are set after the rows are read, so they stay 0 if reading throws.
        map.width = header.GetWidth();
        map.height = header.GetHeight();
    }
    catch (const cTgaException& refusal)
    {
        // The reader's words do not say which picture it refused.
        throw cTgaException(m_DistributionMap + ": " + refusal.GetMessage());
    }
}

void cGrassEntity::Reinit()
{
    // A prototype only holds settings and gets no pieces.
    if (IsPrototype())
        return;
    // The base class is initialised on the first run only; rebuilds from the property setters skip
    // it.
    if (!m_Generated)
        cVegetable::Reinit();
    const tVec3<float> pos = GetPos();
    // The seed comes from the position, so a rebuild in the same place starts from the same random
    // number: x 12.5 and y 3.25 give 1575. Places with an equal sum of x and y share a seed.
    CrtSrand(uint32_t(ClampToInt((pos.x + pos.y) * kSeedScale, std::numeric_limits<int>::min(), kLargestSeed)));
    // Set before the checks, so a field that was refused is tried again as soon as its size or
    // blade count changes.
    m_Generated = true;
    // The old pieces go before anything can fail; each early return below therefore leaves the
    // field bare, not with outdated grass.
    DestroyParts();
    std::vector<cPiece> pieces;
    if (!Cut(pieces))
        return;
    cDistribution map;
    try
    {
        if (!m_DistributionMap.IsEmpty())
            ReadDistribution(map);
    }
    catch (const cException& error)
    {
        // Grass over the whole rectangle would be the opposite of what a map asks for.
        cDataErrors::PassOn(error);
        return;
    }
    // Map pixels per unit of length: 200 pixels over a width of 25 give 8. Without a map the scale
    // is 0 for a side that has length.
    const float perUnitX = float(map.width) / m_Width, perUnitY = float(map.height) / m_Height;
    const cGrassProps* props = GetGrassProps();
    // The entity's position is the middle of the rectangle, so the grid starts half a side below
    // it.
    const tVec2 origin = {pos.x - m_Width / 2.0f, pos.y - m_Height / 2.0f};
    for (const cPiece& piece : pieces)
    {
        auto* part = new cGrassModel;
        part->SetDefinition(kDefinitionName);
        m_Parts.Add(part);
        // Added in step with m_Parts, because GetBendTarget finds a piece's record by the piece's
        // index.
        m_PartBends.push_back(std::make_unique<cBendTarget>(*this, part));
        part->ClearKinds();
        // The piece stays out of the scene until it has been filled and is known to have
        // triangles.
        part->SetScene(nullptr);
        part->SetName(m_DistributionMap);
        for (int i = 0; props && i < props->GetPartCount(); ++i)
            part->AddKind(props->GetPart(i)->ToKind());
        // Places the middle of the piece: with x at 100, a width of 25 and pieces of 10, column 2
        // lies at 87.5 + 20 + 2.5 = 110.
        part->SetPosition({origin.x + float(piece.column) * m_PartSize + piece.size.x / 2.0f,
                           origin.y + float(piece.row) * m_PartSize + piece.size.y / 2.0f, pos.z});
    }

    // The pieces are laid out unrotated, then turned about the position.
    const Quaternion rotation = GetRot();
    // The base class method resets only the entity, not the pieces. SetRot then measures the turn
    // from no rotation to the saved one; without the reset it would find no difference and leave
    // the pieces at their unrotated places.
    cVegetable::SetRot({0, 0, 0, 1});
    RefreshBendRest();
    SetRot(rotation);

    cEntityHost& host = GetEntityHost();
    const cWorldTerrainMap* heights = host.FindTerrainMap(kHeightMapName);
    const CString texture = props ? props->GetTextureName() : CString();
    // Blades are generated after the turn, so Generate gets the terrain heights for a piece
    // already in its final place.
    for (int i = 0; i < m_Parts.count; ++i)
    {
        cGrassModel& part = *m_Parts[i];
        const cPiece& piece = pieces[size_t(i)];
        part.ClearGroup();
        // The piece's window on the map, in pixels: at 8 pixels a unit, column 2 of pieces of 10
        // starts at pixel 160, and its width of 5 covers 40 more, up to the edge at 200.
        const cGrassMap grassMap{map.pixels.empty() ? nullptr : map.pixels.data(), map.width, map.height,
                                 float(piece.column) * m_PartSize * perUnitX, float(piece.row) * m_PartSize * perUnitY,
                                 piece.size.x * perUnitX, piece.size.y * perUnitY};
        // The corners are relative to the piece's middle, which is where SetPosition put the
        // model.
        part.Generate(texture, {-piece.size.x / 2.0f, -piece.size.y / 2.0f}, {piece.size.x / 2.0f, piece.size.y / 2.0f},
                      piece.count, grassMap, heights);
        if (cBaseModel* definition = part.GetModelDefinition())
            definition->ComputeHull();
        // A piece without triangles is left out of the scene but stays in m_Parts, so the indices
        // still match.
        if (part.GetTriangleCount() > 0)
            part.SetScene(host.GetScene());
    }
    // Registered once all pieces exist; DestroyParts withdraws the key again.
    host.AddModelKey(*this);
    UpdateBendMetrics();
    // Repeated because RefreshBendRest passes over pieces without bends, and the blades were
    // generated after the earlier call.
    RefreshBendRest();
}

// ---------------------------------------------------------------- shade

int cGrassEntity::GetShadeSize() const
{
    int size = 0;
    for (cGrassModel* part : m_Parts)
        size += ShadeSizeOf(*part);
    return size;
}

void cGrassEntity::WriteShade(cFile& file)
{
    for (cGrassModel* part : m_Parts)
        TransferShade(*part, file, true);
}

void cGrassEntity::ReadShade(cFile& file, int length)
{
    // The length is checked before a piece is touched. The pieces are then read in the order
    // WriteShade wrote them, so the field must be cut as it was at writing.
    CheckShadeRecord(file, length);
    for (cGrassModel* part : m_Parts)
        TransferShade(*part, file, false);
}

// ---------------------------------------------------------------- placement

// The bend records rest where the pieces are once they have moved: a rest
// refreshed before would keep the tops where the pieces were.
void cGrassEntity::SetPos(const tVec3<float>& pos)
{
    // Taken before the base class stores the new position, after which the difference would be
    // lost.
    const tVec3<float> offset = pos - GetPos();
    cVegetable::SetPos(pos);
    if (!IsPrototype())
        for (cGrassModel* part : m_Parts)
            part->SetPosition(part->GetPosition() + offset);
    RefreshBendRest();
}

void cGrassEntity::SetRot(const Quaternion& rot)
{
    Matrix4 before;
    // The old orientation must be read before the base class replaces it.
    QuaternionToMatrix(before, GetRot());
    cVegetable::SetRot(rot);
    if (!IsPrototype())
    {
        // The turn from the old orientation to the new one, about the position.
        Matrix4 after, turn;
        QuaternionToMatrix(after, rot);
        MatrixInverse(before);
        // Undoes the old orientation, then applies the new one: going from 30 to 90 degrees about
        // one axis leaves a turn of 60.
        MatrixMultiply(turn, after, before);
        const tVec3<float> pos = GetPos();
        for (cGrassModel* part : m_Parts)
        {
            part->SetRotation(rot);
            // Only the offset from the entity is turned: with the entity at x 10 and a piece at x
            // 15, a half turn about the vertical puts the piece at x 5. The rotation above is set
            // outright, as a piece has the same orientation as the entity.
            part->SetPosition(pos + TransformPoint(part->GetPosition() - pos, turn));
        }
    }
    RefreshBendRest();
}

// ---------------------------------------------------------------- bending

void cGrassEntity::UpdateBendMetrics()
{
    // The tallest kind decides for the whole field; without kinds the height and the bend factor
    // are both 0.
    float height = 0.0f;
    const cGrassProps* props = GetGrassProps();
    for (int i = 0; props && i < props->GetPartCount(); ++i)
        height = std::max(height, props->GetPart(i)->GetValueAt(cGrassPart::eMaxHeight));
    SetHeight(height);
    // The factor grows with the square root of the height: 2.25 gives 1.5 times the multiplier.
    SetBendFactor(height > 0.0f ? std::sqrt(height) * GetBendingStrengthMultiplier() : 0.0f);
}

void cGrassEntity::RefreshBendRest()
{
    // The rest is the piece's current world matrix, so this has to run after each change of
    // position or rotation.
    for (cGrassModel* part : m_Parts)
        if (part->GetBendCount() > 0)
            part->GetBendTransform() = part->GetWorldMatrix();
    TellKeeper();
}

// ---------------------------------------------------------------- properties

void cGrassEntity::SetAreaHeight(float height)
{
    m_Height = height;
    // Before the first Reinit the value is only stored; afterwards each call rebuilds the whole
    // field, even for an unchanged value.
    if (m_Generated)
        Reinit();
}

void cGrassEntity::SetAreaWidth(float width)
{
    m_Width = width;
    if (m_Generated)
        Reinit();
}

void cGrassEntity::SetNodeCount(int count)
{
    // The grid stays the same, but the shares and the memory need change, so a high count can be
    // refused and leave the field bare.
    m_NodeCount = count;
    if (m_Generated)
        Reinit();
}
