// First cut: the interface with state kept and no drawing yet; the GL side follows.
#include "platform/RenderDevice.h"

#include <cstring>

#include "platform/Image.h"

struct StateBlock::Data {};
StateBlock::StateBlock() : data_(new Data) {}
StateBlock::~StateBlock() = default;

struct RenderDevice::Impl {};

uint32_t FvfVertexSize(uint32_t fvf) {
  uint32_t size = 0;
  switch (fvf & FVF_POSITION_MASK) {
    case FVF_XYZ: size = 12; break;
    case FVF_XYZRHW: size = 16; break;
    case FVF_XYZB1: size = 16; break;
    case FVF_XYZB2: size = 20; break;
    case FVF_XYZB3: size = 24; break;
    case FVF_XYZB4: size = 28; break;
    case FVF_XYZB5: size = 32; break;
    default: return 0;
  }
  if (fvf & FVF_NORMAL) size += 12;
  if (fvf & FVF_DIFFUSE) size += 4;
  if (fvf & FVF_SPECULAR) size += 4;
  size += 8 * ((fvf & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT);
  return size;
}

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

ColorValue ColorFromArgb(uint32_t argb) {
  return {((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
          ((argb >> 24) & 0xFF) / 255.0f};
}

Texture::~Texture() {}
HRESULT Texture::GetLevelDesc(uint32_t, SurfaceDesc*) const { return E_NOTIMPL; }
HRESULT Texture::Fill(const uint8_t*, int) { return E_NOTIMPL; }
HRESULT Texture::LockRect(uint32_t, LockedRect*) { return E_NOTIMPL; }
HRESULT Texture::UnlockRect(uint32_t) { return E_NOTIMPL; }

VertexBuffer::~VertexBuffer() {}
HRESULT VertexBuffer::Lock(uint32_t, uint32_t, void**, uint32_t) { return E_NOTIMPL; }
HRESULT VertexBuffer::Unlock() { return E_NOTIMPL; }
HRESULT VertexBuffer::Fill(uint32_t, const void*, uint32_t, uint32_t) { return E_NOTIMPL; }

RenderDevice::RenderDevice() : impl_(new Impl) {}
RenderDevice::~RenderDevice() = default;
HRESULT RenderDevice::Create(Window*, const PresentParameters&, std::unique_ptr<RenderDevice>*) { return E_NOTIMPL; }
HRESULT RenderDevice::TestCooperativeLevel() const { return S_OK; }
HRESULT RenderDevice::Reset(const PresentParameters&) { return E_NOTIMPL; }
void RenderDevice::GetBackBufferDesc(SurfaceDesc*) const {}
void RenderDevice::GetDeviceCaps(DeviceCaps*) const {}
const char* RenderDevice::GetAdapterDescription() const { return ""; }
HRESULT RenderDevice::Clear(uint32_t, uint32_t, float, uint32_t) { return E_NOTIMPL; }
HRESULT RenderDevice::BeginScene() { return E_NOTIMPL; }
HRESULT RenderDevice::EndScene() { return E_NOTIMPL; }
HRESULT RenderDevice::Present() { return E_NOTIMPL; }
HRESULT RenderDevice::SetRenderState(RenderState, uint32_t) { return E_NOTIMPL; }
uint32_t RenderDevice::GetRenderState(RenderState) const { return 0; }
HRESULT RenderDevice::SetTextureStageState(uint32_t, TextureStageState, uint32_t) { return E_NOTIMPL; }
uint32_t RenderDevice::GetTextureStageState(uint32_t, TextureStageState) const { return 0; }
HRESULT RenderDevice::SetTexture(uint32_t, Texture*) { return E_NOTIMPL; }
Texture* RenderDevice::GetTexture(uint32_t) const { return nullptr; }
HRESULT RenderDevice::SetTransform(TransformType, const Mat4&) { return E_NOTIMPL; }
HRESULT RenderDevice::GetTransform(TransformType, Mat4*) const { return E_NOTIMPL; }
HRESULT RenderDevice::SetViewport(const Viewport&) { return E_NOTIMPL; }
void RenderDevice::GetViewport(Viewport*) const {}
HRESULT RenderDevice::SetLight(uint32_t, const Light&) { return E_NOTIMPL; }
HRESULT RenderDevice::GetLight(uint32_t, Light*) const { return E_NOTIMPL; }
HRESULT RenderDevice::LightEnable(uint32_t, bool) { return E_NOTIMPL; }
bool RenderDevice::GetLightEnable(uint32_t) const { return false; }
HRESULT RenderDevice::SetMaterial(const Material&) { return E_NOTIMPL; }
void RenderDevice::GetMaterial(Material*) const {}
HRESULT RenderDevice::SetVertexFormat(uint32_t) { return E_NOTIMPL; }
uint32_t RenderDevice::GetVertexFormat() const { return 0; }
HRESULT RenderDevice::SetGammaRamp(const GammaRamp&) { return E_NOTIMPL; }
void RenderDevice::GetGammaRamp(GammaRamp*) const {}
HRESULT RenderDevice::BeginStateBlock() { return E_NOTIMPL; }
HRESULT RenderDevice::EndStateBlock(std::unique_ptr<StateBlock>*) { return E_NOTIMPL; }
HRESULT RenderDevice::CreateStateBlock(std::unique_ptr<StateBlock>*) { return E_NOTIMPL; }
HRESULT RenderDevice::CaptureStateBlock(StateBlock*) { return E_NOTIMPL; }
HRESULT RenderDevice::ApplyStateBlock(const StateBlock*) { return E_NOTIMPL; }
HRESULT RenderDevice::CreateTexture(uint32_t, uint32_t, uint32_t, SurfaceFormat, std::unique_ptr<Texture>*) { return E_NOTIMPL; }
HRESULT RenderDevice::CreateTextureFromImage(const Image&, SurfaceFormat, std::unique_ptr<Texture>*) { return E_NOTIMPL; }
HRESULT RenderDevice::CreateVertexBuffer(uint32_t, uint32_t, uint32_t, Pool, std::unique_ptr<VertexBuffer>*) { return E_NOTIMPL; }
HRESULT RenderDevice::SetStreamSource(uint32_t, VertexBuffer*, uint32_t) { return E_NOTIMPL; }
HRESULT RenderDevice::DrawPrimitive(PrimitiveType, uint32_t, uint32_t) { return E_NOTIMPL; }
HRESULT RenderDevice::DrawPrimitiveUP(PrimitiveType, uint32_t, const void*, uint32_t) { return E_NOTIMPL; }
HRESULT RenderDevice::DrawIndexedPrimitiveUP(PrimitiveType, uint32_t, uint32_t, uint32_t, const uint16_t*, const void*, uint32_t) { return E_NOTIMPL; }
HRESULT RenderDevice::ReadBackBuffer(Image*) { return E_NOTIMPL; }
HRESULT RenderDevice::ReadPresentedFrame(Image*) { return E_NOTIMPL; }
HRESULT RenderDevice::SaveScreenshot(const char*) { return E_NOTIMPL; }
RenderDevice::Stats RenderDevice::GetLastFrameStats() const { return {}; }
void RenderDevice::ForgetTexture(Texture*) {}
void RenderDevice::ForgetVertexBuffer(VertexBuffer*) {}
void RenderDevice::FlushDraws() {}
