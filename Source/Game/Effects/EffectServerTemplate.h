// cEffectServerTemplate: one named set of effect definitions in the effect
// data file ("Rifle", "RocketLauncher", "Soldier", ...), from which the
// collection makes effect servers. Its OnLinked enters it into the
// collection; it owns its effect definitions.
#pragma once

#include "Common/Reflection/NamedObject.h"
#include "Common/Reflection/OwnedObjectArray.h"

class cEffectServer;
class cEffectTemplate;
class cLogException;

class cEffectServerTemplate : public cNamedObject
{
    DECLARE_CLASS(cEffectServerTemplate, cNamedObject);

public:
    cEffectServerTemplate() = default;
    ~cEffectServerTemplate() override;
    cEffectServerTemplate(const cEffectServerTemplate&) = delete;
    cEffectServerTemplate& operator=(const cEffectServerTemplate&) = delete;

    // Leaves the collection; it is deleted once no server made from it is left.
    void Destruct() override;
    // Enters the collection under its name.
    void OnLinked() override;

    virtual int GetTemplateCount() const { return m_Templates.GetCount(); }
    virtual cEffectTemplate* GetTemplate(int index) const { return m_Templates.GetAt(index); }
    // Index -1 appends.
    virtual void InsertTemplate(cEffectTemplate* effect, int index);
    // The removed definition ends its life.
    virtual void RemoveTemplate(int index);
    void SwapTemplates(int first, int second) { m_Templates.SwapAt(first, second); }
    // A new server of this template (no reference, no effect yet).
    virtual cEffectServer* CreateServer();
    // The first definition of exactly that name; throws cLogException
    // ("<name> not found in EffectServer:<template name>") when none.
    virtual cEffectTemplate* FindTemplate(const CString& name) const;
    // The first definition of exactly that name, or null.
    cEffectTemplate* FindTemplateOrNull(const CString& name) const;
    // The error of a name no definition has, as FindTemplate throws it.
    cLogException EffectNotFound(const CString& name) const;
    virtual void Preload();

    // The servers made from it, counted by the servers themselves: a
    // template that has left the collection goes with the last of them.
    void AddServer() { ++m_Servers; }
    void RemoveServer();
    int GetServerCount() const { return m_Servers; }
    void SetRetired() { m_Retired = true; }
    bool IsRetired() const { return m_Retired; }

    // "Templates" (object array of cEffectTemplate).
    static void DeclareClass(cClass1& c);

private:
    tOwnedObjectArray<cEffectTemplate> m_Templates;
    int m_Servers = 0;
    bool m_Retired = false;
};
