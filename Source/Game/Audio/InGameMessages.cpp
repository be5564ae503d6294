#include "Game/Audio/InGameMessages.h"

#include "Common/Math/Quaternion.h"
#include "Common/Prism/Prism.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismModel.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/PrismText.h"
#include "Common/Reflection/Event.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Models/ModelServer.h"
#include "Common/Scene/Scene.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/FileFinder.h"
#include "Common/System/LogChannel.h"
#include "Common/System/StringUtils.h"
#include "Common/Win32/Drawing/Image3d.h"
#include "Common/Win32/Drawing/Image3dServer.h"
#include "Game/Audio/AudioHost.h"
#include "Platform/Win32/SystemClock.h"

#include <cmath>

namespace
{
constexpr const char* kMessagesPanel = "Messages";
constexpr const char* kMessagesHead = "MessagesHeadModel";
constexpr const char* kMessagesText = "MessagesTextField";
constexpr const char* kMessagesTextBottom = "MessagesTextField2";
constexpr const char* kMessagesBack = "MessagesBackImage";
constexpr const char* kMessagesBackBottom = "MessagesBackImage2";
constexpr const char* kInGameScreen = "InGameScreen";
constexpr const char* kBottomPanelGroup = "BottomPanel";
constexpr const char* kHeadMask = "\\*.bmod";
constexpr int kBackImageTile = 128;
// Where the head stands in the screen's scene, and its size over the model's radius.
constexpr tVec3<float> kHeadPosBottom = {-14.17f, -370.0f, -9.29f};
constexpr tVec3<float> kHeadPos = {-14.985f, -370.0f, -7.813333f};
constexpr float kHeadSizeBottom = 3.0f;
constexpr float kHeadSize = 2.5f;
// The head's talk loop runs this many times faster than the clock.
constexpr double kTalkSpeed = 4.0;
// The model's axis that faces the camera.
constexpr tVec3<float> kHeadFacing = {0.0f, -1.0f, 0.0f};

// The radius of a hull, computed first when stale.
float HullRadius(cBaseBoundingHull& hull)
{
    if (!hull.IsValid())
    {
        hull.ComputeHull();
        hull.SetValid(true);
    }
    return hull.GetRadius();
}

// The uniform scale that gives a head of that radius the size.
tVec3<float> HeadScale(float size, float radius)
{
    const float scale = radius > 0.0f && std::isfinite(radius) ? size / radius : 1.0f;
    return {scale, scale, scale};
}

// The frame of the talk loop now: the first animation marker's time is its length.
float TalkFrame(const cModel& model)
{
    const cBaseModel* definition = model.GetModelDefinition();
    if (!definition || definition->GetMarkers().count == 0)
        return 0.0f;
    const double length = definition->GetMarkers()[0].time;
    if (!(length > 0.0))
        return 0.0f;
    return float(std::trunc(std::fmod(double(timeGetTime()) * kTalkSpeed, length)));
}

// The head model of the file, through the model cache; null after the
// loader's error, named by the file, was told in the editor form. Played,
// that error is raised: a head the loader refuses is as broken as any
// model of the game.
cModel* LoadHead(const CString& file)
{
    try
    {
        return cModelServer::Instance()->GetModel(file);
    }
    catch (const cException& error)
    {
        cDataErrors::PassOnNamingFile(error, file);
        return nullptr;
    }
}
} // namespace

cInGameMessages::cInGameMessages()
{
    cPrism* prism = cPrism::Instance();
    m_Screen = prism ? prism->FindScreen(kScreenName) : nullptr;
    if (!m_Screen)
    {
        WarningLog.Printf("The GUI has no screen %s: radio messages are not shown", kScreenName);
        return;
    }
    ShowControl(kMessagesPanel, false);
    m_Screen->GetEvents().AddEvent(MakeEvent(kGuiBeforeRender, this, &cInGameMessages::OnDraw));
}

cInGameMessages::~cInGameMessages()
{
    if (m_Screen)
        m_Screen->GetEvents().RemoveEvent(kGuiBeforeRender, this);
    SetHeadModel(nullptr);
    if (m_BackImage)
        m_BackImage->DropReference();
}

cPrismControl* cInGameMessages::Control(const char* name) const
{
    if (!m_Screen)
        return nullptr;
    cPrismControl* control = m_Screen->FindControl(name);
    if (!control)
        WarningLog.Printf("The GUI screen %s has no control %s", kScreenName, name);
    return control;
}

void cInGameMessages::ShowControl(const char* name, bool shown) const
{
    if (cPrismControl* control = Control(name))
    {
        if (shown)
            control->Show();
        else
            control->Hide();
    }
}

void cInGameMessages::SetHeadModel(cModel* model)
{
    if (auto* head = dynamic_cast<cPrismModel*>(Control(kMessagesHead)))
        head->SetModel(model);
    if (m_HeadModel)
        m_HeadModel->Destruct();
    m_HeadModel = model;
}

void cInGameMessages::Show(const CString& headModelFile, const CString& text)
{
    if (!m_Screen)
        return;
    Layout();
    m_Screen->Activate();
    for (const char* name : {kMessagesText, kMessagesTextBottom})
    {
        if (auto* field = dynamic_cast<cPrismText*>(Control(name)))
            field->SetText(text);
    }
    SetHeadModel(nullptr);
    m_HeadModelFile = headModelFile;
    ShowControl(kMessagesPanel, true);
    ShowControl(kMessagesHead, true);
    // The text is up first: a head the loader refuses leaves it shown.
    // A speaker whose head is not in the folder speaks without one.
    if (headModelFile.IsEmpty() || !FileExists(headModelFile, ePathOrigin::eOutside))
        return;
    if (cModel* model = LoadHead(headModelFile))
    {
        model->SetScene(&m_Screen->GetScene());
        SetHeadModel(model);
    }
}

void cInGameMessages::Hide()
{
    if (!m_Screen)
        return;
    SetHeadModel(nullptr);
    m_HeadModelFile.Empty();
    ShowControl(kMessagesPanel, false);
    for (const char* name : {kMessagesBack, kMessagesBackBottom, kMessagesText, kMessagesTextBottom})
        ShowControl(name, false);
    m_Screen->Deactivate();
}

void cInGameMessages::OnDraw()
{
    if (GetAudioHost().GetGameState() != cAudioHost::ePlaying)
        Hide();
    else
        Layout();
}

void cInGameMessages::Layout()
{
    const cPrism* prism = cPrism::Instance();
    const cPrismScreen* inGame = prism ? prism->FindScreen(kInGameScreen) : nullptr;
    const bool bottom = inGame && inGame->IsActive() && prism->IsControlGroupEnabled(kBottomPanelGroup);
    if (m_HeadModel)
        PlaceHead(bottom);
    ShowControl(kMessagesBackBottom, bottom);
    ShowControl(kMessagesTextBottom, bottom);
    ShowControl(kMessagesBack, !bottom);
    ShowControl(kMessagesText, !bottom);
}

void cInGameMessages::PlaceHead(bool bottom)
{
    cModel& head = *m_HeadModel;
    if (bottom)
    {
        head.SetPosition(kHeadPosBottom);
        cBaseModel* definition = head.GetModelDefinition();
        head.SetScale(HeadScale(kHeadSizeBottom, definition ? HullRadius(*definition) : 0.0f));
    }
    else
    {
        head.SetPosition(kHeadPos);
        head.SetScale(HeadScale(kHeadSize, HullRadius(static_cast<cBaseBoundingHull&>(head))));
    }
    head.SetAnimation(0, TalkFrame(head), 1.0f);
    tVec3<float> toEye = m_Screen->GetCamera().GetEyePosition() - head.GetPosition();
    const float length = std::sqrt(toEye.x * toEye.x + toEye.y * toEye.y + toEye.z * toEye.z);
    toEye = length > 0.0f ? toEye * (1.0f / length) : tVec3<float>{0, 0, 0};
    Quaternion facing;
    QuaternionFromDirection(facing, toEye, kHeadFacing, 0.0f);
    head.SetRotation(facing);
}

void cInGameMessages::PreloadMessageHeads()
{
    cFileFinder finder(kHeadFolder, kHeadMask);
    CString name;
    while (finder.Next(name))
    {
        if (cModel* head = LoadHead(ToLower(kHeadFolder + name)))
            head->Destruct();
    }
    if (m_BackImage)
        return;
    // A tree without the picture gets a panel without a back rather than
    // the image loader's error. One the loader refuses is broken data:
    // raised (told once in the editor form, the panel then without a back).
    if (!FileExists(kBackImage))
    {
        WarningLog.Printf("%s is missing: radio messages show without their back", kBackImage);
        return;
    }
    try
    {
        m_BackImage = cImage3dServer::Instance()->GetImage(kBackImage, kBackImageTile, kBackImageTile, D3DFMT_UNKNOWN);
    }
    catch (const cException& error)
    {
        cDataErrors::PassOnNamingFile(error, kBackImage);
    }
}
