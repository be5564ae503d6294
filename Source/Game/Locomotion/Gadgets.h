// Small status icons over the player's own units: a tired soldier shows the
// tired icon for a while, a unit that has just spotted an enemy the sight
// icon. cGadgets is a unit's icon list (its Gadgets property): at most one
// permanent icon and a queue of temporary ones, of which only the first is
// shown and counts down in game time. cGadget is one icon.
//
// Icons are drawn through a painter (iGadgetPainter): the game's loads the
// image once per icon and draws it over the projected anchor; tests record.
#pragma once

#include "Common/Math/Vector.h"
#include "Common/Reflection/Object.h"
#include "Common/Reflection/OwnedObjectArray.h"
#include "Game/Entities/UnitServices.h"
#include "Platform/Framework/String.h"

class cGadgets;
class cImage3d;
class cUnit;

// Draws an icon's image with its top left corner at a point of the 800 x 600
// reference screen; `image` is the icon's cached picture (loaded on first use).
class iGadgetPainter
{
public:
    virtual ~iGadgetPainter() = default;
    // The world point on the reference screen; false when it lies behind the eye.
    virtual bool Project(const tVec3<float>& point, tVec2& screen) = 0;
    virtual void Paint(const CString& fileName, cImage3d*& image, const tVec2& corner) = 0;
};

class cGadget : public cObject
{
    DECLARE_CLASS(cGadget, cObject);

public:
    static constexpr float kDefaultTime = 100.0f;
    // An icon of this kind goes as soon as its unit is busy.
    static constexpr int kIdleOnlyKind = 1;

    cGadget() = default;
    ~cGadget() override;

    virtual float GetTime() const { return m_Time; }
    virtual void SetTime(float time) { m_Time = time; }
    virtual CString GetFilename() const { return m_Filename; }
    virtual void SetFilename(const CString& name) { m_Filename = name; }
    virtual void SetOwner(cGadgets* owner) { m_Owner = owner; }
    virtual void SetKind(int kind) { m_Kind = kind; }
    int GetKind() const { return m_Kind; }

    // Above the unit while the local side sees it and it is shown, enabled and alive.
    void Draw(cUnit& unit, iGadgetPainter& painter);

    static void DeclareClass(cClass1& c);

private:
    float m_Time = kDefaultTime;
    CString m_Filename;
    cGadgets* m_Owner = nullptr; // not owned
    int m_Kind = 0;
    cImage3d* m_Image = nullptr; // one reference
};

class cGadgets : public cObject, public iGadgets
{
    DECLARE_CLASS(cGadgets, cObject);

public:
    // Icons queued beyond this many are dropped (a unit whose icons are
    // never drawn never drains its queue).
    static constexpr int kMaxQueued = 8;
    // The icon is drawn this far up and left of the projected anchor.
    static constexpr float kIconOffset = 10.0f;

    // The last draw counts from the game time at creation.
    cGadgets();
    ~cGadgets() override;

    void SetOwnerUnit(cUnit* unit) override { m_Unit = unit; }
    virtual cObject* GetPermanent() const { return m_Permanent; }
    virtual void SetPermanent(cObject* gadget);
    virtual int GetTemporaryCount() const { return m_Temporary.GetCount(); }
    virtual cGadget* GetTemporary(int index) const { return m_Temporary.GetAt(index); }
    virtual void InsertTemporary(cGadget* gadget, int index);
    virtual void RemoveTemporary(int index) { m_Temporary.RemoveAt(index); }
    void SwapTemporary(int first, int second) { m_Temporary.SwapAt(first, second); }

    // ------------------------------------------------ iGadgets
    void AddGadget(const CString& fileName, float time, int kind) override;
    // Only for a unit of the local side while the squads obey the player:
    // the first queued icon counts down the game time since the last draw
    // and is drawn; the permanent one when the queue is empty.
    void Draw() override;
    void Clear() override;
    void DrawWith(iGadgetPainter& painter);

    static void DeclareClass(cClass1& c);

private:
    cObject* m_Permanent = nullptr; // owned
    tOwnedObjectArray<cGadget> m_Temporary;
    cUnit* m_Unit = nullptr; // not owned
    int m_LastDrawTime;
};

// The game's painter: the image server and the world camera; null while it
// has none. The game installs one (not owned); returns the previous one.
iGadgetPainter* SetGadgetPainter(iGadgetPainter* painter);
