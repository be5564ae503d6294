// cGrassModel: one drawable field of grass blades over a rectangle of
// ground, the terrain's kind of the scene's grass model (Grass.h). It is
// generated, not loaded: blades are scattered at random over the rectangle,
// thinned by an optional distribution map, stood on the height map, tilted
// to follow the ground, sized and coloured from the model's grass kinds, and
// written as crossed quads into one skinned mesh with one texture and the
// material "SHADERS\MATERIALS\grass.mat". The blades' upper vertices carry a
// blend weight towards the model's bend record, so that the plant bender
// moves their tops while their feet stay on the ground.
//
//     cGrassModel* grass = new cGrassModel;
//     grass->SetDefinition("Ganja");
//     grass->AddKind(kind);                    // one or more
//     grass->SetPosition(centre);
//     CrtSrand(seed);                          // the grass entity seeds the draws
//     grass->Generate(texture, {-5, -5}, {5, 5}, 300, noMap, heights);
//     ...
//     grass->Destruct();
//
// Every random number comes from the C runtime's generator (CrtRand), in a
// fixed order, so a seed gives the same blades on every machine.
#pragma once

#include "Common/Math/Matrix.h"
#include "Common/Scene/Models/Grass.h"

class cWorldTerrainMap;

class cGrassModelDefinition : public cBaseGrass
{
    DECLARE_TAGS(cGrassModelDefinition, cBaseGrass);

public:
    using cBaseGrass::cBaseGrass;
    void Destruct() override;
};

// Where blades may grow and how dense, tall and coloured they are: the grass
// entity's distribution map (4 bytes a pixel, rows from the rectangle's
// lowest y; no pixels without a map) and the part of it over this model.
struct cGrassMap
{
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    float x0 = 0, y0 = 0;       // the part's first pixel
    float spanX = 0, spanY = 0; // the part's size in pixels
};

class cGrassModel : public tModelKind<cGrassModel, cGrassModelDefinition, cGrass>
{
    DECLARE_TAGS(cGrassModel, cGrass);
    friend class tModelKind<cGrassModel, cGrassModelDefinition, cGrass>;

public:
    // Candidate counts above this are cut to kMaxCandidates.
    static constexpr int kCandidateCap = 16384;
    static constexpr int kMaxCandidates = 16383;
    // Quads of one model: their vertices stay within 16-bit indices.
    static constexpr int kMaxQuads = 65536 / 4;
    // XYZB1 | DIFFUSE | TEX1.
    static constexpr uint32_t kVertexFormat = 0x146;
    static constexpr const char* kMaterialFile = "SHADERS\\MATERIALS\\grass.mat";

    // A new definition of that name (the old one loses the model's
    // reference), handed to the model.
    void SetDefinition(const CString& name);
    using cGrass::SetDefinition;

    // The candidates a requested count comes to: above kCandidateCap cut
    // to kMaxCandidates, none for a negative count, whole triplets only.
    static int CountCandidates(int count);
    // The most quads a requested count grows: one a candidate, and the
    // other two of a triplet begun at the last one, within kMaxQuads.
    static int MostQuads(int count);

    // The blades of the rectangle `min`..`max` (model space), at most
    // `count` candidates of which those the map refuses are dropped, stood
    // on `heights` ("HeightMap"; flat ground at 0 without one). Without
    // kinds nothing happens; a second generation replaces the first.
    void Generate(const CString& textureName, const tVec2& min, const tVec2& max, int count, const cGrassMap& map,
                  const cWorldTerrainMap* heights);

    // The triangles of the mesh's one draw group (0 without a mesh).
    int GetTriangleCount() const;

protected:
    void CopyKindFrom(cGrassModel& source) { cDynamicModel::CopyKindFrom(source); }

private:
    // The blade being made.
    struct cBlade
    {
        const GrassKind* kind;
        float rotation, lean, height, width;
        // The lean's reach along the ground and up: height x sin and cos of the lean.
        float along, up;
        // The quad's facing, a quarter turn past its rotation: its cosine and sine.
        float faceCos, faceSin;
        tVec3<float> foot, leanPoint;
        float top[3], bottom[3];
        Matrix4 tilt;
    };

    // What the blades stand on: the model's world matrix and the inverse of
    // its own rotation, and the height map.
    struct cGround
    {
        Matrix4 world;
        Matrix4 inverseRotation;
        const cWorldTerrainMap* heights;
    };

    void ClearMesh();
    // Room in the arrays for every quad `candidates` can grow.
    void ReserveQuads(int candidates);
    // The foot on the ground under (x, y) and the tilt onto the ground's slope.
    static void StandOnGround(cBlade& blade, float x, float y, const cGround& ground);
    void EmitQuad(const cBlade& blade);
    void BuildMesh(const CString& textureName, const tVec2& min, const tVec2& max, int quads);

    float m_MinZ = 0, m_MaxZ = 0;
};
