// A control's sounds: added from its section by name, played by exact name.
#include "Common/Sound/EffectRig.h"

#include "Common/Prism/PrismSoundServer.h"
#include "Common/Sound/MultiEffect.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"

namespace
{
// Loads a control's sounds from a section held in memory and plays them by name through the effect
// rig's engine. The fixture writes two waves in this format, at the rig's output rate, and names
// them in the section "Panel". Each test then fills its own sound server and asks which effects
// are playing.
constexpr cWaveFormat kMono16{kOutputRate, 1, 16};

class cSoundServer : public cEffectRig
{
protected:
    cSoundServer()
    {
        WriteWave("over.wav", kMono16, NoisePcm(2000));
        WriteWave("click.wav", kMono16, NoisePcm(2000, 5));
        m_Inf.ReadImage("prism.inf", "[Panel]\n{\n OnMouseOverSound = \"over.wav\"\n OnClickSound = \"click.wav\"\n}\n");
        // Points into m_Inf, so the analyzer has to live as long as the section is used.
        m_Section = m_Inf.GetRoot()->GetSection("Panel");
    }

    bool Plays(cPrismSoundServer& server, const char* name)
    {
        cMultiEffect* sound = server.FindSound(name);
        // The order matters: an unknown name gives null, and a name added without a wave has no
        // effect 0 to ask.
        return sound && sound->GetCount() > 0 && sound->GetEffect(0)->IsPlaying();
    }

    cInfAnalyzer m_Inf;
    const cIASection* m_Section = nullptr;
};
} // namespace

TEST_F(cSoundServer, SoundsPlayByTheirExactName)
{
    cPrismSoundServer server(m_Engine);
    server.AddSound("OnMouseOverSound", m_Section);
    server.AddSound("OnClickSound", m_Section);
    server.AddSound("OnActivateSound", m_Section); // no item: silent
    // A name whose item is missing from the section still takes an entry, so FindSound returns an
    // empty sound for it and not null.
    EXPECT_EQ(server.GetCount(), 3);
    EXPECT_EQ(server.FindSound("OnActivateSound")->GetCount(), 0);

    // Differs from the added name in case alone and must not match. The next two calls cover an
    // entry without a wave and a name that was not added; all three have to be checked before the
    // real name is played.
    server.PlaySound("onmouseoversound");
    server.PlaySound("OnActivateSound");
    server.PlaySound("NeverAdded");
    EXPECT_FALSE(Plays(server, "OnMouseOverSound"));
    EXPECT_FALSE(Plays(server, "OnClickSound"));

    server.PlaySound("OnMouseOverSound");
    EXPECT_TRUE(Plays(server, "OnMouseOverSound"));
    EXPECT_FALSE(Plays(server, "OnClickSound"));
    EXPECT_TRUE(m_Boxes.texts.empty());
}

TEST_F(cSoundServer, ANameAddedTwiceKeepsBothAndPlaysTheFirst)
{
    cInfAnalyzer other;
    other.ReadImage("other.inf", "[Panel]\n{\n OnClickSound = \"over.wav\"\n}\n");
    cPrismSoundServer server(m_Engine);
    server.AddSound("OnClickSound", m_Section);
    server.AddSound("OnClickSound", other.GetRoot()->GetSection("Panel"));
    EXPECT_EQ(server.GetCount(), 2);
    server.PlaySound("OnClickSound");
    cMultiEffect* first = server.FindSound("OnClickSound");
    // The two entries hold different waves, so the name tells them apart: "click.wav" is from the
    // section added first.
    EXPECT_EQ(first->GetName(0), CString("click.wav"));
    EXPECT_TRUE(first->GetEffect(0)->IsPlaying());
}

TEST_F(cSoundServer, AControlWithoutSoundsIsSilent)
{
    cPrismSoundServer server(m_Engine);
    // A control may have no section at all; adding from null and playing that name must leave the
    // engine without active effects.
    server.AddSound("OnMouseOverSound", nullptr);
    server.PlaySound("OnMouseOverSound");
    Pass();
    EXPECT_EQ(m_Engine.GetActiveEffects().count, 0);
}
