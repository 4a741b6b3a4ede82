// GLSL sources of the render device (platform use only): the one program that
// stands in for the fixed-function pipeline, and the present pass that sends
// the back buffer through the gamma ramp.
#pragma once

// Vertex attribute locations shared by the device's vertex layouts and the shader.
enum GlAttribute : unsigned {
  kAttrPosition = 0,
  kAttrWeights = 1,
  kAttrIndices = 2,
  kAttrNormal = 3,
  kAttrDiffuse = 4,
  kAttrSpecular = 5,
  kAttrTex0 = 6,  // .. kAttrTex0 + 3
};
constexpr unsigned kMaxTexCoordSets = 4;

// The two halves of the fixed-function shader, without their version line and switches.
extern const char* const kFixedFunctionVertexShader;
extern const char* const kFixedFunctionFragmentShader;
extern const char* const kPresentVertexShader;
extern const char* const kPresentFragmentShader;
