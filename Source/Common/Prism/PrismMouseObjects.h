// cPrismMouseObjects: the silhouettes of 3D objects that belong to a
// control's hit area.
//
// A control's "MouseAreaObjects" names mesh objects of its screen's model
// (a button shaped like part of a 3D menu model). Whenever the screen
// rebuilds its hit areas, their triangles, projected through the camera of
// the screen's scene as it stands then, are entered under the control's
// area id, so the hit area follows the model on the screen. A name that
// finds no mesh object is skipped, and so is the whole key on a screen
// without a model.
#pragma once

#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

class c3dObject;
class cIASection;
class cModel;
class cPrismSpanBuffer;
class cScene;

class cPrismMouseObjects
{
public:
    static constexpr const char* kKey = "MouseAreaObjects";

    // Empty, area id -1.
    cPrismMouseObjects() = default;
    // `scene` shows `model`; both may be null.
    cPrismMouseObjects(const cIASection& section, int areaId, cModel* model, cScene* scene);
    virtual ~cPrismMouseObjects() = default;
    cPrismMouseObjects(const cPrismMouseObjects&) = delete;
    cPrismMouseObjects& operator=(const cPrismMouseObjects&) = delete;

    // The model's first node of that name (upper-cased), when it is a mesh object.
    void AddObject(cModel& model, const CString& name);
    void UpdateAreas(cPrismSpanBuffer& spans) const;

    int GetCount() const { return m_Objects.count; }
    c3dObject* GetObject(int index) const { return m_Objects[index]; }
    int GetAreaId() const { return m_AreaId; }

private:
    cScene* m_Scene = nullptr;
    tArray<c3dObject*> m_Objects; // the model's
    int m_AreaId = -1;
};
