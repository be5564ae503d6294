/*
 * Supplies the reflection definitions that DECLARE_CLASS announces for the page base.
 */
#include "Editor/Windows/InfoObject.h"

#include "Common/Reflection/Class.h"

IMPLEMENT_CLASS(cInfoObject);
