// The camera definition cBaseCamera, made by the camera factory. The camera
// instance is cCamera (Common/Scene/Camera.h); the roots know it by its kind
// (Kinds.h).
#pragma once

#include "Common/Scene/Roots/Base3dRoot.h"
#include "Common/Scene/Roots/BaseMotivator.h"
#include "Common/System/Factory.h"

class cBaseCamera : public cBase3dRoot, public cBaseMotivator
{
    DECLARE_TAGS(cBaseCamera, cBase3dRoot, cBaseMotivator);

public:
    using cBase3dRoot::cBase3dRoot;

    // A camera definition keeps the matrix it was given.
    void ResetLocalMatrix() override { m_LocalValid = 1; }
    // Deletes the keyframer definition that animates it, then itself.
    void Destruct() override;
};

// Makes a camera definition of the name.
class cBaseCameraFactory : public tFactory<cBaseCamera, CString>
{
public:
    cBaseCamera* Create(const CString& name, int type) override;
};

cBaseCameraFactory& CameraFactory();
