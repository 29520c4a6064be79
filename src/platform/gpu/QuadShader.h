#pragma once

namespace platform::gpu {

// The vertex stage every flat drawer shares: a box of `u_boxSize` logical pixels, drawn as a
// strip of four vertices numbered by the GPU (no vertex buffer), mapped onto clip space by
// `u_boxToClip` (the box's matrix on the screen, then the screen onto clip space). `v_uv` runs
// 0..1 across the box, from its top-left corner.
inline constexpr const char* kQuadVertexShader = R"(#version 300 es
uniform mat3 u_boxToClip;
uniform vec2 u_boxSize;
out vec2 v_uv;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
  v_uv = corner;
  vec3 p = u_boxToClip * vec3(corner * u_boxSize, 1.0);
  gl_Position = vec4(p.xy, 0.0, 1.0);
}
)";

}  // namespace platform::gpu
