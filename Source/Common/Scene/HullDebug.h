// DrawHullDebug: shows a world hull at the end of the frame, as its sphere
// and/or its axis-aligned box, drawn with one of the predefined passes and
// the view and projection the device has when the hull is queued.
#pragma once

class cBoundingHull;
class cMaterialPass;

void DrawHullDebug(bool drawSphere, bool drawBox, const cMaterialPass* pass, const cBoundingHull& hull);
