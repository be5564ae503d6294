/*
 * Each call adds the constant force again until ClearForce zeroes the sum.
 */
#include "Common/Scene/Roots/PhysicalRoot.h"

void cPhysicalRoot::AddConstantForce() { m_Force = m_Force + m_ConstantForce; }
