// cESGlobalVariables: the process-wide script variables, one named object
// shared by every machine and saved with a save game (the ".variables" side
// file). A machine that has no variable of a name falls back to the global
// one; the run-once statement marks its block as run here; the script calls
// of the group Global read and write them.
//
// The variables form a list in insertion order with a name cache in front
// of it. Each variable may own its object ("Delete"); one read from a file
// always owns what the reader made.
#pragma once

#include "Common/Reflection/NamedObject.h"
#include "Common/System/Array.h"
#include "Common/System/HashMap.h"

class cIASection;

class cESGlobalVariables : public cNamedObject
{
    DECLARE_CLASS(cESGlobalVariables, cNamedObject);

public:
    // One global variable: a name, an object and whether it owns the object.
    class cGMVar : public cNamedObject
    {
        DECLARE_CLASS(cGMVar, cNamedObject);

    public:
        cGMVar() = default;
        cGMVar(const CString& name, cObject* object, bool owns);
        ~cGMVar() override;

        virtual cObject* GetVar() const { return m_Var; }
        // Deletes the object held before when the variable owns it and the
        // new one differs.
        virtual void SetVar(cObject* object);
        virtual bool GetDelete() const { return m_Delete; }
        virtual void SetDelete(bool owns) { m_Delete = owns; }

        // Reading makes the variable own the object it reads.
        void Serialize(cSerializeContext* context) override;

        // "Name", "Var", "Delete", all read-only in the editor.
        static void DeclareClass(cClass1& c);

    private:
        cObject* m_Var = nullptr;
        bool m_Delete = false;
        bool m_Reading = false; // the objects set now are the reader's
    };

    cESGlobalVariables();
    ~cESGlobalVariables() override;

    // The one object, made on first use and entered in the game's
    // named-object collection.
    static cESGlobalVariables* Instance();

    // The object of the first variable of that name, or null.
    cObject* Find(const CString& name);
    // A new variable at the end, replacing any of that name.
    void Add(const CString& name, cObject* object, bool owns);
    // Destroys the first variable of that name; the last one takes its place.
    void Remove(const CString& name);

    // Writes the object as the one section of a new .inf text file.
    void Save(const CString& fileName);
    // The object as a section of `root`, as Save writes it.
    void WriteTo(cIASection* root);
    // Puts the object read from the file in place of the current one (which
    // is deleted), under the one name the object has. A missing or empty
    // file changes nothing; one that cannot be read, or holds an object of
    // another class, raises its error after its script error (in the editor
    // form it is told once and changes nothing).
    static void Load(const CString& fileName);
    // Takes the object out of the named objects and deletes it; the next
    // Instance makes a new one.
    static void DeleteInstance();

    // The "Variables" list.
    int GetVariableCount() const { return m_Variables.count; }
    cGMVar* GetVariableAt(int index) const;
    void InsertVariable(cGMVar* variable, int index);
    void RemoveVariableAt(int index);
    void SwapVariables(int first, int second);

    static void DeclareClass(cClass1& c);

private:
    // Index of the first variable of that name, or -1.
    int IndexOf(const CString& name) const;
    // Drops the cache's entry of the variable, if it has one.
    void Forget(const cGMVar* variable);

    tArray<cGMVar*> m_Variables;                              // owned
    tHashMap<cGMVar*, CString, kDefaultHashBuckets> m_Cache; // by name, into the list
};
