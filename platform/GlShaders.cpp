#include "platform/GlShaders.h"

// Numbers in the shaders are the device's own enum values (RenderDevice.h): texture operations
// TOP_*, arguments TA_*, comparisons CMP_*, fog modes FOG_*, material sources MCS_*.

// Both shaders are compiled behind a version line and the switches of one build as constants
// (FixedFunctionSwitchSource); the names of the switches are the ones the comments give.
const char* const kFixedFunctionVertexShader = R"GLSL(
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec4 aWeights;
layout(location = 2) in vec4 aIndices;
layout(location = 3) in vec3 aNormal;
layout(location = 4) in vec4 aDiffuse;
layout(location = 5) in vec4 aSpecular;
layout(location = 6) in vec2 aTex0;
layout(location = 7) in vec2 aTex1;
layout(location = 8) in vec2 aTex2;
layout(location = 9) in vec2 aTex3;

uniform mat4 uWorld[32];
uniform mat4 uView;
uniform mat4 uProj;
// Switches: uPreTransformed (XYZRHW vertices: screen pixels), uBlendWeights (number of blend weights
// in use, 0 = no blending), uIndexedBlend, uVertexFlags (1 normal, 2 diffuse, 4 specular), uLighting,
// uNormalize, uLocalViewer, uSpecularEnable, uColorVertex, uMaterialSource (diffuse, ambient, specular,
// emissive), uLightCount, uFogMode (0 none), uTexCoordIndex.
uniform vec4 uViewportGl;      // x, y (GL, from the bottom), width, height of the viewport
uniform float uTargetHeight;   // render-target height in pixels
uniform vec4 uMatDiffuse;
uniform vec4 uMatAmbient;
uniform vec4 uMatSpecular;
uniform vec4 uMatEmissive;
uniform float uMatPower;
uniform vec3 uGlobalAmbient;
uniform vec3 uLightDir[8];      // towards the light, view space, normalised
uniform vec3 uLightDiffuse[8];
uniform vec3 uLightSpecular[8];
uniform vec3 uLightAmbient[8];
uniform vec3 uFogParams;        // start, end, density

out vec4 vDiffuse;
out vec4 vSpecular;
out vec2 vTex[2];
out float vFog;

vec4 MaterialColour(int source, vec4 material) {
  if (uColorVertex != 0) {
    if (source == 1 && (uVertexFlags & 2) != 0) return aDiffuse;
    if (source == 2 && (uVertexFlags & 4) != 0) return aSpecular;
  }
  return material;
}

vec2 TexCoord(int index) {
  if (index == 1) return aTex1;
  if (index == 2) return aTex2;
  if (index == 3) return aTex3;
  return aTex0;
}

void main() {
  vTex[0] = TexCoord(uTexCoordIndex.x);
  vTex[1] = TexCoord(uTexCoordIndex.y);
  if (uPreTransformed != 0) {
    // Pixel centres sit on integer coordinates, rows count downwards.
    float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;
    vec2 win = vec2(aPosition.x + 0.5, uTargetHeight - aPosition.y - 0.5);
    vec2 ndc = (win - uViewportGl.xy) / uViewportGl.zw * 2.0 - 1.0;
    gl_Position = vec4(ndc * w, (aPosition.z * 2.0 - 1.0) * w, w);
    vDiffuse = (uVertexFlags & 2) != 0 ? aDiffuse : vec4(1.0);
    vSpecular = (uVertexFlags & 4) != 0 ? aSpecular : vec4(0.0);
    vFog = 1.0;
    return;
  }
  vec4 p = vec4(aPosition.xyz, 1.0);
  vec4 worldPos;
  vec3 worldNormal;
  if (uBlendWeights == 0) {
    worldPos = uWorld[0] * p;
    worldNormal = mat3(uWorld[0]) * aNormal;
  } else {
    worldPos = vec4(0.0);
    worldNormal = vec3(0.0);
    float rest = 1.0;
    for (int i = 0; i < uBlendWeights; ++i) {
      int m = uIndexedBlend != 0 ? int(aIndices[i] + 0.5) : i;
      worldPos += aWeights[i] * (uWorld[m] * p);
      worldNormal += aWeights[i] * (mat3(uWorld[m]) * aNormal);
      rest -= aWeights[i];
    }
    int last = uIndexedBlend != 0 ? int(aIndices[uBlendWeights] + 0.5) : uBlendWeights;
    worldPos += rest * (uWorld[last] * p);
    worldNormal += rest * (mat3(uWorld[last]) * aNormal);
  }
  vec4 viewPos = uView * worldPos;
  vec4 clip = uProj * viewPos;
  // Depth 0..1 as the design's projection gives it; GL wants -1..1. Half-pixel shift: see the
  // pre-transformed case.
  clip.z = clip.z * 2.0 - clip.w;
  clip.x += clip.w / uViewportGl.z;
  clip.y -= clip.w / uViewportGl.w;
  gl_Position = clip;

  vec4 vertexDiffuse = (uVertexFlags & 2) != 0 ? aDiffuse : vec4(1.0);
  vec4 vertexSpecular = (uVertexFlags & 4) != 0 ? aSpecular : vec4(0.0);
  if (uLighting != 0) {
    vec3 n = mat3(uView) * worldNormal;
    if (uNormalize != 0 && dot(n, n) > 0.0) n = normalize(n);
    vec4 md = MaterialColour(uMaterialSource.x, uMatDiffuse);
    vec4 ma = MaterialColour(uMaterialSource.y, uMatAmbient);
    vec4 ms = MaterialColour(uMaterialSource.z, uMatSpecular);
    vec4 me = MaterialColour(uMaterialSource.w, uMatEmissive);
    vec3 toEye = uLocalViewer != 0 ? normalize(-viewPos.xyz) : vec3(0.0, 0.0, 1.0);
    vec3 diffuse = vec3(0.0);
    vec3 ambient = uGlobalAmbient;
    vec3 specular = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
      ambient += uLightAmbient[i];
      float nl = dot(n, uLightDir[i]);
      if (nl > 0.0) {
        diffuse += uLightDiffuse[i] * nl;
        if (uSpecularEnable != 0) {
          vec3 h = normalize(toEye + uLightDir[i]);
          float nh = max(dot(n, h), 0.0);
          specular += uLightSpecular[i] * (uMatPower > 0.0 ? pow(nh, uMatPower) : 1.0);
        }
      }
    }
    vDiffuse = vec4(clamp(me.rgb + ma.rgb * ambient + md.rgb * diffuse, 0.0, 1.0), clamp(md.a, 0.0, 1.0));
    vSpecular = vec4(clamp(ms.rgb * specular, 0.0, 1.0), 0.0);
  } else {
    vDiffuse = vertexDiffuse;
    vSpecular = vertexSpecular;
  }
  vFog = 1.0;
  if (uFogMode != 0) {
    float d = abs(viewPos.z);
    if (uFogMode == 3) vFog = (uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-6);
    else if (uFogMode == 1) vFog = exp(-uFogParams.z * d);
    else vFog = exp(-(uFogParams.z * d) * (uFogParams.z * d));
    vFog = clamp(vFog, 0.0, 1.0);
  }
}
)GLSL";

// The version line and the build switches go in front when it is compiled.
const char* const kFixedFunctionFragmentShader = R"GLSL(
in vec4 vDiffuse;
in vec4 vSpecular;
in vec2 vTex[2];
in float vFog;

uniform sampler2D uTexture0;
uniform sampler2D uTexture1;
// Switches: uHasTexture, uColorStage and uAlphaStage (op, arg1, arg2, unused of each stage),
// uSpecularAdd, uAlphaFunc (CMP_*; 8, always, is no test), uFogEnable.
uniform vec4 uTextureFactor;
uniform float uAlphaRef;        // 0..255
uniform vec3 uFogColour;

out vec4 fragColour;

vec4 Argument(int a, vec4 current, vec4 tex) {
  int sel = a & 15;
  vec4 v;
  if (sel == 0) v = vDiffuse;
  else if (sel == 1) v = current;
  else if (sel == 2) v = tex;
  else if (sel == 3) v = uTextureFactor;
  else v = vSpecular;
  if ((a & 16) != 0) v = vec4(1.0) - v;
  if ((a & 32) != 0) v = vec4(v.a);
  return v;
}

vec4 Operate(int op, vec4 a1, vec4 a2, vec4 current, vec4 tex) {
  vec4 r;
  if (op == 2) r = a1;
  else if (op == 3) r = a2;
  else if (op == 4) r = a1 * a2;
  else if (op == 5) r = a1 * a2 * 2.0;
  else if (op == 6) r = a1 * a2 * 4.0;
  else if (op == 7) r = a1 + a2;
  else if (op == 8) r = a1 + a2 - 0.5;
  else if (op == 10) r = a1 - a2;
  else if (op == 12) r = mix(a2, a1, vDiffuse.a);
  else if (op == 13) r = mix(a2, a1, tex.a);
  else if (op == 16) r = mix(a2, a1, current.a);
  else r = a1 * a2;
  return clamp(r, 0.0, 1.0);
}

bool Compare(int func, float a, float ref) {
  if (func == 1) return false;
  if (func == 2) return a < ref;
  if (func == 3) return a == ref;
  if (func == 4) return a <= ref;
  if (func == 5) return a > ref;
  if (func == 6) return a != ref;
  if (func == 7) return a >= ref;
  return true;
}

void main() {
  vec4 current = vDiffuse;
  for (int s = 0; s < 2; ++s) {
    int colourOp = uColorStage[s].x;
    if (colourOp == 1) break;
    vec4 tex = vec4(1.0);
    if (uHasTexture[s] != 0) tex = s == 0 ? texture(uTexture0, vTex[0]) : texture(uTexture1, vTex[1]);
    vec3 rgb = Operate(colourOp, Argument(uColorStage[s].y, current, tex), Argument(uColorStage[s].z, current, tex),
                       current, tex).rgb;
    float a = current.a;
    int alphaOp = uAlphaStage[s].x;
    if (alphaOp != 1) {
      a = Operate(alphaOp, Argument(uAlphaStage[s].y, current, tex), Argument(uAlphaStage[s].z, current, tex),
                  current, tex).a;
    }
    current = vec4(rgb, a);
  }
  if (uSpecularAdd != 0) current.rgb = clamp(current.rgb + vSpecular.rgb, 0.0, 1.0);
  if (uAlphaFunc != 8) {
    // The comparison works on the 8-bit alpha value, as the reference is given.
    if (!Compare(uAlphaFunc, floor(current.a * 255.0 + 0.5), uAlphaRef)) discard;
  }
  if (uFogEnable != 0) current.rgb = mix(uFogColour, current.rgb, vFog);
  fragColour = current;
}
)GLSL";

// Needs no vertex buffer, because the positions come from gl_VertexID alone: vertex 0 gives (-1,
// -1), vertex 1 gives (3, -1) and vertex 2 gives (-1, 3). The long edge runs through (1, 1), so
// the triangle contains the whole -1..1 square and clipping removes the rest. The draw must
// therefore be three vertices counted from 0; with another first index the corners fall together.
// There are no outputs to the fragment shader, which finds its texel from the pixel position, and
// a core profile still wants a vertex array object bound.
const char* const kPresentVertexShader = R"GLSL(#version 330 core
void main() {
  // One triangle that covers the target.
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  gl_Position = vec4(p, 0.0, 1.0);
}
)GLSL";

// Copies the frame one texel to one pixel: gl_FragCoord is (10.5, 20.5) for pixel (10, 20), and
// the cast to ivec2 drops the half. No filtering or scaling takes place, so uFrame must be at
// least as large as the area drawn, since texelFetch outside a texture is undefined. Each channel
// is turned back into its byte value and used as a column of uRamp; 200/255 gives 200, and the
// added 0.5 keeps a small rounding error from landing on 199. Red, green and blue each read their
// own component of the ramp, and the output alpha is fixed at 1.
const char* const kPresentFragmentShader = R"GLSL(#version 330 core
uniform sampler2D uFrame;
uniform sampler2D uRamp;   // 256 x 1: the high byte of each channel's ramp entry
out vec4 fragColour;
void main() {
  vec4 c = texelFetch(uFrame, ivec2(gl_FragCoord.xy), 0);
  ivec3 i = ivec3(floor(c.rgb * 255.0 + 0.5));
  fragColour = vec4(texelFetch(uRamp, ivec2(i.r, 0), 0).r, texelFetch(uRamp, ivec2(i.g, 0), 0).g,
                    texelFetch(uRamp, ivec2(i.b, 0), 0).b, 1.0);
}
)GLSL";
