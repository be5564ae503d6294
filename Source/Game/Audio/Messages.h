// cMessages: the conversation table. It holds every message of the message
// kit "Messages/messagekit.txt" by its ID and plays the requested ones one
// after another from a queue; the first queued conversation plays, and it
// leaves the queue when it has finished. Scripts, message effects, the
// editor's console and the save-game loader queue messages; a save game
// keeps the queue in its ".messages" side file. While a conversation plays,
// units start no speech.
#pragma once

#include "Common/Reflection/Root.h"
#include "Common/System/Array.h"
#include "Common/System/HashMap.h"
#include "Platform/Framework/String.h"

#include <cstdint>

class cConversation;

class cMessages : public cRoot
{
public:
    // The root item of the save game's queue file, one per queued conversation.
    static constexpr const char* kQueueItem = "CEntry";

    // Reads the kit. A kit that is missing or unreadable, or lacks one of
    // the columns "ID", "Actor", "ENGLISH", "GERMAN", "FRENCH" and
    // "HUNGARIAN", raises its error; in the editor form it is told once and
    // the table holds the rows read before the fault.
    explicit cMessages(const CString& kitFileName);
    // Deletes every conversation.
    ~cMessages() override;
    cMessages(const cMessages&) = delete;
    cMessages& operator=(const cMessages&) = delete;

    virtual bool& PlayingRef() { return m_Playing; }
    bool IsPlaying() const { return m_Playing; }

    // Queues the conversation to start `delay` steps (100 ms) after its turn
    // comes; an unknown ID is posted to the message log. The delay is the
    // conversation's own: a conversation queued again waits as the latest
    // request says, wherever it stands in the queue.
    void PlayConversation(const CString& id, int delay);
    // Makes the voices of the conversation's lines, so that they are heard.
    void PrepareConversation(const CString& id);
    // Stops every queued conversation and empties the queue.
    void StopConversations();
    // Stops every conversation, leaving the queue as it is.
    void SilenceAll();
    // Writes the queue. A file that cannot be written raises the file error,
    // which fails the save as the other files of a save game do.
    void SaveQueue(const CString& fileName) const;
    // Queues the IDs of the file, when it exists, in order. The file is a
    // save game's, the player's own: one that cannot be read is told in a
    // warning box, and the save goes on with no message queued.
    void LoadQueue(const CString& fileName);

    cConversation* FindConversation(const CString& id) const { return m_Conversations.Find(id); }
    int GetConversationCount() const { return m_Conversations.GetCount(); }
    // In the table's own order (by its hash), for walks over every conversation.
    cConversation* GetConversationAt(int position) const { return m_Conversations.GetAt(position); }
    int GetQueueLength() const { return m_Queue.count; }
    cConversation* GetQueued(int index) const { return m_Queue[index]; }

private:
    void ReadKit(const CString& kitFileName);
    void StartNext();
    // Bound to the finished event of the conversation started as `serial`.
    void OnConversationFinished(uint32_t serial);

    // The conversations by ID, owned: they go with the map, so a kit that
    // fails part-way through the constructor leaves none behind.
    class cConversations : public tHashMap<cConversation*, CString>
    {
    public:
        ~cConversations() override;
    };

    tArray<cConversation*> m_Queue; // not owned: the conversations are the table's
    cConversations m_Conversations;
    bool m_Playing = false;
    // Counts the conversations started: a finished event of one that has
    // been stopped since changes nothing.
    uint32_t m_Serial = 0;
};
