vs.1.1
; Lit meshes with two lights (set-ups "VSS_FACE" and "VSS_FACEREF").
;
; Inputs: v0 position, v3 normal, v7 texture coordinates.
; Constants: c2-c5 the transform, transposed; c6-c9 the object's rotation
; (its world matrix without the move), transposed; c10 and c12 the
; directions towards the two lights in the object's space, c11 and c13
; their colours (zero for a missing light); c14.z the ambient level;
; c15 = (0, 0.5, 0, 1).
;
; The second texture set maps the normal turned into the world to [0, 1]
; for a reflection texture. Fog is the device's.

m4x4 oPos, v0, c2

dp3 r0.x, v3, c10
dp3 r0.y, v3, c12
max r0.xy, r0.xy, c15.x
mul r1.xyz, c11.xyz, r0.x
mad r1.xyz, c13.xyz, r0.y, r1.xyz
add oD0.xyz, r1.xyz, c14.z
mov oD0.w, c15.w

mov oT0.xy, v7
m3x3 r2.xyz, v3, c6
mad oT1.xy, r2.xy, c15.y, c15.y
