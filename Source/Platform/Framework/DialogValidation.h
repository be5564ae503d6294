// Dialog data validation: range checks run after a DDX_Text has read a
// member back. A value outside the range shows the framework's range message
// and fails the exchange, so UpdateData answers FALSE and the dialog stays.
#pragma once

class CDataExchange;

void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum);
void DDV_MinMaxFloat(CDataExchange* dx, float value, float minimum, float maximum);
