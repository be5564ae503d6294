// The audio is each player's own: a scene of 600 ticks in which units ask
// for speech from their ticks, an ambient source plays and a scripted radio
// message runs gives the same desynchronisation fingerprint whether speech
// and sources are on, off, or the sound engine is off altogether.
#include "AudioRig.h"
#include "SpeakerDoubles.h"

#include "Common/Scene/Camera.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/Audio/Conversation.h"
#include "Game/Audio/Messages.h"
#include "Game/Audio/SoundSource.h"
#include "Game/Audio/SpeechManager.h"
#include "Game/Multiplayer/SyncChecker.h"
#include "TestSupport/ResetOnOwnTime.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Runs the same scene three times with the audio in a different condition and compares the bytes
// of what the simulation left behind. A snapshot holds the seeds of the synchronised random
// streams and the units' positions; the number of active sounds is counted apart from it. Each run
// reseeds the streams, resets both timer servers and builds its own messages, speech manager,
// source and units, so a difference can come from the audio alone. Audio code that drew from a
// synchronised stream would change a seed and fail the comparison.
constexpr int kTicks = 600;
constexpr int kUnits = 6;

// A simulated unit: each tick it draws from a synchronised stream, moves,
// and asks to speak the line of its state.
class cSimulatedUnit
{
public:
    // Holds references, so the speech manager and the body must outlive the unit's last tick.
    cSimulatedUnit(cSpeechManager& speech, cTestSpeaker& body) : m_Speech(speech), m_Body(body) {}

    uint32_t Tick(int)
    {
        // The draw and the move come before the request to speak, and nothing is read back from
        // it, so the unit's path cannot depend on the audio.
        const int step = cRandom::Instance()->Random(cRandom::eShot, 0, 4);
        const tVec3<float> at = m_Body.GetPos();
        m_Body.SetPos({at.x + float(step), at.y, at.z});
        // A step of 0 asks for type 0, 1 for type 1, and 2 to 4 for type 24. With a step of 3 the
        // unit moves 3 along x and asks for 24.
        m_Speech.PlaySpeech(step == 0 ? 0 : step == 1 ? 1 : 24, &m_Body);
        return 0;
    }

private:
    cSpeechManager& m_Speech;
    cTestSpeaker& m_Body;
};

class LockStepTest : public cAudioRig
{
protected:
    LockStepTest()
    {
        m_Host.parameters = {{"delay_default", 0.3f}};
        m_Tree.Write("Messages/speechkit.txt", "ID\tActor\tChance\nL_se1\tL\t\nL_m1\tL\t\nL_ensight1\tL\t60\n");
        m_Tree.Write("Messages/messagekit.txt",
                     "ID\tActor\tENGLISH\tGERMAN\tFRENCH\tHUNGARIAN\nOrders\tRadio\tHold the line\t\t\t\n");
        WriteTone("sounds/wind.wav", 1.0);
        // Without the tools the speech files are absent and the scene still runs; the ambient wave
        // is written either way.
        if (HaveTools())
        {
            const std::string voice = WriteTone("voice.wav", 0.4, 44100);
            for (const char* file : {"sounds/speeches/L/l_se1.mp2", "sounds/speeches/L/l_m1.mp2",
                                     "sounds/speeches/L/l_ensight1.mp2", "messages/speeches/orders.mp2"})
                EncodeMp2(voice, file);
        }
        camera.SetTarget({0, 0, 0});
        camera.SetEye({0, -50, 50});
        camera.InvalidateTransform();
        m_Host.camera = &camera;
    }

    // eAudioOff keeps the engine running but disables the speech manager and the source. eSoundOff
    // leaves both enabled and takes the engine away beneath them.
    enum eVariant
    {
        eAudioOn,
        eAudioOff,
        eSoundOff,
    };

    // The fingerprint after the scene, and how much the audio did.
    tSyncSnapshot RunScene(eVariant variant, int& sounds)
    {
        if (variant == eSoundOff)
        {
            Engine().Shutdown();
            Engine().SetSoundOff(true);
        }
        // Follows the engine's shutdown, so each variant enters the scene with the same seeds.
        cRandom::Instance()->SeedStreams(kSeed);
        ResetOnOwnTime(GameLogicTimerServer);
        ResetOnOwnTime(VisualTimerServer);
        tSyncSnapshot snapshot;
        {
            cMessages messages("Messages/messagekit.txt");
            m_Host.messages = &messages;
            cSpeechManager speech("Messages/speechkit.txt");
            speech.SetEnabled(variant != eAudioOff);
            messages.PrepareConversation("Orders");
            auto* source = static_cast<cSoundSource*>(cSoundSource::GetStaticClass()->CreateObject());
            auto* sound = new cSound;
            sound->SetFilename("sounds/wind.wav");
            source->InsertSound(sound, -1);
            source->SetActive(variant != eAudioOff);
            source->Activate();
            std::vector<cTestSpeaker*> bodies;
            std::vector<std::unique_ptr<cSimulatedUnit>> units;
            for (int i = 0; i < kUnits; ++i)
            {
                bodies.push_back(MakeSpeaker("L", 60.0f));
                units.push_back(std::make_unique<cSimulatedUnit>(speech, *bodies.back()));
                GameLogicTimerServer.AddTimer(12, units.back().get(), &cSimulatedUnit::Tick);
            }
            for (int tick = 0; tick < kTicks; ++tick)
            {
                if (tick == 100)
                    messages.PlayConversation("Orders", 3);
                // Game time is in hundredths of a second, so 10 per tick matches the 100 ms each
                // timer server moves below.
                m_Host.gameTime = tick * 10;
                // The simulation runs before the visual timers in every tick, the same order in
                // each run.
                for (cTimerServer* server : {&GameLogicTimerServer, &VisualTimerServer})
                {
                    server->SetSourceTime(server->GetSourceTime() + 100);
                    server->Update();
                }
                // Adds up the effects active in each tick, so one sound lasting ten ticks counts
                // ten times. It measures activity, not the number of sounds.
                sounds += Engine().GetActiveEffects().count;
                Pass();
            }
            // Starts at 1 because stream 0 is the unsynchronised one, which the audio may draw
            // from; stream n goes to slot n - 1.
            for (int stream = 1; stream <= tSyncSnapshot::kStreams; ++stream)
                snapshot.streams[size_t(stream - 1)] = cRandom::Instance()->GetSeed(stream);
            // Identifiers are taken relative to the first body, since a later run's entities need
            // not get the same absolute ones. Of the position, the whole part of x is kept in its
            // low 16 bits.
            for (cTestSpeaker* body : bodies)
                snapshot.entities.emplace_back(int32_t(body->GetID() - bodies[0]->GetID()),
                                               uint16_t(int(body->GetPos().x) & 0xFFFF));
            // The timers hold plain pointers to the units, so they are removed before units and
            // bodies go.
            for (auto& unit : units)
                GameLogicTimerServer.RemoveCallbacks(unit.get());
            for (cTestSpeaker* body : bodies)
                body->Destruct();
            source->Destruct();
            messages.StopConversations();
            m_Host.messages = nullptr;
        }
        // Brings the engine back to the state the fixture's constructor left it in.
        if (variant == eSoundOff)
        {
            Engine().SetSoundOff(false);
            Engine().Init(nullptr);
        }
        return snapshot;
    }

    cCamera camera;
};
} // namespace

TEST_F(LockStepTest, SpeechSourcesAndSoundChangeNothingTheSimulationComputes)
{
    int onSounds = 0, offSounds = 0, silentSounds = 0;
    const tSyncSnapshot on = RunScene(eAudioOn, onSounds);
    const tSyncSnapshot off = RunScene(eAudioOff, offSounds);
    const tSyncSnapshot silent = RunScene(eSoundOff, silentSounds);
    EXPECT_EQ(on.Bytes(), off.Bytes());
    EXPECT_EQ(on.Bytes(), silent.Bytes());
    // Guards the test itself: a scene that made no sound would match in all three runs and prove
    // nothing.
    EXPECT_GT(onSounds, offSounds) << "the audio was heard in the first run";
}
