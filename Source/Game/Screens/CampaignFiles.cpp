#include "Game/Screens/CampaignFiles.h"

#include "Common/Prism/PrismListBox.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/FileFinder.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/LanguageServer.h"
#include "Common/System/LogChannel.h"
#include "Common/System/StringUtils.h"
#include "Game/App/Flow/Campaign.h"
#include "Game/App/Flow/SoldierPool.h"
#include "Game/Screens/Dialog.h"
#include "Game/Screens/MessageBox.h"
#include "Platform/Win32/PathResolver.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <langinfo.h>
#include <locale.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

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

// The campaign name a listed save holds, read from its real path (one open
// and read, where the file layer would resolve the name again for each
// step); false, logged, for a file that cannot be read or names no campaign.
bool ReadListedName(const std::filesystem::path& real, const CString& path, CString& name)
{
    const CString why = CampaignFileFailure([&] {
        std::ifstream in(real, std::ios::binary);
        if (!in)
            throw std::runtime_error("it cannot be opened");
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        if (in.bad())
            throw std::runtime_error("it cannot be read");
        cInfAnalyzer file;
        file.ReadImage(path, CString(bytes.data(), static_cast<int>(bytes.size())), real.string().c_str());
        // A state of its own: listing leaves the running campaign as it is.
        cCampaignState state;
        if (!cCampaignState::Read(*file.GetRoot(), true, state))
            throw std::runtime_error("it names no campaign");
        name = state.GetLoadNameRef();
    });
    if (why.IsEmpty())
        return true;
    WarningLog.Printf("Saved campaign %s cannot be read: %s", path.GetString(), why.GetString());
    return false;
}

// Runs `read` on a file of the designer's. A fault of it, a parse error
// included, is raised, or told once in the editor form (false); `forget`
// first drops what a failed read left.
template <class Read, class Forget>
bool ReadDesignersFile(const char* fileName, Read read, Forget forget)
{
    try
    {
        const cInfErrorCatcher errors;
        read();
        errors.ThrowFirst(fileName);
        return true;
    }
    catch (const cException& error)
    {
        forget();
        cDataErrors::PassOn(error);
        return false;
    }
}

// The campaign list; null (told once, editor form) when it cannot be read.
// A list read past a parse error is not kept: the next use reads the file again.
const cCampaignList* CampaignListOrNull()
{
    const cCampaignList* list = nullptr;
    const bool read = ReadDesignersFile(
        cCampaignList::kFileName, [&list] { list = cCampaignList::Instance(); }, [] { cCampaignList::DeleteInstance(); });
    return read ? list : nullptr;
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

void ReadDefaultState(cCampaignState& state)
{
    ReadDesignersFile(
        kDefaultStateFile, [&state] { cCampaignState::Load(kDefaultStateFile, false, state); },
        [&state] { state.MakeSoldierPool().Clear(); });
}

CString LevelAt(int index)
{
    const cCampaignList* list = CampaignListOrNull();
    if (!list)
        return CString();
    if (index >= 0 && index < list->GetCount())
        return list->GetAt(index).FileName;
    CString why;
    why.Format("the mission %d is not in the campaign", index);
    WarningLog.Printf("The campaign cannot go on: %s", why.GetString());
    if (auto* box = cDialog::Find<cMessageBox>())
        box->Show("The campaign cannot go on: " + why);
    return CString();
}

CString MissionNameAt(int index)
{
    const cCampaignList* list = CampaignListOrNull();
    return list && index >= 0 && index < list->GetCount() ? list->GetAt(index).Name : CString();
}

int MissionCount()
{
    const cCampaignList* list = CampaignListOrNull();
    return list ? list->GetCount() : 0;
}

void cSavedCampaigns::Collect()
{
    struct cListed
    {
        uint32_t modified;
        std::filesystem::path real;
        CString file;
    };
    std::vector<cListed> listed;
    // The folder is resolved once; its entries are read by the names it holds.
    std::filesystem::path folder;
    try
    {
        folder = cPathResolver::Instance().Resolve(kSaveFolder);
    }
    catch (const cPathError& error)
    {
        WarningLog.Printf("The saved campaigns cannot be listed: %s", error.what());
    }
    const CString prefix = CString(kSaveFolder) + "\\";
    cFileFinder finder(prefix, kSaveMask);
    CString file;
    while (!folder.empty() && finder.Next(file))
    {
        std::filesystem::path real = folder / file.GetString();
        struct stat status;
        const uint32_t modified = ::stat(real.c_str(), &status) == 0 ? static_cast<uint32_t>(status.st_mtime) : 0;
        listed.push_back({modified, std::move(real), file});
    }
    std::sort(listed.begin(), listed.end(), [](const cListed& a, const cListed& b) {
        return a.modified != b.modified ? a.modified > b.modified : a.file.Compare(b.file) < 0;
    });
    m_Saves.clear();
    for (const cListed& entry : listed)
    {
        const CString path = prefix + entry.file;
        CString name;
        const bool readable = ReadListedName(entry.real, path, name);
        m_Saves.push_back({path, readable ? name : entry.file, readable});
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
    // Mission names are text ids: the name reads as the list of saves will show it.
    const CString name = mission.Left(kMostNameChars) + " " + CString(date.c_str()) + " " + CString(time.c_str());
    return cLanguageServer::Instance()->ExpandTextIds(name);
}
} // namespace CampaignFiles
