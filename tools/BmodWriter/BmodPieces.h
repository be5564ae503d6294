// Ready-made pieces of BMOD files: each writes a small, complete part of a
// model at the writer's current place, so pieces compose into fixtures and
// into the bundled models. The geometry they write comes from the functions
// below, so a reader of the file can be checked against the same bytes.
#pragma once

#include "BmodWriter/BmodWriter.h"

#include <string>
#include <vector>

namespace bmod_pieces
{
// Position, normal, diffuse colour, one texture set: 36 bytes a vertex.
inline constexpr uint32_t kColouredFormat = 0x152;
// Two blend weights, the bone indices as four bytes, a normal: 32 bytes.
inline constexpr uint32_t kSkinnedFormat = 0x1018;
// Position only: 12 bytes.
inline constexpr uint32_t kPositionFormat = 0x002;

// A box of half size `half` around the origin: 24 vertices (four a face,
// each vertex coloured by its face) and 36 list indices.
tBmodBytes BoxVertices(float half);
// The same box with every vertex in one colour (ARGB).
tBmodBytes BoxVertices(float half, uint32_t colour);
std::vector<uint16_t> BoxIndices();
// The box [minimum, maximum] laid out as BoxVertices, every vertex in one colour.
tBmodBytes BlockVertices(const tVec3<float>& minimum, const tVec3<float>& maximum, uint32_t colour);

// A grid of n x n position vertices over [0, n - 1]^2 at z = 0, and the two
// triangles of every cell: 6 (n - 1)^2 list indices.
tBmodBytes GridVertices(int n);
std::vector<uint16_t> GridIndices(int n);

// The vertices of a morph target: the grid lifted by `lift`.
tBmodBytes LiftedGridVertices(int n, float lift);

// A strip of 2 x 4 skinned vertices along x, the first half bound to bone 0,
// the second to bone 1; and its strip indices.
tBmodBytes StripVertices();
std::vector<uint16_t> StripIndices();

// "TEXT" with `texture`, "MATE" with `material` binding that texture as
// source 0, and a static object `name` (node `node`) holding the box: one
// level of detail with one list section of material `materialIndex`. Call
// at the top level: textures and materials belong to the file.
void TexturedBox(cBmodWriter& writer, int node, const std::string& name, const std::string& texture,
                 const std::string& material, uint8_t materialIndex = 0);
// The static object of TexturedBox alone, drawn with the file's material
// `materialIndex`, in the rest pose `place`.
void BoxObject(cBmodWriter& writer, int node, const std::string& name, uint8_t materialIndex = 0,
               const cBmodTransform& place = cBmodTransform());

// A flat square static object `name` (node `node`) of half size `half` at
// z 0, cut into `quads` x `quads` cells: position, an upward normal and one
// texture set running once across it (u along x, v along y), one level of
// detail with one list section of material `materialIndex`.
void Sheet(cBmodWriter& writer, int node, const std::string& name, float half, int quads, uint8_t materialIndex = 0);
inline constexpr uint32_t kSheetFormat = 0x112; // XYZ | NORMAL | TEX1

// A flat square static object `name` (node `node`) of half size `half`
// standing upright in the x-z plane, its face towards -y, in the format of
// Sheet: a picture as a viewer on the -y side sees it, the texture's (0, 0)
// at its top left (-x, +z) and (1, 1) at its bottom right; one list
// section of material `materialIndex`, in the rest pose `place`.
void Picture(cBmodWriter& writer, int node, const std::string& name, float half,
             const cBmodTransform& place = cBmodTransform(), uint8_t materialIndex = 0);

// A static object `name` (node `node`) holding a box of half size `half`
// in one colour (ARGB), one list section of material `materialIndex`.
void ColouredBox(cBmodWriter& writer, int node, const std::string& name, float half, uint32_t colour,
                 uint8_t materialIndex = 0);

// A static object `name` (node `node`) holding the box [minimum, maximum]
// in one colour (ARGB), drawn with the file's material `materialIndex`, in
// the rest pose `place`.
void ColouredBlock(cBmodWriter& writer, int node, const std::string& name, const tVec3<float>& minimum,
                   const tVec3<float>& maximum, uint32_t colour, const cBmodTransform& place = cBmodTransform(),
                   uint8_t materialIndex = 0);

// The hidden static object "PF_OBJECT" (node `node`) that the path grid
// blocks instead of the model's box: the convex ground outline `outline`
// (at least three corners, in order round it) at z 0 as a fan of
// triangles, positions only, one list section of material `materialIndex`.
inline constexpr const char* kPathFootprintName = "PF_OBJECT";
void PathFootprint(cBmodWriter& writer, int node, const std::vector<tVec2>& outline, uint8_t materialIndex = 0);

// A static object over a 5 x 5 grid with three levels of detail at
// thresholds 0, 100 and 1000: all triangles, then the first half, then the
// first quarter, each one section of material `materialIndex`.
void LodMesh(cBmodWriter& writer, int node, const std::string& name, uint8_t materialIndex = 0);
inline constexpr int kLodGrid = 5;
inline constexpr float kLodThresholds[] = {0, 100, 1000};

// A morphed object over a 3 x 3 grid: the base mesh and the targets named
// `targets` (numbered from 1), target i lifted by i.
void MorphedMesh(cBmodWriter& writer, int node, const std::string& name, const std::vector<std::string>& targets);
inline constexpr int kMorphGrid = 3;

// Two bones ("BONE01" node `firstNode` at the origin, "BONE02" node
// firstNode + 1 one unit along x under it) and a skinned object "STRIP"
// (node firstNode + 2) with one strip section; then the bone list naming
// both bones. Call at the top level.
void SkinnedStrip(cBmodWriter& writer, int firstNode);

// A dummy "ROOT" (node `firstNode`) with two animation sections and a child
// dummy "CHILD" (node firstNode + 1) hidden at rest with one section, then
// the markers "WALK" at 0 and "RUN" at 1000. The root's first section
// holds position keys at 0, 100 and 200, rotation keys at 0 and 10, a scale
// track and visibility keys; its second section only rotation keys. Call at
// the top level.
void NodeTree(cBmodWriter& writer, int firstNode);

// A point light "LAMP" at (1, 2, 3) with diffuse (1, 0.5, 0.25), specular
// (0, 0, 1), intensity 2, parameter 0.5 and range 50.
void PointLight(cBmodWriter& writer);
cBmodOmni PointLightRecord();
} // namespace bmod_pieces
