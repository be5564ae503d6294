// CEntityDuplicatorProps: "Entity mover properties", how far beside the
// original a duplicate lands (in percent of the model's width and depth) and
// the step of a snapped turn. OK refuses values outside their ranges.
#pragma once

#include "Platform/Framework/Dialog.h"

class CEntityDuplicatorProps : public CDialog
{
public:
    static constexpr UINT kTemplateId = 177;
    static constexpr int kXAddId = 1006;
    static constexpr int kYAddId = 1007;
    static constexpr int kRotationId = 1008;
    static constexpr float kAddLimit = 1000.0f;
    static constexpr float kLargestRotation = 90.0f;

    explicit CEntityDuplicatorProps(CWnd* parent = nullptr) : CDialog(kTemplateId, parent) {}

    float m_XAddPercent = 0;
    float m_YAddPercent = 0;
    float m_RotationAngle = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};
