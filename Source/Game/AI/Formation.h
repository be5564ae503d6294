// Formations: where the members of a squad stand relative to the squad. A
// formation is a named list of places, one per member, that turns with the
// squad. The game loads all of them once at start-up from
// "Inf\Gamelogic\Formations.inf" into one cFormations and installs it for
// the editor's formation-name lists (cFormationsEnum).
#pragma once

#include "Common/Math/Vector.h"
#include "Common/Reflection/EnumAttribute.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/Reflection/OwnedObjectArray.h"
#include "Game/Entities/UnitServices.h"
#include "Platform/Framework/String.h"

#include <memory>

class cFormationPosition : public cObject
{
    DECLARE_CLASS(cFormationPosition, cObject);

public:
    virtual bool GetFixedDirection() const { return m_FixedDirection; }
    virtual void SetFixedDirection(bool value) { m_FixedDirection = value; }
    // The member's offset in the formation's own frame; only x and y place it.
    virtual tVec3<float> GetPosition() const { return m_Position; }
    virtual void SetPosition(const tVec3<float>& position) { m_Position = position; }
    // The member's facing in degrees.
    virtual float GetDirection() const { return m_Direction; }
    virtual void SetDirection(float degrees) { m_Direction = degrees; }

    static void DeclareClass(cClass1& c);

private:
    bool m_FixedDirection = false;
    tVec3<float> m_Position{0.0f, 0.0f, 0.0f};
    float m_Direction = 0.0f;
};

class cFormation : public cNamedObject, public iFormation
{
    DECLARE_CLASS(cFormation, cNamedObject);

public:
    CString GetName() const override { return cNamedObject::GetName(); }
    // The "Positions" array, the member places in member order.
    virtual int GetPositionCount() const { return m_Positions.GetCount(); }
    virtual cFormationPosition* GetPositionAt(int index) const { return m_Positions.GetAt(index); }
    // Index -1 appends.
    virtual void InsertPosition(cFormationPosition* position, int index) { m_Positions.InsertAt(position, index); }
    virtual void RemovePosition(int index) { m_Positions.RemoveAt(index); }
    void SwapPositions(int first, int second) { m_Positions.SwapAt(first, second); }
    virtual bool GetUsableByPlayer() const { return m_UsableByPlayer; }
    virtual void SetUsableByPlayer(bool value) { m_UsableByPlayer = value; }
    virtual CString GetDisplayedName() const { return m_DisplayedName; }
    virtual void SetDisplayedName(const CString& name) { m_DisplayedName = name; }

    // The place of member `index` turned by `angle` radians about the
    // vertical axis: (x cos a + y sin a, -x sin a + y cos a); (0, 0) past
    // the last place.
    tVec2 GetMemberOffset(int index, float angle) const override;
    float GetPositionDirection(int index) const override;
    bool GetPositionFixedDirection(int index) const override;

    static void DeclareClass(cClass1& c);

private:
    bool m_UsableByPlayer = true;
    CString m_DisplayedName;
    tOwnedObjectArray<cFormationPosition> m_Positions;
};

class cFormations : public cNamedObject
{
    DECLARE_CLASS(cFormations, cNamedObject);

public:
    static constexpr const char* kFileName = "Inf\\Gamelogic\\Formations.inf";

    cFormations();
    cFormations(const cFormations&) = delete;
    cFormations& operator=(const cFormations&) = delete;

    // The "Formations" array, in file order.
    virtual int GetCount() const { return m_Formations.GetCount(); }
    virtual cFormation* GetAt(int index) const { return m_Formations.GetAt(index); }
    virtual void InsertAt(cFormation* formation, int index) { m_Formations.InsertAt(formation, index); }
    virtual void RemoveAt(int index) { m_Formations.RemoveAt(index); }
    void SwapAt(int first, int second) { m_Formations.SwapAt(first, second); }

    // The first formation of exactly that name, else the first one; throws
    // a plain cException ("Nincsenek formaciok megadva") when there is none.
    cFormation* GetFormation(const CString& name) const;
    // "|" before each formation's name.
    CString GetNames() const;

    // The game's collection while it is installed; null otherwise.
    static cFormations* GetInstalled();
    static void Install(cFormations* formations);

    static void DeclareClass(cClass1& c);

private:
    tOwnedObjectArray<cFormation> m_Formations;
};

// The names of the installed formations, for formation-name properties.
class cFormationsEnum : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

// The collection the file holds, an empty one when there is no such file
// or it holds nothing but blanks. A file whose first section is no
// collection, that is not read whole, or with a place whose position or
// direction is not a finite number throws cFileException; in the editor
// form it is told once, kept from being written over, and an empty
// collection stands in.
std::unique_ptr<cFormations> LoadFormations(const CString& fileName);
// Writes the collection as the file's one object section, in the text form,
// unless the file already holds exactly that text.
void SaveFormations(cFormations& formations, const CString& fileName);
