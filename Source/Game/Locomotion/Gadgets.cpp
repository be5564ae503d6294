/*
 * Keeps a unit's icon queue and paints one icon a draw through the installed painter. AddGadget
 * queues an icon; DrawWith drops the outdated ones at the front, charges the elapsed game time to
 * the first one left and draws it, or falls back to the permanent icon. Time passes for the queue
 * only in DrawWith, so icons behind the first keep their full time until they reach the front.
 */
#include "Game/Locomotion/Gadgets.h"

#include "Common/Reflection/Class.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Win32/Drawing/Image3d.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Unit.h"

IMPLEMENT_CLASS(cGadget);
IMPLEMENT_CLASS(cGadgets);

namespace
{
iGadgetPainter* g_GadgetPainter = nullptr;
// Game time in milliseconds: the world's GameTime is in hundredths.
constexpr int kGadgetMsPerGameTime = 10;
// The anchor stands this far above the top of the unit's model.
constexpr float kGadgetLift = 1.0f;

// A world GameTime of 250 gives 2500, the unit in which an icon's Time counts down.
int GadgetClock() { return GetEntityHost().GetWorldGameTime() * kGadgetMsPerGameTime; }
} // namespace

iGadgetPainter* SetGadgetPainter(iGadgetPainter* painter)
{
    iGadgetPainter* previous = g_GadgetPainter;
    g_GadgetPainter = painter;
    return previous;
}

// ---------------------------------------------------------------- cGadget

void cGadget::DeclareClass(cClass1& c)
{
    c.AddProperty("Time", &cGadget::GetTime, &cGadget::SetTime);
    c.AddProperty("Filename", &cGadget::GetFilename, &cGadget::SetFilename);
}

cGadget::~cGadget()
{
    // Gives back the one reference that the painter left in m_Image; an icon that was never
    // painted has none.
    if (m_Image)
        m_Image->DropReference();
}

void cGadget::Draw(cUnit& unit, iGadgetPainter& painter)
{
    const cEntityHost& host = GetEntityHost();
    cModel* model = unit.GetModel();
    // A unit without a model passes the hidden test, so the pointer is checked before IsHidden.
    if (!unit.IsSeenBySide(host.GetLocalSide()) || (model && model->IsHidden()) || unit.GetHided() ||
        (unit.GetUnitStatus() & cUnit::eDead))
        return;
    tVec3<float> anchor = unit.GetPos();
    anchor.z += unit.GetModelHeight() + kGadgetLift;
    tVec2 screen;
    if (!painter.Project(anchor, screen))
        return;
    // m_Image goes by reference so that the painter can fill it in and find it again next time. An
    // anchor projected to (400, 300) gives the corner (390, 290).
    painter.Paint(m_Filename, m_Image, {screen.x - cGadgets::kIconOffset, screen.y - cGadgets::kIconOffset});
}

// ---------------------------------------------------------------- cGadgets

void cGadgets::DeclareClass(cClass1& c)
{
    c.AddProperty("Permanent", &cGadgets::GetPermanent, &cGadgets::SetPermanent);
    c.AddProperty("Temporary", &cGadgets::GetTemporaryCount, &cGadgets::GetTemporary, &cGadgets::InsertTemporary,
                  &cGadgets::RemoveTemporary, &cGadgets::SwapTemporary);
}

cGadgets::cGadgets() : m_LastDrawTime(GadgetClock()) {}

cGadgets::~cGadgets() { SetPermanent(nullptr); }

void cGadgets::SetPermanent(cObject* gadget)
{
    // Setting the same object again must not destroy it, as the code below would.
    if (gadget == m_Permanent)
        return;
    if (m_Permanent)
        m_Permanent->Destruct();
    m_Permanent = gadget;
}

void cGadgets::Clear()
{
    SetPermanent(nullptr);
    m_Temporary.DeleteAll();
}

void cGadgets::InsertTemporary(cGadget* gadget, int index)
{
    if (!gadget)
        return;
    // The queue takes ownership even when it is full: the gadget is destroyed here, so a caller
    // must not use its pointer afterwards.
    if (m_Temporary.GetCount() >= kMaxQueued)
    {
        gadget->Destruct();
        return;
    }
    gadget->SetOwner(this);
    m_Temporary.InsertAt(gadget, index);
}

void cGadgets::AddGadget(const CString& fileName, float time, int kind)
{
    auto* gadget = new cGadget;
    gadget->SetTime(time);
    gadget->SetFilename(fileName);
    gadget->SetKind(kind);
    InsertTemporary(gadget, -1);
}

void cGadgets::Draw()
{
    if (g_GadgetPainter)
        DrawWith(*g_GadgetPainter);
}

void cGadgets::DrawWith(iGadgetPainter& painter)
{
    const cEntityHost& host = GetEntityHost();
    if (!m_Unit || m_Unit->GetOwner() != host.GetLocalSide() || !host.GetSquadPlayerControlEnabled())
        return;
    // The mark moves only past the return above, so a stretch without draws is charged whole to
    // the icon in front at the next one.
    const int now = GadgetClock();
    const int elapsed = now - m_LastDrawTime;
    m_LastDrawTime = now;
    // An icon goes on the draw after its time falls below zero. With 100 left and 40 passing
    // between draws it is drawn at 60, 20 and -20, then removed here; one at exactly 0 stays.
    while (m_Temporary.GetCount() > 0 && m_Temporary.GetAt(0)->GetTime() < 0.0f)
        m_Temporary.RemoveAt(0);
    while (m_Temporary.GetCount() > 0 && !m_Unit->IsIdle() &&
           m_Temporary.GetAt(0)->GetKind() == cGadget::kIdleOnlyKind)
        m_Temporary.RemoveAt(0);
    // Relies on GetAt(0) giving null for an empty queue, which leads to the permanent icon.
    if (cGadget* first = m_Temporary.GetAt(0))
    {
        first->SetTime(first->GetTime() - float(elapsed));
        first->Draw(*m_Unit, painter);
    }
    else if (auto* permanent = ObjectCast<cGadget>(m_Permanent))
        permanent->Draw(*m_Unit, painter);
}
