/*
 * Turns command words into movements by searching a graph of poses. Setting the movement list
 * builds the graph; a request then searches from the current node, and either starts the movement
 * found or waits until the playing one has blended in. NextMovement advances the playing movement
 * each step and, when it ends, picks the next word from the pending request, the queue, a loop or
 * the idle command, in that order. Both ways meet in Start, which moves the current node on and
 * queues a word that still needs further movements. Saved state refers to movements and nodes by
 * index, so it only fits a graph built from the same list.
 */
#include "Game/Locomotion/BipedAnimator.h"

#include "Common/Math/ClampToInt.h"
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/System/LogChannel.h"
#include "Common/System/Random.h"
#include "Game/Locomotion/MovementCollection.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(cBipedAnimator);

namespace
{
// The weighted draw's bound stays far inside int, whatever the weights say.
constexpr int kMaxWeightDraw = 1 << 30;

// A weight from data: negative or not a number counts as 0.
float UsableWeight(float weight) { return weight > 0.0f && std::isfinite(weight) ? weight : 0.0f; }

// Runs one place past the end and reads a '|' there, so the last name is taken without a closing
// bar. Empty names are dropped: "A||B" gives A and B.
tArray<CString> SplitMovementList(const CString& list)
{
    tArray<CString> names;
    CString name;
    for (int i = 0; i <= list.GetLength(); ++i)
    {
        const char c = i < list.GetLength() ? list[i] : '|';
        if (c != '|')
            name += c;
        else if (!name.IsEmpty())
        {
            names.Add(name);
            name.Empty();
        }
    }
    return names;
}
} // namespace

void cBipedAnimator::DeclareClass(cClass1& c)
{
    using B = cBipedAnimator;
    // The movements themselves are marked as not stored, since setting this list creates them
    // again.
    c.AddProperty("MovementList", &B::GetMovementList, &B::SetMovementList)
        .SetAttribute(kAttrEditor, new cMultiStringAttribute(&cMovementListDescriptor::Instance(), true));
    c.AddProperty("Movements", &B::GetMovementCount, &B::GetMovementAt, &B::InsertMovement, &B::RemoveMovement,
                  &B::SwapMovements)
        .SetAttribute(kAttrRequiredClass, new cClassAttribute(cMovement::GetStaticClass()))
        .SetAttribute(kAttrNotStored, new cAttribute);
    c.AddProperty("ActMovement", &B::GetActMovement, &B::SetActMovement)
        .SetAttribute(kAttrEmbedded, new cAttribute)
        .SetAttribute(kAttrNotStored, new cAttribute);
    c.AddProperty("IdleCommand", &B::GetIdleCommand, &B::SetIdleCommand);
    c.AddProperty("AnimSpeed", &B::GetAnimSpeed, &B::SetAnimSpeed);
}

void cBipedAnimator::SetMovementList(const CString& list)
{
    m_MovementList = list;
    while (m_Movements.GetCount() > 0)
        m_Movements.RemoveAt(m_Movements.GetCount() - 1);
    const cMovementCollection* collection = cMovementCollection::GetGlobal();
    CString missing;
    for (const CString& name : SplitMovementList(list))
    {
        // Without a global collection every name counts as missing. Only the first missing name is
        // remembered for the exception.
        if (cMovementProps* props = collection ? collection->FindMovement(name) : nullptr)
            m_Movements.InsertAt(new cMovement(props), -1);
        else if (missing.IsEmpty())
            missing = name;
    }
    // The old nodes still point at the movements removed above, so they must go before anything
    // searches. Clearing them also drops the cached candidates.
    ClearGraph();
    // List order fixes the node numbers: node 0 is the first name met, normally the first start
    // node of the first movement, and it is where "RESET" returns to.
    for (cMovement* movement : m_Movements)
        AddToGraph(*movement);
    // Raised once the graph of the others stands, for a caller that goes on without it.
    if (!missing.IsEmpty())
        throw cMovementCollection::NotFound(missing);
}

void cBipedAnimator::ClearGraph()
{
    m_NodeNames.clear();
    m_Nodes.clear();
    m_CurrentNode = m_PreviousNode = 0;
}

int cBipedAnimator::FindNode(const CString& name) const
{
    for (size_t i = 0; i < m_NodeNames.size(); ++i)
        if (m_NodeNames[i] == name)
            return int(i);
    return -1;
}

// Names and nodes grow together so that one index serves both. Adding a node may move the others
// in memory, so callers hold the index and not a reference.
int cBipedAnimator::NodeFor(const CString& name)
{
    const int found = FindNode(name);
    if (found >= 0)
        return found;
    m_NodeNames.push_back(name);
    m_Nodes.emplace_back();
    return int(m_NodeNames.size()) - 1;
}

void cBipedAnimator::AddToGraph(cMovement& movement)
{
    const cMovementProps& props = *movement.GetProps();
    for (const CString& start : props.GetStartNodes())
    {
        const int node = NodeFor(start);
        movement.AddStartNodeID(node);
        m_Nodes[node].movements.push_back(&movement);
    }
    // The end node is created even if no movement starts there; a search that reaches it simply
    // finds nothing further.
    movement.SetEndNodeID(NodeFor(props.GetEndNode()));
}

void cBipedAnimator::Reset() { m_Queue.clear(); }

// Depth-first search. A movement that answers the word ends its path; any other is followed to its
// end node, its time added to the rank. If LIEDOWN takes 1.5 and leads to a node where CRAWL
// answers, the candidate is LIEDOWN with rank 1.5; the time of CRAWL itself does not count.
void cBipedAnimator::SearchNode(int node, const CString& word, float rank, cMovement* first,
                                std::vector<cCandidate>& found)
{
    // Marking the node on entry ends cycles. A node is entered once per search, by the first path
    // that reaches it, so the order of the movements can affect the ranks.
    m_Nodes[node].searchMark = m_SearchCounter;
    for (cMovement* movement : m_Nodes[node].movements)
    {
        cMovement* step = first ? first : movement;
        if (movement->GetProps()->Answers(word))
            found.push_back({step, rank, 0.0f});
        else if (m_Nodes[movement->GetEndNodeID()].searchMark != m_SearchCounter)
            SearchNode(movement->GetEndNodeID(), word, rank + movement->GetAnimTime(), step, found);
    }
}

const std::vector<cBipedAnimator::cCandidate>& cBipedAnimator::CandidatesFor(const CString& word, int node)
{
    auto& cache = m_Nodes[node].cache;
    const std::string key = word.GetString();
    const auto cached = cache.find(key);
    if (cached != cache.end())
        return cached->second;
    std::vector<cCandidate> found;
    SearchNode(node, word, 0.0f, nullptr, found);
    // Creates the entry even when nothing was found, so a word without an answer is not searched
    // again from this node.
    std::vector<cCandidate>& best = cache[key];
    if (found.empty())
        return best;
    float lowest = found.front().rank;
    for (const cCandidate& candidate : found)
        lowest = std::min(lowest, candidate.rank);
    float sum = 0.0f;
    for (const cCandidate& candidate : found)
    {
        // Exact comparison is sound here, because the lowest rank is a copy of one of these
        // values.
        if (candidate.rank != lowest)
            continue;
        // The weight is that of the first step, not of the movement that finally answers. Weights
        // 1 and 3 give the running sums 1 and 4.
        sum += UsableWeight(candidate.movement->GetProps()->GetWeight());
        best.push_back({candidate.movement, candidate.rank, sum});
    }
    return best;
}

cMovement* cBipedAnimator::FindMovement(const CString& word, int node)
{
    if (m_Movements.GetCount() == 0 || node < 0 || node >= GetNodeCount())
        return nullptr;
    MultiLog.Printf("BipedAnimator::FindMovement called :%s", word.GetString());
    // A new number makes all marks of earlier searches stale without visiting the nodes; it must
    // change before the search runs.
    ++m_SearchCounter;
    const std::vector<cCandidate>& candidates = CandidatesFor(word, node);
    if (candidates.empty())
        return nullptr;
    // The draw is in hundredths of a weight. Sums 1 and 4 give a bound of 400: a draw of 100
    // becomes 1.0 and takes the first candidate, 250 becomes 2.5 and takes the second. One
    // candidate alone still costs a draw, so the stream advances alike on every peer.
    const int bound = ClampToInt(candidates.back().weightSum * 100.0f, 0, kMaxWeightDraw);
    MultiLog.Print("cBipedAnimator::FindMovement, cRandom::eSelvorthWeapon");
    const int r = cRandom::Instance()->RandomLogged(cRandom::eSelvorthWeapon, 0, bound);
    const float threshold = float(r) * 0.01f;
    for (const cCandidate& candidate : candidates)
        if (candidate.weightSum >= threshold)
            return candidate.movement;
    // Reached when rounding lifts the threshold just above the last sum.
    return candidates.back().movement;
}

void cBipedAnimator::RequestMovement(const CString& word, float speed, bool immediate)
{
    CString w = word;
    w.MakeUpper();
    if (speed == 0.0f)
        speed = 1.0f;
    if (w.IsEmpty())
        return;
    // Node and command are reset before the search, so they stay reset even if no movement answers
    // "RESET".
    if (w == kResetCommand)
    {
        m_Queue.clear();
        m_CurrentNode = 0;
        m_Command = kIdleCommand;
    }
    const cMovementProps* current = m_Animator.GetMovement();
    if (!immediate && (w == m_Command || (current && current->Answers(w))))
        return;
    // This draws from the random stream even if the request then has to wait; the movement found
    // is dropped in that case, and NextMovement searches and draws again.
    cMovement* movement = FindMovement(w, m_CurrentNode);
    if (!movement)
        return;
    // An immediate request waits here too: a movement still blending in is cut short only by an
    // asynchronous one.
    if (!movement->GetProps()->GetAsynchronous() && current && !m_Animator.IsTwoSections() &&
        m_Animator.GetElapsed() < current->GetTransitionTime())
    {
        // The first waiting request keeps the pending slot and the latest one takes the queue.
        // Requests A, B and C during one blend leave A pending and C queued.
        m_Queue.clear();
        if (m_Pending.word.IsEmpty())
            m_Pending = {w, speed};
        else
            m_Queue.push_back({w, speed});
        m_Animator.SetEndAtTransition(true);
        return;
    }
    // Drops words still waiting from the previous command, which would otherwise play after this
    // one.
    m_Queue.clear();
    // "RESET" leaves the biped idle.
    Start(*movement, w == kResetCommand ? CString(kIdleCommand) : w, speed);
}

void cBipedAnimator::Start(cMovement& movement, const CString& word, float speed)
{
    m_Command = word;
    m_CommandSpeed = speed;
    m_PreviousNode = m_CurrentNode;
    // The node moves on at the start, not at the end, so a request made during the movement
    // searches from the pose it leads to.
    m_CurrentNode = movement.GetEndNodeID();
    m_Animator.StartMovement(m_Model, movement.GetProps(), speed);
    // When NextMovement took the word from the queue without removing it, it is still at the front
    // and must not be added twice.
    const bool waiting = !m_Queue.empty() && m_Queue.front().word == word;
    if (!movement.GetProps()->Answers(word) && !waiting)
        m_Queue.insert(m_Queue.begin(), {word, speed});
}

bool cBipedAnimator::NextMovement()
{
    const cMovementProps* current = m_Animator.GetMovement();
    if (!current || !m_Model || !m_Model->GetModelDefinition() ||
        m_Model->GetModelDefinition()->GetMarkers().count == 0)
        return false;
    const bool ended = m_Animator.Advance(m_AnimSpeed);
    // Uses the movement fetched before the advance, so the frame belongs to the one that raised
    // the trigger even if another starts below.
    m_TriggerTime = m_Animator.TakeTrigger() ? current->GetTriggerFrame() : 0.0f;
    if (!ended)
        return false;
    cRequest next;
    bool queued = false;
    // A pending request leaves its slot before the search, while a queued word stays in place
    // until a movement that answers it is found. A looped movement repeats its command through a
    // new search, so the weights may choose a different variant each time.
    if (!m_Pending.word.IsEmpty())
    {
        next = m_Pending;
        m_Pending = cRequest();
    }
    else if (!m_Queue.empty())
    {
        next = m_Queue.front();
        queued = true;
    }
    else if (current->GetLooped())
        next = {m_Command, m_CommandSpeed};
    else
        next = {m_IdleCommand, 1.0f};
    if (next.word.IsEmpty())
        return false;
    m_Command = next.word;
    cMovement* movement = FindMovement(next.word, m_CurrentNode);
    if (!movement)
        return false;
    if (queued && movement->GetProps()->Answers(next.word))
        m_Queue.erase(m_Queue.begin());
    Start(*movement, next.word, next.speed);
    return true;
}

// ---------------------------------------------------------------- saved state

int cBipedAnimator::IndexOfMovement(const cMovementProps* props) const
{
    for (int i = 0; props && i < m_Movements.GetCount(); ++i)
        if (m_Movements.GetAt(i)->GetProps() == props)
            return i;
    return -1;
}

void cBipedAnimator::WriteClock(cSavedFieldWriter& out, const cMovementAnimator::cSavedClock& clock) const
{
    out.Add(IndexOfMovement(clock.movement));
    out.Add(clock.time);
    out.Add(clock.rate);
}

bool cBipedAnimator::ReadClock(cSavedFieldReader& in, cMovementAnimator::cSavedClock& clock) const
{
    int index = -1;
    if (!in.Read(index, -1, m_Movements.GetCount() - 1) || !in.Read(clock.time) || !in.Read(clock.rate))
        return false;
    clock.movement = index < 0 ? nullptr : m_Movements.GetAt(index)->GetProps();
    return true;
}

// The order of the fields is the format: ReadState must take them in the same order, with the
// queue's length ahead of its entries.
void cBipedAnimator::WriteState(cSavedFieldWriter& out) const
{
    out.AddWord(m_Command);
    out.Add(m_CommandSpeed);
    out.Add(m_CurrentNode);
    out.Add(m_PreviousNode);
    out.Add(int(m_Queue.size()));
    for (const cRequest& request : m_Queue)
    {
        out.AddWord(request.word);
        out.Add(request.speed);
    }
    out.AddWord(m_Pending.word);
    out.Add(m_Pending.speed);
    const cMovementAnimator::cSavedState animator = m_Animator.GetSavedState();
    WriteClock(out, animator.current);
    WriteClock(out, animator.last);
    out.Add(animator.elapsed);
    out.Add(animator.endAtTransition);
    out.Add(animator.trigger);
    out.Add(animator.triggerRaised);
}

// Fills only the given state, so a failed read leaves the biped as it was, though the state may be
// half filled.
bool cBipedAnimator::ReadState(cSavedFieldReader& in, cSavedState& state) const
{
    const int lastNode = GetNodeCount() - 1;
    int queued = 0;
    // The length is checked against its limit before the queue is resized to it.
    if (!in.ReadWord(state.command) || !in.Read(state.commandSpeed) || !in.Read(state.currentNode, 0, lastNode) ||
        !in.Read(state.previousNode, 0, lastNode) || !in.Read(queued, 0, kMaxSavedQueue))
        return false;
    state.queue.resize(size_t(queued));
    for (cRequest& request : state.queue)
        if (!in.ReadWord(request.word) || !in.Read(request.speed))
            return false;
    cMovementAnimator::cSavedState& animator = state.animator;
    return in.ReadWord(state.pending.word) && in.Read(state.pending.speed) && ReadClock(in, animator.current) &&
           ReadClock(in, animator.last) && in.Read(animator.elapsed) && in.Read(animator.endAtTransition) &&
           in.Read(animator.trigger) && in.Read(animator.triggerRaised);
}

// Checks nothing itself, so the state must come from a ReadState that succeeded on this graph. The
// candidate caches need no restoring: filling them draws no random number.
void cBipedAnimator::RestoreState(const cSavedState& state)
{
    m_Command = state.command;
    m_CommandSpeed = state.commandSpeed;
    m_CurrentNode = state.currentNode;
    m_PreviousNode = state.previousNode;
    m_Queue = state.queue;
    m_Pending = state.pending;
    m_Animator.RestoreState(m_Model, state.animator);
}
