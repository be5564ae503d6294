/*
 * Holds the one font factory that all callers share.
 */
#include "Common/System/FactoryDefinitions.h"

tFactory<cBaseFont, CString>& FontFactory()
{
    static tFactory<cBaseFont, CString> s_Factory;
    return s_Factory;
}
