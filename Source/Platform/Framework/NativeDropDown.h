// Opens the drop-down list of a platform drop-down control (framework-
// internal): the toolkit's wrapper offers this on its editable combo box
// only, so the list is asked of the toolkit's own combo box.
#pragma once

// Opens the list of `widget`, a mapped GtkComboBox (wxWindow::GetHandle).
void OpenNativeDropDown(void* widget);
