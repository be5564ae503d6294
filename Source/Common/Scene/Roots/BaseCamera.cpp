/*
 * Deletes a camera definition's keyframer before the camera itself, and hands out one shared
 * factory built on first use.
 */
#include "Common/Scene/Roots/BaseCamera.h"

#include "Common/Scene/Roots/Mover.h"

void cBaseCamera::Destruct()
{
    delete GetBaseKeyframer();
    SetBaseKeyframer(nullptr);
    cBase3dRoot::Destruct();
}

cBaseCamera* cBaseCameraFactory::Create(const CString& name, int) { return new cBaseCamera(name); }

cBaseCameraFactory& CameraFactory()
{
    static cBaseCameraFactory s_Factory;
    return s_Factory;
}
