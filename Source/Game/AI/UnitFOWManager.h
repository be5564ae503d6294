// cUnitFOWManager: a unit's own fog-of-war view. The world's fog of war is
// kept per squad and per side (cFOWManager); a unit carries this record
// from its initialisation to its end, and nothing reads it yet beyond its
// switch.
#pragma once

class cNamedObject;

class cUnitFOWManager
{
public:
    explicit cUnitFOWManager(cNamedObject& unit) : m_Unit(unit) {}
    virtual ~cUnitFOWManager() = default;
    cUnitFOWManager(const cUnitFOWManager&) = delete;
    cUnitFOWManager& operator=(const cUnitFOWManager&) = delete;

    // Switches the view on or off; it starts off.
    virtual void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool IsEnabled() const { return m_Enabled; }
    cNamedObject& GetUnit() const { return m_Unit; }

private:
    cNamedObject& m_Unit;
    bool m_Enabled = false;
};
