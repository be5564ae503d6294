// Models for the entities whose nodes are all a test reads (a soldier's
// feet and head, a tank's turret and muzzle): a box "Body" with a small box
// at each named node, every mesh on material 0, the model's axes the world's.
#pragma once

#include "BmodWriter/BmodPieces.h"
#include "BmodWriter/BmodWriter.h"
#include "Common/Math/Vector.h"

#include <vector>

struct cNamedNode
{
    const char* name;
    tVec3<float> at;
};

// Nodes 1, 2, ... after the writer's body (node 0), each a small box at its place.
inline void AddNodeBoxes(cBmodWriter& writer, const std::vector<cNamedNode>& nodes)
{
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        cBmodTransform place;
        place.position = nodes[i].at;
        bmod_pieces::BoxObject(writer, int(i) + 1, nodes[i].name, 0, place);
    }
}

// Material 0 read from `materialFile`.
inline cBmodFile NodeBoxModel(const char* materialFile, const std::vector<cNamedNode>& nodes)
{
    cBmodWriter writer(bmod::kVersionVertexExtras);
    cBmodMaterial material;
    material.file = materialFile;
    writer.Material(material);
    bmod_pieces::BoxObject(writer, 0, "Body");
    AddNodeBoxes(writer, nodes);
    return writer.Finish();
}
