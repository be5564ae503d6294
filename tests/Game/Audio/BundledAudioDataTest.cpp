// The bundled audio data: the music server file is the music plan's, the
// settings files survive the game's rewrite unchanged, every speech type
// has its delay, the kits read as the game reads them, and the ambient
// sound source's prototype is one.
#include "AudioRig.h"

#include "Common/Reflection/GlobalParameters.h"
#include "Common/Reflection/ObjectSerializer.h"
#include "Common/Sound/SpeechTypeKeys.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/TabTable.h"
#include "Game/Audio/Conversation.h"
#include "Game/Audio/Messages.h"
#include "Game/Audio/MusicServer.h"
#include "Game/Audio/SoundSource.h"
#include "Game/Audio/SoundWrapper.h"
#include "Game/Audio/SpeechManager.h"
#include "MusicPlan/MusicPlan.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace
{
// Holds the shipped data files to what the game's own code reads and writes. Each test works in a
// scratch tree that serves as the data root, so files saved under a relative name land there and
// the shipped ones stay as they are. A test copies the files it needs, loads them through the
// game's readers, and checks the values read or compares the rewritten text with the shipped one.
// The music server and the sound wrapper are single instances that outlive a test, so the fixture
// deletes them.
const fs::path kData = VANTREL_DATA_DIR;

// Binary mode keeps line ends as stored, which the whole-text comparisons depend on. A file that
// cannot be opened gives an empty string and no error, so a missing data file shows up later as a
// mismatch or an empty copy.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class BundledAudioDataTest : public ::testing::Test
{
protected:
    // The first test appends to the instance it gets; a server left over in the process would add
    // its own files and sets to the saved text.
    BundledAudioDataTest() { cMusicServer::DeleteInstance(); }
    ~BundledAudioDataTest() override
    {
        // This body runs before the members are destroyed, so both instances go while the scratch
        // tree and its data root still stand.
        cMusicServer::DeleteInstance();
        cSoundWrapper::DeleteInstance();
    }

    // Copies a file of the data tree into the scratch tree.
    void Copy(const std::string& relative)
    {
        m_Tree.Write(relative, ReadFile(kData / relative));
    }

    // Declared before the guard, whose initialiser asks the tree for its root; in reverse order
    // the guard is then undone before the tree goes.
    cTempTree m_Tree;
    cDataRootGuard m_Root{m_Tree.Root()};
};
} // namespace

TEST_F(BundledAudioDataTest, TheMusicServerFileListsTheMusicPlan)
{
    cMusicServer* server = cMusicServer::Instance();
    // The songs go in before the sets, because the loop over the sets finds each entry's type and
    // identifier among the server's files.
    for (const cSongPlan& song : GetSongPlans())
    {
        auto* file = new cMusicFile;
        file->SetFileType(song.musicType);
        file->SetFileName(song.file.c_str());
        server->InsertMusicFile(file, -1);
    }
    for (const cSetPlan& plan : GetSetPlans())
    {
        auto* set = new cMusicSet;
        set->SetName(plan.name.c_str());
        set->SetLoopSequence(plan.loop);
        for (const std::string& name : plan.files)
        {
            auto* entry = new cMusicSetEntry;
            // A name that matches no file keeps the first song's type and the file identifier a
            // new entry starts with. This needs at least one song in the plan.
            entry->SetMusicType(server->GetMusicFile(0)->GetFileType());
            // The search runs to the end, so of two files with the same name the later one counts.
            for (int i = 0; i < server->GetMusicFileCount(); ++i)
            {
                if (Str(server->GetMusicFile(i)->GetFileName()) == name)
                {
                    entry->SetMusicType(server->GetMusicFile(i)->GetFileType());
                    entry->SetFileID(server->GetMusicFile(i)->GetFileID());
                }
            }
            set->InsertEntry(entry, -1);
        }
        server->InsertMusicSet(set, -1);
    }
    server->Save("MusicServer.inf");
    EXPECT_EQ(m_Tree.Read("MusicServer.inf"), ReadFile(kData / "inf/Gamelogic/MusicServer.inf"))
        << "data/inf/Gamelogic/MusicServer.inf is not the music plan's; the plan writes:\n"
        << m_Tree.Read("MusicServer.inf");

    Copy("inf/Gamelogic/MusicServer.inf");
    // Load puts a new server in place of the old one, so the pointer above is not used from here
    // on and the checks ask Existing().
    cMusicServer::Load("inf\\Gamelogic\\MusicServer.inf");
    for (const char* set : {"mainmenu", "level1_ambient", "level1_attack", "level2_attack", "MissionCompleted",
                            "MissionFailed", "credits"})
    {
        bool found = false;
        for (int i = 0; i < cMusicServer::Existing()->GetMusicSetCount(); ++i)
            found = found || Str(cMusicServer::Existing()->GetMusicSet(i)->GetName()) == set;
        EXPECT_TRUE(found) << set;
    }
}

TEST_F(BundledAudioDataTest, TheSettingsFilesSurviveTheGamesRewrite)
{
    Copy("inf/MusicSettings.inf");
    Copy("inf/SoundSettings.inf");
    cMusicServer* server = cMusicServer::Instance();
    // The copy was written as inf/ with a slash and is opened as Inf with a backslash, so this
    // also relies on paths being matched without regard to case or kind of separator.
    server->LoadSettings("Inf\\MusicSettings.inf");
    EXPECT_EQ(server->GetSettings()->GetFadeSpeed(), 60.0f);
    server->SaveSettings("RewrittenMusic.inf");
    EXPECT_EQ(m_Tree.Read("RewrittenMusic.inf"), ReadFile(kData / "inf/MusicSettings.inf"));

    cSoundWrapper* wrapper = cSoundWrapper::Instance();
    wrapper->LoadSettings("Inf\\SoundSettings.inf");
    wrapper->SaveSettings("RewrittenSound.inf");
    EXPECT_EQ(m_Tree.Read("RewrittenSound.inf"), ReadFile(kData / "inf/SoundSettings.inf"));
}

TEST_F(BundledAudioDataTest, EverySpeechTypeHasItsDelay)
{
    Copy("inf/Gamelogic/SoundParameters.inf");
    cGlobalParameters parameters;
    parameters.Load(cGlobalParameters::kSoundFileName);
    EXPECT_NE(parameters.Find("delay_default"), nullptr);
    for (int type = 0; type < kSpeechTypes; ++type)
        EXPECT_NE(parameters.Find("delay_" + GetSpeechTypeKey(type)), nullptr) << Str(GetSpeechTypeKey(type));
}

TEST_F(BundledAudioDataTest, TheKitsReadAsTheGameReadsThem)
{
    Copy("Messages/speechkit.txt");
    Copy("Messages/messagekit.txt");
    const cSpeechManager speech("Messages/speechkit.txt");
    ASSERT_NE(speech.FindActor("L"), nullptr) << "the voice of units without an Actor";
    ASSERT_NE(speech.FindActor("Medic"), nullptr);
    EXPECT_NE(speech.FindActor("L")->FindList(0), nullptr) << "the selection acknowledgement";
    // Every row names a speech type by its own key (an unknown one would fall to "tired").
    const cTabTable kit("Messages/speechkit.txt", true);
    for (int i = 0; i < kit.GetRowCount(); ++i)
    {
        const CString id = kit.GetRow(i)->GetCell("ID");
        // The code lies between the underscore and the last character: L_se1 has 5 characters with
        // the underscore at 1, so Mid(2, 2) gives se. One character is dropped for the number, so
        // a two-digit number would leave a digit in the code and fail the check.
        const CString code = id.Mid(id.Find('_') + 1, id.GetLength() - id.Find('_') - 2);
        EXPECT_EQ(GetSpeechTypeKey(ParseSpeechType(code)), code) << Str(id);
    }

    const cMessages messages("Messages/messagekit.txt");
    ASSERT_NE(messages.FindConversation("Intro"), nullptr);
    const cConversationEntry& entry = *messages.FindConversation("Intro")->GetEntries()[0];
    EXPECT_EQ(Str(entry.GetHeadModelFile()), "messages/heads/radio.bmod");
    EXPECT_EQ(Str(entry.GetSpeechFile()), "messages/speeches/intro.mp2");
}

TEST_F(BundledAudioDataTest, TheSoundSourcePrototypeIsASoundSource)
{
    Copy("inf/Prototypes/SoundSource.inf");
    const cInfAnalyzer file("Inf\\Prototypes\\SoundSource.inf", true);
    cObjectSerializer serializer;
    cSerializeContext context{&serializer, file.GetRoot()->GetSectionAt(0), false};
    std::unique_ptr<cObject> object(serializer.ReadSection(&context, nullptr));
    const auto* source = ObjectCast<cSoundSource>(object.get());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetSoundCount(), 2);
    EXPECT_EQ(source->GetSound(0)->OwnerRef(), source);
    EXPECT_EQ(source->GetRange(), 50.0f);
    // The entity ends through Destruct, so the pointer is released first and does not delete it a
    // second time. The cast rests on the assertion above; if that fails, the test returns early
    // and the unique_ptr deletes the object.
    static_cast<cEntity*>(object.release())->Destruct();
}
