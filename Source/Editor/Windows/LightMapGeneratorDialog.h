// cLightMapGeneratorDialog: "LightMap generator", the settings of a lightmap
// run. The frame's command presets the size, the window and the ambient
// level; the settings persist in the command's dialog object between runs.
#pragma once

#include "Platform/Framework/Dialog.h"

class cLightMapGeneratorDialog : public CDialog
{
public:
    static constexpr UINT kTemplateId = 155;
    static constexpr int kWindowX0Id = 44000;
    static constexpr int kWindowY0Id = 44001;
    static constexpr int kWindowX1Id = 44002;
    static constexpr int kWindowY1Id = 44003;
    static constexpr int kWidthId = 44004;
    static constexpr int kHeightId = 44005;
    static constexpr int kOutputId = 44006;
    static constexpr int kBrowseId = 44007;
    static constexpr int kObjectsShadeId = 44008;
    static constexpr int kObjectsReceiveId = 44009;
    static constexpr int kObjectsCastId = 44010;
    static constexpr int kLandscapeShadeId = 44011;
    static constexpr int kLandscapeReceiveId = 44012;
    static constexpr int kLandscapeCastId = 44013;
    static constexpr int kAmbientId = 44014;
    static constexpr int kAntialiasId = 44015;
    static constexpr int kMultiplierId = 1006;
    static constexpr int kEntityMapModeId = 1095;
    static constexpr int kDefaultMultiplier = 8;
    static constexpr const char* kDefaultOutput = "Lightmap.tga";

    explicit cLightMapGeneratorDialog(CWnd* parent = nullptr) : CDialog(kTemplateId, parent) {}

    // The flags word of the ticked boxes.
    int GetFlags() const;
    // The multiplier edit's text taken (at least 1): size and bottom right
    // scale by new / old, the top left stays.
    void ApplyMultiplier(const CString& text);

    int m_Width = 0;
    int m_Height = 0;
    float m_X0 = 0, m_Y0 = 0, m_X1 = 0, m_Y1 = 0;
    int m_ObjectsShade = 0;
    int m_ObjectsReceiveShadow = 0;
    int m_ObjectsCastShadow = 1;
    int m_LandscapeShade = 1;
    int m_LandscapeReceivesShadow = 1;
    int m_LandscapeCastsShadow = 1;
    float m_Ambient = 0.5f;
    int m_Antialias = 1;
    CString m_OutputFile = kDefaultOutput;
    int m_Multiplier = kDefaultMultiplier;
    int m_EntityMapMode = 0;
    bool m_Cancelled = false;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;

private:
    void Browse();
};
