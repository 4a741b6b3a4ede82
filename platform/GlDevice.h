// Inside of the render device (platform use only): the state the caller set,
// the GL state last sent, the pending merged draw, and the GL objects.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/GlShaders.h"
#include "platform/RenderDevice.h"

// Everything a draw depends on, compared byte for byte to decide whether two draws can share one GL draw.
// Transforms, lights, material and viewport are held by generation: any change to them flushes the pending
// draw.
struct DrawState {
  Texture* textures[kMaxTextureStages];
  uint32_t rs[RS_COUNT];
  uint32_t tss[kMaxTextureStages][TSS_COUNT];
  uint32_t fvf;
  uint32_t transformGen;
  uint32_t lightGen;
  uint32_t materialGen;
  uint32_t viewportGen;

  bool operator==(const DrawState& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

struct StateBlock::Data {
  RenderDevice* device = nullptr;
  bool rsSet[RS_COUNT] = {};
  uint32_t rs[RS_COUNT] = {};
  bool tssSet[kMaxTextureStages][TSS_COUNT] = {};
  uint32_t tss[kMaxTextureStages][TSS_COUNT] = {};
  bool textureSet[kMaxTextureStages] = {};
  Texture* textures[kMaxTextureStages] = {};
  bool fvfSet = false;
  uint32_t fvf = 0;
  bool viewSet = false, projSet = false;
  Mat4 view, proj;
  bool worldSet[kMaxPaletteMatrices] = {};
  Mat4 world[kMaxPaletteMatrices];
  bool lightSet[kMaxLights] = {};
  Light lights[kMaxLights];
  bool lightEnableSet[kMaxLights] = {};
  bool lightEnabled[kMaxLights] = {};
  bool materialSet = false;
  Material material;
  bool viewportSet = false;
  Viewport viewport;
};

// GL state as last sent, so that unchanged state costs no call.
struct GlStateCache {
  int depthTest = -1, depthFunc = -1, depthMask = -1;
  int blend = -1, srcBlend = -1, dstBlend = -1;
  int cull = -1, frontFace = -1;
  int colourMask = -1;
  int polygonOffset = -1;  // z bias value
  int polygonMode = -1;
  int scissor = -1;
  GLuint program = ~0u, vao = ~0u, framebuffer = ~0u;
  GLuint boundTexture[kMaxTextureStages] = {~0u, ~0u};
  int viewport[4] = {-1, -1, -1, -1};
  float depthRange[2] = {-1, -1};
};

// What a draw asks of the fixed-function shader. The switches come first: each set of them is
// compiled into a program of its own, with the switches as constants, so the compiler drops every
// path the draw does not take (a software rasteriser pays for every instruction it keeps). The values
// after them are uniforms of that program.
struct ShaderScalars {
  // Switches.
  int preTransformed, blendWeights, indexedBlend, vertexFlags, lighting, normalize, localViewer,
      specularEnable, colorVertex;
  int materialSource[4];
  int lightCount;
  int fogMode;
  int texCoordIndex[2];
  int hasTexture[2];
  int colourStage[2][4];
  int alphaStage[2][4];
  int specularAdd;
  int alphaFunc;
  int fogEnable;
  // Values.
  float fogParams[3];
  float textureFactor[4];
  float alphaRef;
  float fogColour[3];
  float globalAmbient[3];
  float viewportGl[4];
  float targetHeight;
  bool operator==(const ShaderScalars& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};
constexpr size_t kShaderSwitchBytes = offsetof(ShaderScalars, fogParams);

// One linked build of the fixed-function shader for one set of switches, with its uniform locations
// and the values last sent to it.
struct GlProgram {
  GLuint id = 0;
  struct {
    GLint world, view, proj, viewportGl, targetHeight, matDiffuse, matAmbient, matSpecular, matEmissive,
        matPower, globalAmbient, lightDir, lightDiffuse, lightSpecular, lightAmbient, fogParams, texture0,
        texture1, textureFactor, alphaRef, fogColour;
  } loc = {};
  ShaderScalars scalars;
  bool scalarsValid = false;
  uint32_t uploadedTransformGen = ~0u, uploadedLightGen = ~0u, uploadedMaterialGen = ~0u;
  uint32_t uploadedWorldCount = 0;
};

struct RenderDevice::Impl {
  Window* window = nullptr;
  void* glContext = nullptr;
  std::string adapterDescription;
  uint32_t maxTextureSize = 2048;
  float maxAnisotropy = 1;
  bool hasAnisotropy = false;

  // Caller state.
  DrawState cur = {};
  Mat4 view, proj;
  Mat4 world[kMaxPaletteMatrices];
  Light lights[kMaxLights];
  bool lightEnabled[kMaxLights] = {};
  Material material;
  Viewport viewport;
  GammaRamp gamma;
  VertexBuffer* stream = nullptr;
  uint32_t streamStride = 0;
  IndexBuffer* indices = nullptr;
  bool inScene = false;
  bool needsReset = false;
  StateBlock::Data* recording = nullptr;
  std::unique_ptr<StateBlock> recordingBlock;

  // Live objects, so they can be told when the device goes.
  std::vector<Texture*> textures;
  std::vector<VertexBuffer*> buffers;
  std::vector<IndexBuffer*> indexBuffers;
  std::vector<StateBlock::Data*> blocks;

  // Pending merged draw.
  struct Pending {
    bool active = false;
    DrawState state;
    GLenum mode = GL_TRIANGLES;
    VertexBuffer* buffer = nullptr;      // draw from a vertex buffer (non-indexed range)
    IndexBuffer* indexBuffer = nullptr;  // with buffer: an indexed draw of count indices from first
    uint32_t first = 0, count = 0;
    uint32_t minIndex = 0, maxIndex = 0;  // the vertices an indexed draw names
    uint32_t stride = 0;
    std::vector<uint8_t> vertices;  // caller-memory draws, copied
    uint32_t vertexCount = 0;
    std::vector<uint32_t> indices;
    bool mergeable = true;
  } pending;
  std::vector<uint32_t> scratchIndices;
  std::vector<uint32_t> scratchSequence;

  // GL objects.
  GLuint presentProgram = 0, emptyVao = 0;
  GLuint sceneFbo = 0, sceneColour = 0, sceneDepth = 0;
  GLuint presentFbo = 0, presentColour = 0;  // only for a ramp on a window of another size
  GLuint rampTexture = 0;
  bool rampDirty = true;
  bool rampIdentity = true;  // the ramp changes no value
  bool keepPresentedFrames = true;
  static constexpr int kFramesInFlight = 2;
  void* frameFences[kFramesInFlight] = {};  // GLsync of the last presented frames
  int nextFence = 0;
  bool windowHasDepth = false;  // the window's framebuffer has depth 24 and stencil 8
  bool frameStarted = false;    // the frame being drawn has chosen its target
  GLuint frameTarget = 0;
  GLuint samplers[kMaxTextureStages] = {};
  uint32_t samplerState[kMaxTextureStages][6];  // addressU, addressV, mag, min, mip, anisotropy as last sent
  GLuint streamVbo = 0, streamIbo = 0;
  uint32_t streamVboSize = 0, streamIboSize = 0, streamVboOffset = 0, streamIboOffset = 0;
  std::unordered_map<uint64_t, GLuint> vaos;  // (buffer, fvf, stride) -> vertex array
  uint32_t fboWidth = 0, fboHeight = 0;
  bool presentedValid = false;

  GlStateCache gl;
  // The builds of the fixed-function shader made so far, by their switches, and the last one used.
  std::unordered_map<std::string, std::unique_ptr<GlProgram>> programs;
  GlProgram* lastProgram = nullptr;

  Stats stats, lastStats;
};
