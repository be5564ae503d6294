#include "Game/Audio/Messages.h"

#include "Common/Reflection/MessageLog.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/TabTable.h"
#include "Game/Audio/Conversation.h"

#include <algorithm>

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
        if (id.IsEmpty())
            return;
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
    m_Queue.Add({conversation, std::clamp(delay, 0, kMaxStartDelay)});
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
    const cQueued& first = m_Queue[0];
    first.conversation->SetStartDelay(first.delay);
    first.conversation->GetFinishedEvent().AddEvent(
        MakeEvent(cConversation::kFinished, this, &cMessages::OnConversationFinished, ++m_Serial));
    first.conversation->Start();
    m_Playing = true;
}

void cMessages::OnConversationFinished(uint32_t serial)
{
    if (serial != m_Serial || !m_Playing || m_Queue.count == 0)
        return;
    m_Playing = false;
    cEventHolder& finished = m_Queue[0].conversation->GetFinishedEvent();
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
    for (const cQueued& queued : m_Queue)
    {
        queued.conversation->Stop();
        cEventHolder& finished = queued.conversation->GetFinishedEvent();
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
    for (const cQueued& queued : m_Queue)
        file.GetRoot()->AddItem(kQueueItem)->AddString(queued.conversation->GetID());
    file.SaveAs(fileName, false);
}

void cMessages::LoadQueue(const CString& fileName)
{
    if (!FileExists(fileName))
        return;
    try
    {
        const cInfErrorCatcher errors;
        const cInfAnalyzer file(fileName, true);
        if (errors.GetCount() > 0)
            throw cFileException(0, fileName, errors.GetFirst());
        const cIASection* root = file.GetRoot();
        for (int i = 0; i < root->GetItemCount(); ++i)
            PlayConversation(root->GetItemAt(i)->GetString(0), 0);
    }
    catch (const cException& error)
    {
        // A save whose queue cannot be read does not load; in the editor
        // form it is told once and the save loads without its messages.
        cDataErrors::PassOn(error);
    }
}
