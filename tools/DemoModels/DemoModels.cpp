#include "DemoModels/DemoModels.h"

#include "BmodWriter/BmodPieces.h"

namespace demo_models
{
cBmodFile Barrel()
{
    cBmodWriter writer(bmod::kVersionVertexExtras);
    cBmodMaterial material;
    material.file = kVertexColourMaterial;
    writer.Material(material);
    bmod_pieces::ColouredBox(writer, 0, "Barrel", kBarrelHalfSize, kBarrelIntactColour);
    bmod_pieces::ColouredBox(writer, 1, "Barrel_dam", kBarrelHalfSize, kBarrelDamagedColour);
    bmod_pieces::ColouredBox(writer, 2, "Barrel_dest", kBarrelHalfSize, kBarrelDestroyedColour);
    return writer.Finish();
}
} // namespace demo_models
