#include "Game/Screens/CreditsScreen.h"

#include "Common/Prism/PrismEvents.h"
#include "Common/Sound/SoundEffect.h"
#include "Common/Sound/SoundFlags.h"
#include "Common/Reflection/Event.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/LogChannel.h"
#include "Common/System/Text.h"
#include "Common/System/TimerServer.h"
#include "Common/Win32/Drawing/Image3d.h"
#include "Common/Win32/Drawing/Image3dServer.h"
#include "Common/Win32/Drawing/ScreenPicture.h"
#include "Common/Scene/Material.h"
#include "Common/Win32/FetchedTexture.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/Texture.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/GameSubsystems.h"
#include "Game/Screens/Diary.h"
#include "Game/Terrain/LoadedMaterial.h"
#include "Platform/Win32/PathResolver.h"

#include <algorithm>


namespace
{
constexpr float kFirstGap = 172.0f;
constexpr float kLogoGap = 10.0f;
constexpr float kFirstJobGap = 60.0f;
constexpr float kLaterJobGap = 30.0f;
constexpr float kFirstNameGap = 10.0f;
constexpr float kLaterNameGap = 5.0f;
constexpr float kCreditsWidth = 800.0f;
constexpr float kCreditsHeight = 600.0f;
constexpr float kCreditsTextWidth = 10000.0f;
constexpr float kShadowOffset = 2.0f;
constexpr int kCreditsImageSize = 128;
constexpr int kCreditsMusicStyle = 1;
constexpr int kCreditsMusicWholeSong = -1;
// The spoken track plays in the speech volume group, at full volume.
constexpr int kFullSpeechVolume = 100;
const char* const kSpeechGroup = "Speech";
constexpr uint32_t kAuthorColour = 0x00FFFFFF;
constexpr uint32_t kJobColour = 0x00C8E1FF;
constexpr uint32_t kShadowColour = 0x001E1E1E;
constexpr const char* kJobFont = "sima";
constexpr const char* kPictureMaterial = "Shaders\\Materials\\IconNoDiff.mat";
constexpr const char* kNameFont = "folio";
// The follow-ups of a credits file that are no GUI screen.
constexpr const char* kChainFollowUp = "CreditsScreen";
constexpr const char* kDiaryFollowUp = "Diary";

uint32_t WithOpacity(uint32_t colour, float opacity)
{
    return colour | (static_cast<uint32_t>(static_cast<int>(opacity)) & 0xFFu) << 24;
}

CString CreditsItemText(const cIASection& section, const char* item, int value = 0)
{
    const cIAItem* found = section.GetItem(item);
    return found ? found->GetString(value) : CString();
}

float CreditsItemNumber(const cIASection& section, const char* item, int value = 0)
{
    const cIAItem* found = section.GetItem(item);
    return found ? found->GetNumber(value) : 0.0f;
}

// Names in credits files come from outside: one that leaves the data tree is no file.
bool CreditsFileExists(const CString& name) { return !name.IsEmpty() && FileExists(name, ePathOrigin::eOutside); }

// Whether a name read from a credits file stays inside the data tree. One
// that leaves it is a file that cannot be opened: raised, or told once in
// the editor form.
bool InsideTheTree(const CString& name)
{
    try
    {
        cPathResolver::Instance().Resolve(name, ePathOrigin::eOutside);
        return true;
    }
    catch (const cPathError& error)
    {
        cDataErrors::Raise(cFileOpenException(0, name, error.what()));
        return false;
    }
}

// The credits file parsed; null when it cannot be read, its fault raised or
// told once in the editor form.
std::unique_ptr<cInfAnalyzer> ReadCreditsFile(const CString& file, bool outside)
{
    if (outside && !InsideTheTree(file))
        return nullptr;
    try
    {
        return ParseWholeInf(file);
    }
    catch (const cException& error)
    {
        cDataErrors::PassOn(error);
        return nullptr;
    }
}

// A picture by name, or null when it cannot be had: one that is not there
// is logged and left out; one the image reader refuses is broken data,
// raised (told once in the editor form, then left out).
cImage3d* CreditsImage(const CString& name)
{
    if (!CreditsFileExists(name))
    {
        WarningLog.Printf("The credits picture \"%s\" is missing", name.GetString());
        return nullptr;
    }
    try
    {
        return cImage3dServer::Instance()->GetImage(name, kCreditsImageSize, kCreditsImageSize, D3DFMT_UNKNOWN);
    }
    catch (const cException& error)
    {
        cDataErrors::PassOnNamingFile(error, name);
        return nullptr;
    }
}
} // namespace

// ------------------------------------------------------------------ items

class cCreditsScreen::cSpace : public cList
{
public:
    explicit cSpace(float height) : m_Height(height) {}
    void GetSize(float& width, float& height) const override
    {
        width = 0.0f;
        height = m_Height;
    }
    void Draw(float, float, float, float, bool) const override {}

private:
    float m_Height;
};

// A picture of the list, at its texture's own size: the texture drawn
// with the icon material's pass, white at the list's opacity.
class cCreditsScreen::cPicture : public cList
{
public:
    explicit cPicture(const CString& name)
    {
        if (!CreditsFileExists(name))
        {
            WarningLog.Printf("The credits picture \"%s\" is missing", name.GetString());
            return;
        }
        // Only a picture that is not there may be left out: the material's
        // error, and a picture the texture reader refuses, are passed on
        // (the item then shows nothing in the editor form).
        cMaterial material;
        LoadMaterialOrPassOn(material, kPictureMaterial);
        Load(name, material);
    }
    void GetSize(float& width, float& height) const override
    {
        width = m_Shown ? m_Picture.Width : 0.0f;
        height = m_Shown ? m_Picture.Height : 0.0f;
    }
    void Draw(float x, float y, float fade, float, bool) const override
    {
        if (m_Shown)
            m_Picture.DrawAt(x, y, fade);
    }

private:
    // The picture's pass is the material's first with the texture in its
    // first layer; its size the texture's.
    void Load(const CString& name, const cMaterial& material)
    {
        const cFetchedTexture texture = FetchTextureOrPassOn(name, D3DFMT_A8R8G8B8, false);
        if (!texture.Get())
            return;
        if (material.GetPassCount() > 0)
            m_Picture.Pass = material.GetPass(0);
        if (m_Picture.Pass.GetLayerCount() > 0)
            m_Picture.Pass.GetLayer(0).SetTexture(texture.Get());
        m_Picture.Width = float(texture.Get()->GetWidth());
        m_Picture.Height = float(texture.Get()->GetHeight());
        m_Shown = true;
    }

    // Drawing places it: the list only knows where it has come to.
    mutable cScreenPicture m_Picture;
    bool m_Shown = false;
};

// A line of text in its font and colour, measured once.
class cCreditsText : public cCreditsScreen::cList
{
public:
    cCreditsText(const CString& font, const CString& text, uint32_t colour)
        : m_Font(font), m_Text(text), m_Colour(colour)
    {
        if (!g_Text)
            return;
        UseLayout();
        const cTextSize size = g_Text->Measure(m_Text, false);
        m_Width = size.width;
        m_Height = size.height;
    }
    void GetSize(float& width, float& height) const override
    {
        width = m_Width;
        height = m_Height;
    }
    void Draw(float x, float y, float fade, float, bool dropShadow) const override
    {
        if (!g_Text)
            return;
        UseLayout();
        if (dropShadow)
        {
            g_Text->color = WithOpacity(kShadowColour, fade * 200.0f);
            g_Text->Format(m_Text, x + kShadowOffset, y + kShadowOffset, false, false, 0, kCreditsTextWidth);
        }
        g_Text->color = WithOpacity(m_Colour, fade * 255.0f);
        g_Text->Format(m_Text, x, y, false, false, 0, kCreditsTextWidth);
    }

private:
    // The text layer's settings are shared by every drawer of the frame:
    // each line sets its own, so that it is measured and drawn alike. A line
    // is placed by its measured width, so it is laid out from its left end.
    void UseLayout() const
    {
        g_Text->SetFont(m_Font);
        g_Text->wrapWidth = kCreditsWidth;
        g_Text->alignment = eAlignNone;
    }

    CString m_Font;
    CString m_Text;
    uint32_t m_Colour;
    float m_Width = 0.0f;
    float m_Height = 0.0f;
};

class cCreditsScreen::cAuthor : public cCreditsText
{
public:
    cAuthor(const CString& font, const CString& text) : cCreditsText(font, text, kAuthorColour) {}
};

class cCreditsScreen::cJob : public cCreditsText
{
public:
    cJob(const CString& font, const CString& text) : cCreditsText(font, text, kJobColour) {}
};

// ------------------------------------------------------------------ screen

cCreditsScreen::cCreditsScreen() : cDialog(kName)
{
    SetScreenEvent(MakeEvent(kGuiActivated, this, &cCreditsScreen::OnActivate));
    SetScreenEvent(MakeEvent(kGuiDeactivated, this, &cCreditsScreen::OnDeactivate));
    SetScreenEvent(MakeEvent(kGuiBeforeRender, this, &cCreditsScreen::Render));
    SetControlEvent("Window", MakeEvent(kGuiButtonPressed, this, &cCreditsScreen::RequestEnd));
    BindHotKey("Escape", MakeEvent(kGuiKeyReleased, this, &cCreditsScreen::RequestEnd));
}

cCreditsScreen::~cCreditsScreen() { Clear(); }

float cCreditsScreen::VisualSeconds() { return static_cast<float>(VisualTimerServer.GetClock()) / 1000.0f; }

void cCreditsScreen::Start(const CString& file)
{
    m_ChainFiles.clear();
    if (Load(file))
        Activate();
    else
        Finish();
}

bool cCreditsScreen::Load(const CString& file) { return LoadNamed(file, false); }

bool cCreditsScreen::LoadNamed(const CString& file, bool outside)
{
    return ToTheMainMenuOnFault([&] { return ReadAndStart(file, outside); });
}

bool cCreditsScreen::ToTheMainMenuOnFault(const std::function<bool()>& step)
{
    try
    {
        return step();
    }
    catch (const cException&)
    {
        EndAtTheMainMenu();
        throw;
    }
}

void cCreditsScreen::EndAtTheMainMenu()
{
    Clear();
    LeadToTheMainMenu();
    if (IsGuiScreenActive(kName))
        Deactivate();
    ActivateGuiScreen(ScreenNames::kMainMenu);
}

bool cCreditsScreen::ReadAndStart(const CString& file, bool outside)
{
    m_Phase = ePhase::eRunning;
    m_Fade = 0.0f;
    Clear();
    const std::unique_ptr<cInfAnalyzer> inf = ReadCreditsFile(file, outside);
    if (!inf)
        return LeadToTheMainMenu();
    if (!JoinChain(file, outside))
        return false;
    const cIASection* credits = inf->GetRoot()->GetSection("Credits");
    // Without them the file adds nothing, and what the file before it said
    // of the screen stays. A chain that comes back to such a file stops
    // there: it names the same follow-up again.
    if (const cIASection* info = credits ? credits->GetSection("ScreenInfo") : nullptr)
    {
        ReadScreenInfo(*info);
        if (static_cast<int>(CreditsItemNumber(*info, "Open")) == 0)
            return false;
        ReadItems(*credits);
    }
    m_TotalHeight = 0.0f;
    for (const auto& item : m_Items)
    {
        float width = 0.0f;
        float height = 0.0f;
        item->GetSize(width, height);
        m_TotalHeight += height;
    }
    cGame* game = cGame::Existing();
    if (!m_MusicSet.IsEmpty() && game)
        game->GetSubsystems().ChangeMusicSet(m_MusicSet, kCreditsMusicStyle, kCreditsMusicWholeSong);
    StartSpeech();
    m_StartTime = VisualSeconds();
    // A file chained on the active screen shows its own pictures from the first.
    RestartPictures();
    return true;
}

bool cCreditsScreen::LeadToTheMainMenu()
{
    m_NextScreen = ScreenNames::kMainMenu;
    m_NextArg1.Empty();
    m_NextArg2.Empty();
    return false;
}

bool cCreditsScreen::JoinChain(const CString& file, bool outside)
{
    const ePathOrigin origin = outside ? ePathOrigin::eOutside : ePathOrigin::eProgram;
    if (m_ChainFiles.insert(cPathResolver::Instance().Resolve(file, origin).lexically_normal().string()).second)
        return true;
    WarningLog.Printf("Credits: the chain comes back to %s; it stops at the main menu", file.GetString());
    return LeadToTheMainMenu();
}

void cCreditsScreen::ReadScreenInfo(const cIASection& info)
{
    m_NextScreen = CreditsItemText(info, "Screen", 0);
    m_NextArg1 = CreditsItemText(info, "Screen", 1);
    m_NextArg2 = CreditsItemText(info, "Screen", 2);
    m_MusicSet = CreditsItemText(info, "Music");
    m_SpeechFile = CreditsItemText(info, "Sound");
    // As written: a still or backward list ends with Escape or a click.
    m_ScrollSpeed = CreditsItemNumber(info, "ScrollSpeed");
    m_DropShadow = static_cast<int>(CreditsItemNumber(info, "DropShadow")) != 0;
}

void cCreditsScreen::ReadItems(const cIASection& credits)
{
    ReadPictures(credits.GetSection("Image"));
    AddSpace(kFirstGap);
    if (const cIASection* publishers = credits.GetSection("Publisher"))
        for (int i = 0; i < publishers->GetSectionCount(); ++i)
            AddPublisher(*publishers->GetSectionAt(i));
    AddSpace(0.0f);
}

void cCreditsScreen::ReadPictures(const cIASection* images)
{
    for (int i = 0; images && i < images->GetItemCount(); ++i)
    {
        const cIAItem& item = *images->GetItemAt(i);
        if (InfNamesMatch(item.Name(), "Image"))
            m_Pictures.push_back({CreditsImage(item.GetString(0)), item.GetNumber(1)});
    }
}

void cCreditsScreen::AddSpace(float height) { m_Items.push_back(std::make_unique<cSpace>(height)); }

void cCreditsScreen::AddPublisher(const cIASection& publisher)
{
    if (const cIASection* info = publisher.GetSection("Info"))
    {
        const CString logo = CreditsItemText(*info, "CompanyLogo");
        if (!logo.IsEmpty())
        {
            m_Items.push_back(std::make_unique<cPicture>(logo));
            AddSpace(kLogoGap);
        }
        for (const char* link : {"ProductLink", "CompanyLink"})
        {
            const CString text = CreditsItemText(*info, link);
            if (!text.IsEmpty())
                m_Items.push_back(std::make_unique<cAuthor>(kJobFont, text));
        }
    }
    const cIASection* list = publisher.GetSection("List");
    for (int j = 0; list && j < list->GetSectionCount(); ++j)
        AddJob(*list->GetSectionAt(j), j == 0 ? kFirstJobGap : kLaterJobGap);
}

void cCreditsScreen::AddJob(const cIASection& job, float gap)
{
    AddSpace(gap);
    m_Items.push_back(std::make_unique<cJob>(kJobFont, job.GetName()));
    bool first = true;
    for (int k = 0; k < job.GetItemCount(); ++k)
    {
        const cIAItem& item = *job.GetItemAt(k);
        const bool name = InfNamesMatch(item.Name(), "Name");
        if (InfNamesMatch(item.Name(), "Space"))
            AddSpace(item.GetNumber(0));
        if (!name && !InfNamesMatch(item.Name(), "Picture"))
            continue;
        AddSpace(first ? kFirstNameGap : kLaterNameGap);
        first = false;
        if (name)
            m_Items.push_back(std::make_unique<cAuthor>(kNameFont, item.GetString(0)));
        else
            m_Items.push_back(std::make_unique<cPicture>(item.GetString(0)));
    }
}

void cCreditsScreen::RequestEnd() { m_Phase = ePhase::eFadingOut; }

void cCreditsScreen::OnActivate()
{
    m_StartTime = m_LastTime = VisualSeconds();
    RestartPictures();
    m_Phase = ePhase::eRunning;
}

void cCreditsScreen::RestartPictures()
{
    m_PictureIndex = 0;
    m_PictureTime = m_Pictures.empty() ? 0.0f : m_Pictures.front().duration;
}

void cCreditsScreen::Render()
{
    const float now = VisualSeconds();
    if (Advance(now))
        DrawFrame(now - m_StartTime);
}

bool cCreditsScreen::Advance(float now)
{
    const float elapsed = now - m_StartTime;
    const float dt = now - m_LastTime;
    m_LastTime = now;
    if (m_Phase == ePhase::eRunning)
    {
        if ((elapsed - kScrolledOutWait) * m_ScrollSpeed > m_TotalHeight)
            m_Phase = ePhase::eFadingOut;
        m_Fade = std::min(m_Fade + dt * kFadePerSecond, 1.0f);
    }
    if (m_Phase == ePhase::eFadingOut)
    {
        m_Fade -= dt * kFadePerSecond;
        if (m_Fade < 0.0f)
        {
            Finish();
            return false;
        }
    }
    StepPictures(dt);
    return true;
}

void cCreditsScreen::StepPictures(float dt)
{
    if (m_Pictures.empty())
        return;
    m_PictureTime -= dt;
    if (m_PictureTime < 0.0f)
    {
        m_PictureIndex = (m_PictureIndex + 1) % static_cast<int>(m_Pictures.size());
        m_PictureTime = m_Pictures[static_cast<size_t>(m_PictureIndex)].duration;
    }
}

void cCreditsScreen::DrawFrame(float elapsed) const
{
    if (!m_Pictures.empty())
        if (cImage3d* picture = m_Pictures[static_cast<size_t>(m_PictureIndex)].image)
            cGfxApi::DrawImage(picture, 0.0f, 0.0f, 0xFFFFFFFF);
    float y = std::max(-(elapsed * m_ScrollSpeed), -m_TotalHeight);
    for (const auto& item : m_Items)
    {
        float width = 0.0f;
        float height = 0.0f;
        item->GetSize(width, height);
        if (y + height > 0.0f)
        {
            if (y > kCreditsHeight)
                break;
            item->Draw(kCreditsWidth * 0.5f - width * 0.5f, y, m_Fade, elapsed, m_DropShadow);
        }
        y += height;
    }
    const uint32_t black = WithOpacity(0, m_Fade * 255.0f);
    cGfxApi::FillScreenRect(0.0f, 0.0f, kCreditsWidth, kBarHeight, black);
    cGfxApi::FillScreenRect(0.0f, kCreditsHeight - kBarHeight, kCreditsWidth, kBarHeight, black);
}

void cCreditsScreen::StartSpeech()
{
    if (m_SpeechFile.IsEmpty() || !InsideTheTree(m_SpeechFile))
        return;
    // A track that cannot be played is the sound's fault: raised, or told
    // once in the editor form, where the sequence rolls on without it.
    m_Speech = new cSoundEffect(m_SpeechFile, kFullSpeechVolume, kSoundFlagStreamed, 0, kSpeechGroup);
    m_Speech->Play();
}

void cCreditsScreen::StopSpeech()
{
    if (!m_Speech)
        return;
    m_Speech->Stop();
    HandOverEffect(m_Speech);
    m_Speech = nullptr;
}

void cCreditsScreen::Clear()
{
    StopSpeech();
    m_Items.clear();
    for (cBackground& picture : m_Pictures)
        if (picture.image)
            picture.image->DropReference();
    m_Pictures.clear();
}

void cCreditsScreen::Finish()
{
    Clear();
    RunFollowUp();
}

void cCreditsScreen::RunFollowUp()
{
    // Every file read either joins the chain or leads out of it: the chain
    // ends, shown or not, within the files there are.
    while (m_NextScreen == kChainFollowUp)
    {
        if (LoadNamed(m_NextArg1, true))
        {
            if (!IsGuiScreenActive(kName))
                Activate();
            return;
        }
    }
    if (IsGuiScreenActive(kName))
        Deactivate();
    auto* diary = Find<cDiary>();
    if (m_NextScreen == kDiaryFollowUp && diary)
        return OpenDiary(*diary);
    if (m_NextScreen != kDiaryFollowUp && !m_NextScreen.IsEmpty() && FindGuiScreen(m_NextScreen))
    {
        ActivateGuiScreen(m_NextScreen);
        return;
    }
    // A name that finds no screen is a fault of the file: the player is left
    // at the main menu, not without a screen, before it is raised.
    ActivateGuiScreen(ScreenNames::kMainMenu);
    cDataErrors::Raise(cItemNotFoundException::WithMessage("Credits: the follow-up \"" + m_NextScreen +
                                                           "\" names no screen"));
}

void cCreditsScreen::OpenDiary(cDiary& diary)
{
    // A level the diary cannot start is raised from there, or told once in
    // the editor form.
    if (!ToTheMainMenuOnFault([&] { return InsideTheTree(m_NextArg1) && diary.Open(m_NextArg1, m_NextArg2); }))
        EndAtTheMainMenu();
}
