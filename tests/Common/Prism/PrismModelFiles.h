// Screen models of the GUI tests, written by the BMOD writer: untextured
// boxes, each a static object of its own name and place, and dummies.
#pragma once

#include "BmodWriter/BmodPieces.h"
#include "BmodWriter/BmodWriter.h"

#include <string>
#include <vector>

struct cTestBox
{
    std::string name;
    tVec3<float> position = {0, 0, 0};
    float half = 1; // half the edge
    Quaternion rotation = {0, 0, 0, 1};
};

inline std::string BoxesFile(const std::vector<cTestBox>& boxes, const std::vector<std::string>& dummies = {})
{
    cBmodWriter writer;
    writer.Material(cBmodMaterial());
    int node = 0;
    for (const cTestBox& box : boxes)
    {
        cBmodTransform place;
        place.position = box.position;
        place.rotation = box.rotation;
        writer.BeginNode(bmod::kTagStaticObject, node++, box.name, place);
        writer.BeginMesh();
        writer.Vertices(bmod_pieces::kColouredFormat, 24, bmod_pieces::BoxVertices(box.half));
        writer.Indices(bmod_pieces::BoxIndices());
        writer.BeginFaces();
        writer.BeginLevel(0, 1);
        writer.Section({0, bmod::kSectionList, 0, 24, 36, 0});
        for (int open = 0; open < 4; ++open) // level, faces, mesh, node
            writer.End();
    }
    for (const std::string& name : dummies)
    {
        writer.BeginNode(bmod::kTagDummy, node++, name, cBmodTransform());
        writer.End();
    }
    const tBmodBytes bytes = writer.Finish().bytes;
    return std::string(bytes.begin(), bytes.end());
}
