vs.1.1
; Skinned meshes, up to four bones a vertex (set-up "VSS_BONE4").
;
; Inputs: v0 position, v1 blend weights (x, y, z; the fourth weight is one
; less their sum), v2 bone indices (D3DCOLOR, the first index in the byte
; read as z), v3 normal, v7 texture coordinates.
; Constants: c0-c3 the transform, transposed; c4 the direction towards the
; light in the model's space and c5 its colour (zero without a light); c6
; the ambient colour; c7 = (0, 1, 765, 0.5); from c10 three registers a
; bone, the first three columns of its matrix.
;
; An index byte b reads as b / 255; times 765 plus 0.5 it is 3b + 0.5, and
; its whole part (the fraction taken off with frc) is the first register of
; the bone, an exact whole number, so a0 gets it right however it rounds.
; Bones beyond the 24 the registers hold are cut by the set-up. Fog is the
; device's, computed from the transformed position.

mul r0, v2.zyxw, c7.z
add r0, r0, c7.w
frc r1, r0
sub r0, r0, r1

; the fourth weight
dp3 r2.w, v1, c7.y
sub r2.w, c7.y, r2.w

mov a0.x, r0.x
m4x3 r3.xyz, v0, c[a0.x + 10]
m3x3 r4.xyz, v3, c[a0.x + 10]
mul r5.xyz, r3.xyz, v1.x
mul r6.xyz, r4.xyz, v1.x

mov a0.x, r0.y
m4x3 r3.xyz, v0, c[a0.x + 10]
m3x3 r4.xyz, v3, c[a0.x + 10]
mad r5.xyz, r3.xyz, v1.y, r5.xyz
mad r6.xyz, r4.xyz, v1.y, r6.xyz

mov a0.x, r0.z
m4x3 r3.xyz, v0, c[a0.x + 10]
m3x3 r4.xyz, v3, c[a0.x + 10]
mad r5.xyz, r3.xyz, v1.z, r5.xyz
mad r6.xyz, r4.xyz, v1.z, r6.xyz

mov a0.x, r0.w
m4x3 r3.xyz, v0, c[a0.x + 10]
m3x3 r4.xyz, v3, c[a0.x + 10]
mad r5.xyz, r3.xyz, r2.w, r5.xyz
mad r6.xyz, r4.xyz, r2.w, r6.xyz

mov r5.w, c7.y
m4x4 oPos, r5, c0

; one directional light and the ambient colour
dp3 r7.x, r6, r6
rsq r7.x, r7.x
mul r6.xyz, r6.xyz, r7.x
dp3 r8.x, r6, c4
max r8.x, r8.x, c7.x
mul r9.xyz, c5.xyz, r8.x
add oD0.xyz, r9.xyz, c6.xyz
mov oD0.w, c7.y
mov oT0.xy, v7
