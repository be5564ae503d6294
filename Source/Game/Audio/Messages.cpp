#include "Game/Audio/Messages.h"

#include "Common/Reflection/MessageLog.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/LogChannel.h"
#include "Common/System/TabTable.h"
#include "Game/Audio/Conversation.h"

#include <algorithm>
#include <memory>

cMessages::cMessages(const CString& kitFileName) { ReadKit(kitFileName); }

cMessages::~cMessages() = default;

cMessages::cConversations::~cConversations() { DeleteAll(); }

void cMessages::ReadKit(const CString& kitFileName)
{
    ForEachTableRow(kitFileName, [this](const cTabTable& kit, int index) {
        // Every cell first: a column the kit lacks fails as the table's
        // lookup does, rather than leaving a language's texts empty.
        const cTabTable::cRow& row = *kit.GetRow(index);
        const CString id = row.GetCell("ID");
        const CString actor = row.GetCell("Actor");
        CString texts[4];
        for (int column = 0; column < 4; ++column)
            texts[column] = row.GetCell(cConversationEntry::kLanguageColumns[column]);
        cConversation* conversation = m_Conversations.Find(id);
        if (!conversation)
        {
            conversation = new cConversation(id);
            m_Conversations.Add(id, conversation);
        }
        conversation->SetEntry(new cConversationEntry(id, actor, texts));
    });
}

void cMessages::PlayConversation(const CString& id, int delay)
{
    cConversation* conversation = m_Conversations.Find(id);
    if (!conversation)
    {
        MessageLog.Post("Text: " + id + " not found.", kMessageScriptError);
        return;
    }
    // A negative delay starts at the first tick, as 0 does; counted down
    // from the lowest int, the tick's step would overflow.
    conversation->SetStartDelay(std::max(delay, 0));
    m_Queue.Add(conversation);
    StartNext();
}

void cMessages::PrepareConversation(const CString& id)
{
    if (cConversation* conversation = m_Conversations.Find(id))
        conversation->PrepareSpeeches();
}

void cMessages::StartNext()
{
    if (m_Playing || m_Queue.count == 0)
        return;
    cConversation* first = m_Queue[0];
    first->GetFinishedEvent().AddEvent(
        MakeEvent(cConversation::kFinished, this, &cMessages::OnConversationFinished, ++m_Serial));
    first->Start();
    m_Playing = true;
}

void cMessages::OnConversationFinished(uint32_t serial)
{
    if (serial != m_Serial || !m_Playing || m_Queue.count == 0)
        return;
    m_Playing = false;
    cEventHolder& finished = m_Queue[0]->GetFinishedEvent();
    finished.RemoveEventsOfKey(cConversation::kFinished);
    finished.Purge();
    m_Queue.RemoveAt(0, true);
    StartNext();
}

void cMessages::StopConversations()
{
    m_Playing = false;
    // A stopped conversation's late finished event must not pop the queue.
    ++m_Serial;
    for (cConversation* queued : m_Queue)
    {
        queued->Stop();
        cEventHolder& finished = queued->GetFinishedEvent();
        finished.RemoveEventsOfKey(cConversation::kFinished);
        finished.Purge();
    }
    m_Queue.Clear();
}

void cMessages::SilenceAll()
{
    for (int i = 0; i < m_Conversations.GetCount(); ++i)
        m_Conversations.GetAt(i)->Stop();
}

void cMessages::SaveQueue(const CString& fileName) const
{
    cInfAnalyzer file;
    for (const cConversation* queued : m_Queue)
        file.GetRoot()->AddItem(kQueueItem)->AddString(queued->GetID());
    file.SaveAs(fileName, false);
}

void cMessages::LoadQueue(const CString& fileName)
{
    if (!FileExists(fileName))
        return;
    // Every ID read before any is queued: a file that fails part-way
    // queues nothing.
    tArray<CString> ids;
    try
    {
        const std::unique_ptr<cInfAnalyzer> file = ParseWholeInf(fileName);
        const cIASection* root = file->GetRoot();
        for (int i = 0; i < root->GetItemCount(); ++i)
            ids.Add(root->GetItemAt(i)->GetString(0));
    }
    catch (const cException& error)
    {
        // The player's own file: the box, and the save loads with no radio
        // message waiting rather than not at all.
        WarningLog.Printf(cLogCause(fileName + " could not be read"),
                          "%s could not be read (%s); the saved game goes on without its radio messages",
                          fileName.GetString(), error.GetMessage().GetString());
        return;
    }
    for (const CString& id : ids)
        PlayConversation(id, 0);
}
