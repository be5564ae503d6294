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
#include <iterator>

namespace
{
// A control the panel works: its name, and whether a control is of the kind it needs.
struct cPanelControl
{
    const char* name;
    bool (*isOfKind)(const cPrismControl& control);
};

bool AnyKind(const cPrismControl&) { return true; }

template <class tKind>
bool OfKind(const cPrismControl& control)
{
    return dynamic_cast<const tKind*>(&control) != nullptr;
}

// In the order of cInGameMessages::eControl.
const cPanelControl kPanelControls[] = {
    {"Messages", AnyKind},
    {"MessagesHeadModel", OfKind<cPrismModel>},
    {"MessagesTextField", OfKind<cPrismText>},
    {"MessagesTextField2", OfKind<cPrismText>},
    {"MessagesBackImage", AnyKind},
    {"MessagesBackImage2", AnyKind},
};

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
    static_assert(std::size(kPanelControls) == eControlCount);
    cPrism* prism = cPrism::Instance();
    m_Screen = prism ? prism->FindScreen(kScreenName) : nullptr;
    if (!m_Screen)
    {
        // No radio message could show: a fault of the GUI's data (in the
        // editor form told once, the messages then reaching the history alone).
        cDataErrors::Raise(cException(CString("The GUI has no screen ") + kScreenName + " for the radio messages",
                                      kSimpleExceptionKind));
        return;
    }
    FindControls();
    ShowControl(ePanel, false);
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

void cInGameMessages::FindControls()
{
    // Looked up once: the panel draws every frame, and a fault told once
    // stays told.
    const CString where = CString("GUI screen ") + kScreenName;
    for (int i = 0; i < eControlCount; ++i)
    {
        const cPanelControl& wanted = kPanelControls[i];
        cPrismControl* control = m_Screen->FindControl(wanted.name);
        if (!control)
            cDataErrors::Raise(cException(where + " has no control " + wanted.name + " for the radio messages",
                                          kSimpleExceptionKind));
        else if (!wanted.isOfKind(*control))
            cDataErrors::Raise(cException(where + ": " + wanted.name +
                                              " is a control of another kind than the radio messages need",
                                          kSimpleExceptionKind));
        else
            m_Controls[i] = control;
    }
}

void cInGameMessages::ShowControl(eControl which, bool shown) const
{
    if (cPrismControl* control = m_Controls[which])
    {
        if (shown)
            control->Show();
        else
            control->Hide();
    }
}

cPrismModel* cInGameMessages::GetHeadControl() const { return static_cast<cPrismModel*>(m_Controls[eHead]); }

void cInGameMessages::SetText(const CString& text) const
{
    for (const eControl which : {eText, eTextBottom})
    {
        if (auto* field = static_cast<cPrismText*>(m_Controls[which]))
            field->SetText(text);
    }
}

void cInGameMessages::SetHeadModel(cModel* model)
{
    if (cPrismModel* head = GetHeadControl())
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
    SetText(text);
    SetHeadModel(nullptr);
    m_HeadModelFile = headModelFile;
    ShowControl(ePanel, true);
    ShowControl(eHead, true);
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
    ShowControl(ePanel, false);
    for (const eControl which : {eBack, eBackBottom, eText, eTextBottom})
        ShowControl(which, false);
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
    ShowControl(eBackBottom, bottom);
    ShowControl(eTextBottom, bottom);
    ShowControl(eBack, !bottom);
    ShowControl(eText, !bottom);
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
