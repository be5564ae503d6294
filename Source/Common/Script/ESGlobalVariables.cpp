#include "Common/Script/ESGlobalVariables.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/Reflection/ObjectSerializer.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/ScriptFileSerializer.h"
#include "Common/Script/ScriptServices.h"
#include "Common/System/Exception.h"
#include "Common/System/ExitCleanup.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"

#include <memory>

IMPLEMENT_CLASS(cESGlobalVariables);
IMPLEMENT_CLASS(cESGlobalVariables::cGMVar);

namespace
{
const char* const kObjectName = "Global Variables";

cESGlobalVariables* s_GlobalVariables = nullptr;

void Enter(cESGlobalVariables* variables)
{
    if (cNamedObjectCollection* objects = GetScriptNamedObjects())
        objects->AddObject(variables);
}

void Leave(cESGlobalVariables* variables)
{
    if (cNamedObjectCollection* objects = GetScriptNamedObjects())
        objects->RemoveObjectIfPresent(variables);
}

// The first section of the file's root read as an object. A file that
// cannot be read raises its error, after the script error that names it; in
// the editor form it is told once and the answer is null, as for an empty
// file.
cObject* ReadFirstObject(const CString& fileName)
{
    cScriptFileSerializer serializer(fileName);
    try
    {
        const std::unique_ptr<cInfAnalyzer> inf = ParseWholeInf(fileName);
        if (inf->GetRoot()->GetSectionCount() == 0)
            return nullptr;
        return serializer.ReadObjectSection(inf->GetRoot()->GetSectionAt(0), kObjectName);
    }
    catch (const cException& e)
    {
        serializer.Refuse(kObjectName, e.GetMessage());
        RaiseUnreadScriptFile(fileName, e);
        return nullptr;
    }
}

// The global variables of the file. One whose section holds an object of
// another class is not what a save writes: as for a file that cannot be
// read, its script error, then its error is raised (told once in the editor
// form, the answer null).
cESGlobalVariables* ReadVariables(const CString& fileName)
{
    std::unique_ptr<cObject> object(ReadFirstObject(fileName));
    if (!object || ObjectCast<cESGlobalVariables>(object.get()))
        return static_cast<cESGlobalVariables*>(object.release());
    const CString refused = CString(kObjectName) + ": the file holds a " + object->GetClass()->GetName();
    PostScriptError(fileName + ": " + refused);
    RaiseUnreadScriptFile(fileName, cFileException(0, fileName, refused));
    return nullptr;
}
} // namespace

cESGlobalVariables::cGMVar::cGMVar(const CString& name, cObject* object, bool owns) : m_Var(object), m_Delete(owns)
{
    SetName(name);
}

cESGlobalVariables::cGMVar::~cGMVar()
{
    if (m_Delete)
        delete m_Var;
}

void cESGlobalVariables::cGMVar::SetVar(cObject* object)
{
    if (object == m_Var)
        return;
    if (m_Delete || m_Reading)
        delete m_Var;
    m_Var = object;
}

// Nothing else would ever delete what the reader made, whatever the file's
// "Delete" said.
void cESGlobalVariables::cGMVar::Serialize(cSerializeContext* context)
{
    if (context->writing)
        return cNamedObject::Serialize(context);
    m_Reading = true;
    cNamedObject::Serialize(context);
    m_Reading = false;
    if (m_Var)
        m_Delete = true;
}

void cESGlobalVariables::cGMVar::DeclareClass(cClass1& c)
{
    SetScriptName(c, "GVariable");
    SetLabelProperty(c, "Name");
    // The name cache finds a variable by the name it was added under: the
    // editor must not rename one. The mark lands on the name every named
    // object shares.
    c.FindProperty("Name")->SetAttribute(kAttrReadOnly, new cAttribute);
    c.AddProperty("Var", &cGMVar::GetVar, &cGMVar::SetVar).SetAttribute(kAttrReadOnly, new cAttribute);
    c.AddProperty("Delete", &cGMVar::GetDelete, &cGMVar::SetDelete).SetAttribute(kAttrReadOnly, new cAttribute);
}

cESGlobalVariables::cESGlobalVariables() { SetName(kObjectName); }

cESGlobalVariables::~cESGlobalVariables()
{
    for (cGMVar* variable : m_Variables)
        delete variable;
}

cESGlobalVariables* cESGlobalVariables::Instance()
{
    if (!s_GlobalVariables)
    {
        s_GlobalVariables = new cESGlobalVariables;
        AddExitCleanup(&cESGlobalVariables::DeleteInstance);
        Enter(s_GlobalVariables);
    }
    return s_GlobalVariables;
}

void cESGlobalVariables::DeleteInstance()
{
    Leave(s_GlobalVariables);
    delete s_GlobalVariables;
    s_GlobalVariables = nullptr;
}

int cESGlobalVariables::IndexOf(const CString& name) const
{
    for (int i = 0; i < m_Variables.count; ++i)
    {
        if (m_Variables[i]->GetName() == name)
            return i;
    }
    return -1;
}

cObject* cESGlobalVariables::Find(const CString& name)
{
    if (const cGMVar* cached = m_Cache.Find(name))
        return cached->GetVar();
    const int index = IndexOf(name);
    if (index < 0)
        return nullptr;
    m_Cache.Add(name, m_Variables[index]);
    return m_Variables[index]->GetVar();
}

void cESGlobalVariables::Add(const CString& name, cObject* object, bool owns)
{
    if (IndexOf(name) >= 0)
        Remove(name);
    cGMVar* variable = new cGMVar(name, object, owns);
    m_Variables.Add(variable);
    m_Cache.Add(name, variable);
}

void cESGlobalVariables::Remove(const CString& name)
{
    const int index = IndexOf(name);
    if (index >= 0)
        RemoveVariableAt(index);
}

void cESGlobalVariables::Save(const CString& fileName)
{
    cInfAnalyzer inf;
    WriteTo(inf.GetRoot());
    inf.SaveAs(fileName, false);
}

void cESGlobalVariables::WriteTo(cIASection* root)
{
    cObjectSerializer serializer;
    cSerializeContext context{&serializer, root, true};
    WriteObjectSection(&context, this, GetName());
}

void cESGlobalVariables::Load(const CString& fileName)
{
    if (!FileExists(fileName, ePathOrigin::eOutside))
        return;
    cESGlobalVariables* loaded = ReadVariables(fileName);
    if (!loaded)
        return;
    if (s_GlobalVariables)
    {
        Leave(s_GlobalVariables);
        delete s_GlobalVariables;
    }
    else
        AddExitCleanup(&cESGlobalVariables::DeleteInstance);
    s_GlobalVariables = loaded;
    s_GlobalVariables->SetName(kObjectName);
    Enter(s_GlobalVariables);
}

cESGlobalVariables::cGMVar* cESGlobalVariables::GetVariableAt(int index) const
{
    return index >= 0 && index < m_Variables.count ? m_Variables[index] : nullptr;
}

void cESGlobalVariables::InsertVariable(cGMVar* variable, int index)
{
    if (!variable)
        return;
    if (index < 0 || index >= m_Variables.count)
        m_Variables.Add(variable);
    else
        m_Variables.InsertAt(index, variable, true);
}

// The last variable moves into the freed place.
void cESGlobalVariables::RemoveVariableAt(int index)
{
    if (index < 0 || index >= m_Variables.count)
        return;
    cGMVar* variable = m_Variables[index];
    Forget(variable);
    m_Variables.RemoveAt(index, false);
    delete variable;
}

void cESGlobalVariables::SwapVariables(int first, int second)
{
    if (first < 0 || second < 0 || first >= m_Variables.count || second >= m_Variables.count)
        return;
    cGMVar* held = m_Variables[first];
    m_Variables[first] = m_Variables[second];
    m_Variables[second] = held;
}

void cESGlobalVariables::Forget(const cGMVar* variable)
{
    tHashMap<cGMVar*, CString, kDefaultHashBuckets>::iterator it(m_Cache);
    while (it.Next())
    {
        if (it.GetValue() == variable)
        {
            m_Cache.Remove(it.GetKey());
            return;
        }
    }
}

void cESGlobalVariables::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Events");
    c.AddProperty("Variables", &cESGlobalVariables::GetVariableCount, &cESGlobalVariables::GetVariableAt,
                  &cESGlobalVariables::InsertVariable, &cESGlobalVariables::RemoveVariableAt,
                  &cESGlobalVariables::SwapVariables)
        .SetAttribute(kAttrReadOnly, new cAttribute)
        .SetAttribute(kAttrEmbedded, new cAttribute)
        .SetAttribute(kAttrNotStored, new cAttribute);
}
