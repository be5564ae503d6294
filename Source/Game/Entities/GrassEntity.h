// cGrassEntity: a placed rectangle of grass. On each Reinit it cuts its
// rectangle (Width along x, Height along y, centred on its position) into
// square pieces of PartSize and generates one grass model (cGrassModel,
// Game/Terrain/GrassModel.h) per piece, spreading NodeCount blade
// candidates over the pieces by their areas. Where blades may grow, how
// dense, tall and coloured they are is read from an optional distribution
// map, an uncompressed 32-bit TGA picture stretched over the rectangle; a
// map that cannot be used stops the growing with its error (DataErrors.h),
// rather than grow blades where the map would have none, and so does a
// rectangle that cannot be cut into pieces (a piece size of none) or whose
// pieces and blades would not fit in memory. The kinds of blade are the
// props' cGrassPart objects. The C runtime's random generator is seeded
// from the position alone, so every peer of a network game and every
// reload grow the same grass. The pieces are plain scene models, filed in
// the world's model map under the entity so that picking a blade finds it;
// moving or turning the entity carries them along without growing them
// again.
//
// Grass is vegetation: the plant bender sways each piece as a bend target
// of its own (Vegetable.h), through the bend record its model carries, whose
// rest is refreshed from the piece's world matrix (RefreshBendRest); its
// height and bend factor come from the tallest kind (UpdateBendMetrics).
// The rectangle's extent along y is the property "Height" (GetAreaHeight);
// the vegetable's GetHeight is that bend height.
#pragma once

#include "Common/Image/Argb.h"
#include "Common/Reflection/OwnedObjectArray.h"
#include "Game/Entities/Vegetable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class cFile;
class cGrassModel;
struct GrassKind;

// One kind of blade.
class cGrassPart : public cObject
{
    DECLARE_CLASS(cGrassPart, cObject);

public:
    // The float properties, in their order.
    enum eValue : int
    {
        eProbability,
        eMinHeight,
        eMaxHeight,
        eMinWidth,
        eMaxWidth,
        eMinLean,
        eMaxLean,
        eMinMapCoordU,
        eMinMapCoordV,
        eMaxMapCoordU,
        eMaxMapCoordV,
        kValueCount
    };
    // The colour properties, in their order.
    enum eColour : int
    {
        eMinTopColor,
        eMaxTopColor,
        eMinBottomColor,
        eMaxBottomColor,
        kColourCount
    };

    template <int tValue>
    float GetValue() const
    {
        return m_Values[tValue];
    }
    template <int tValue>
    void SetValue(float value)
    {
        m_Values[tValue] = value;
    }
    template <int tColour>
    Argb GetColour() const
    {
        return m_Colours[tColour];
    }
    template <int tColour>
    void SetColour(Argb colour)
    {
        m_Colours[tColour] = colour;
    }
    float GetValueAt(eValue value) const { return m_Values[size_t(value)]; }
    virtual bool GetTriplets() const { return m_Triplets; }
    virtual void SetTriplets(bool triplets) { m_Triplets = triplets; }

    // The grass model's record of this kind: ranges as maximum minus
    // minimum, colours as red, green and blue from 0 to 1.
    GrassKind ToKind() const;

    static void DeclareClass(cClass1& c);

private:
    std::array<float, kValueCount> m_Values = {1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1};
    std::array<Argb, kColourCount> m_Colours = {0xFFC8C8C8, 0xFFFFFFFF, 0xFF646464, 0xFFEBEBEB};
    bool m_Triplets = true;
};

// The grass's kind: its blades and their texture, and its bending.
class cGrassProps : public cVegetableProps
{
    DECLARE_CLASS(cGrassProps, cVegetableProps);

public:
    using cVegetableProps::cVegetableProps;

    virtual int GetPartCount() const { return m_Parts.GetCount(); }
    virtual cGrassPart* GetPart(int index) const { return m_Parts.GetAt(index); }
    virtual void InsertPart(cGrassPart* part, int index) { m_Parts.InsertAt(part, index); }
    virtual void RemovePart(int index) { m_Parts.RemoveAt(index); }
    void SwapParts(int first, int second) { m_Parts.SwapAt(first, second); }
    virtual CString GetTextureName() const { return m_TextureName; }
    virtual void SetTextureName(const CString& name) { m_TextureName = name; }

    // "Parts" (cGrassPart objects) and "TextureName".
    static void DeclareClass(cClass1& c);

private:
    tOwnedObjectArray<cGrassPart> m_Parts;
    CString m_TextureName;
};

class cGrassEntity : public cVegetable
{
    DECLARE_CLASS(cGrassEntity, cVegetable);

public:
    // What one piece holds beside its blades: its model, the model's
    // definition, mesh, material and buffers, its bend target and its
    // entries in the scene and the model map. bench_Entities measures it
    // (BM_GrassFieldPieces): about 10,100 bytes in some 70 blocks, here
    // rounded up with the allocator's own bytes of each block.
    static constexpr int64_t kPieceBytes = 12 * 1024;
    // What one quad of a blade holds: its four vertices and six indices in
    // the piece's buffers. bench_Entities measures it (BM_GrassFieldBlades):
    // about 124 bytes (4 x 28 and 6 x 2), here rounded up.
    static constexpr int64_t kQuadBytes = 128;
    // The memory a field's pieces and their blades may take together: a
    // field that needs more does not fit beside the rest of a level.
    static constexpr int64_t kMaxFieldBytes = int64_t(1) << 30;
    // The most pieces a field is cut into.
    static constexpr int kMaxPieces = int(kMaxFieldBytes / kPieceBytes);
    static constexpr const char* kDefinitionName = "Ganja";

    cGrassEntity() = default;
    // Every piece leaves the model map and is destroyed.
    ~cGrassEntity() override;
    cGrassEntity(const cGrassEntity&) = delete;
    cGrassEntity& operator=(const cGrassEntity&) = delete;

    void CreateProps() override;
    // Grows the grass again (nothing for a prototype).
    void Reinit() override;
    // The pieces as the entity's models.
    void GetModelKeys(tArray<const void*>& keys) const override;
    // The shade of every piece in order.
    void WriteShade(cFile& file) override;
    void ReadShade(cFile& file, int length) override;
    int GetShadeSize() const override;
    // The pieces move with the entity; turning it turns them about its position.
    void SetPos(const tVec3<float>& pos) override;
    void SetRot(const Quaternion& rot) override;

    // Height: the tallest kind's MaxHeight (0 without kinds); the bend factor
    // its square root times the BendingStrengthMultiplier (0 for no height).
    void UpdateBendMetrics() override;
    // Every piece's bend record rests at the piece's world matrix.
    void RefreshBendRest() override;
    // The own model's target first, then every piece's in order.
    int GetBendTargetCount() const override { return 1 + int(m_PartBends.size()); }
    cBendTarget& GetBendTarget(int index) override;

    // Height, Width and NodeCount grow the grass again once it has grown.
    virtual float GetAreaHeight() const { return m_Height; }
    virtual void SetAreaHeight(float height);
    virtual float GetAreaWidth() const { return m_Width; }
    virtual void SetAreaWidth(float width);
    virtual int GetNodeCount() const { return m_NodeCount; }
    virtual void SetNodeCount(int count);
    virtual CString GetDistributionMap() const { return m_DistributionMap; }
    virtual void SetDistributionMap(const CString& name) { m_DistributionMap = name; }
    virtual float GetPartSize() const { return m_PartSize; }
    virtual void SetPartSize(float size) { m_PartSize = size; }

    const tArray<cGrassModel*>& GetParts() const { return m_Parts; }

    static void DeclareClass(cClass1& c);

private:
    struct cPiece;
    struct cDistribution;

    void DestroyParts();
    // The named map's pixels, rows from the rectangle's lowest y. A file
    // that cannot be read, holds fewer pixels than its header says, or is
    // not a 32-bit picture raises its file or TGA error.
    void ReadDistribution(cDistribution& map) const;
    // The rectangle's pieces, column by column, each with its candidates;
    // false, with the fault raised, for a rectangle that cannot be cut or
    // whose pieces and blades would not fit in memory: data its level
    // cannot have (DataErrors.h).
    bool Cut(std::vector<cPiece>& pieces) const;
    // Why the rectangle cannot be cut (a piece size of none, more pieces
    // than fit in memory); empty when it can.
    CString CuttingFault() const;
    std::vector<cPiece> CutPieces() const;
    // Why the pieces and the most quads their candidates grow would not fit
    // in kMaxFieldBytes; empty when they fit.
    CString HoldingFault(const std::vector<cPiece>& pieces) const;
    // The prototype whose values the rectangle has, or the entity itself.
    const cEntity& GetKind() const;
    cGrassProps* GetGrassProps() const;

    tArray<cGrassModel*> m_Parts; // owned, ended by their Destruct
    // The bend target of each piece, in the pieces' order.
    std::vector<std::unique_ptr<cBendTarget>> m_PartBends;
    float m_Height = 10.0f;
    float m_Width = 10.0f;
    int m_NodeCount = 100;
    CString m_DistributionMap;
    float m_PartSize = 10.0f;
    bool m_Generated = false;
};
