vs.1.1
; Morphing lit meshes (set-up "VSS_FACEMORPH").
;
; Inputs: v0 position, v3 normal, v7 texture coordinates, and the positions
; of the first three morph targets (streams 1-3) in v8, v9 and v10.
; Constants: c0.x-z the weights of those targets (c0.w and c1, the weights
; of further targets, are not read); c2-c13 as for the face shader; c14.z
; the ambient level; c15 zero.
;
; The targets hold whole positions, not offsets: each moves the vertex by
; its weight times its difference from the base. The normal is the base's.
; Fog is the device's.

mov r2, v0
sub r1.xyz, v8, r2
mad r0.xyz, r1.xyz, c0.x, r2
sub r1.xyz, v9, r2
mad r0.xyz, r1.xyz, c0.y, r0
sub r1.xyz, v10, r2
mad r0.xyz, r1.xyz, c0.z, r0
mov r0.w, v0.w
m4x4 oPos, r0, c2

dp3 r3.x, v3, c10
dp3 r3.y, v3, c12
max r3.xy, r3.xy, c15.x
mul r4.xyz, c11.xyz, r3.x
mad r4.xyz, c13.xyz, r3.y, r4.xyz
add oD0.xyz, r4.xyz, c14.z
mov oD0.w, v0.w
mov oT0.xy, v7
