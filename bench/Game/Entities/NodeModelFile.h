// The entity benchmarks' models with named nodes (a soldier's feet, a tank's
// turret, a rifleman's "shootpos"), written into the benchmark's data tree
// and drawn with the unlit "plain.mat".
#pragma once

#include "ModelWorld.h"
#include "NodeBoxModel.h"

#include <string>
#include <vector>

// Writes the model under "models/" and returns its name there.
inline std::string WriteNodeModel(const cModelWorld& world, const std::string& name,
                                  const std::vector<cNamedNode>& nodes)
{
    world.WriteFile("shaders/materials/plain.mat", "[Technique] { [Pass] { LightingEnable = 0 } }");
    const cBmodFile file = NodeBoxModel("plain.mat", nodes);
    world.WriteFile("models/" + name, std::string(file.bytes.begin(), file.bytes.end()));
    return "models/" + name;
}
