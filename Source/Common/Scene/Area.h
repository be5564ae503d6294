// cArea: a region of a scene holding models and lights, and cSector, an
// area inside another one.
//
// An area counts the models and lights its descendant areas hold: adding an
// object to an area raises the count of every area above it, removing
// lowers it. The scene (Scene.h) is the area at the top.
#pragma once

#include "Common/Math/Vector.h"
#include "Common/Reflection/Root.h"
#include "Common/System/Array.h"

#include <cstdint>

class c3dRoot;
class cLight;
class cLightContainer;
class cModel;

class cArea : public cRoot
{
    DECLARE_TAGS(cArea, cRoot);

public:
    cArea() = default;
    cArea(const cArea&) = delete;
    cArea& operator=(const cArea&) = delete;

    // The area this one lies in; none for a top area.
    virtual cArea* GetParent() const { return nullptr; }
    // Grows the area's bounds by a box (nothing for an area without bounds).
    virtual void ExtendBounds(const tVec3<float>& /*min*/, const tVec3<float>& /*max*/) {}
    // A new light set of the area's kind, owned by the caller; a plain area
    // makes none.
    virtual cLightContainer* CreateLightContainer() { return nullptr; }

    // A model goes to the models, a light to the lights, and every area
    // above counts one more; any other object is ignored.
    void AddObject(c3dRoot& object);
    // The model or light leaves its list (the last entry taking its place)
    // and every area above counts one less; objects not held change
    // nothing.
    void RemoveObject(c3dRoot& object);

    int GetSubtreeObjectCount() const { return m_SubtreeObjectCount; }
    const tArray<cArea*>& GetChildren() const { return m_Children; }
    const tArray<cModel*>& GetModels() const { return m_Models; }
    const tArray<cLight*>& GetLights() const { return m_Lights; }

protected:
    tArray<cArea*> m_Children;
    tArray<cModel*> m_Models;
    tArray<cLight*> m_Lights;

private:
    friend class cSector; // joins and leaves its parent's children
    template <class tAction>
    bool WithList(c3dRoot& object, tAction action);
    void CountAbove(int change);

    int32_t m_SubtreeObjectCount = 0;
};

class cSector : public cArea
{
    DECLARE_TAGS(cSector, cArea);

public:
    // Joins the parent's children.
    explicit cSector(cArea* parent);
    // Leaves them (the last child taking its place).
    ~cSector() override;

    cArea* GetParent() const override { return m_Parent; }
    // Grows Min and Max to hold the box, then the parent by the new bounds.
    void ExtendBounds(const tVec3<float>& min, const tVec3<float>& max) override;
    // A cEffectiveLights.
    cLightContainer* CreateLightContainer() override;

    const tVec3<float>& GetMin() const { return m_Min; }
    const tVec3<float>& GetMax() const { return m_Max; }

private:
    cArea* m_Parent;
    tVec3<float> m_Min = {0, 0, 0};
    tVec3<float> m_Max = {0, 0, 0};
};
