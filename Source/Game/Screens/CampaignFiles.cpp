#include "Game/Screens/CampaignFiles.h"

#include "Common/Prism/PrismListBox.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/FileList.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/LogChannel.h"
#include "Common/System/StringUtils.h"
#include "Game/App/Campaign.h"
#include "Game/Screens/Dialog.h"
#include "Game/Screens/MessageBox.h"

#include <algorithm>
#include <langinfo.h>
#include <locale.h>
#include <stdexcept>
#include <string>

namespace
{
// Runs `read`; the reason it failed, or empty.
template <class Read>
CString CampaignFileFailure(Read read)
{
    const cInfErrorCatcher errors;
    try
    {
        read();
    }
    catch (const cException& error)
    {
        return error.GetMessage();
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    return errors.GetCount() > 0 ? errors.GetFirst() : CString();
}

const cCampaignList* CampaignListOrNull(CString& why)
{
    const cCampaignList* list = nullptr;
    why = CampaignFileFailure([&list] { list = cCampaignList::Instance(); });
    return why.IsEmpty() ? list : nullptr;
}

// The locale's time format without its seconds field (and the separator before it).
std::string TimeFormatWithoutSeconds(const char* format)
{
    std::string out;
    for (const char* p = format; *p; ++p)
    {
        if (p[0] == '%' && p[1] == 'T')
            out += "%H:%M";
        else if (p[0] == '%' && p[1] == 'r')
            out += "%I:%M %p";
        else if (p[0] == '%' && p[1] == 'S')
        {
            // The separator before it goes too, unless it is a conversion's letter.
            const size_t n = out.size();
            if (n > 0 && out[n - 1] != ' ' && (n < 2 || out[n - 2] != '%'))
                out.pop_back();
        }
        else
        {
            out += p[0];
            if (p[0] == '%' && p[1])
                out += *++p;
            continue;
        }
        ++p;
    }
    return out;
}

std::string FormatCampaignTime(const char* format, const std::tm& when, locale_t locale)
{
    char text[CampaignFiles::kMostNameChars + 1] = {};
    if (strftime_l(text, sizeof text, format, &when, locale) == 0)
        text[0] = '\0';
    return text;
}
} // namespace

namespace CampaignFiles
{
bool ReadState(const char* what, const CString& path, cCampaignState& state)
{
    const CString why = CampaignFileFailure([&] {
        if (!cCampaignState::Load(path, false, state))
            throw std::runtime_error("it names no campaign");
    });
    if (why.IsEmpty())
        return true;
    WarningLog.Printf("%s %s cannot be read: %s", what, path.GetString(), why.GetString());
    return false;
}

bool WriteState(const CString& path, const cCampaignState& state)
{
    const CString why = CampaignFileFailure([&] { cCampaignState::Save(path, state); });
    if (why.IsEmpty())
        return true;
    WarningLog.Printf("The campaign state cannot be written to %s: %s", path.GetString(), why.GetString());
    return false;
}

CString LevelAt(int index)
{
    CString why;
    if (const cCampaignList* list = CampaignListOrNull(why))
    {
        if (index >= 0 && index < list->GetCount())
            return list->GetAt(index).FileName;
        why.Format("the mission %d is not in the campaign", index);
    }
    WarningLog.Printf("The campaign cannot go on: %s", why.GetString());
    if (auto* box = cDialog::Find<cMessageBox>())
        box->Show("The campaign cannot go on: " + why);
    return CString();
}

CString MissionNameAt(int index)
{
    CString why;
    const cCampaignList* list = CampaignListOrNull(why);
    return list && index >= 0 && index < list->GetCount() ? list->GetAt(index).Name : CString();
}

int MissionCount()
{
    CString why;
    const cCampaignList* list = CampaignListOrNull(why);
    if (!list)
        WarningLog.Printf("The campaign list cannot be read: %s", why.GetString());
    return list ? list->GetCount() : 0;
}

void cSavedCampaigns::Collect()
{
    cFileList files;
    files.Collect(kSaveFolder, kSaveMask);
    struct cListed
    {
        uint32_t modified;
        CString path;
        CString file;
    };
    std::vector<cListed> listed;
    for (int i = 0; i < files.GetCount(); ++i)
    {
        const CString path = files.GetPath(i, true, false);
        listed.push_back({files.GetModified(i), path, GetFileNameFromPath(path)});
    }
    std::sort(listed.begin(), listed.end(), [](const cListed& a, const cListed& b) {
        return a.modified != b.modified ? a.modified > b.modified : a.file.Compare(b.file) < 0;
    });
    m_Saves.clear();
    for (const cListed& entry : listed)
    {
        // A state of its own: listing leaves the running campaign as it is.
        cCampaignState state;
        const bool readable = ReadState("Saved campaign", entry.path, state);
        m_Saves.push_back({entry.path, readable ? state.GetLoadNameRef() : entry.file, readable});
    }
}

const cSavedCampaigns::cSave* cSavedCampaigns::Get(int index) const
{
    return index >= 0 && index < GetCount() ? &m_Saves[static_cast<size_t>(index)] : nullptr;
}

void cSavedCampaigns::Fill(cPrismListBox& list) const
{
    for (int i = 0; i < GetCount(); ++i)
        list.AddItem(m_Saves[static_cast<size_t>(i)].name, i);
}

CString NewSaveFile(std::time_t now)
{
    CString path;
    for (auto number = static_cast<unsigned long long>(now);; ++number)
    {
        path.Format("%s\\%llx.dat", kSaveFolder, number);
        if (!FileExists(path))
            return path;
    }
}

CString ProposeSaveName(const CString& mission, std::time_t now, const char* localeName)
{
    std::tm when = {};
    localtime_r(&now, &when);
    locale_t locale = newlocale(LC_TIME_MASK, localeName, static_cast<locale_t>(nullptr));
    if (!locale)
    {
        WarningLog.Printf("The time locale \"%s\" is not installed; the C forms are used", localeName);
        locale = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
    }
    const std::string date = FormatCampaignTime("%x", when, locale);
    const std::string time = FormatCampaignTime(TimeFormatWithoutSeconds(nl_langinfo_l(T_FMT, locale)).c_str(), when, locale);
    freelocale(locale);
    return mission.Left(kMostNameChars) + " " + CString(date.c_str()) + " " + CString(time.c_str());
}
} // namespace CampaignFiles
