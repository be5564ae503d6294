// The camera definition cBaseCamera (made by the camera factory) and the
// camera instance cCamera, declared by their bases and kinds; the view,
// projection, frustum and fog come with the camera itself.
#pragma once

#include "Common/Scene/Roots/3dRoot.h"
#include "Common/Scene/Roots/Base3dRoot.h"
#include "Common/Scene/Roots/BaseMotivator.h"
#include "Common/Scene/Roots/Motivator.h"
#include "Common/System/Factory.h"

class cBaseCamera : public cBase3dRoot, public cBaseMotivator
{
    DECLARE_TAGS(cBaseCamera, cBase3dRoot, cBaseMotivator);

public:
    using cBase3dRoot::cBase3dRoot;

    // A camera definition keeps the matrix it was given.
    void ResetLocalMatrix() override { m_LocalValid = 1; }
    void Destruct() override { cBase3dRoot::Destruct(); }
};

class cCamera : public c3dRoot, public cMotivator
{
    DECLARE_TAGS(cCamera, c3dRoot, cMotivator);

public:
    void Destruct() override { c3dRoot::Destruct(); }
};

// Makes a camera definition of the name.
class cBaseCameraFactory : public tFactory<cBaseCamera, CString>
{
public:
    cBaseCamera* Create(const CString& name, int type) override;
};

cBaseCameraFactory& CameraFactory();
