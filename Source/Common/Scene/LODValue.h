// cLODValue: a level-of-detail factor (1 by default). The camera carries it
// as a bias; the scene as the factor of every mesh's level of detail.
#pragma once

class cLODValue
{
public:
    float GetLODValue() const { return m_LODValue; }
    void SetLODValue(float value) { m_LODValue = value; }

private:
    float m_LODValue = 1.0f;
};
