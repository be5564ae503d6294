// cPrismModel: the control kind "Model", a BMOD model ("Filename") placed
// in its screen's scene by "Pos", "Rot" and "Scale". It draws nothing
// itself: the model shows wherever the screen's scene is drawn. Game code
// may show a model of its own in the control instead (SetModel). A model
// file that does not load raises the loader's error (see cDataErrors).
#pragma once

#include "Common/Math/Vector.h"
#include "Common/Prism/PrismControl.h"

class cModel;

class cPrismModel : public cPrismControl
{
public:
    cPrismModel(const cIASection& section, cPrismScreen& screen, int areaId);
    ~cPrismModel() override;

    cModel* GetModel() const { return m_Model; }
    // Shows a model its owner keeps (null: none); a model the control
    // loaded itself ends first.
    void SetModel(cModel* model);
    const tVec3<float>& GetPosition() const { return m_Position; }
    const tVec3<float>& GetScale() const { return m_Scale; }

private:
    void Load(const cIAItem& file, cPrismScreen& screen);

    cModel* m_Model = nullptr; // ended through its Destruct while owned
    bool m_OwnsModel = false;
    tVec3<float> m_Position = {0, 0, 0};
    tVec3<float> m_Scale = {1, 1, 1};
};
