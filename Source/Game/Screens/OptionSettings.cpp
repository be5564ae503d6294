/*
 * Keeps the option settings in step with their inf file. One visitor, ForEachItem, lists every
 * item with its field, and both reading and writing go through it, so the two directions cannot
 * differ in names or order. Construction reads and destruction writes, except while the file is
 * marked broken; a successful Write lifts that mark.
 */
#include "Game/Screens/OptionSettings.h"

#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/FloatConversion.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/LogChannel.h"
#include "Common/System/OptionalInfFile.h"

#include <type_traits>

// The visitor gets each field by reference, so Read can assign through it and Write can take its
// value. The names are the file's keys: changing one orphans the value a player has stored.
template <class tVisit>
void cOptionSettings::ForEachItem(tVisit visit)
{
    visit("MusicVolume", m_MusicVolume);
    visit("SoundVolume", m_SoundVolume);
    visit("SpeechVolume", m_SpeechVolume);
    visit("Resolution", m_Resolution);
    visit("TextureDetail", m_TextureDetail);
    visit("LandscapeDetail", m_LandscapeDetail);
    visit("ToolTipDelay", m_ToolTipDelay);
    visit("TerrainInfo", m_TerrainInfo);
    visit("DifficultyLevel", m_DifficultyLevel);
    visit("InvertMouseX", m_InvertMouseX);
    visit("InvertMouseY", m_InvertMouseY);
}

cOptionSettings::cOptionSettings(const CString& fileName) : m_FileName(fileName) { Read(); }

cOptionSettings::~cOptionSettings()
{
    try
    {
        if (!m_FileBroken)
            Write();
    }
    catch (...)
    {
        // Write reports its own failures; nothing may leave a destructor.
    }
}

void cOptionSettings::Read()
{
    {
        // A broken file is one the player can do without: the box, then the
        // defaults.
        CString why;
        m_InfFile = LoadPlayersInf(m_FileName, why);
        if (!why.IsEmpty())
        {
            TellPlayersFileBroken(m_FileName, why, "the option settings");
            m_FileBroken = true;
        }
    }
    // An empty tree gives the lookups below a root; they find nothing, and the fields keep their
    // defaults.
    if (!m_InfFile)
        m_InfFile = std::make_unique<cInfAnalyzer>();
    const cIASection& root = *m_InfFile->GetRoot();
    m_ResolutionStored = root.HasItem("Resolution");
    ForEachItem([&root](const char* name, auto& field) {
        const cIAItem* item = root.GetItem(name);
        if (!item)
            return;
        // Truncated toward zero; out of range and not a number as the conversion defines.
        const int32_t value = TruncateToInt32(item->GetNumber(0));
        // The field's type is deduced as a reference, which is stripped before the comparison. For
        // a bool, 2 reads as true, while 0.5 has already been truncated to 0 and reads as false.
        if constexpr (std::is_same_v<std::remove_reference_t<decltype(field)>, bool>)
            field = value != 0;
        else
            field = value;
    });
}

bool cOptionSettings::Write()
{
    auto written = std::make_unique<cInfAnalyzer>();
    cIASection& root = *written->GetRoot();
    ForEachItem([&root](const char* name, auto& field) { root.AddItem(name)->AddNumber(float(field)); });
    m_InfFile = std::move(written);
    try
    {
        const CString text = m_InfFile->WriteText();
        ReplaceFileContents(m_FileName, text.GetString(), text.GetLength());
        // Reached only when the replacement did not throw, so a failed write leaves a broken file
        // marked as broken.
        m_FileBroken = false;
        return true;
    }
    catch (const cException& error)
    {
        WarningLog.Printf("The option settings could not be written to %s: %s", m_FileName.GetString(),
                        error.GetMessage().GetString());
    }
    catch (const std::exception& error)
    {
        WarningLog.Printf("The option settings could not be written to %s: %s", m_FileName.GetString(), error.what());
    }
    return false;
}
