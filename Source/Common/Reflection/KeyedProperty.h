// What the object model does with keyed value properties (types 11 to 16):
// copying them between objects, and their layout in object files:
//
//     Size+ cKeyedFloat
//     {
//         key = 0, 1.5          ; time, then the value's components
//         key = 10, 3
//         Rnd
//         {
//             signed = 1
//             rnd = 0.5          ; one deviation per key
//         }
//     }
//
// Colours are written as their argb text; a Keyed Bool has no "Rnd".
#pragma once

class cIASection;
class cObject;
class cProperty;

// Copies the flags and ranges, then replaces the target's keys and
// deviations by copies of the source's; the default value stays.
void CopyKeyedValue(const cProperty* property, cObject* target, const cObject* source);

// Writes the "key" items and, when there are deviations, the "Rnd" subsection.
void WriteKeyedSection(cIASection* section, const cProperty* property, const cObject* object);

// Replaces the keys (and, except for Keyed Bool, the deviations) by those of
// the section. Items with fewer values than a key or deviation takes are
// skipped; a colour text that cannot be read throws cException.
void ReadKeyedSection(const cIASection* section, const cProperty* property, cObject* object);
