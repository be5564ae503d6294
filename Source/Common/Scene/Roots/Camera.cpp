/*
 * Creates a new camera definition on each call, ignoring the type argument.
 */
#include "Common/Scene/Roots/Camera.h"

cBaseCamera* cBaseCameraFactory::Create(const CString& name, int) { return new cBaseCamera(name); }

cBaseCameraFactory& CameraFactory()
{
    static cBaseCameraFactory s_Factory;
    return s_Factory;
}
