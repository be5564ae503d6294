/*
 * Registered templates form a linked list threaded through the objects themselves, newest first,
 * so of two templates sharing an id Find returns the one constructed later.
 */
#include "Platform/Framework/DialogTemplate.h"

namespace
{
const cDialogTemplate*& TemplateListHead()
{
    // Set up on first use, so global templates in other files can register in whatever order they
    // are constructed.
    static const cDialogTemplate* head = nullptr;
    return head;
}
} // namespace

cDialogTemplate::cDialogTemplate(UINT id, const char* caption, cDialogUnits size, DWORD style,
                                 const cDialogItemTemplate* items, int count)
    : m_Id(id), m_Caption(caption), m_Size(size), m_Style(style), m_Items(items), m_Count(count),
      m_Next(TemplateListHead())
{
    TemplateListHead() = this;
}

const cDialogTemplate* cDialogTemplate::Find(UINT id)
{
    for (const cDialogTemplate* entry = TemplateListHead(); entry; entry = entry->m_Next)
        if (entry->m_Id == id)
            return entry;
    return nullptr;
}
