// The in-game chat line: what it sends, where it shows, and the field's focus.
#include "Game/Screens/InGameChat.h"

#include "../Multiplayer/FakeGame.h"

#include <gtest/gtest.h>

namespace
{
// The chat screen's field as a player would see it.
class cFieldDouble : public cChatField
{
public:
    // The four overrides only record state: activating or sending acts on text and focused, and
    // the tests read both directly.
    CString GetText() override { return text; }
    void SetText(const CString& value) override { text = value; }
    void Focus() override { focused = true; }
    void DropFocus() override { focused = false; }

    // Starts non-empty so that the first activation has something to clear.
    CString text = "left over";
    bool focused = false;
};
} // namespace

TEST(InGameChat, ActivatingEmptiesTheFieldAndFocusesItEachTime)
{
    cFakeGame game(1);
    cFieldDouble field;
    cChatEntry chat(field, *game.Host().api);
    // The second pass begins with "typed" in the field and the focus taken away, so clearing and
    // focusing only once would fail here.
    for (int i = 0; i < 2; ++i)
    {
        field.focused = false;
        chat.OnActivate();
        EXPECT_EQ(field.text, "");
        EXPECT_TRUE(field.focused);
        field.text = "typed";
    }
}

TEST(InGameChat, EnterOnAnEmptyFieldSendsNothingAndDropsTheFocus)
{
    cFakeGame game(1);
    cFieldDouble field;
    cChatEntry chat(field, *game.Host().api);
    chat.OnActivate();
    chat.OnEnter();
    EXPECT_FALSE(field.focused);
    EXPECT_TRUE(game.Host().world.chat.empty());
}

TEST(InGameChat, WithoutAGameClientTheLineShowsHereOnly)
{
    cFakeGame game(1);
    cFieldDouble field;
    cChatEntry chat(field, *game.Host().api);
    chat.OnActivate();
    field.text = "anyone?";
    chat.OnEnter();
    // Start() is not called here, and the line appears with an empty name between the brackets.
    EXPECT_EQ(game.Host().world.chat, std::vector<std::string>{"<> anyone?"});
    EXPECT_EQ(field.text, "");
    EXPECT_FALSE(field.focused);
}

TEST(InGameChat, ALineGoesToEveryPeerInThePlayersName)
{
    cFakeGame game(3);
    // The name goes in before Start(), and the chat below is built on the same peer, index 1.
    game.names[1] = "Red";
    game.Start();
    cFieldDouble field;
    cChatEntry chat(field, *game.peers[1]->api);
    chat.OnActivate();
    field.text = "go left";
    chat.OnEnter();
    // The field is already empty before RunUntil lets the line travel.
    EXPECT_EQ(field.text, "");
    game.RunUntil([&] {
        for (auto& peer : game.peers)
            if (peer->world.chat.empty())
                return false;
        return true;
    });
    // Comparing the whole list also catches a line shown twice, the sender's own copy included.
    for (auto& peer : game.peers)
        EXPECT_EQ(peer->world.chat, std::vector<std::string>{"<Red> go left"});
}
