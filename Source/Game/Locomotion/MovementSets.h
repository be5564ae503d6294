// Movement sets: the list of movements each kind of biped may play. A
// soldier's mover names its set; the game loads all sets at start-up from
// "Inf\Gamelogic\MovementSets.inf" into one cMovementSets, installs it for
// the editor's set-name lists (cMovementSetEnum) and writes it back when the
// editor saves the game data.
#pragma once

#include "Common/Reflection/EnumAttribute.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/Reflection/OwnedObjectArray.h"
#include "Platform/Framework/String.h"

#include <memory>

class cMovementSet : public cNamedObject
{
    DECLARE_CLASS(cMovementSet, cNamedObject);

public:
    // The movement names, separated by "|".
    virtual CString GetMovements() const { return m_Movements; }
    virtual void SetMovements(const CString& movements) { m_Movements = movements; }

    static void DeclareClass(cClass1& c);

private:
    CString m_Movements;
};

class cMovementSets : public cNamedObject
{
    DECLARE_CLASS(cMovementSets, cNamedObject);

public:
    static constexpr const char* kFileName = "Inf\\Gamelogic\\MovementSets.inf";

    cMovementSets();
    cMovementSets(const cMovementSets&) = delete;
    cMovementSets& operator=(const cMovementSets&) = delete;

    // The "Sets" array, in file order.
    virtual int GetCount() const { return m_Sets.GetCount(); }
    virtual cMovementSet* GetAt(int index) const { return m_Sets.GetAt(index); }
    virtual void InsertAt(cMovementSet* set, int index) { m_Sets.InsertAt(set, index); }
    virtual void RemoveAt(int index) { m_Sets.RemoveAt(index); }
    void SwapAt(int first, int second) { m_Sets.SwapAt(first, second); }

    // The movement list of the first set of exactly that name (letter case
    // counts); empty when none has it.
    CString GetMovements(const CString& setName) const;

    // The game's sets while they are installed; null otherwise.
    static cMovementSets* GetInstalled();
    static void Install(cMovementSets* sets);

    static void DeclareClass(cClass1& c);

private:
    tOwnedObjectArray<cMovementSet> m_Sets;
};

// "name;name|" for each installed set, for the movement-set fields.
class cMovementSetEnum : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

// The sets the file holds, empty ones when there is no such file, or when
// its section names a class this program does not have (after the
// serializer's box; the file is then kept from being written over, which the
// editor form tells once). A file whose first section is no cMovementSets,
// or that is not read whole, throws cFileException; in the editor form it is
// told once, kept from being written over, and empty sets stand in.
std::unique_ptr<cMovementSets> LoadMovementSets(const CString& fileName);
// Writes the sets as the file's one object section, in the text form,
// unless the file already holds exactly that text.
void SaveMovementSets(cMovementSets& sets, const CString& fileName);
