/*
 * Builds small geometry as raw vertex bytes and 16-bit indices, and writes it through a
 * cBmodWriter as complete objects, bones, animation and lights. The mesh pieces share one path:
 * open a node and a mesh, write vertices, then indices, then the levels of detail, and close
 * everything again. The writer holds the only state, the nesting of open blocks, and every piece
 * ends as many blocks as it begins, so pieces can follow one another. Vertex and index functions
 * are separate but agree on an order of vertices, so a change to one side must be made on the
 * other too.
 */
#include "BmodWriter/BmodPieces.h"

#include <initializer_list>

namespace bmod_pieces
{
namespace
{
// Copies the value as it lies in memory, so numbers land in the machine's byte order without
// padding between them.
void Append(tBmodBytes& bytes, const void* data, size_t count)
{
    const auto* first = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), first, first + count);
}

// Braces refuse a narrowing conversion from a run-time int, which is why callers cast to float
// explicitly.
void AppendFloats(tBmodBytes& bytes, std::initializer_list<float> values)
{
    for (float value : values)
        Append(bytes, &value, sizeof value);
}

void AppendInt(tBmodBytes& bytes, uint32_t value) { Append(bytes, &value, sizeof value); }

// One face of the box: the axis it faces along, the direction, its colour.
struct cFace
{
    // 0, 1 and 2 stand for x, y and z and index the position arrays directly.
    int axis;
    // Either 1 or -1; it picks the high or low side of the box and is also the normal's one
    // non-zero component.
    float sign;
    uint32_t colour;
};

// The order matters: face i owns vertices 4i to 4i + 3, which is what BoxIndices counts on.
constexpr cFace kFaces[] = {
    {0, 1, 0xFFFF0000}, {0, -1, 0xFF00FFFF}, {1, 1, 0xFF00FF00},
    {1, -1, 0xFFFF00FF}, {2, 1, 0xFF0000FF}, {2, -1, 0xFFFFFF00},
};

// A list section over `indexCount` indices from `startIndex`.
cBmodSection ListSection(uint8_t material, int32_t vertexEnd, int32_t indexCount, int32_t startIndex = 0)
{
    // Fields not set here keep the defaults of cBmodSection; SkinnedStrip changes the result to a
    // strip afterwards. Callers pass their full vertex count as vertexEnd.
    cBmodSection section;
    section.material = material;
    section.vertexEnd = vertexEnd;
    section.indexCount = indexCount;
    section.startIndex = startIndex;
    return section;
}

// "FACE" with one level holding the sections.
void OneLevel(cBmodWriter& writer, const std::vector<cBmodSection>& sections)
{
    // The first End closes the level and the second the faces. The level gets threshold 0 and
    // announces its number of sections, which must match the Section calls that follow.
    writer.BeginFaces();
    writer.BeginLevel(0, int32_t(sections.size()));
    for (const cBmodSection& section : sections)
        writer.Section(section);
    writer.End();
    writer.End();
}

// The arguments are the sine and cosine of half the angle: (0, 1) is no rotation and (1, 0) a half
// turn.
Quaternion AboutZ(float sine, float cosine) { return {0, 0, sine, cosine}; }
} // namespace

namespace
{
// The vertices of the box [minimum, maximum], each face's in the colour
// `colourOf` gives it.
template <class tColourOf>
tBmodBytes BoxVerticesColouredBy(const tVec3<float>& minimum, const tVec3<float>& maximum, tColourOf colourOf)
{
    // Arrays let the loop below pick a coordinate by axis number.
    const float low[3] = {minimum.x, minimum.y, minimum.z}, high[3] = {maximum.x, maximum.y, maximum.z};
    tBmodBytes bytes;
    for (const cFace& face : kFaces)
    {
        // The two axes that span the face, in cyclic order: for axis 1 they are u = 2 and v = 0.
        const int u = (face.axis + 1) % 3, v = (face.axis + 2) % 3;
        for (int corner = 0; corner < 4; ++corner)
        {
            float position[3], normal[3] = {0, 0, 0};
            // The face's own axis is fixed, and the corner's two bits choose the rest: bit 0 the
            // side along u, bit 1 the side along v. Corner 2 is thus low u and high v, with
            // texture coordinates (0, 1).
            position[face.axis] = face.sign > 0 ? high[face.axis] : low[face.axis];
            position[u] = (corner & 1) ? high[u] : low[u];
            position[v] = (corner & 2) ? high[v] : low[v];
            normal[face.axis] = face.sign;
            // The order of the writes is the vertex layout: 12 bytes of position, 12 of normal, 4
            // of colour and 8 of texture coordinates make the 36 of kColouredFormat.
            AppendFloats(bytes, {position[0], position[1], position[2], normal[0], normal[1], normal[2]});
            AppendInt(bytes, colourOf(face));
            AppendFloats(bytes, {float(corner & 1), float((corner & 2) >> 1)});
        }
    }
    return bytes;
}
} // namespace

tBmodBytes BoxVertices(float half)
{
    return BoxVerticesColouredBy({-half, -half, -half}, {half, half, half},
                                 [](const cFace& face) { return face.colour; });
}

tBmodBytes BoxVertices(float half, uint32_t colour) { return BlockVertices({-half, -half, -half}, {half, half, half}, colour); }

tBmodBytes BlockVertices(const tVec3<float>& minimum, const tVec3<float>& maximum, uint32_t colour)
{
    return BoxVerticesColouredBy(minimum, maximum, [colour](const cFace&) { return colour; });
}

std::vector<uint16_t> BoxIndices()
{
    std::vector<uint16_t> indices;
    for (uint16_t face = 0; face < 6; ++face)
    {
        const uint16_t first = uint16_t(face * 4);
        // Two triangles share the diagonal from corner 0 to corner 3. Face 2 starts at vertex 8
        // and gives 8, 9, 11 and 8, 11, 10.
        for (uint16_t corner : {0, 1, 3, 0, 3, 2})
            indices.push_back(uint16_t(first + corner));
    }
    return indices;
}

tBmodBytes GridVertices(int n) { return LiftedGridVertices(n, 0); }

tBmodBytes LiftedGridVertices(int n, float lift)
{
    tBmodBytes bytes;
    // Rows of x follow one another, so vertex (x, y) has index y * n + x, as GridIndices assumes.
    for (int y = 0; y < n; ++y)
    {
        for (int x = 0; x < n; ++x)
            AppendFloats(bytes, {float(x), float(y), lift});
    }
    return bytes;
}

std::vector<uint16_t> GridIndices(int n)
{
    std::vector<uint16_t> indices;
    // Stops one short of the last row, as a cell needs the row above it; a grid of one vertex or
    // none gives no indices.
    for (int y = 0; y + 1 < n; ++y)
    {
        for (int x = 0; x + 1 < n; ++x)
        {
            // With n = 5 the cell at x = 1, y = 2 has a = 11, b = 12, c = 16 and d = 17. Indices
            // are 16 bits wide, so n may be at most 256.
            const uint16_t a = uint16_t(y * n + x), b = uint16_t(a + 1), c = uint16_t(a + n), d = uint16_t(c + 1);
            for (uint16_t index : {a, b, d, a, d, c})
                indices.push_back(index);
        }
    }
    return indices;
}

tBmodBytes StripVertices()
{
    tBmodBytes bytes;
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 2; ++row)
        {
            const uint32_t bone = column < 2 ? 0 : 1;
            // Position, a single weight of 1, the bone number as one 32-bit word and the normal
            // make 32 bytes. With the full weight on it, a vertex follows one bone alone.
            AppendFloats(bytes, {float(column), float(row), 0, 1.0f});
            AppendInt(bytes, bone);
            AppendFloats(bytes, {0, 0, 1});
        }
    }
    return bytes;
}

// The first eight indices give six triangles, and the ninth adds a seventh, 6, 7, 6, which has no
// area because it repeats a vertex.
std::vector<uint16_t> StripIndices() { return {0, 1, 2, 3, 4, 5, 6, 7, 6}; }

void TexturedBox(cBmodWriter& writer, int node, const std::string& name, const std::string& texture,
                 const std::string& material, uint8_t materialIndex)
{
    // The material index is not worked out from these records: the caller passes the one this
    // material has in the file, so a second box with its own material needs a different number.
    writer.Texture(texture);
    cBmodMaterial record;
    record.file = material;
    record.bindings.push_back(cBmodBinding());
    writer.Material(record);
    BoxObject(writer, node, name, materialIndex);
}

namespace
{
// A static object holding a box of the given (coloured) vertices.
void BoxNode(cBmodWriter& writer, int node, const std::string& name, const tBmodBytes& vertices,
             uint8_t materialIndex, const cBmodTransform& place)
{
    // The vertices must be in the order of BoxVertices, 24 of them, since both the indices and the
    // counts below are fixed to that layout.
    const std::vector<uint16_t> indices = BoxIndices();
    writer.BeginNode(bmod::kTagStaticObject, node, name, place);
    writer.BeginMesh();
    writer.Vertices(kColouredFormat, 24, vertices);
    writer.Indices(indices);
    OneLevel(writer, {ListSection(materialIndex, 24, int32_t(indices.size()))});
    writer.End();
    writer.End();
}
} // namespace

void BoxObject(cBmodWriter& writer, int node, const std::string& name, uint8_t materialIndex,
               const cBmodTransform& place)
{
    BoxNode(writer, node, name, BoxVertices(1), materialIndex, place);
}

void ColouredBox(cBmodWriter& writer, int node, const std::string& name, float half, uint32_t colour,
                 uint8_t materialIndex)
{
    BoxNode(writer, node, name, BoxVertices(half, colour), materialIndex, cBmodTransform());
}

void ColouredBlock(cBmodWriter& writer, int node, const std::string& name, const tVec3<float>& minimum,
                   const tVec3<float>& maximum, uint32_t colour, const cBmodTransform& place, uint8_t materialIndex)
{
    BoxNode(writer, node, name, BlockVertices(minimum, maximum, colour), materialIndex, place);
}

void Sheet(cBmodWriter& writer, int node, const std::string& name, float half, int quads, uint8_t materialIndex)
{
    tBmodBytes vertices;
    for (int j = 0; j <= quads; ++j)
        for (int i = 0; i <= quads; ++i)
        {
            // There are quads + 1 points a side, so u and v reach exactly 1 at the far edge: two
            // quads with half 1 put points at -1, 0 and 1. quads must be at least 1, or this
            // divides zero by zero.
            const float u = float(i) / float(quads), v = float(j) / float(quads);
            for (float value : {-half + 2 * half * u, -half + 2 * half * v, 0.0f, 0.0f, 0.0f, 1.0f, u, v})
            {
                const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
                vertices.insert(vertices.end(), bytes, bytes + sizeof value);
            }
        }
    std::vector<uint16_t> indices;
    for (int j = 0; j < quads; ++j)
        for (int i = 0; i < quads; ++i)
        {
            // A row is quads + 1 vertices long, so with two quads the last cell has a = 4, b = 5,
            // c = 7 and d = 8. The 16-bit indices allow up to 255 quads a side.
            const auto a = uint16_t(j * (quads + 1) + i), b = uint16_t(a + 1), c = uint16_t(a + quads + 1),
                       d = uint16_t(c + 1);
            indices.insert(indices.end(), {a, b, d, a, d, c});
        }
    const int32_t vertexCount = (quads + 1) * (quads + 1);
    writer.BeginNode(bmod::kTagStaticObject, node, name, cBmodTransform());
    writer.BeginMesh();
    writer.Vertices(kSheetFormat, uint32_t(vertexCount), vertices);
    writer.Indices(indices);
    OneLevel(writer, {ListSection(materialIndex, vertexCount, int32_t(indices.size()))});
    writer.End();
    writer.End();
}

void Picture(cBmodWriter& writer, int node, const std::string& name, float half, const cBmodTransform& place,
             uint8_t materialIndex)
{
    tBmodBytes vertices;
    for (int corner = 0; corner < 4; ++corner)
    {
        const float u = float(corner & 1), v = float(corner >> 1);
        // v grows downwards while z grows upwards, hence the minus: corner 0 is (-half, 0, half)
        // with texture (0, 0), corner 3 is (half, 0, -half) with (1, 1).
        AppendFloats(vertices, {-half + 2 * half * u, 0.0f, half - 2 * half * v, 0.0f, -1.0f, 0.0f, u, v});
    }
    const std::vector<uint16_t> indices = {0, 1, 3, 0, 3, 2};
    writer.BeginNode(bmod::kTagStaticObject, node, name, place);
    writer.BeginMesh();
    writer.Vertices(kSheetFormat, 4, vertices);
    writer.Indices(indices);
    OneLevel(writer, {ListSection(materialIndex, 4, int32_t(indices.size()))});
    writer.End();
    writer.End();
}

void PathFootprint(cBmodWriter& writer, int node, const std::vector<tVec2>& outline, uint8_t materialIndex)
{
    tBmodBytes vertices;
    for (const tVec2& corner : outline)
        AppendFloats(vertices, {corner.x, corner.y, 0.0f});
    std::vector<uint16_t> indices;
    // Each triangle joins corner 0 to one further edge, so five corners give 0 1 2, 0 2 3 and 0 3
    // 4. This covers the outline only if it is convex, and fewer than three corners give no
    // triangles.
    for (size_t i = 2; i < outline.size(); ++i)
        indices.insert(indices.end(), {0, uint16_t(i - 1), uint16_t(i)});
    cBmodTransform hidden;
    hidden.visible = false;
    writer.BeginNode(bmod::kTagStaticObject, node, kPathFootprintName, hidden);
    writer.BeginMesh();
    writer.Vertices(kPositionFormat, uint32_t(outline.size()), vertices);
    writer.Indices(indices);
    OneLevel(writer, {ListSection(materialIndex, int32_t(outline.size()), int32_t(indices.size()))});
    writer.End();
    writer.End();
}

void LodMesh(cBmodWriter& writer, int node, const std::string& name, uint8_t materialIndex)
{
    const std::vector<uint16_t> indices = GridIndices(kLodGrid);
    const int32_t count = int32_t(indices.size());
    const int32_t vertexCount = kLodGrid * kLodGrid;
    writer.BeginNode(bmod::kTagStaticObject, node, name, cBmodTransform());
    writer.BeginMesh();
    writer.Vertices(kPositionFormat, vertexCount, GridVertices(kLodGrid));
    writer.Indices(indices);
    writer.BeginFaces();
    // The 5 x 5 grid has 16 cells and 96 indices, so the levels use 96, 48 and 24. Cells are
    // stored row by row, so the lower levels show the first two rows and then the first row.
    // Another grid size must keep the quarter a multiple of 3; a 4 x 4 grid, with 54 indices,
    // would not.
    const int32_t levelIndices[] = {count, count / 2, count / 4};
    for (int level = 0; level < 3; ++level)
    {
        writer.BeginLevel(kLodThresholds[level], 1);
        // All levels share one vertex and index list and start at index 0; only the length
        // differs.
        writer.Section(ListSection(materialIndex, vertexCount, levelIndices[level]));
        writer.End();
    }
    writer.End();
    writer.End();
    writer.End();
}

void MorphedMesh(cBmodWriter& writer, int node, const std::string& name, const std::vector<std::string>& targets)
{
    const int32_t vertexCount = kMorphGrid * kMorphGrid;
    const std::vector<uint16_t> indices = GridIndices(kMorphGrid);
    writer.BeginNode(bmod::kTagMorphedObject, node, name, cBmodTransform());
    writer.BeginMesh();
    writer.Vertices(kPositionFormat, vertexCount, GridVertices(kMorphGrid));
    writer.Indices(indices);
    OneLevel(writer, {ListSection(0, vertexCount, int32_t(indices.size()))});
    // Closes the base mesh first, so that the morph meshes lie beside it in the node and not
    // inside it.
    writer.End();
    for (size_t target = 0; target < targets.size(); ++target)
    {
        writer.BeginMorphMesh(int32_t(target + 1), targets[target]);
        // Same grid size and vertex order as the base, so vertex i of a target matches vertex i of
        // the base mesh. Only z differs: the first target lies at 1, the second at 2.
        writer.Vertices(kPositionFormat, vertexCount, LiftedGridVertices(kMorphGrid, float(target + 1)));
        writer.End();
    }
    writer.End();
}

void SkinnedStrip(cBmodWriter& writer, int firstNode)
{
    writer.BeginNode(bmod::kTagBone, firstNode, "BONE01", cBmodTransform());
    cBmodTransform along;
    along.position = {1, 0, 0};
    // Begun while BONE01 is still open, which makes it a child; its position is therefore relative
    // to that bone.
    writer.BeginNode(bmod::kTagBone, firstNode + 1, "BONE02", along);
    writer.End();
    writer.End();

    const std::vector<uint16_t> indices = StripIndices();
    writer.BeginNode(bmod::kTagSkinnedObject, firstNode + 2, "STRIP", cBmodTransform());
    writer.BeginMesh();
    writer.Vertices(kSkinnedFormat, 8, StripVertices());
    writer.Indices(indices);
    cBmodSection strip = ListSection(0, 8, int32_t(indices.size()));
    strip.strip = bmod::kSectionStrip;
    OneLevel(writer, {strip});
    writer.End();
    writer.End();

    // The order in this list gives the numbers that StripVertices stores: 0 is BONE01 and 1 is
    // BONE02.
    cBmodBone first, second;
    first.node = firstNode;
    second.node = firstNode + 1;
    // Takes away BONE02's rest position, so the strip is undeformed at rest: a vertex at x = 3
    // becomes 2 relative to the bone, and the bone's own 1 brings it back to 3.
    second.offset.m[3][0] = -1;
    writer.BoneList({first, second});
}

void NodeTree(cBmodWriter& writer, int firstNode)
{
    cBmodTransform rest;
    rest.position = {5, 0, 0};
    writer.BeginNode(bmod::kTagDummy, firstNode, "ROOT", rest);
    writer.BeginAnimSection(0);
    writer.PositionTrack({{0, {0, 0, 0}}, {100, {1, 0, 0}}, {200, {2, 0, 0}}});
    // A half turn by key 10, while the positions run on to 200, so the tracks of one section end
    // at different times.
    writer.RotationTrack({{0, AboutZ(0, 1)}, {10, AboutZ(1, 0)}});
    writer.ScaleTrack({{0, {1, 1, 1}}});
    writer.VisibilityTrack({{0, 1}, {50, 0}, {60, 1}});
    writer.End();
    // Section 0 had to be closed first. This one undoes the half turn and has no other tracks.
    writer.BeginAnimSection(1);
    writer.RotationTrack({{0, AboutZ(1, 0)}, {400, AboutZ(0, 1)}});
    writer.End();

    cBmodTransform hidden;
    hidden.visible = false;
    hidden.scale = {2, 2, 2};
    // ROOT is still open, so this node becomes its child; the last two End calls below close CHILD
    // and then ROOT.
    writer.BeginNode(bmod::kTagDummy, firstNode + 1, "CHILD", hidden);
    writer.BeginAnimSection(0);
    writer.PositionTrack({{0, {0, 0, 1}}, {1000, {0, 0, 2}}});
    writer.End();
    writer.End();
    writer.End();

    // Written once both nodes are closed, because markers belong to the file and not to a node.
    writer.Markers({{0, "WALK"}, {1000, "RUN"}});
}

cBmodOmni PointLightRecord()
{
    // The record is built apart from the writing, so a reader's result can be compared with the
    // same values field by field.
    cBmodOmni light;
    light.name = "LAMP";
    light.position = {1, 2, 3};
    light.diffuse = {1, 0.5f, 0.25f};
    light.specular = {0, 0, 1};
    light.intensity = 2;
    light.parameter = 0.5f;
    light.range = 50;
    return light;
}

void PointLight(cBmodWriter& writer)
{
    writer.BeginOmni(PointLightRecord());
    writer.End();
}
} // namespace bmod_pieces
