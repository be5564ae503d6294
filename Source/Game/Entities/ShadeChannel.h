// The buffer holding a visible mesh's vertex colours, which an entity's
// shade writes and reads (and the lightmap bakes into): the mesh's own
// colour stream, else its definition's main buffer when that carries the
// colours (shared then by every placement of the model). Null for other
// nodes, hidden meshes and meshes without coloured vertices.
#pragma once

class c3dNode;
class cVertexBuffer;

cVertexBuffer* FindShadeChannel(c3dNode& node);
