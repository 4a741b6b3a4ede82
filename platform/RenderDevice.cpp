// Render device: caller-facing state, resources and state blocks. The GL side
// (applying state, merged draws, present) is in RenderDevice_Gl.cpp.
#include "platform/RenderDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/GlDevice.h"
#include "platform/Image.h"
#include "platform/Window.h"

namespace {

// World matrices occupy the types from TS_WORLD up to TS_WORLD + kTransformSlotCount - 1.
// SetTransform and GetTransform test against this before using type - TS_WORLD as an index into
// d.world.
constexpr uint32_t kTransformSlotCount = kMaxPaletteMatrices;

// Clears the whole array first, so only states with a non-zero default are listed. Float-valued
// states are stored as their bit pattern, because every slot is a uint32_t. The depth test starts
// enabled only when the device has a depth buffer.
void DefaultRenderStates(uint32_t* rs, bool depth) {
  std::fill(rs, rs + RS_COUNT, 0u);
  rs[RS_ZENABLE] = depth ? 1 : 0;
  rs[RS_FILLMODE] = FILL_SOLID;
  rs[RS_SHADEMODE] = SHADE_GOURAUD;
  rs[RS_ZWRITEENABLE] = 1;
  rs[RS_SRCBLEND] = BLEND_ONE;
  rs[RS_DESTBLEND] = BLEND_ZERO;
  rs[RS_CULLMODE] = CULL_CCW;
  rs[RS_ZFUNC] = CMP_LESSEQUAL;
  rs[RS_ALPHAFUNC] = CMP_ALWAYS;
  rs[RS_FOGSTART] = FloatBits(0.0f);
  rs[RS_FOGEND] = FloatBits(1.0f);
  rs[RS_FOGDENSITY] = FloatBits(1.0f);
  rs[RS_TEXTUREFACTOR] = 0xFFFFFFFFu;
  rs[RS_CLIPPING] = 1;
  rs[RS_LIGHTING] = 1;
  rs[RS_COLORVERTEX] = 1;
  rs[RS_LOCALVIEWER] = 1;
  rs[RS_DIFFUSEMATERIALSOURCE] = MCS_COLOR1;
  rs[RS_SPECULARMATERIALSOURCE] = MCS_COLOR2;
  rs[RS_AMBIENTMATERIALSOURCE] = MCS_MATERIAL;
  rs[RS_EMISSIVEMATERIALSOURCE] = MCS_MATERIAL;
  rs[RS_COLORWRITEENABLE] = 0xF;
}

// Only stage 0 starts active; later stages are disabled until the caller sets their operations.
// Each stage reads the texture coordinate set with its own number.
void DefaultStageStates(uint32_t stage, uint32_t* tss) {
  std::fill(tss, tss + TSS_COUNT, 0u);
  tss[TSS_COLOROP] = stage == 0 ? TOP_MODULATE : TOP_DISABLE;
  tss[TSS_COLORARG1] = TA_TEXTURE;
  tss[TSS_COLORARG2] = TA_CURRENT;
  tss[TSS_ALPHAOP] = stage == 0 ? TOP_SELECTARG1 : TOP_DISABLE;
  tss[TSS_ALPHAARG1] = TA_TEXTURE;
  tss[TSS_ALPHAARG2] = TA_CURRENT;
  tss[TSS_TEXCOORDINDEX] = stage;
  tss[TSS_ADDRESSU] = TADDRESS_WRAP;
  tss[TSS_ADDRESSV] = TADDRESS_WRAP;
  tss[TSS_MAGFILTER] = TEXF_POINT;
  tss[TSS_MINFILTER] = TEXF_POINT;
  tss[TSS_MIPFILTER] = TEXF_NONE;
  tss[TSS_MAXANISOTROPY] = 1;
}

// The light a never-set light index gets when it is enabled: white, shining along +z.
Light DefaultLight() {
  Light l;
  l.type = LightType::Directional;
  l.diffuse = {1, 1, 1, 0};
  l.direction = {0, 0, 1};
  return l;
}

// Counts the levels down to 1x1 by halving the longer side. For 256x64 it takes eight halvings to
// get from 256 to 1, so the result is 9; a 1x1 texture gives 1.
uint32_t FullMipCount(uint32_t w, uint32_t h) {
  uint32_t n = 1;
  uint32_t s = std::max(w, h);
  while (s > 1) {
    s >>= 1;
    ++n;
  }
  return n;
}

// Compares bytes, not values, so 0.0 and -0.0 count as different. For the setters such a mismatch
// costs no more than a needless flush and a new generation number.
bool SameMatrix(const Mat4& a, const Mat4& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}
bool SameLight(const Light& a, const Light& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// A4R4G4B4 keeps four bits per channel: the nearest of the 16 levels, widened back to 8 bits.
uint8_t Quantise4(uint8_t v) {
  // Adding 127 before the division rounds to the nearest level. For v = 100, (1500 + 127) / 255 is
  // 6, and 6 * 17 gives 102; 255 maps to level 15 and back to 255.
  return static_cast<uint8_t>(((v * 15 + 127) / 255) * 17);
}

}  // namespace

// Adds up the bytes of one vertex from its format bits. Position, normal and one texture
// coordinate set give 12 + 12 + 8 = 32. A result of 0 means the format is not supported, and
// SetVertexFormat relies on that to reject it.
uint32_t FvfVertexSize(uint32_t fvf) {
  uint32_t size = 0;
  switch (fvf & FVF_POSITION_MASK) {
    case FVF_XYZ:
      size = 12;
      break;
    case FVF_XYZRHW:
      size = 16;
      break;
    // Each blend value adds one 4-byte slot to the 12 bytes of position, up to 32 for five of
    // them.
    case FVF_XYZB1:
      size = 16;
      break;
    case FVF_XYZB2:
      size = 20;
      break;
    case FVF_XYZB3:
      size = 24;
      break;
    case FVF_XYZB4:
      size = 28;
      break;
    case FVF_XYZB5:
      size = 32;
      break;
    default:
      return 0;
  }
  if (fvf & FVF_NORMAL) size += 12;
  if (fvf & FVF_DIFFUSE) size += 4;
  if (fvf & FVF_SPECULAR) size += 4;
  uint32_t tex = (fvf & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT;
  if (tex > kMaxTexCoordSets) return 0;
  // Every coordinate set is counted as two floats; the size bits a format might carry for other
  // set widths are not consulted.
  size += 8 * tex;
  return size;
}

// Copies the bits with memcpy, since reading a float through a uint32_t pointer would break the
// aliasing rules. FloatBits(1.0f) is 0x3F800000, and BitsFloat reverses it.
uint32_t FloatBits(float value) {
  uint32_t b;
  std::memcpy(&b, &value, 4);
  return b;
}

float BitsFloat(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// Unpacks alpha from the top byte and blue from the lowest, and returns them as red, green, blue,
// alpha in the range 0 to 1. 0x80FF4000 becomes about (1.0, 0.25, 0.0, 0.5).
ColorValue ColorFromArgb(uint32_t argb) {
  return {((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
          ((argb >> 24) & 0xFF) / 255.0f};
}

// Uses the public setters, so during BeginStateBlock the six values are recorded instead of taking
// effect. Stages after 0 are left as they are.
void SetStage0TextureTimesDiffuse(RenderDevice* device) {
  device->SetTextureStageState(0, TSS_COLOROP, TOP_MODULATE);
  device->SetTextureStageState(0, TSS_COLORARG1, TA_TEXTURE);
  device->SetTextureStageState(0, TSS_COLORARG2, TA_DIFFUSE);
  device->SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
  device->SetTextureStageState(0, TSS_ALPHAARG1, TA_TEXTURE);
  device->SetTextureStageState(0, TSS_ALPHAARG2, TA_DIFFUSE);
}

// The blend is source * alpha + destination * (1 - alpha), where alpha is texture alpha times
// diffuse alpha. Blending stays enabled afterwards, so a caller that draws opaque geometry next
// has to switch it off.
void SetAlphaBlendTextureTimesDiffuse(RenderDevice* device) {
  device->SetRenderState(RS_ALPHABLENDENABLE, 1);
  device->SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
  device->SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
  SetStage0TextureTimesDiffuse(device);
}

// ---------------------------------------------------------------------------------------------
// State blocks

StateBlock::StateBlock() : data_(new Data) {}

// Takes the block off the device's list, which holds raw pointers that ForgetTexture and the
// device destructor follow. A device that went first has already set data_->device to null. A
// block that was still being recorded is not on the list, and then the erase removes nothing.
StateBlock::~StateBlock() {
  if (data_->device && data_->device->impl_) {
    auto& blocks = data_->device->impl_->blocks;
    blocks.erase(std::remove(blocks.begin(), blocks.end(), data_.get()), blocks.end());
  }
}

// ---------------------------------------------------------------------------------------------
// Device life

RenderDevice::RenderDevice() : impl_(new Impl) {}

HRESULT RenderDevice::Create(Window* window, const PresentParameters& pp,
                             std::unique_ptr<RenderDevice>* out) {
  if (!out) return E_INVALIDARG;
  // Emptied before the checks, so every later failure leaves the caller with a null pointer
  // instead of an old device.
  out->reset();
  if (!window || !window->IsCreated()) return DEVERR_INVALIDCALL;
  std::unique_ptr<RenderDevice> dev(new RenderDevice);
  dev->impl_->window = window;
  dev->pp_ = pp;
  HRESULT hr = dev->CreateGl();
  // Returning here destroys dev, so ~RenderDevice also has to cope with a device whose CreateGl
  // failed.
  if (Failed(hr)) return hr;
  *out = std::move(dev);
  return S_OK;
}

void RenderDevice::ResetStates() {
  Impl& d = *impl_;
  // Generations only grow, so nothing uploaded before the reset can pass for current.
  const DrawState old = d.cur;
  std::memset(&d.cur, 0, sizeof d.cur);
  d.cur.transformGen = old.transformGen;
  d.cur.lightGen = old.lightGen;
  d.cur.materialGen = old.materialGen;
  d.cur.viewportGen = old.viewportGen;
  DefaultRenderStates(d.cur.rs, pp_.enableAutoDepthStencil);
  for (uint32_t s = 0; s < kMaxTextureStages; ++s) DefaultStageStates(s, d.cur.tss[s]);
  d.cur.fvf = 0;
  d.view = Mat4{};
  d.proj = Mat4{};
  for (Mat4& w : d.world) w = Mat4{};
  for (uint32_t i = 0; i < kMaxLights; ++i) {
    d.lights[i] = DefaultLight();
    d.lightEnabled[i] = false;
  }
  d.material = Material{};
  d.material.diffuse = {1, 1, 1, 1};
  d.viewport =
      Viewport{0, 0, static_cast<int>(pp_.backBufferWidth), static_cast<int>(pp_.backBufferHeight), 0, 1};
  d.stream = nullptr;
  d.streamStride = 0;
  d.indices = nullptr;
  ++d.cur.transformGen;
  ++d.cur.lightGen;
  ++d.cur.materialGen;
  ++d.cur.viewportGen;
}

// Only a full-screen device can be lost, which happens while its window is minimised. Asking
// during that time sets needsReset, so once the window is restored the answer changes to
// DEVERR_DEVICENOTRESET and stays so until the flag is cleared. The method is const, yet it writes
// through impl_.
HRESULT RenderDevice::TestCooperativeLevel() const {
  Impl& d = *impl_;
  if (d.window && !pp_.windowed && d.window->IsMinimised()) {
    d.needsReset = true;
    return DEVERR_DEVICELOST;
  }
  return d.needsReset ? DEVERR_DEVICENOTRESET : S_OK;
}

void RenderDevice::GetBackBufferDesc(SurfaceDesc* out) const {
  if (!out) return;
  out->format = pp_.backBufferFormat;
  out->width = pp_.backBufferWidth;
  out->height = pp_.backBufferHeight;
}

void RenderDevice::GetDeviceCaps(DeviceCaps* out) const {
  if (!out) return;
  *out = DeviceCaps{};
  out->maxTextureWidth = impl_->maxTextureSize;
  out->maxTextureHeight = impl_->maxTextureSize;
  // An anisotropy of 1 means no anisotropic filtering, so callers can use the value as a limit
  // without a separate capability test.
  out->maxAnisotropy = impl_->hasAnisotropy ? static_cast<uint32_t>(impl_->maxAnisotropy) : 1;
}

const char* RenderDevice::GetAdapterDescription() const {
  return impl_->adapterDescription.c_str();
}

// Scenes do not nest: a second BeginScene before EndScene fails and leaves the open scene as it
// was.
HRESULT RenderDevice::BeginScene() {
  if (impl_->inScene) return DEVERR_INVALIDCALL;
  impl_->inScene = true;
  return S_OK;
}

HRESULT RenderDevice::EndScene() {
  if (!impl_->inScene) return DEVERR_INVALIDCALL;
  impl_->inScene = false;
  // Merged draws may still be queued at this point, so they are submitted before the scene counts
  // as finished.
  FlushDraws();
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
// States

HRESULT RenderDevice::SetRenderState(RenderState state, uint32_t value) {
  if (state >= RS_COUNT) return DEVERR_INVALIDCALL;
  Impl& d = *impl_;
  // While a block is recorded, the value goes into the block alone. Live state does not change,
  // and GetRenderState keeps returning the live value.
  if (d.recording) {
    d.recording->rsSet[state] = true;
    d.recording->rs[state] = value;
    return S_OK;
  }
  // No flush is needed here, unlike in SetTransform: this value lives in DrawState, and the
  // pending batch keeps a DrawState of its own. Matrices, lights, material and viewport are held
  // outside it, with only their generation numbers inside.
  d.cur.rs[state] = value;
  return S_OK;
}

uint32_t RenderDevice::GetRenderState(RenderState state) const {
  return state < RS_COUNT ? impl_->cur.rs[state] : 0;
}

HRESULT RenderDevice::SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) {
  if (stage >= kMaxTextureStages || state >= TSS_COUNT) return DEVERR_INVALIDCALL;
  Impl& d = *impl_;
  if (d.recording) {
    d.recording->tssSet[stage][state] = true;
    d.recording->tss[stage][state] = value;
    return S_OK;
  }
  d.cur.tss[stage][state] = value;
  return S_OK;
}

uint32_t RenderDevice::GetTextureStageState(uint32_t stage, TextureStageState state) const {
  if (stage >= kMaxTextureStages || state >= TSS_COUNT) return 0;
  return impl_->cur.tss[stage][state];
}

HRESULT RenderDevice::SetTexture(uint32_t stage, Texture* texture) {
  if (stage >= kMaxTextureStages) return DEVERR_INVALIDCALL;
  // Refuses a texture made by another device, and also one whose device is gone, since its device_
  // is null. A null texture passes and unbinds the stage.
  if (texture && texture->device_ != this) return DEVERR_INVALIDCALL;
  Impl& d = *impl_;
  if (d.recording) {
    d.recording->textureSet[stage] = true;
    d.recording->textures[stage] = texture;
    return S_OK;
  }
  // The pointer is borrowed, not owned. ForgetTexture clears it when the texture is destroyed, so
  // a bound texture cannot leave a dangling entry here.
  d.cur.textures[stage] = texture;
  return S_OK;
}

Texture* RenderDevice::GetTexture(uint32_t stage) const {
  return stage < kMaxTextureStages ? impl_->cur.textures[stage] : nullptr;
}

// Finds the slot first, so a bad type is rejected the same way whether or not a block is being
// recorded.
HRESULT RenderDevice::SetTransform(TransformType type, const Mat4& matrix) {
  Impl& d = *impl_;
  Mat4* target = nullptr;
  if (type == TS_VIEW)
    target = &d.view;
  else if (type == TS_PROJECTION)
    target = &d.proj;
  else if (type >= TS_WORLD && type < TS_WORLD + kTransformSlotCount)
    target = &d.world[type - TS_WORLD];
  else
    return DEVERR_INVALIDCALL;
  if (d.recording) {
    if (type == TS_VIEW) {
      d.recording->viewSet = true;
      d.recording->view = matrix;
    } else if (type == TS_PROJECTION) {
      d.recording->projSet = true;
      d.recording->proj = matrix;
    } else {
      d.recording->worldSet[type - TS_WORLD] = true;
      d.recording->world[type - TS_WORLD] = matrix;
    }
    return S_OK;
  }
  // Setting an unchanged matrix returns early, which avoids a flush and lets the draws before and
  // after it stay in one batch.
  if (SameMatrix(*target, matrix)) return S_OK;
  // Draws already queued were made with the old matrix.
  FlushDraws();
  *target = matrix;
  // Raised after the new matrix is stored; the number tells whoever holds an uploaded copy that it
  // is out of date.
  ++d.cur.transformGen;
  return S_OK;
}

HRESULT RenderDevice::GetTransform(TransformType type, Mat4* out) const {
  if (!out) return E_INVALIDARG;
  const Impl& d = *impl_;
  if (type == TS_VIEW)
    *out = d.view;
  else if (type == TS_PROJECTION)
    *out = d.proj;
  else if (type >= TS_WORLD && type < TS_WORLD + kTransformSlotCount)
    *out = d.world[type - TS_WORLD];
  else
    return DEVERR_INVALIDCALL;
  return S_OK;
}

HRESULT RenderDevice::SetViewport(const Viewport& viewport) {
  Impl& d = *impl_;
  // The rectangle must have a positive size and lie inside the back buffer, though its edges may
  // touch the border. With a width of 800, x = 400 and width = 400 is accepted, while width = 401
  // is refused.
  if (viewport.width <= 0 || viewport.height <= 0 || viewport.x < 0 || viewport.y < 0 ||
      static_cast<uint32_t>(viewport.x + viewport.width) > pp_.backBufferWidth ||
      static_cast<uint32_t>(viewport.y + viewport.height) > pp_.backBufferHeight) {
    return DEVERR_INVALIDCALL;
  }
  if (d.recording) {
    d.recording->viewportSet = true;
    d.recording->viewport = viewport;
    return S_OK;
  }
  if (std::memcmp(&d.viewport, &viewport, sizeof viewport) == 0) return S_OK;
  // Queued draws belong to the old viewport, so they have to go out before it is overwritten.
  FlushDraws();
  d.viewport = viewport;
  ++d.cur.viewportGen;
  return S_OK;
}

void RenderDevice::GetViewport(Viewport* out) const {
  if (out) *out = impl_->viewport;
}

// Stores the light's parameters only; LightEnable switches it on or off. Even a change to a
// disabled light flushes the queue and raises lightGen.
HRESULT RenderDevice::SetLight(uint32_t index, const Light& light) {
  if (index >= kMaxLights) return DEVERR_INVALIDCALL;
  Impl& d = *impl_;
  if (d.recording) {
    d.recording->lightSet[index] = true;
    d.recording->lights[index] = light;
    return S_OK;
  }
  if (SameLight(d.lights[index], light)) return S_OK;
  FlushDraws();
  d.lights[index] = light;
  ++d.cur.lightGen;
  return S_OK;
}

HRESULT RenderDevice::GetLight(uint32_t index, Light* out) const {
  if (index >= kMaxLights || !out) return DEVERR_INVALIDCALL;
  *out = impl_->lights[index];
  return S_OK;
}

// A light can be enabled without SetLight ever being called for it, because ResetStates fills
// every slot with DefaultLight.
HRESULT RenderDevice::LightEnable(uint32_t index, bool enable) {
  if (index >= kMaxLights) return DEVERR_INVALIDCALL;
  Impl& d = *impl_;
  if (d.recording) {
    d.recording->lightEnableSet[index] = true;
    d.recording->lightEnabled[index] = enable;
    return S_OK;
  }
  if (d.lightEnabled[index] == enable) return S_OK;
  FlushDraws();
  d.lightEnabled[index] = enable;
  ++d.cur.lightGen;
  return S_OK;
}

bool RenderDevice::GetLightEnable(uint32_t index) const {
  return index < kMaxLights && impl_->lightEnabled[index];
}

HRESULT RenderDevice::SetMaterial(const Material& material) {
  Impl& d = *impl_;
  if (d.recording) {
    d.recording->materialSet = true;
    d.recording->material = material;
    return S_OK;
  }
  // The same pattern as for transforms: skip when nothing changed, otherwise flush, store and
  // raise the generation.
  if (std::memcmp(&d.material, &material, sizeof material) == 0) return S_OK;
  FlushDraws();
  d.material = material;
  ++d.cur.materialGen;
  return S_OK;
}

void RenderDevice::GetMaterial(Material* out) const {
  if (out) *out = impl_->material;
}

HRESULT RenderDevice::SetVertexFormat(uint32_t fvf) {
  // This check means fvf can be 0 in live state only after ResetStates, before any format has been
  // set.
  if (FvfVertexSize(fvf) == 0) return DEVERR_INVALIDCALL;
  Impl& d = *impl_;
  if (d.recording) {
    d.recording->fvfSet = true;
    d.recording->fvf = fvf;
    return S_OK;
  }
  d.cur.fvf = fvf;
  return S_OK;
}

uint32_t RenderDevice::GetVertexFormat() const {
  return impl_->cur.fvf;
}

HRESULT RenderDevice::SetGammaRamp(const GammaRamp& ramp) {
  impl_->gamma = ramp;
  impl_->rampDirty = true;
  bool identity = true;
  for (int i = 0; i < 256 && identity; ++i)
    identity = (ramp.red[i] >> 8) == i && (ramp.green[i] >> 8) == i && (ramp.blue[i] >> 8) == i;
  impl_->rampIdentity = identity;
  return S_OK;
}

void RenderDevice::GetGammaRamp(GammaRamp* out) const {
  if (out) *out = impl_->gamma;
}

// From here until EndStateBlock the state setters that support recording write to the new block.
// recordingBlock owns it, and recording is only a shortcut to its data. It is not added to
// d.blocks yet, so code that walks that list must look at recording separately.
HRESULT RenderDevice::BeginStateBlock() {
  Impl& d = *impl_;
  if (d.recording) return DEVERR_INVALIDCALL;
  d.recordingBlock.reset(new StateBlock);
  d.recording = d.recordingBlock->data_.get();
  d.recording->device = this;
  return S_OK;
}

HRESULT RenderDevice::EndStateBlock(std::unique_ptr<StateBlock>* out) {
  Impl& d = *impl_;
  if (!d.recording || !out) return DEVERR_INVALIDCALL;
  // Data is allocated on its own, so this raw pointer stays valid when ownership of the StateBlock
  // moves to the caller. The block's destructor removes it from the list.
  d.blocks.push_back(d.recording);
  d.recording = nullptr;
  *out = std::move(d.recordingBlock);
  return S_OK;
}

// Marks every entry as included and then captures, giving a full snapshot of the state. A block
// made by BeginStateBlock holds only what was set while recording.
HRESULT RenderDevice::CreateStateBlock(std::unique_ptr<StateBlock>* out) {
  Impl& d = *impl_;
  if (!out || d.recording) return DEVERR_INVALIDCALL;
  std::unique_ptr<StateBlock> block(new StateBlock);
  StateBlock::Data& b = *block->data_;
  // Must be set before CaptureStateBlock, which rejects a block that belongs to a different
  // device.
  b.device = this;
  std::fill(std::begin(b.rsSet), std::end(b.rsSet), true);
  for (auto& stage : b.tssSet) std::fill(std::begin(stage), std::end(stage), true);
  std::fill(std::begin(b.textureSet), std::end(b.textureSet), true);
  b.fvfSet = b.viewSet = b.projSet = b.materialSet = b.viewportSet = true;
  std::fill(std::begin(b.worldSet), std::end(b.worldSet), true);
  std::fill(std::begin(b.lightSet), std::end(b.lightSet), true);
  std::fill(std::begin(b.lightEnableSet), std::end(b.lightEnableSet), true);
  d.blocks.push_back(&b);
  HRESULT hr = CaptureStateBlock(block.get());
  if (Failed(hr)) return hr;
  *out = std::move(block);
  return S_OK;
}

// Refreshes the values of the entries the block already includes and never changes which ones
// those are. A block that recorded only the view matrix therefore picks up just the current view
// matrix.
HRESULT RenderDevice::CaptureStateBlock(StateBlock* block) {
  if (!block || block->data_->device != this || impl_->recording) return DEVERR_INVALIDCALL;
  const Impl& d = *impl_;
  StateBlock::Data& b = *block->data_;
  for (uint32_t i = 0; i < RS_COUNT; ++i)
    if (b.rsSet[i]) b.rs[i] = d.cur.rs[i];
  for (uint32_t s = 0; s < kMaxTextureStages; ++s) {
    for (uint32_t i = 0; i < TSS_COUNT; ++i)
      if (b.tssSet[s][i]) b.tss[s][i] = d.cur.tss[s][i];
    if (b.textureSet[s]) b.textures[s] = d.cur.textures[s];
  }
  if (b.fvfSet) b.fvf = d.cur.fvf;
  if (b.viewSet) b.view = d.view;
  if (b.projSet) b.proj = d.proj;
  for (uint32_t i = 0; i < kMaxPaletteMatrices; ++i)
    if (b.worldSet[i]) b.world[i] = d.world[i];
  for (uint32_t i = 0; i < kMaxLights; ++i) {
    if (b.lightSet[i]) b.lights[i] = d.lights[i];
    if (b.lightEnableSet[i]) b.lightEnabled[i] = d.lightEnabled[i];
  }
  if (b.materialSet) b.material = d.material;
  if (b.viewportSet) b.viewport = d.viewport;
  return S_OK;
}

// Replays the block through the ordinary setters, so unchanged matrices and lights are skipped and
// real changes still flush and raise generations. It is refused while recording, when those same
// setters would write into the block being recorded.
HRESULT RenderDevice::ApplyStateBlock(const StateBlock* block) {
  if (!block || block->data_->device != this || impl_->recording) return DEVERR_INVALIDCALL;
  const StateBlock::Data& b = *block->data_;
  for (uint32_t i = 0; i < RS_COUNT; ++i)
    if (b.rsSet[i]) SetRenderState(static_cast<RenderState>(i), b.rs[i]);
  for (uint32_t s = 0; s < kMaxTextureStages; ++s) {
    for (uint32_t i = 0; i < TSS_COUNT; ++i)
      if (b.tssSet[s][i]) SetTextureStageState(s, static_cast<TextureStageState>(i), b.tss[s][i]);
    if (b.textureSet[s]) SetTexture(s, b.textures[s]);
  }
  // A block captured before any format was set holds 0, which SetVertexFormat would reject; the
  // live format is then kept.
  if (b.fvfSet && b.fvf != 0) SetVertexFormat(b.fvf);
  if (b.viewSet) SetTransform(TS_VIEW, b.view);
  if (b.projSet) SetTransform(TS_PROJECTION, b.proj);
  for (uint32_t i = 0; i < kMaxPaletteMatrices; ++i)
    if (b.worldSet[i]) SetTransform(TS_WORLDMATRIX(i), b.world[i]);
  for (uint32_t i = 0; i < kMaxLights; ++i) {
    if (b.lightSet[i]) SetLight(i, b.lights[i]);
    if (b.lightEnableSet[i]) LightEnable(i, b.lightEnabled[i]);
  }
  if (b.materialSet) SetMaterial(b.material);
  if (b.viewportSet) SetViewport(b.viewport);
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Textures

HRESULT RenderDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, SurfaceFormat format,
                                    std::unique_ptr<Texture>* out) {
  if (!out) return E_INVALIDARG;
  out->reset();
  if (width == 0 || height == 0) return DEVERR_INVALIDCALL;
  if (width > impl_->maxTextureSize || height > impl_->maxTextureSize) return DEVERR_INVALIDCALL;
  // Every format other than FMT_A4R4G4B4 is treated as 32-bit, so the lock and fill code has just
  // two layouts to handle.
  if (format != FMT_A4R4G4B4) format = FMT_A8R8G8B8;
  uint32_t full = FullMipCount(width, height);
  // Zero asks for the full mip chain, and a larger request is cut down to it. A 256x64 texture has
  // 9 levels, so 0 and 12 both give 9.
  if (levels == 0 || levels > full) levels = full;
  std::unique_ptr<Texture> tex(new Texture);
  tex->device_ = this;
  tex->width_ = width;
  tex->height_ = height;
  tex->levels_ = levels;
  tex->format_ = format;
  HRESULT hr = CreateGlTexture(tex.get());
  if (Failed(hr)) return hr;
  // Added only after the GL texture exists. The list does not own the texture; it lets the device
  // detach it if the device is destroyed first.
  impl_->textures.push_back(tex.get());
  *out = std::move(tex);
  return S_OK;
}

HRESULT RenderDevice::CreateTextureFromImage(const Image& image, SurfaceFormat format,
                                             std::unique_ptr<Texture>* out) {
  if (!out) return E_INVALIDARG;
  out->reset();
  if (image.Empty()) return DEVERR_INVALIDCALL;
  std::unique_ptr<Texture> tex;
  HRESULT hr = CreateTexture(static_cast<uint32_t>(image.Width()), static_cast<uint32_t>(image.Height()), 0,
                             format, &tex);
  if (Failed(hr)) return hr;
  // The new texture stays in a local until its pixels are in, so a failed Fill destroys it and the
  // caller's pointer remains null.
  hr = tex->Fill(image.Pixels(), image.Width() * 4);
  if (Failed(hr)) return hr;
  *out = std::move(tex);
  return S_OK;
}

Texture::~Texture() {
  if (device_) device_->ForgetTexture(this);
}

// Halves each side once per level but never goes below 1. Level 7 of a 256x64 texture is 2x1,
// since 64 >> 7 would be 0.
HRESULT Texture::GetLevelDesc(uint32_t level, SurfaceDesc* out) const {
  if (!out || level >= levels_) return DEVERR_INVALIDCALL;
  out->format = format_;
  out->width = std::max(1u, width_ >> level);
  out->height = std::max(1u, height_ >> level);
  return S_OK;
}

// Takes rows of R, G, B, A bytes that may have padding at the end, packs them tightly and uploads
// them as level 0. pitch is in bytes; one shorter than a row, or negative, is refused.
HRESULT Texture::Fill(const uint8_t* rgba, int pitch) {
  if (!rgba || pitch < static_cast<int>(width_) * 4) return DEVERR_INVALIDCALL;
  if (!device_) return DEVERR_DEVICELOST;
  std::vector<uint8_t> rows(static_cast<size_t>(width_) * height_ * 4);
  for (uint32_t y = 0; y < height_; ++y) {
    std::memcpy(&rows[static_cast<size_t>(y) * width_ * 4], rgba + static_cast<size_t>(y) * pitch,
                width_ * 4);
  }
  if (format_ == FMT_A4R4G4B4) {
    // Reduces the precision to what the 16-bit format can hold, so the picture matches one written
    // through LockRect in that format.
    for (uint8_t& v : rows) v = Quantise4(v);
  }
  return device_->UploadTexture(this, 0, rows.data());
}

// Gives the caller a temporary copy of one level in the texture's own pixel layout; UnlockRect
// converts it back and uploads it. Only one level can be locked at a time, and lockedLevel_ is
// negative when none is.
HRESULT Texture::LockRect(uint32_t level, LockedRect* out) {
  if (!out || level >= levels_ || lockedLevel_ >= 0) return DEVERR_INVALIDCALL;
  if (!device_) return DEVERR_DEVICELOST;
  uint32_t w = std::max(1u, width_ >> level), h = std::max(1u, height_ >> level);
  uint32_t bpp = format_ == FMT_A4R4G4B4 ? 2 : 4;
  // The trailing parentheses zero the buffer, so if the download fails the caller sees zeros, not
  // leftover memory.
  lockBuffer_.reset(new uint8_t[static_cast<size_t>(w) * h * bpp]());
  // The caller sees the level's present contents, so a partial update keeps the rest.
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  if (Succeeded(device_->DownloadTexture(this, level, rgba.data()))) {
    uint8_t* dst = lockBuffer_.get();
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
      const uint8_t* p = &rgba[i * 4];
      if (format_ == FMT_A4R4G4B4) {
        // Keeps the top four bits of each channel, alpha highest and blue lowest. Red 255, green
        // 136, blue 0 and alpha 255 pack to 0xFF80.
        uint16_t t = static_cast<uint16_t>(((p[3] >> 4) << 12) | ((p[0] >> 4) << 8) | ((p[1] >> 4) << 4) |
                                           (p[2] >> 4));
        std::memcpy(dst + i * 2, &t, 2);
      } else {
        uint32_t t = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        std::memcpy(dst + i * 4, &t, 4);
      }
    }
  }
  lockedLevel_ = static_cast<int>(level);
  // Rows are packed without padding: a 64-pixel row takes 128 bytes in the 16-bit format and 256
  // in the 32-bit one.
  out->pitch = static_cast<int>(w * bpp);
  out->bits = lockBuffer_.get();
  return S_OK;
}

// The level must be the one that was locked; a mismatch fails and leaves the lock in place. If the
// device has gone, the lock is still released and the edits are dropped.
HRESULT Texture::UnlockRect(uint32_t level) {
  if (lockedLevel_ < 0 || static_cast<uint32_t>(lockedLevel_) != level) return DEVERR_INVALIDCALL;
  lockedLevel_ = -1;
  if (!device_) {
    lockBuffer_.reset();
    return DEVERR_DEVICELOST;
  }
  uint32_t w = std::max(1u, width_ >> level), h = std::max(1u, height_ >> level);
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  const uint8_t* src = lockBuffer_.get();
  for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
    uint8_t* p = &rgba[i * 4];
    if (format_ == FMT_A4R4G4B4) {
      uint16_t t;
      std::memcpy(&t, src + i * 2, 2);
      // Multiplying by 17 spreads 0 to 15 over 0 to 255, so 8 becomes 136. Shifting 136 right by
      // four gives 8 again, so texels the caller left alone survive repeated locking unchanged.
      p[0] = static_cast<uint8_t>(((t >> 8) & 0xF) * 17);
      p[1] = static_cast<uint8_t>(((t >> 4) & 0xF) * 17);
      p[2] = static_cast<uint8_t>((t & 0xF) * 17);
      p[3] = static_cast<uint8_t>(((t >> 12) & 0xF) * 17);
    } else {
      uint32_t t;
      std::memcpy(&t, src + i * 4, 4);
      p[0] = static_cast<uint8_t>(t >> 16);
      p[1] = static_cast<uint8_t>(t >> 8);
      p[2] = static_cast<uint8_t>(t);
      p[3] = static_cast<uint8_t>(t >> 24);
    }
  }
  // The pixels have been converted into rgba by now, so the buffer can go before the upload. The
  // pointer handed out by LockRect is invalid from here on.
  lockBuffer_.reset();
  return device_->UploadTexture(this, level, rgba.data());
}

// ---------------------------------------------------------------------------------------------
// Vertex buffers

HRESULT RenderDevice::CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t fvf, Pool,
                                         std::unique_ptr<VertexBuffer>* out) {
  if (!out) return E_INVALIDARG;
  out->reset();
  if (bytes == 0) return DEVERR_INVALIDCALL;
  std::unique_ptr<VertexBuffer> vb(new VertexBuffer);
  vb->device_ = this;
  vb->size_ = bytes;
  vb->usage_ = usage;
  vb->fvf_ = fvf;
  vb->shadow_.reset(new (std::nothrow) uint8_t[bytes]());
  if (!vb->shadow_) return E_OUTOFMEMORY;
  HRESULT hr = CreateGlBuffer(vb.get());
  if (Failed(hr)) return hr;
  // A static buffer's vertices live on the device only; a lock brings a copy back for its duration.
  if (!vb->IsDynamic()) vb->shadow_.reset();
  impl_->buffers.push_back(vb.get());
  *out = std::move(vb);
  return S_OK;
}

VertexBuffer::~VertexBuffer() {
  if (device_) device_->ForgetVertexBuffer(this);
}

HRESULT VertexBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
  if (!data || locked_) return DEVERR_INVALIDCALL;
  if (size == 0) size = size_ > offset ? size_ - offset : 0;
  if (offset >= size_ || size > size_ - offset) return DEVERR_INVALIDCALL;
  if (!device_) return DEVERR_DEVICELOST;
  device_->PrepareBufferWrite(this);
  if (!shadow_) {
    shadow_.reset(new (std::nothrow) uint8_t[size_]());
    if (!shadow_) return E_OUTOFMEMORY;
    // Without a discard the buffer keeps the vertices it holds wherever the caller writes none.
    if (!(flags & LOCK_DISCARD)) device_->DownloadBuffer(this);
  } else if (flags & LOCK_DISCARD) {
    std::memset(shadow_.get(), 0, size_);
  }
  locked_ = true;
  lockOffset_ = offset;
  lockSize_ = size;
  *data = shadow_.get() + offset;
  return S_OK;
}

HRESULT VertexBuffer::Unlock() {
  if (!locked_) return DEVERR_INVALIDCALL;
  locked_ = false;
  if (!device_) return DEVERR_DEVICELOST;
  HRESULT hr = device_->UploadBuffer(this, lockOffset_, lockSize_);
  if (!IsDynamic()) shadow_.reset();
  return hr;
}

HRESULT VertexBuffer::Fill(uint32_t offset, const void* data, uint32_t size, uint32_t flags) {
  // Zero is rejected here because Lock would take it to mean the rest of the buffer.
  if (!data || size == 0) return DEVERR_INVALIDCALL;
  void* p = nullptr;
  HRESULT hr = Lock(offset, size, &p, flags);
  if (Failed(hr)) return hr;
  std::memcpy(p, data, size);
  return Unlock();
}

HRESULT RenderDevice::SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t stride) {
  // Only one vertex stream exists. A null buffer is allowed and unbinds it.
  if (stream != 0) return DEVERR_INVALIDCALL;
  if (buffer && buffer->device_ != this) return DEVERR_INVALIDCALL;
  // No flush is needed, because the pending batch remembers its own buffer in pending.buffer.
  impl_->stream = buffer;
  impl_->streamStride = stride;
  return S_OK;
}

HRESULT RenderDevice::CreateIndexBuffer(uint32_t count, std::unique_ptr<IndexBuffer>* out) {
  if (!out) return E_INVALIDARG;
  out->reset();
  if (count == 0 || count > (1u << 28)) return DEVERR_INVALIDCALL;
  std::unique_ptr<IndexBuffer> ib(new IndexBuffer);
  ib->device_ = this;
  ib->count_ = count;
  HRESULT hr = CreateGlIndexBuffer(ib.get());
  if (Failed(hr)) return hr;
  impl_->indexBuffers.push_back(ib.get());
  *out = std::move(ib);
  return S_OK;
}

IndexBuffer::~IndexBuffer() {
  if (device_) device_->ForgetIndexBuffer(this);
}

HRESULT IndexBuffer::Fill(uint32_t first, const uint32_t* indices, uint32_t count) {
  if (!indices || count == 0 || first >= count_ || count > count_ - first) return DEVERR_INVALIDCALL;
  if (!device_) return DEVERR_DEVICELOST;
  return device_->UploadIndices(this, first, indices, count);
}

HRESULT RenderDevice::SetIndices(IndexBuffer* buffer) {
  if (buffer && buffer->device_ != this) return DEVERR_INVALIDCALL;
  impl_->indices = buffer;
  return S_OK;
}

void RenderDevice::ForgetIndexBuffer(IndexBuffer* buffer) {
  Impl& d = *impl_;
  if (d.pending.active && d.pending.indexBuffer == buffer) FlushDraws();
  if (d.indices == buffer) d.indices = nullptr;
  DeleteGlIndexBuffer(buffer);
  d.indexBuffers.erase(std::remove(d.indexBuffers.begin(), d.indexBuffers.end(), buffer),
                       d.indexBuffers.end());
  buffer->device_ = nullptr;
}

RenderDevice::Stats RenderDevice::GetLastFrameStats() const {
  return impl_->lastStats;
}

// Called from the texture's destructor to remove every reference the device holds. Queued draws
// come first, while the GL texture still exists; then the live stages, finished blocks and the
// block being recorded are cleared; the GL texture is deleted after that.
void RenderDevice::ForgetTexture(Texture* texture) {
  Impl& d = *impl_;
  if (d.pending.active) {
    for (Texture* t : d.pending.state.textures) {
      if (t == texture) {
        FlushDraws();
        // One flush submits the whole batch, so the remaining stages need no check.
        break;
      }
    }
  }
  for (uint32_t s = 0; s < kMaxTextureStages; ++s) {
    if (d.cur.textures[s] == texture) d.cur.textures[s] = nullptr;
  }
  for (StateBlock::Data* b : d.blocks) {
    for (Texture*& t : b->textures)
      if (t == texture) t = nullptr;
  }
  if (d.recording) {
    for (Texture*& t : d.recording->textures)
      if (t == texture) t = nullptr;
  }
  DeleteGlTexture(texture);
  d.textures.erase(std::remove(d.textures.begin(), d.textures.end(), texture), d.textures.end());
  texture->device_ = nullptr;
}

void RenderDevice::ForgetVertexBuffer(VertexBuffer* buffer) {
  Impl& d = *impl_;
  // Draws queued from this buffer must be submitted before its GL storage is deleted.
  if (d.pending.active && d.pending.buffer == buffer) FlushDraws();
  if (d.stream == buffer) d.stream = nullptr;
  DeleteGlBuffer(buffer);
  d.buffers.erase(std::remove(d.buffers.begin(), d.buffers.end(), buffer), d.buffers.end());
  buffer->device_ = nullptr;
}

RenderDevice::~RenderDevice() {
  Impl& d = *impl_;
  // Whatever outlives the device becomes an empty shell.
  for (Texture* t : d.textures) {
    DeleteGlTexture(t);
    t->device_ = nullptr;
  }
  d.textures.clear();
  for (VertexBuffer* b : d.buffers) {
    DeleteGlBuffer(b);
    b->device_ = nullptr;
  }
  d.buffers.clear();
  for (IndexBuffer* b : d.indexBuffers) {
    DeleteGlIndexBuffer(b);
    b->device_ = nullptr;
  }
  d.indexBuffers.clear();
  for (StateBlock::Data* b : d.blocks) b->device = nullptr;
  d.blocks.clear();
  d.recordingBlock.reset();
  DestroyGl();
}
