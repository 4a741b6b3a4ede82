// The render device: an immediate-mode 3D device shaped like the one the game
// was designed for (render states, two texture stages, world/view/projection
// transforms in the row-vector convention, three directional lights and a
// material, flexible vertex formats, state blocks, a gamma ramp), built on
// OpenGL 3.3 core. Callers keep the immediate style: set states, draw,
// restore. Underneath, the device sends GL only the state that changed and
// merges consecutive draws with equal state into one GL draw; the picture is
// the one the sequence of separate draws gives. Rules: create it after the
// Window, on the main thread; textures and vertex buffers come from the
// device and may outlive it (they are then empty shells); results follow
// HRESULT style (negative = failure). Screen coordinates of pre-transformed
// vertices follow the design: pixel centres on integer coordinates, (0, 0)
// the top-left pixel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Math.h"
#include "platform/Result.h"

class Window;
class Image;
class RenderDevice;
struct DrawState;

// Surface formats (numbers of the design's graphics interface; Display sorts modes by them).
enum SurfaceFormat : uint32_t {
  FMT_UNKNOWN = 0,
  FMT_R8G8B8 = 20,
  FMT_A8R8G8B8 = 21,
  FMT_X8R8G8B8 = 22,
  FMT_R5G6B5 = 23,
  FMT_X1R5G5B5 = 24,
  FMT_A1R5G5B5 = 25,
  FMT_A4R4G4B4 = 26,
  FMT_D32 = 71,
  FMT_D15S1 = 73,
  FMT_D24S8 = 75,
  FMT_D24X8 = 77,
  FMT_D24X4S4 = 79,
  FMT_D16 = 80,
};

// Render states. Values set through SetRenderState are uint32_t; booleans are 0 or 1, colours ARGB,
// float states (fog start/end/density) carry the float's bits (FloatBits).
enum RenderState : uint32_t {
  RS_ZENABLE,                   // depth test on/off (default on)
  RS_FILLMODE,                  // FILL_* (solid only is drawn as such; others accepted)
  RS_SHADEMODE,                 // SHADE_GOURAUD (only Gouraud is drawn)
  RS_ZWRITEENABLE,              // default on
  RS_ALPHATESTENABLE,           // default off
  RS_SRCBLEND,                  // BLEND_*, default BLEND_ONE
  RS_DESTBLEND,                 // BLEND_*, default BLEND_ZERO
  RS_CULLMODE,                  // CULL_*, default CULL_CCW
  RS_ZFUNC,                     // CMP_*, default CMP_LESSEQUAL
  RS_ALPHAREF,                  // 0..255, default 0
  RS_ALPHAFUNC,                 // CMP_*, default CMP_ALWAYS
  RS_DITHERENABLE,              // accepted (the colour buffer is 8 bits per channel)
  RS_ALPHABLENDENABLE,          // default off
  RS_FOGENABLE,                 // default off
  RS_SPECULARENABLE,            // default off
  RS_FOGCOLOR,                  // ARGB
  RS_FOGTABLEMODE,              // FOG_*; linear, exp and exp2 on view depth
  RS_FOGVERTEXMODE,             // FOG_*
  RS_FOGSTART,                  // float bits, default 0
  RS_FOGEND,                    // float bits, default 1
  RS_FOGDENSITY,                // float bits, default 1
  RS_ZBIAS,                     // 0..16, higher draws nearer
  RS_STENCILENABLE,             // accepted; no stencil operations are drawn
  RS_TEXTUREFACTOR,             // ARGB for TA_TFACTOR
  RS_CLIPPING,                  // accepted (GL always clips)
  RS_LIGHTING,                  // default on
  RS_AMBIENT,                   // global ambient ARGB, default 0
  RS_COLORVERTEX,               // use vertex colours as material sources, default on
  RS_LOCALVIEWER,               // default on
  RS_NORMALIZENORMALS,          // default off
  RS_DIFFUSEMATERIALSOURCE,     // MCS_*, default MCS_COLOR1
  RS_SPECULARMATERIALSOURCE,    // MCS_*, default MCS_COLOR2
  RS_AMBIENTMATERIALSOURCE,     // MCS_*, default MCS_MATERIAL
  RS_EMISSIVEMATERIALSOURCE,    // MCS_*, default MCS_MATERIAL
  RS_VERTEXBLEND,               // VBF_*, default VBF_DISABLE
  RS_INDEXEDVERTEXBLENDENABLE,  // default off
  RS_SOFTWAREVERTEXPROCESSING,  // accepted, no effect
  RS_EDGEANTIALIAS,             // accepted, no effect
  RS_CLIPPLANEENABLE,           // accepted; user clip planes are not drawn
  RS_COLORWRITEENABLE,          // COLORWRITE_* bits, default all four
  RS_COUNT
};

enum : uint32_t { FILL_POINT = 1, FILL_WIREFRAME = 2, FILL_SOLID = 3 };
enum : uint32_t { SHADE_FLAT = 1, SHADE_GOURAUD = 2 };
enum : uint32_t {
  BLEND_ZERO = 1,
  BLEND_ONE = 2,
  BLEND_SRCCOLOR = 3,
  BLEND_INVSRCCOLOR = 4,
  BLEND_SRCALPHA = 5,
  BLEND_INVSRCALPHA = 6,
  BLEND_DESTALPHA = 7,
  BLEND_INVDESTALPHA = 8,
  BLEND_DESTCOLOR = 9,
  BLEND_INVDESTCOLOR = 10,
  BLEND_SRCALPHASAT = 11,
};
enum : uint32_t { CULL_NONE = 1, CULL_CW = 2, CULL_CCW = 3 };  // which on-screen winding is dropped
enum : uint32_t {
  CMP_NEVER = 1,
  CMP_LESS = 2,
  CMP_EQUAL = 3,
  CMP_LESSEQUAL = 4,
  CMP_GREATER = 5,
  CMP_NOTEQUAL = 6,
  CMP_GREATEREQUAL = 7,
  CMP_ALWAYS = 8,
};
enum : uint32_t { FOG_NONE = 0, FOG_EXP = 1, FOG_EXP2 = 2, FOG_LINEAR = 3 };
enum : uint32_t { MCS_MATERIAL = 0, MCS_COLOR1 = 1, MCS_COLOR2 = 2 };
enum : uint32_t { VBF_DISABLE = 0, VBF_1WEIGHTS = 1, VBF_2WEIGHTS = 2, VBF_3WEIGHTS = 3 };
enum : uint32_t { COLORWRITE_RED = 1, COLORWRITE_GREEN = 2, COLORWRITE_BLUE = 4, COLORWRITE_ALPHA = 8 };

// Texture-stage states.
enum TextureStageState : uint32_t {
  TSS_COLOROP,        // TOP_*; stage 0 default TOP_MODULATE, stage 1 TOP_DISABLE
  TSS_COLORARG1,      // TA_*, default TA_TEXTURE
  TSS_COLORARG2,      // TA_*, default TA_CURRENT
  TSS_ALPHAOP,        // TOP_*; stage 0 default TOP_SELECTARG1, stage 1 TOP_DISABLE
  TSS_ALPHAARG1,      // default TA_TEXTURE
  TSS_ALPHAARG2,      // default TA_CURRENT
  TSS_TEXCOORDINDEX,  // which texture-coordinate pair of the vertex the stage reads (default: the stage
                      // number)
  TSS_ADDRESSU,       // TADDRESS_*, default wrap
  TSS_ADDRESSV,
  TSS_MAGFILTER,              // TEXF_*, default point
  TSS_MINFILTER,              // default point
  TSS_MIPFILTER,              // TEXF_NONE, TEXF_POINT or TEXF_LINEAR, default none
  TSS_MAXANISOTROPY,          // default 1
  TSS_TEXTURETRANSFORMFLAGS,  // accepted; texture transforms are not applied
  TSS_COUNT
};

enum : uint32_t {
  TOP_DISABLE = 1,
  TOP_SELECTARG1 = 2,
  TOP_SELECTARG2 = 3,
  TOP_MODULATE = 4,
  TOP_MODULATE2X = 5,
  TOP_MODULATE4X = 6,
  TOP_ADD = 7,
  TOP_ADDSIGNED = 8,
  TOP_SUBTRACT = 10,
  TOP_BLENDDIFFUSEALPHA = 12,
  TOP_BLENDTEXTUREALPHA = 13,
  TOP_BLENDCURRENTALPHA = 16,
};
// Stage arguments; TA_COMPLEMENT and TA_ALPHAREPLICATE may be or-ed in.
enum : uint32_t {
  TA_DIFFUSE = 0,
  TA_CURRENT = 1,
  TA_TEXTURE = 2,
  TA_TFACTOR = 3,
  TA_SPECULAR = 4,
  TA_SELECTMASK = 0x0F,
  TA_COMPLEMENT = 0x10,
  TA_ALPHAREPLICATE = 0x20,
};
enum : uint32_t { TADDRESS_WRAP = 1, TADDRESS_MIRROR = 2, TADDRESS_CLAMP = 3 };
enum : uint32_t { TEXF_NONE = 0, TEXF_POINT = 1, TEXF_LINEAR = 2, TEXF_ANISOTROPIC = 3 };

constexpr uint32_t kMaxTextureStages = 2;
constexpr uint32_t kMaxLights = 8;
constexpr uint32_t kMaxBlendMatrices = 4;     // world matrices 0..3 for vertex blending
constexpr uint32_t kMaxPaletteMatrices = 32;  // world matrices reachable by indexed vertex blending

// Transforms. World matrix n (vertex blending) is TS_WORLDMATRIX(n).
enum TransformType : uint32_t {
  TS_VIEW = 2,
  TS_PROJECTION = 3,
  TS_WORLD = 256,
  TS_WORLD1 = 257,
  TS_WORLD2 = 258,
  TS_WORLD3 = 259,
};
constexpr TransformType TS_WORLDMATRIX(uint32_t n) {
  return static_cast<TransformType>(256 + n);
}

// Flexible vertex format bits: fields appear in the vertex in this order:
// position (XYZ, XYZRHW, or XYZ plus 1..5 blend weights), normal, diffuse, specular, texture pairs.
enum : uint32_t {
  FVF_XYZ = 0x002,
  FVF_XYZRHW = 0x004,
  FVF_XYZB1 = 0x006,
  FVF_XYZB2 = 0x008,
  FVF_XYZB3 = 0x00A,
  FVF_XYZB4 = 0x00C,
  FVF_XYZB5 = 0x00E,
  FVF_POSITION_MASK = 0x00E,
  FVF_NORMAL = 0x010,
  FVF_DIFFUSE = 0x040,
  FVF_SPECULAR = 0x080,
  FVF_TEX0 = 0x000,
  FVF_TEX1 = 0x100,
  FVF_TEX2 = 0x200,
  FVF_TEXCOUNT_MASK = 0xF00,
  FVF_TEXCOUNT_SHIFT = 8,
  FVF_LASTBETA_UBYTE4 = 0x1000,  // the last blend weight holds four matrix indices (indexed blending)
};
// Bytes of one vertex of the format; 0 for a format the device cannot draw.
uint32_t FvfVertexSize(uint32_t fvf);

enum PrimitiveType : uint32_t {
  PT_POINTLIST = 1,
  PT_LINELIST = 2,
  PT_LINESTRIP = 3,
  PT_TRIANGLELIST = 4,
  PT_TRIANGLESTRIP = 5,
  PT_TRIANGLEFAN = 6,
};

// Clear flags.
enum : uint32_t { CLEAR_TARGET = 1, CLEAR_ZBUFFER = 2, CLEAR_STENCIL = 4 };
// Vertex-buffer usage and lock flags.
enum : uint32_t { USAGE_WRITEONLY = 0x8, USAGE_DYNAMIC = 0x200 };
enum : uint32_t { LOCK_DISCARD = 0x2000, LOCK_NOOVERWRITE = 0x1000 };
enum class Pool : uint32_t { Default = 0, Managed = 1, SystemMem = 2 };

struct ColorValue {
  float r = 0, g = 0, b = 0, a = 0;
};

enum class LightType : uint32_t { Point = 1, Spot = 2, Directional = 3 };

struct Light {
  LightType type = LightType::Directional;
  ColorValue diffuse;
  ColorValue specular;
  ColorValue ambient;
  Vec3 position;
  Vec3 direction;  // directional lights: the way the light travels (need not be normalised)
  float range = 0;
  float falloff = 0;
  float attenuation0 = 0, attenuation1 = 0, attenuation2 = 0;
  float theta = 0, phi = 0;
};

struct Material {
  ColorValue diffuse;
  ColorValue ambient;
  ColorValue specular;
  ColorValue emissive;
  float power = 0;
};

// The 256-entry ramps the presented picture goes through: an 8-bit channel value v shows as ramp[v] >> 8.
struct GammaRamp {
  uint16_t red[256];
  uint16_t green[256];
  uint16_t blue[256];
};

// What the device is created with, and reset to.
struct PresentParameters {
  uint32_t backBufferWidth = 0;  // 0 in a window: the client size
  uint32_t backBufferHeight = 0;
  SurfaceFormat backBufferFormat = FMT_X8R8G8B8;
  bool windowed = true;
  bool enableAutoDepthStencil = true;
  SurfaceFormat autoDepthStencilFormat = FMT_D24S8;
  bool waitForRetrace = false;  // present synchronised with the display
};

struct DeviceCaps {
  uint32_t maxTextureWidth = 0;
  uint32_t maxTextureHeight = 0;
  uint32_t maxAnisotropy = 1;
  uint32_t maxActiveLights = kMaxLights;
  uint32_t maxTextureStages = kMaxTextureStages;
  uint32_t maxVertexBlendMatrices = kMaxBlendMatrices;
  bool hardwareTransformAndLight = true;
  bool pureDevice = false;
  bool canRenderWindowed = true;
};

struct SurfaceDesc {
  SurfaceFormat format = FMT_UNKNOWN;
  uint32_t width = 0;
  uint32_t height = 0;
};

// Texture-lock view: texels in the texture's format (A8R8G8B8: one uint32 ARGB per texel;
// A4R4G4B4: one uint16 per texel, alpha in the top four bits), rows top-down.
struct LockedRect {
  int pitch = 0;  // bytes per row
  void* bits = nullptr;
};

// A 2D texture with its mip chain, owned by the caller (unique_ptr from the device).
class Texture {
 public:
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  uint32_t Width() const { return width_; }  // top level
  uint32_t Height() const { return height_; }
  uint32_t LevelCount() const { return levels_; }
  SurfaceFormat Format() const { return format_; }
  // Size and format of one mip level.
  [[nodiscard]] HRESULT GetLevelDesc(uint32_t level, SurfaceDesc* out) const;
  // Replaces the top level with RGBA8 pixels (rows top-down, R,G,B,A bytes; pitch in bytes) and rebuilds
  // the lower levels. A4R4G4B4 textures keep 4 bits per channel (rounded).
  [[nodiscard]] HRESULT Fill(const uint8_t* rgba, int pitch);
  // CPU access to the texels of a level in the texture's format, holding what the level holds now; Unlock
  // uploads them (and rebuilds the lower levels when level 0 changed).
  [[nodiscard]] HRESULT LockRect(uint32_t level, LockedRect* out);
  HRESULT UnlockRect(uint32_t level);

 private:
  friend class RenderDevice;
  Texture() = default;
  RenderDevice* device_ = nullptr;
  uint32_t glName_ = 0;
  uint32_t width_ = 0, height_ = 0, levels_ = 0;
  SurfaceFormat format_ = FMT_UNKNOWN;
  std::unique_ptr<uint8_t[]> lockBuffer_;
  int lockedLevel_ = -1;
};

// A vertex buffer: write-only, static (managed) or dynamic (discarded on each fill).
class VertexBuffer {
 public:
  ~VertexBuffer();
  VertexBuffer(const VertexBuffer&) = delete;
  VertexBuffer& operator=(const VertexBuffer&) = delete;

  uint32_t Size() const { return size_; }  // bytes
  uint32_t Fvf() const { return fvf_; }
  bool IsDynamic() const { return (usage_ & USAGE_DYNAMIC) != 0; }
  // Maps size bytes from offset (size 0 = to the end) for writing; LOCK_DISCARD drops the old contents.
  [[nodiscard]] HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
  HRESULT Unlock();
  // Lock, copy and unlock in one call.
  [[nodiscard]] HRESULT Fill(uint32_t offset, const void* data, uint32_t size, uint32_t flags);

 private:
  friend class RenderDevice;
  VertexBuffer() = default;
  RenderDevice* device_ = nullptr;
  uint32_t glName_ = 0;
  uint32_t size_ = 0;
  uint32_t usage_ = 0;
  uint32_t fvf_ = 0;
  std::unique_ptr<uint8_t[]> shadow_;  // the CPU copy that Lock hands out (static buffers: while locked)
  uint32_t lockOffset_ = 0, lockSize_ = 0;
  bool locked_ = false;
};

// An index buffer of 32-bit vertex numbers, static: filled once (or seldom) and drawn many times.
class IndexBuffer {
 public:
  ~IndexBuffer();
  IndexBuffer(const IndexBuffer&) = delete;
  IndexBuffer& operator=(const IndexBuffer&) = delete;

  uint32_t Count() const { return count_; }  // indices
  // Writes count indices from index first on.
  [[nodiscard]] HRESULT Fill(uint32_t first, const uint32_t* indices, uint32_t count);

 private:
  friend class RenderDevice;
  IndexBuffer() = default;
  RenderDevice* device_ = nullptr;
  uint32_t glName_ = 0;
  uint32_t count_ = 0;
};

// A recorded set of device states (render states, texture-stage states, textures, vertex format,
// transforms, lights, material, viewport). Capture refreshes the recorded values from the device;
// Apply sets them again. Owned by the caller; made by the device.
class StateBlock {
 public:
  ~StateBlock();
  StateBlock(const StateBlock&) = delete;
  StateBlock& operator=(const StateBlock&) = delete;
  struct Data;

 private:
  friend class RenderDevice;
  StateBlock();
  std::unique_ptr<Data> data_;
};

class RenderDevice {
 public:
  ~RenderDevice();
  RenderDevice(const RenderDevice&) = delete;
  RenderDevice& operator=(const RenderDevice&) = delete;

  // Creates the device on the window (a GL 3.3 core context); sizes the window as pp asks.
  [[nodiscard]] static HRESULT Create(Window* window, const PresentParameters& pp,
                                      std::unique_ptr<RenderDevice>* out);

  // Device life.
  // S_OK while usable; DEVERR_DEVICELOST while a full-screen window is minimised; DEVERR_DEVICENOTRESET after
  // that until Reset.
  HRESULT TestCooperativeLevel() const;
  // New back-buffer size/mode; the window follows. Every state goes back to its default; textures and buffers
  // stay.
  [[nodiscard]] HRESULT Reset(const PresentParameters& pp);
  const PresentParameters& GetPresentParameters() const { return pp_; }
  void GetBackBufferDesc(SurfaceDesc* out) const;
  void GetDeviceCaps(DeviceCaps* out) const;
  // The graphics driver's description ("llvmpipe (LLVM 15.0.6, 256 bits)" and the like).
  const char* GetAdapterDescription() const;

  // Frame.
  [[nodiscard]] HRESULT Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil);
  [[nodiscard]] HRESULT BeginScene();
  [[nodiscard]] HRESULT EndScene();
  // Shows the back buffer through the gamma ramp: one copy into the window (one pass when the ramp is not
  // the identity).
  [[nodiscard]] HRESULT Present();

  // States.
  HRESULT SetRenderState(RenderState state, uint32_t value);
  uint32_t GetRenderState(RenderState state) const;
  HRESULT SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value);
  uint32_t GetTextureStageState(uint32_t stage, TextureStageState state) const;
  HRESULT SetTexture(uint32_t stage, Texture* texture);  // null: the stage reads white
  Texture* GetTexture(uint32_t stage) const;
  HRESULT SetTransform(TransformType type, const Mat4& matrix);
  HRESULT GetTransform(TransformType type, Mat4* out) const;
  HRESULT SetViewport(const Viewport& viewport);
  void GetViewport(Viewport* out) const;
  HRESULT SetLight(uint32_t index, const Light& light);
  HRESULT GetLight(uint32_t index, Light* out) const;
  HRESULT LightEnable(uint32_t index, bool enable);
  bool GetLightEnable(uint32_t index) const;
  HRESULT SetMaterial(const Material& material);
  void GetMaterial(Material* out) const;
  HRESULT SetVertexFormat(uint32_t fvf);
  uint32_t GetVertexFormat() const;
  // Gamma: the ramp every presented frame goes through (and screenshots show).
  HRESULT SetGammaRamp(const GammaRamp& ramp);
  void GetGammaRamp(GammaRamp* out) const;

  // State blocks. Between Begin and End, state calls are recorded into the block instead of being applied.
  [[nodiscard]] HRESULT BeginStateBlock();
  [[nodiscard]] HRESULT EndStateBlock(std::unique_ptr<StateBlock>* out);
  // A block holding every state, filled with the current values.
  [[nodiscard]] HRESULT CreateStateBlock(std::unique_ptr<StateBlock>* out);
  HRESULT CaptureStateBlock(StateBlock* block);
  HRESULT ApplyStateBlock(const StateBlock* block);

  // Resources.
  // levels 0 = the full chain down to 1x1. Formats FMT_A8R8G8B8 or FMT_A4R4G4B4 (others become A8R8G8B8).
  [[nodiscard]] HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, SurfaceFormat format,
                                      std::unique_ptr<Texture>* out);
  // A texture from decoded RGBA pixels, with a full mip chain.
  [[nodiscard]] HRESULT CreateTextureFromImage(const Image& image, SurfaceFormat format,
                                               std::unique_ptr<Texture>* out);
  [[nodiscard]] HRESULT CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t fvf, Pool pool,
                                           std::unique_ptr<VertexBuffer>* out);
  HRESULT SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t stride);
  [[nodiscard]] HRESULT CreateIndexBuffer(uint32_t count, std::unique_ptr<IndexBuffer>* out);
  HRESULT SetIndices(IndexBuffer* buffer);

  // Drawing. primitiveCount counts triangles (lines, points) of the given type.
  [[nodiscard]] HRESULT DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount);
  [[nodiscard]] HRESULT DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                                        uint32_t stride);
  // Indexed draw of a triangle list from the stream source through the index buffer set by SetIndices:
  // indices startIndex .. startIndex + 3 x primitiveCount - 1, each naming a vertex of
  // minIndex .. minIndex + numVertices - 1.
  [[nodiscard]] HRESULT DrawIndexedPrimitive(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                             uint32_t startIndex, uint32_t primitiveCount);
  // Indexed draw from caller memory with 16-bit indices; vertices minIndex .. minIndex + numVertices - 1 are
  // used.
  [[nodiscard]] HRESULT DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                               uint32_t primitiveCount, const uint16_t* indices,
                                               const void* vertices, uint32_t stride);

  // Read-back and screenshots.
  // The back buffer as drawn so far (before gamma), rows top-down.
  [[nodiscard]] HRESULT ReadBackBuffer(Image* out);
  // Whether each presented frame stays readable (ReadPresentedFrame, SaveScreenshot); on by default.
  // Off, a frame under the identity ramp on a window of the back buffer's size is drawn straight into
  // the window's own framebuffer, with no copy at all, and cannot be read once presented.
  void KeepPresentedFrames(bool keep);
  bool KeepsPresentedFrames() const;
  // Waits until the driver has drawn every frame and draw sent so far, so what it held for them is freed.
  void WaitUntilIdle();
  // The frame last presented, after the gamma ramp, until the next frame clears or draws into the back
  // buffer.
  [[nodiscard]] HRESULT ReadPresentedFrame(Image* out);
  // Writes the frame last presented (after gamma) as a PNG file.
  [[nodiscard]] HRESULT SaveScreenshot(const char* path);

  // Drawing statistics since the last Present: calls made by the caller and GL draws sent.
  struct Stats {
    uint32_t drawCalls = 0;
    uint32_t glDraws = 0;
    uint32_t glStateCalls = 0;
  };
  Stats GetLastFrameStats() const;

  struct Impl;  // the GL side (platform use only)

 private:
  friend class Texture;
  friend class VertexBuffer;
  friend class IndexBuffer;
  friend class StateBlock;
  RenderDevice();
  void ResetStates();
  void ForgetTexture(Texture* texture);
  void ForgetVertexBuffer(VertexBuffer* buffer);
  void ForgetIndexBuffer(IndexBuffer* buffer);
  void FlushDraws();
  HRESULT CreateGl();
  void DestroyGl();
  HRESULT CreateTargets();
  HRESULT CreateGlTexture(Texture* texture);
  HRESULT UploadTexture(Texture* texture, uint32_t level, const uint8_t* rgba);
  HRESULT DownloadTexture(Texture* texture, uint32_t level, uint8_t* rgba);
  void DeleteGlTexture(Texture* texture);
  HRESULT CreateGlBuffer(VertexBuffer* buffer);
  void PrepareBufferWrite(VertexBuffer* buffer);
  void DownloadBuffer(VertexBuffer* buffer);
  HRESULT UploadBuffer(VertexBuffer* buffer, uint32_t offset, uint32_t size);
  void DeleteGlBuffer(VertexBuffer* buffer);
  HRESULT CreateGlIndexBuffer(IndexBuffer* buffer);
  HRESULT UploadIndices(IndexBuffer* buffer, uint32_t first, const uint32_t* indices, uint32_t count);
  void DeleteGlIndexBuffer(IndexBuffer* buffer);
  HRESULT QueueDraw(uint32_t mode, const uint8_t* vertices, uint32_t vertexCount, uint32_t stride,
                    const uint32_t* indices, uint32_t indexCount);
  bool ApplyState(const DrawState& state);
  uint32_t BindVertexLayout(uint32_t glBuffer, uint32_t fvf, uint32_t stride);
  HRESULT ReadFramebuffer(uint32_t framebuffer, Image* out);

  PresentParameters pp_;
  std::unique_ptr<Impl> impl_;
};

// The bits of a float, for the float-valued render states.
uint32_t FloatBits(float value);
float BitsFloat(uint32_t bits);
// ARGB colour to a ColorValue and back.
ColorValue ColorFromArgb(uint32_t argb);

// Stage 0 colour and alpha = texture x diffuse (the usual textured, vertex-tinted draw).
void SetStage0TextureTimesDiffuse(RenderDevice* device);
// Alpha blending on (source alpha over the target) with stage 0 = texture x diffuse.
void SetAlphaBlendTextureTimesDiffuse(RenderDevice* device);
