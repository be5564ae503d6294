// The control kinds by the name of their "type": a control subsection of a
// screen is built by the kind its "type" names (compared exactly). Each
// kind adds itself beside its class with one line:
//
//     PRISM_CONTROL_KIND("ComboBox", cPrismComboBox);
//
// The kinds link themselves into one list during static initialisation
// (the list head is constant-initialised, so the order of files does not
// matter) and the list is only read afterwards.
#pragma once

#include "Platform/Framework/String.h"

class cIASection;
class cPrismControl;
class cPrismScreen;

class cPrismControlKind
{
public:
    using tMake = cPrismControl* (*)(const cIASection& section, cPrismScreen& screen, int areaId);

    cPrismControlKind(const char* type, tMake make);
    cPrismControlKind(const cPrismControlKind&) = delete;
    cPrismControlKind& operator=(const cPrismControlKind&) = delete;

    // The kind of exactly that name, or null.
    static const cPrismControlKind* Find(const CString& type);
    static const cPrismControlKind* GetFirst();

    const char* GetType() const { return m_Type; }
    cPrismControl* Make(const cIASection& section, cPrismScreen& screen, int areaId) const
    {
        return m_Make(section, screen, areaId);
    }
    const cPrismControlKind* GetNext() const { return m_Next; }

private:
    const char* m_Type;
    tMake m_Make;
    const cPrismControlKind* m_Next;
};

template <class tControl>
cPrismControl* MakePrismControl(const cIASection& section, cPrismScreen& screen, int areaId)
{
    return new tControl(section, screen, areaId);
}

#define PRISM_KIND_CONCAT_INNER(a, b) a##b
#define PRISM_KIND_CONCAT(a, b) PRISM_KIND_CONCAT_INNER(a, b)
#define PRISM_CONTROL_KIND(type, tControl)                                                                             \
    static const cPrismControlKind PRISM_KIND_CONCAT(s_PrismControlKind, __COUNTER__)(type, &MakePrismControl<tControl>)
