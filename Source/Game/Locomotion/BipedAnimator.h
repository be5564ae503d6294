// cBipedAnimator: decides which movement a biped plays. Its movements form a
// graph whose nodes are the poses a movement starts from or leads to
// ("DEFAULT" standing, a lying node, ...). A request names a command word
// ("WALK", "AIMUP"); the animator finds the best movement that answers it
// from the current node, possibly through movements that lead elsewhere
// first, and chooses among equally good ones by weight on the synchronised
// random stream 14. A request that must wait for the current movement's
// blend is kept pending or queued, and whenever the current movement ends
// the next one starts.
//
// Everything here is part of the 40 Hz simulation and runs alike on every
// peer: the node and candidate lists keep their order of construction.
#pragma once

#include "Common/Reflection/Object.h"
#include "Common/Reflection/OwnedObjectArray.h"
#include "Common/System/Array.h"
#include "Game/Locomotion/Movement.h"
#include "Game/Locomotion/MovementAnimator.h"
#include "Game/Entities/SavedFields.h"
#include "Platform/Framework/String.h"

#include <map>
#include <string>
#include <vector>

class cModel;

class cBipedAnimator : public cObject
{
    DECLARE_CLASS(cBipedAnimator, cObject);

public:
    static constexpr bool kCreatedByName = false;
    static constexpr const char* kResetCommand = "RESET";
    static constexpr const char* kIdleCommand = "IDLE";
    static constexpr const char* kDefaultNode = "DEFAULT";

    // One movement found for a command word: the movement to start now (the
    // first step towards the word), its rank (the time of the movements
    // passed through) and the running sum of the weights.
    struct cCandidate
    {
        cMovement* movement;
        float rank;
        float weightSum;
    };

    // The movements that start at one node, the node's search mark, and the
    // candidates found for each command word from it.
    struct cMovementSet
    {
        std::vector<cMovement*> movements;
        int searchMark = 0;
        std::map<std::string, std::vector<cCandidate>> cache;
    };

    // A request that waits: its command word and play speed.
    struct cRequest
    {
        CString word;
        float speed = 1.0f;
    };

    cBipedAnimator() = default;
    cBipedAnimator(const cBipedAnimator&) = delete;
    cBipedAnimator& operator=(const cBipedAnimator&) = delete;

    // "|"-separated movement names of the global movement collection;
    // setting it builds the graph anew. A name the collection lacks is left
    // out of the graph, which is built of the others, and then raised as
    // the collection's "Movement <name> not found".
    virtual CString GetMovementList() const { return m_MovementList; }
    virtual void SetMovementList(const CString& list);

    virtual int GetMovementCount() const { return m_Movements.GetCount(); }
    virtual cMovement* GetMovementAt(int index) const { return m_Movements.GetAt(index); }
    virtual void InsertMovement(cMovement* movement, int index) { m_Movements.InsertAt(movement, index); }
    virtual void RemoveMovement(int index) { m_Movements.RemoveAt(index); }
    void SwapMovements(int first, int second) { m_Movements.SwapAt(first, second); }

    // The embedded movement animator; it cannot be replaced.
    virtual cObject* GetActMovement() const { return const_cast<cMovementAnimator*>(&m_Animator); }
    virtual void SetActMovement(cObject*) {}
    cMovementAnimator& GetAnimator() { return m_Animator; }
    const cMovementAnimator& GetAnimator() const { return m_Animator; }

    virtual CString GetIdleCommand() const { return m_IdleCommand; }
    virtual void SetIdleCommand(const CString& command) { m_IdleCommand = command; }
    virtual float GetAnimSpeed() const { return m_AnimSpeed; }
    virtual void SetAnimSpeed(float speed) { m_AnimSpeed = speed; }

    void SetModel(cModel* model) { m_Model = model; }
    cModel* GetModel() const { return m_Model; }

    // Empties the request queue.
    void Reset();
    // Asks for a movement answering the word (upper-cased; speed 0 counts
    // as 1). Without `immediate` a word already playing is not restarted.
    void RequestMovement(const CString& word, float speed, bool immediate);
    // The per-step advance; true when a movement started.
    bool NextMovement();
    // The movement to start from `node` towards the word; null when none
    // leads to it. Draws once from stream 14 when it finds candidates.
    cMovement* FindMovement(const CString& word, int node);

    // The node of that name; -1 when the graph has none.
    int FindNode(const CString& name) const;
    int GetNodeCount() const { return int(m_NodeNames.size()); }
    int GetCurrentNode() const { return m_CurrentNode; }
    void SetCurrentNode(int node) { m_CurrentNode = node; }
    int GetPreviousNode() const { return m_PreviousNode; }
    const CString& GetCommand() const { return m_Command; }
    cMovementProps* GetCurrentMovement() const { return m_Animator.GetMovement(); }
    // The trigger frame of the movement whose trigger was raised in the
    // last step; 0 in every other step.
    float GetTriggerTime() const { return m_TriggerTime; }
    bool HasPendingRequest() const { return !m_Pending.word.IsEmpty(); }
    const cRequest& GetPendingRequest() const { return m_Pending; }
    const std::vector<cRequest>& GetQueue() const { return m_Queue; }
    int GetSearchCount() const { return m_SearchCounter; }

    // What a save game keeps of the biped: the command, the nodes, the
    // requests that wait and the animator's clocks. Movements are kept by
    // their place in the movement list, nodes by their place in the graph;
    // both are checked against the graph the loaded biped built.
    struct cSavedState
    {
        CString command;
        float commandSpeed = 1.0f;
        int currentNode = 0;
        int previousNode = 0;
        cRequest pending;
        std::vector<cRequest> queue;
        cMovementAnimator::cSavedState animator;
    };
    // More requests than ever wait at once.
    static constexpr int kMaxSavedQueue = 16;
    void WriteState(cSavedFieldWriter& out) const;
    // False, with the reader's fault, when a field is missing or out of range.
    bool ReadState(cSavedFieldReader& in, cSavedState& state) const;
    void RestoreState(const cSavedState& state);

    static void DeclareClass(cClass1& c);

private:
    int IndexOfMovement(const cMovementProps* props) const;
    void WriteClock(cSavedFieldWriter& out, const cMovementAnimator::cSavedClock& clock) const;
    bool ReadClock(cSavedFieldReader& in, cMovementAnimator::cSavedClock& clock) const;

    int NodeFor(const CString& name);
    void ClearGraph();
    void AddToGraph(cMovement& movement);
    // Candidates from `node` on: `first` is the movement taken from the
    // node the search began at (null at that node).
    void SearchNode(int node, const CString& word, float rank, cMovement* first, std::vector<cCandidate>& found);
    const std::vector<cCandidate>& CandidatesFor(const CString& word, int node);
    // Starts the movement for the word; a word it does not answer yet (a
    // movement on the way) waits at the front of the queue.
    void Start(cMovement& movement, const CString& word, float speed);

    CString m_MovementList;
    tOwnedObjectArray<cMovement> m_Movements;
    cMovementAnimator m_Animator;
    CString m_IdleCommand;
    float m_AnimSpeed = 30.0f;

    cModel* m_Model = nullptr;
    CString m_Command;
    float m_CommandSpeed = 1.0f;
    int m_CurrentNode = 0;
    int m_PreviousNode = 0;
    std::vector<CString> m_NodeNames; // identifier = position
    std::vector<cMovementSet> m_Nodes;
    int m_SearchCounter = 0;
    std::vector<cRequest> m_Queue;
    cRequest m_Pending;
    float m_TriggerTime = 0.0f;
};
