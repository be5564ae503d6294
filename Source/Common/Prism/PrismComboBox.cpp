/*
 * Ties the type name "ComboBox" to a class that adds no behaviour.
 */
#include "Common/Prism/PrismComboBox.h"

#include "Common/Prism/PrismControlKinds.h"

PRISM_CONTROL_KIND("ComboBox", cPrismComboBox);

cPrismComboBox::~cPrismComboBox() = default;
