// iSceneRegistry: what an instance bound to a scene needs of that scene.
//
// The scene files the instances bound to it by kind (models, lights, flares,
// sprite groups) so that it can visit them each frame. Instances reach it
// only through this interface, which keeps the scene roots free of the
// scene itself.
#pragma once

class cSceneDepender3dRoot;

class iSceneRegistry
{
public:
    virtual ~iSceneRegistry() = default;
    virtual void RegisterDependent(cSceneDepender3dRoot& instance) = 0;
    // Removes the instance, the last one of its list filling its place.
    virtual void UnregisterDependent(cSceneDepender3dRoot& instance) = 0;
};
