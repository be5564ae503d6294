// iPassObject: what a material pass asks of the scene object it is applied
// for. Mesh instances answer it; drawings without an object pass null.
#pragma once

struct Matrix4;

class iPassObject
{
public:
    // The object's matrix slots of the texture transforms and the bones;
    // asking for a slot beyond the list grows it with identity matrices.
    // Indices come from material files: the pass asks only for those below
    // kMaxBoneMatrices.
    static constexpr int kMaxBoneMatrices = 256;

    virtual const Matrix4& GetBoneMatrix(int index) = 0;

protected:
    ~iPassObject() = default;
};
