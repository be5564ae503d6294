// The nature fixture with an oak kind of its own: a textured unit box of
// leaves and a box 4 high beside it, so that a placed oak stands from
// z -2 to 2.
#pragma once

#include "NatureFixture.h"

#include "Game/Entities/Vegetable.h"

#include "BmodWriter/BmodPieces.h"
#include "BmodWriter/BmodWriter.h"

class cOakFixture : public cNatureFixture
{
protected:
    void SetUp() override
    {
        cNatureFixture::SetUp();
        cBmodWriter writer(bmod::kVersionVertexExtras);
        bmod_pieces::TexturedBox(writer, 0, "Leaves", "box.tga", kBoxMaterial);
        bmod_pieces::ColouredBox(writer, 1, "Trunk", 2, 0xFF806040);
        oak = &Prototype<cTree>("Oak");
        oak->GetProps()->SetModelName(WriteModel("oak.bmod", writer.Finish()).c_str());
    }

    cTree* oak = nullptr;
};
