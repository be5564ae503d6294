#include "Game/Screens/Diary.h"

#include "Common/Prism/PrismControl.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismImages.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/PrismText.h"
#include "Common/Reflection/Event.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/StringUtils.h"
#include "Common/System/Time.h"
#include "Common/System/TimerServer.h"
#include "Common/Win32/Drawing/Image3d.h"
#include "Common/Win32/GfxApi.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/GameSubsystems.h"
#include "Game/Screens/BackgroundScreen.h"
#include "Game/Screens/LegalScreen.h"
#include "Game/Screens/LevelStart.h"


namespace
{
constexpr int kDiaryFadeToStop = 4;
// The menu music fades over this many music steps, whatever the player's fade length.
constexpr int kDiaryFadeSteps = 120;
constexpr int kDiaryGameStateMenus = 2;
constexpr uint32_t kDiaryPictureColour = 0xFFFFFFFF;

uint32_t DiaryClockMs()
{
    const cTime* time = cTime::Existing();
    return time ? static_cast<uint32_t>(time->GetMs()) : 0;
}

bool DiaryMusicSounds()
{
    const cGame* game = cGame::Existing();
    const int state = game ? game->GetSubsystems().GetMusicState() : cGameSubsystems::eMusicStopped;
    return state == cGameSubsystems::eMusicPlaying || state == cGameSubsystems::eMusicChanging;
}
} // namespace

cDiary::cDiary() : cDialog(kName), m_VisualClock(&DiaryClockMs)
{
    SetScreenEvent(MakeEvent(kGuiBeforeRender, this, &cDiary::DrawPicture));
    SetScreenEvent(MakeEvent(kGuiActivated, this, &cDiary::OnActivate));
    SetScreenEvent(MakeEvent(kGuiDeactivated, this, &cDiary::OnDeactivate));
    AddControlEvent("Next", MakeEvent(kGuiButtonReleased, this, &cDiary::Start));
    AddControlEvent("Back", MakeEvent(kGuiButtonReleased, this, &cDiary::Back));
    AddControlEvent("NextPage", MakeEvent(kGuiButtonReleased, this, &cDiary::Turn, 1));
    AddControlEvent("PrevPage", MakeEvent(kGuiButtonReleased, this, &cDiary::Turn, -1));
    BindHotKey("Escape", MakeEvent(kGuiKeyReleased, this, &cDiary::Back));
    BindHotKey("Return", MakeEvent(kGuiKeyReleased, this, &cDiary::Start));
    ReadEntries();
}

cDiary::~cDiary() { ReleaseImage(); }

void cDiary::ReadEntries()
{
    try
    {
        AddEntries(*ParseWholeInf(kDiaryFile)->GetRoot());
    }
    catch (const cException& error)
    {
        // Without the file no mission has its briefing: raised, or in the
        // editor form told once, every level then starting at once.
        cDataErrors::PassOn(error);
    }
}

void cDiary::AddEntries(const cIASection& root)
{
    for (int i = 0; i < root.GetSectionCount(); ++i)
    {
        const cIASection& section = *root.GetSectionAt(i);
        const cIAItem* text = section.GetItem("Text");
        if (!text || text->GetValueCount() == 0)
        {
            // A briefing without pages is the file's fault: played, no
            // mission starts from a diary that lost one; in the editor form
            // it is told once and the other entries are kept.
            cDataErrors::Raise(cFileException(0, kDiaryFile, "the diary of " + section.GetName() + " has no Text"));
            continue;
        }
        cEntry entry;
        entry.name = section.GetName();
        for (int page = 0; page < text->GetValueCount(); ++page)
            entry.pages.push_back(text->GetString(page));
        if (const cIAItem* image = section.GetItem("ImageFileName"))
            entry.imageFileName = image->GetString(0);
        m_Entries.push_back(std::move(entry));
    }
}

const cDiary::cEntry* cDiary::GetCurrentEntry() const
{
    return m_CurrentEntry >= 0 && m_CurrentEntry < GetEntryCount() ? &m_Entries[static_cast<size_t>(m_CurrentEntry)]
                                                                    : nullptr;
}

int cDiary::FindEntry(const CString& levelPath) const
{
    const CString name = GetFileNameFromPath(levelPath);
    const CString key = name.Find('.') >= 0 ? RemoveExtension(name) : name;
    for (int i = 0; i < GetEntryCount(); ++i)
    {
        if (m_Entries[static_cast<size_t>(i)].name.CompareNoCase(key) == 0)
            return i;
    }
    return -1;
}

bool cDiary::Open(const CString& levelPath, const CString& backScreen)
{
    m_LevelPath = levelPath;
    m_BackScreen = backScreen;
    m_CurrentEntry = FindEntry(levelPath);
    const cEntry* entry = GetCurrentEntry();
    if (!entry)
        return PlayLevel();
    m_CurrentPage = 0;
    ShowPage();
    ReleaseImage();
    // A missing picture leaves the pages to show without it; a broken one
    // is raised, naming the file, and told once in the editor form.
    m_PageImage = GetGamePicture(entry->imageFileName);
    const bool turns = entry->pages.size() > 1;
    for (const char* name : {"NextPage", "PrevPage"})
    {
        if (cPrismControl* button = FindControl(name))
        {
            if (turns)
                button->Show();
            else
                button->Hide();
        }
    }
    Activate();
    return true;
}

void cDiary::ShowPage()
{
    const cEntry* entry = GetCurrentEntry();
    if (!entry)
        return;
    if (auto* text = FindControlAs<cPrismText>("DiaryText"))
        text->SetText(entry->pages[static_cast<size_t>(m_CurrentPage)]);
    if (auto* number = FindControlAs<cPrismText>("PageNumber"))
    {
        CString page;
        page.Format("%d / %d", m_CurrentPage + 1, static_cast<int>(entry->pages.size()));
        number->SetText(page);
    }
}

void cDiary::Turn(int direction)
{
    const cEntry* entry = GetCurrentEntry();
    if (!entry)
        return;
    const int count = static_cast<int>(entry->pages.size());
    m_CurrentPage = ((m_CurrentPage + direction) % count + count) % count;
    ShowPage();
}

void cDiary::DrawPicture()
{
    if (m_PageImage)
        cGfxApi::DrawImage(m_PageImage, 0.0f, 0.0f, kDiaryPictureColour);
}

void cDiary::ReleaseImage()
{
    if (m_PageImage)
        m_PageImage->DropReference();
    m_PageImage = nullptr;
}

void cDiary::OnDeactivate() { ReleaseImage(); }

void cDiary::Start()
{
    Deactivate();
    cPrismScreen* screen = GetScreen();
    if (screen)
        screen->SetInputBlocked(true);
    // A level that cannot be loaded leaves the player where the diary came from.
    const auto unblock = [screen] {
        if (screen)
            screen->SetInputBlocked(false);
    };
    PlayLevel([this, &unblock] {
        unblock();
        if (!m_BackScreen.IsEmpty())
            ActivateGuiScreen(m_BackScreen);
    });
    unblock();
}

void cDiary::StepVisualTimers()
{
    // The clock never takes the server back: a clock behind it only runs what is due.
    const int32_t now = static_cast<int32_t>(m_VisualClock());
    if (now - VisualTimerServer.GetSourceTime() > 0)
        VisualTimerServer.SetSourceTime(now);
    VisualTimerServer.Update();
}

bool cDiary::PlayLevel(const std::function<void()>& ifNotLoaded)
{
    if (!StartLevelPlay(m_LevelPath, {}, ifNotLoaded))
        return false;
    StepVisualTimers();
    if (cGame* game = cGame::Existing())
        game->GetSubsystems().FadeOutMusic(kDiaryFadeToStop, kDiaryFadeSteps);
    // The music server's own step, on the visual timers, fades the song out.
    while (DiaryMusicSounds())
        StepVisualTimers();
    return true;
}

void cDiary::Back()
{
    Deactivate();
    if (auto* background = Find<cBackgroundScreen>())
        background->Show(cLegalScreen::kMenuBackground);
    ActivateGuiScreen(m_BackScreen);
    if (cGame* game = cGame::Existing())
        game->SetState(kDiaryGameStateMenus);
}
