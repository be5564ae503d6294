/*
 * Prepares a movement's node and command text for comparison, and samples its speed and turning
 * over normalised time. A movement read from a file is filed in a collection by OnLinked and
 * leaves it through Destruct, which also frees the object. The node and command setters upper-case
 * their text, so a word given to Answers has to be upper-case too. cMovement only points at such
 * data and never frees it.
 */
#include "Game/Locomotion/Movement.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Game/Locomotion/MovementCollection.h"

IMPLEMENT_CLASS(cMovementProps);
IMPLEMENT_CLASS(cMovement);

namespace
{
// A keyed float's keys without the random deviation; its default without keys.
float SampleMovementDiagram(const cKeyedFloat& diagram, float t)
{
    return diagram.keys.count == 0 ? diagram.defaultValue : InterpolateKeys(diagram.keys, t);
}

bool IsCommandSeparator(char c) { return c == ' ' || c == ','; }
} // namespace

void cMovementProps::DeclareClass(cClass1& c)
{
    using P = cMovementProps;
    c.AddProperty("MovementName", &P::GetMovementName, &P::SetMovementName)
        .SetAttribute(kAttrEditor, new cFileSelectorAttribute);
    c.AddProperty("MovementName2", &P::GetMovementName2, &P::SetMovementName2)
        .SetAttribute(kAttrEditor, new cFileSelectorAttribute);
    c.AddProperty("Command", &P::GetCommand, &P::SetCommand);
    c.AddProperty("StartNode", &P::GetStartNode, &P::SetStartNode);
    c.AddProperty("EndNode", &P::GetEndNode, &P::SetEndNode);
    c.AddProperty("TransitionTime", &P::GetTransitionTime, &P::SetTransitionTime);
    c.AddProperty("SpeedDiagram", &P::GetSpeedDiagram);
    c.AddProperty("RotationDiagram", &P::GetRotationDiagram);
    c.AddProperty("Synchronous", &P::GetSynchronous, &P::SetSynchronous);
    c.AddProperty("Asynchronous", &P::GetAsynchronous, &P::SetAsynchronous);
    c.AddProperty("Looped", &P::GetLooped, &P::SetLooped);
    c.AddProperty("LoopTransition", &P::GetLoopTransition, &P::SetLoopTransition);
    c.AddProperty("Reverse", &P::GetReverse, &P::SetReverse);
    c.AddProperty("Fixed", &P::GetFixed, &P::SetFixed);
    c.AddProperty("Weight", &P::GetWeight, &P::SetWeight);
    c.AddProperty("TriggerFrame", &P::GetTriggerFrame, &P::SetTriggerFrame);
    c.AddProperty("TriggerFrame2", &P::GetTriggerFrame2, &P::SetTriggerFrame2);
    c.AddProperty("LoopStart", &P::GetLoopStart, &P::SetLoopStart);
    c.AddProperty("StartFrame", &P::GetStartFrame, &P::SetStartFrame);
    c.AddProperty("EndFrame", &P::GetEndFrame, &P::SetEndFrame);
}

void cMovementProps::OnLinked()
{
    // While a collection is loading, it takes the movement even if another one is installed as
    // global. The choice is kept because Destruct has to leave the collection that was entered,
    // whichever is global by then.
    m_Collection =
        cMovementCollection::s_Loading ? cMovementCollection::s_Loading : cMovementCollection::GetGlobal();
    if (m_Collection)
        m_Collection->AddObject(this);
}

void cMovementProps::Destruct()
{
    // The collection has to let go first, or it would keep a pointer to a deleted object.
    if (m_Collection)
        m_Collection->RemoveObjectIfPresent(this);
    delete this;
}

void cMovementProps::SetCommand(const CString& command)
{
    CString text = command;
    text.MakeUpper();
    // A comma at either end already serves as the frame, since the Replace below turns it into a
    // blank: ",run" becomes " RUN ". Empty text becomes a single blank, which keeps the index of
    // the last character below valid.
    if (text.IsEmpty() || !IsCommandSeparator(text[0]))
        text = " " + text;
    if (!IsCommandSeparator(text[text.GetLength() - 1]))
        text += " ";
    text.Replace(',', ' ');
    m_Command = text;
}

void cMovementProps::SetStartNode(const CString& nodes)
{
    m_StartNode = nodes;
    m_StartNode.MakeUpper();
}

void cMovementProps::SetEndNode(const CString& node)
{
    m_EndNode = node;
    m_EndNode.MakeUpper();
}

bool cMovementProps::Answers(const CString& word) const
{
    // The blanks around the word keep AIM from matching inside AIMED. An empty word is refused
    // because it would search for two blanks, which "A, B" leaves behind when its comma is
    // replaced.
    return !word.IsEmpty() && m_Command.Find(" " + word + " ") >= 0;
}

tArray<CString> cMovementProps::GetStartNodes() const
{
    tArray<CString> words;
    CString word;
    // Runs one step past the last character, where a made-up blank closes the final word. Several
    // blanks or tabs in a row add no empty words.
    for (int i = 0; i <= m_StartNode.GetLength(); ++i)
    {
        const char c = i < m_StartNode.GetLength() ? m_StartNode[i] : ' ';
        if (c != ' ' && c != '\t')
            word += c;
        else if (!word.IsEmpty())
        {
            words.Add(word);
            word.Empty();
        }
    }
    return words;
}

float cMovementProps::GetSpeedAt(float t) const { return SampleMovementDiagram(m_SpeedDiagram, t); }

float cMovementProps::GetRotationAt(float t) const { return SampleMovementDiagram(m_RotationDiagram, t); }

void cMovement::DeclareClass(cClass1& c)
{
    c.AddProperty("Props", &cMovement::GetPropsObject, &cMovement::SetPropsObject)
        .SetAttribute(kAttrEmbedded, new cAttribute)
        .SetAttribute(kAttrNotStored, new cAttribute);
    c.AddProperty("AnimTime", &cMovement::GetAnimTime, &cMovement::SetAnimTime)
        .SetAttribute(kAttrReadOnly, new cAttribute);
    c.AddProperty("EndNodeID", &cMovement::GetEndNodeID, &cMovement::SetEndNodeID)
        .SetAttribute(kAttrReadOnly, new cAttribute);
}

void cMovement::SetPropsObject(cObject* props) { m_Props = ObjectCast<cMovementProps>(props); }
