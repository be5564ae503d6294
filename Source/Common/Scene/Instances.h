// Making scene instances from definitions: cBase3dRoot::CreateInstance
// (declared with the roots), the node part of a concrete kind's
// InitFromBase, and nodes made together with a fresh definition of their
// own.
#pragma once

#include "Common/Scene/Roots/3dNode.h"

class CString;

// The message of a definition or kind code no instance kind is made for.
inline constexpr const char* kBadObjectId = "Error bad object ID!!";

// The node side of building an instance from its definition: a keyframer
// for the definition's (driving the node), the hidden flag, an instance of
// every child definition hung below the node, then position, rotation and
// scale through the setters, and the flare-only flag as never-cull.
void InitNodeFromBase(c3dNode& node, cBase3dNode& definition);

// The instance kinds defined above the scene library (meshes, models,
// dummies, bones) register a maker, asked before the kinds known here: it
// gives a new instance for a definition of its kinds, null for others.
using tInstanceMaker = c3dRoot* (*)(cBase3dRoot& definition);
void AddInstanceMaker(tInstanceMaker maker);

// Definition kinds by code, for CreateWithNewBase: 0 static, 1 dynamic, 2
// skinned and 3 morphed mesh objects, 4 bones, 5 dummies, 6 static, 7
// mobile and 8 dynamic models. Each kind registers the maker of its
// definitions, and gets back the maker it replaced (null for none or for
// a code out of range).
inline constexpr int kNewBaseKindCount = 9;
using tNewBaseMaker = cBase3dNode* (*)(const CString& name);
tNewBaseMaker SetNewBaseMaker(int code, tNewBaseMaker maker);

// Gives the node a new definition of the code's kind named `name` (the node
// holding the only reference) and runs the node's InitFromBase with it. A
// code outside 0-8, or of a kind that registered no maker, throws
// kBadObjectId and leaves the node as it was.
void CreateWithNewBase(c3dNode& node, int code, const CString& name);
