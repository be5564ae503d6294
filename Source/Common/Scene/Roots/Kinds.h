// The kinds the roots file but do not define: cameras, lights and light
// definitions.
//
// These classes carry parts that belong to the scene library built on the
// roots (a camera's fog and viewport, a light's device record), so the roots
// cannot see them. The roots still file such objects by kind, so they own
// the kinds' tag lists here, and the classes answer the kind test with them:
//
//     // Common/Scene/Camera.h
//     class cCamera : public c3dRoot, public cMotivator, public cFustrum, ...
//     {
//         DECLARE_TAGS_OF(cCameraKind);
//         ...
//     };
//
// The roots hold such objects through their root part (a camera as its
// c3dRoot, a light as its cSceneDepender3dRoot, a light definition as its
// cBase3dRoot); the scene library turns them back with static_cast.
#pragma once

#include "Common/Scene/Roots/3dRoot.h"
#include "Common/Scene/Roots/Base3dRoot.h"
#include "Common/Scene/Roots/Motivator.h"

// Declares a tag list after the named bases' lists, for a class the roots
// only know by kind.
#define DECLARE_KIND(Kind, ...)                                                                                        \
    struct Kind                                                                                                        \
    {                                                                                                                  \
        static const cTagList& GetTagList()                                                                            \
        {                                                                                                              \
            static const cTagList& s_TagList = cTagList::Make<__VA_ARGS__>();                                          \
            return s_TagList;                                                                                          \
        }                                                                                                              \
        static const void* GetTag() { return GetTagList().GetTag(); }                                                  \
    }

// Gives a class the tag list of a kind declared with DECLARE_KIND.
#define DECLARE_TAGS_OF(Kind)                                                                                          \
public:                                                                                                                \
    static const cTagList& GetTagList() { return Kind::GetTagList(); }                                                 \
    DECLARE_KIND_TEST()

// cCamera: a c3dRoot and a cMotivator.
DECLARE_KIND(cCameraKind, c3dRoot, cMotivator);
// cLight: an instance bound to a scene.
DECLARE_KIND(cLightKind, cSceneDepender3dRoot);
// cBaseLight: a definition placed in space.
DECLARE_KIND(cBaseLightKind, cBase3dRoot);
