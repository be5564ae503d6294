// Movements: named pieces of skeletal animation a biped can play.
//
// cMovementProps is the data of one movement (which animation sections it
// plays, from which nodes of the movement graph it starts and where it
// leads, its blend-in, its speed and turning over its normalised time, the
// command words it answers). The movements live in the game's movement
// collection (MovementCollection.h), which they enter from OnLinked when a
// file is read. cMovement is one animator's wrapper of a movement inside its
// movement graph.
#pragma once

#include "Common/Reflection/NamedObject.h"
#include "Common/System/Array.h"
#include "Common/System/KeyedValue.h"

class cMovementCollection;
#include "Common/Reflection/GameTable.h"

class cMovementProps : public cNamedObject
{
    DECLARE_CLASS(cMovementProps, cNamedObject);

public:
    cMovementProps() = default;
    cMovementProps(const cMovementProps&) = delete;
    cMovementProps& operator=(const cMovementProps&) = delete;

    // Enters the collection being loaded, else the global one, under its name.
    void OnLinked() override;
    // Leaves the collection it entered and ends its life.
    void Destruct() override;

    VANTREL_ROW_FIELD(CString, MovementName, CString());
    VANTREL_ROW_FIELD(CString, MovementName2, CString());

public:
    CString GetCommand() const { return m_Command; }
    // Upper-cased, commas turned into blanks, framed by one blank on each
    // side: "fire,aim" is stored as " FIRE AIM ".
    void SetCommand(const CString& command);
    CString GetStartNode() const { return m_StartNode; }
    void SetStartNode(const CString& nodes);
    CString GetEndNode() const { return m_EndNode; }
    void SetEndNode(const CString& node);

    VANTREL_ROW_FIELD(float, TransitionTime, 0.0f);

public:
    cKeyedFloat* GetSpeedDiagram() { return &m_SpeedDiagram; }
    cKeyedFloat* GetRotationDiagram() { return &m_RotationDiagram; }

    VANTREL_ROW_FIELD(bool, Synchronous, false);
    VANTREL_ROW_FIELD(bool, Asynchronous, false);
    VANTREL_ROW_FIELD(bool, Looped, false);
    VANTREL_ROW_FIELD(bool, LoopTransition, false);
    VANTREL_ROW_FIELD(bool, Reverse, false);
    VANTREL_ROW_FIELD(bool, Fixed, false);
    VANTREL_ROW_FIELD(float, Weight, 1.0f);
    VANTREL_ROW_FIELD(float, TriggerFrame, 0.0f);
    VANTREL_ROW_FIELD(float, TriggerFrame2, 0.0f);
    VANTREL_ROW_FIELD(float, LoopStart, 0.0f);
    VANTREL_ROW_FIELD(float, StartFrame, 0.0f);
    VANTREL_ROW_FIELD(float, EndFrame, 0.0f);

public:
    // Whether `Command` holds the word framed by blanks.
    bool Answers(const CString& word) const;
    // The blank-separated words of `StartNode`, in order.
    tArray<CString> GetStartNodes() const;
    // The diagrams at a normalised time, without the keyed values' random
    // part: every peer computes the same travel.
    float GetSpeedAt(float t) const;
    float GetRotationAt(float t) const;
    // The movement ends on another node than the one it starts from.
    bool LeadsElsewhere() const { return m_EndNode != m_StartNode; }

    static void DeclareClass(cClass1& c);

private:
    CString m_Command;
    CString m_StartNode = "DEFAULT";
    CString m_EndNode = "DEFAULT";
    cKeyedFloat m_SpeedDiagram;
    cKeyedFloat m_RotationDiagram;
    cMovementCollection* m_Collection = nullptr; // the one it entered
};

// One movement in an animator's movement graph. The movement belongs to the
// collection; the wrapper only points at it.
class cMovement : public cObject
{
    DECLARE_CLASS(cMovement, cObject);

public:
    static constexpr bool kCreatedByName = false;

    explicit cMovement(cMovementProps* props = nullptr) : m_Props(props) {}

    virtual cObject* GetPropsObject() const { return m_Props; }
    // Anything but a movement clears it.
    virtual void SetPropsObject(cObject* props);
    cMovementProps* GetProps() const { return m_Props; }

    // The cost of passing through the movement in a graph search.
    VANTREL_ROW_FIELD(float, AnimTime, 1.0f);
    VANTREL_ROW_FIELD(int, EndNodeID, 0);

public:
    const tArray<int>& GetStartNodeIDs() const { return m_StartNodeIDs; }
    void AddStartNodeID(int id) { m_StartNodeIDs.Add(id); }

    static void DeclareClass(cClass1& c);

private:
    cMovementProps* m_Props; // borrowed from the collection
    tArray<int> m_StartNodeIDs;
};
