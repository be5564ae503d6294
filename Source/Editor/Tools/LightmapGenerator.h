// GenerateLightmap: bakes the light of one directional light into a grey
// image of the landscape, with the shadows of the terrain and of the
// level's static objects, and writes the rendered window as a 24-bit TGA
// file (a numbered tile when the window is part of the image). It can also
// shade and shadow the objects' vertex colours.
//
// The scene (vertex grid, quadtree, alpha masks) is built on the calling
// thread; the pixel rows and the vertex shadow pass run on worker threads
// while the calling thread keeps the progress window alive. Each worker has
// its own ray ids, visited stamps and shadow cache, so the image is the same
// for any number of workers.
#pragma once

#include "Editor/Tools/LightmapScene.h"

#include <cstdint>
#include <vector>

// The whole lightmap, one level per pixel, row-major.
struct cLightmapImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> levels;
};

// The vertex grid of a run: heights, triangle and smoothed vertex normals
// and each cell's height range.
class cLightmapTerrain
{
public:
    explicit cLightmapTerrain(const cLightmapHeightField& field);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    float GetCellSize() const { return m_Cell; }
    float GetLowest() const { return m_Lowest; }
    float GetHighest() const { return m_Highest; }
    float VertexZ(int i, int j) const { return m_Z[Index(i, j)]; }
    float CellMin(int i, int j) const { return m_CellMin[Index(i, j)]; }
    float CellMax(int i, int j) const { return m_CellMax[Index(i, j)]; }
    const tVec3<float>& VertexNormal(int i, int j) const { return m_VertexNormal[Index(i, j)]; }

    // The height on the cell's two triangles under the point (the grid's
    // border cells serve points beyond it).
    float LightmapHeightAt(float x, float y) const;
    // 2 × (column + row × width), plus 1 on the cell's second triangle; -1
    // outside the grid.
    int LightmapTriangleIndexAt(float x, float y) const;
    // The smoothed normals of the cell of (cellX, cellY) blended at (x, y).
    tVec3<float> InterpolateLightmapNormal(float cellX, float cellY, float x, float y) const;
    // Corners of triangle `which` (0, 1) of cell (i, j).
    void TriangleCorners(int i, int j, int which, tVec3<float> (&corners)[3]) const;

private:
    size_t Index(int i, int j) const { return size_t(j) * size_t(m_Width) + size_t(i); }
    void CellOf(float x, float y, int& i, int& j) const;
    tVec3<float> Corner(int i, int j) const { return {float(i) * m_Cell, float(j) * m_Cell, VertexZ(i, j)}; }

    int m_Width;
    int m_Height;
    float m_Cell;
    float m_Lowest = 0;
    float m_Highest = 0;
    std::vector<float> m_Z;
    std::vector<float> m_CellMin;
    std::vector<float> m_CellMax;
    std::vector<tVec3<float>> m_TriangleNormal[2];
    std::vector<tVec3<float>> m_VertexNormal;
};

// The angle between a surface normal and the direction towards the light.
float LightIncidenceAngle(const tVec3<float>& normal, const tVec3<float>& toLight);

// Why the run cannot be made (empty when it can): a grid under 2 × 2, an
// empty image or one beyond the memory bound, a window that is empty or
// leaves the image, a tile side the file cannot state, a light without a
// direction.
CString CheckLightmapRun(const cLightmapHeightField& field, int imageWidth, int imageHeight,
                         const cLightmapSettings& settings);

// The file a window of the image is written to: the name without its
// extension (only a "." in the last path component counts) plus ".tga", or
// "_%03d_%03d.tga" with the tile's column and row when the image holds at
// least two windows across and down.
CString LightmapTileName(const CString& fileName, int imageWidth, int imageHeight, int px0, int py0, int px1,
                         int py1);

// Renders the window into `image` and writes its file. False when the run
// was cancelled (no file). File errors are thrown after the partial file is
// removed. The settings must have passed CheckLightmapRun.
bool GenerateLightmap(const cLightmapHeightField& field, cLightmapImage& image, std::vector<cLightmapObject>& objects,
                      const cLightmapSettings& settings, iLightmapProgress& progress);
