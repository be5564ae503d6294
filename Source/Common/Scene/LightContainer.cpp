/*
 * Passes both edits straight to the array and deletes no light.
 */
#include "Common/Scene/LightContainer.h"

void cLightContainer::AddLight(cLight* light) { m_Lights.Add(light); }

void cLightContainer::RemoveLight(cLight* light) { m_Lights.RemoveFirst(light); }
