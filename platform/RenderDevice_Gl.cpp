// Render device, GL side: context and targets, state sent only when it
// changes, merged draws, the gamma present pass and read-backs.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/GlDevice.h"
#include "platform/Image.h"
#include "platform/LogSink.h"
#include "platform/Window.h"

namespace {

constexpr uint32_t kStreamVertexBytes = 1u << 20;
constexpr uint32_t kStreamIndexBytes = 256u << 10;
// QueueDraw stops merging once the collected vertices would pass this size. A single draw larger
// than the limit is still taken whole, as a run of its own.
constexpr uint32_t kMaxPendingVertexBytes = 2u << 20;  // a longer run is sent in pieces
// The state cache tracks the texture bindings of the two stage units alone. Creating and filling
// textures on a unit of their own leaves those bindings, and so the cache, true.
constexpr GLenum kUploadUnit = GL_TEXTURE0 + 3;        // texture uploads, away from the two stages
constexpr GLenum kRampUnit = GL_TEXTURE0 + 2;
// Depth units one step of the design's depth bias moves a surface forward (a step of a 16-bit buffer).
constexpr float kDepthBiasUnits = 64.0f;

// Returns 0 on failure, a name GL does not give to a shader, so callers can test the result
// directly. The driver's message goes to the log before the shader is deleted.
GLuint Compile(GLenum type, const char* source) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
    PlatformLogf("RenderDevice: shader compile FAILED: %s", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Link(const char* vs, const char* fs) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs);
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs);
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Detached, the shader objects go at once: attached, they (and their compiled code) would live as long
  // as the program.
  glDetachShader(p, v);
  glDetachShader(p, f);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
    PlatformLogf("RenderDevice: shader link FAILED: %s", log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// Values outside the CMP_* range count as CMP_ALWAYS, so an unknown function lets everything pass.
GLenum GlCompare(uint32_t f) {
  switch (f) {
    case CMP_NEVER:
      return GL_NEVER;
    case CMP_LESS:
      return GL_LESS;
    case CMP_EQUAL:
      return GL_EQUAL;
    case CMP_LESSEQUAL:
      return GL_LEQUAL;
    case CMP_GREATER:
      return GL_GREATER;
    case CMP_NOTEQUAL:
      return GL_NOTEQUAL;
    case CMP_GREATEREQUAL:
      return GL_GEQUAL;
    default:
      return GL_ALWAYS;
  }
}

// Unknown factors become GL_ONE, which is also what BLEND_ONE gives.
GLenum GlBlend(uint32_t b) {
  switch (b) {
    case BLEND_ZERO:
      return GL_ZERO;
    case BLEND_ONE:
      return GL_ONE;
    case BLEND_SRCCOLOR:
      return GL_SRC_COLOR;
    case BLEND_INVSRCCOLOR:
      return GL_ONE_MINUS_SRC_COLOR;
    case BLEND_SRCALPHA:
      return GL_SRC_ALPHA;
    case BLEND_INVSRCALPHA:
      return GL_ONE_MINUS_SRC_ALPHA;
    case BLEND_DESTALPHA:
      return GL_DST_ALPHA;
    case BLEND_INVDESTALPHA:
      return GL_ONE_MINUS_DST_ALPHA;
    case BLEND_DESTCOLOR:
      return GL_DST_COLOR;
    case BLEND_INVDESTCOLOR:
      return GL_ONE_MINUS_DST_COLOR;
    case BLEND_SRCALPHASAT:
      return GL_SRC_ALPHA_SATURATE;
    default:
      return GL_ONE;
  }
}

// Wrap is both the answer for TADDRESS_WRAP and the fallback for values not listed.
GLenum GlAddress(uint32_t a) {
  switch (a) {
    case TADDRESS_MIRROR:
      return GL_MIRRORED_REPEAT;
    case TADDRESS_CLAMP:
      return GL_CLAMP_TO_EDGE;
    default:
      return GL_REPEAT;
  }
}

// Gives the mode for a draw whose indices went through ExpandIndices: by then strips and fans are
// plain lists, so line strips draw as GL_LINES and triangle strips and fans as GL_TRIANGLES.
// DrawPrimitive, which draws unexpanded from a vertex buffer, picks its modes itself.
GLenum GlPrimitive(PrimitiveType t) {
  switch (t) {
    case PT_POINTLIST:
      return GL_POINTS;
    case PT_LINELIST:
    case PT_LINESTRIP:
      return GL_LINES;
    default:
      return GL_TRIANGLES;
  }
}

// Vertices a draw of primitiveCount primitives reads; 0 for an unknown type.
uint32_t VerticesFor(PrimitiveType t, uint32_t n) {
  // Four triangles read 12 vertices as a list but 6 as a strip or a fan, and four line segments
  // read 8 as a list and 5 as a strip. The draw calls use the result both to check their input and
  // to size the index sequence.
  switch (t) {
    case PT_POINTLIST:
      return n;
    case PT_LINELIST:
      return 2 * n;
    case PT_LINESTRIP:
      return n + 1;
    case PT_TRIANGLELIST:
      return 3 * n;
    case PT_TRIANGLESTRIP:
    case PT_TRIANGLEFAN:
      return n + 2;
    default:
      return 0;
  }
}

// Turns the index sequence of any primitive type into a list of the base type (triangles, lines,
// points), keeping each strip triangle's on-screen winding as the strip gives it.
void ExpandIndices(PrimitiveType t, uint32_t n, const uint32_t* in, std::vector<uint32_t>* out) {
  // The output vector is reused between draws, so the indices of the last one have to go first.
  // The input must hold VerticesFor(t, n) entries.
  out->clear();
  switch (t) {
    case PT_TRIANGLESTRIP:
      for (uint32_t i = 0; i < n; ++i) {
        // In a strip every second triangle runs the other way round, so its first two corners are
        // swapped. The sequence 0, 1, 2, 3 with n = 2 gives (0, 1, 2) and (2, 1, 3); without the
        // swap, culling would drop every other triangle.
        if (i & 1) {
          out->insert(out->end(), {in[i + 1], in[i], in[i + 2]});
        } else {
          out->insert(out->end(), {in[i], in[i + 1], in[i + 2]});
        }
      }
      break;
    case PT_TRIANGLEFAN:
      // All triangles of a fan share the first vertex: 0, 1, 2, 3 with n = 2 gives (0, 1, 2) and
      // (0, 2, 3).
      for (uint32_t i = 0; i < n; ++i) out->insert(out->end(), {in[0], in[i + 1], in[i + 2]});
      break;
    case PT_LINESTRIP:
      for (uint32_t i = 0; i < n; ++i) out->insert(out->end(), {in[i], in[i + 1]});
      break;
    default:
      out->assign(in, in + VerticesFor(t, n));
      break;
  }
}

// Whether the GL renderer string names a rasteriser that runs on the processor.
bool IsSoftwareRasteriser(const char* renderer) {
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (std::strstr(renderer, name)) return true;
  return false;
}

// Writes bytes into a streaming buffer (bound to target) at offset, behind what earlier draws use,
// through an unsynchronised map, so no write waits for the rasteriser; when they do not fit, the
// buffer is orphaned (grown if need be) and written from the start. Returns the offset written at.
uint32_t StreamWrite(GLenum target, GLuint buffer, uint32_t* size, uint32_t offset, const void* data,
                     uint32_t bytes) {
  glBindBuffer(target, buffer);
  // The caller's size is updated along with the buffer, so the next call tests against the real
  // storage. The buffer keeps its name when its storage is replaced, which keeps the vertex arrays
  // that refer to it valid, and draws already sent still read the old storage.
  if (offset + bytes > *size) {
    *size = std::max(*size, bytes);
    glBufferData(target, *size, nullptr, GL_STREAM_DRAW);
    offset = 0;
  }
  if (void* dst =
          glMapBufferRange(target, offset, bytes,
                           GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT)) {
    std::memcpy(dst, data, bytes);
    glUnmapBuffer(target);
  } else {
    // A failed map falls back to a plain copy, which GL orders after the earlier draws itself. The
    // result is the same, though it may have to wait.
    glBufferSubData(target, offset, bytes, data);
  }
  return offset;
}

// No scissor and every colour channel written, as a full clear or a copy of a whole frame needs.
void WholeTargetWritable(GlStateCache& g) {
  if (g.scissor != 0) {
    glDisable(GL_SCISSOR_TEST);
    g.scissor = 0;
  }
  if (g.colourMask != 0xF) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    g.colourMask = 0xF;
  }
}

// The scene buffer, made at the back buffer's size the first time a frame draws into it or reads it.
GLuint SceneBuffer(RenderDevice::Impl& d) {
  if (d.sceneFbo) return d.sceneFbo;
  const GLsizei w = static_cast<GLsizei>(d.fboWidth), h = static_cast<GLsizei>(d.fboHeight);
  glActiveTexture(kUploadUnit);
  glGenTextures(1, &d.sceneColour);
  glBindTexture(GL_TEXTURE_2D, d.sceneColour);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glGenRenderbuffers(1, &d.sceneDepth);
  glBindRenderbuffer(GL_RENDERBUFFER, d.sceneDepth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glGenFramebuffers(1, &d.sceneFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, d.sceneFbo);
  d.gl.framebuffer = d.sceneFbo;
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, d.sceneColour, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, d.sceneDepth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    PlatformLogf("RenderDevice: back buffer %ux%u FAILED", d.fboWidth, d.fboHeight);
  }
  // Start black, as a fresh back buffer shows: a full clear, with every channel and depth writable.
  GlStateCache& g = d.gl;
  WholeTargetWritable(g);
  if (g.depthMask != 1) {
    glDepthMask(GL_TRUE);
    g.depthMask = 1;
  }
  glClearColor(0, 0, 0, 1);
  glClearDepth(1.0);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  return d.sceneFbo;
}

// A frame drawn in the window needs no scene buffer: it goes (a fade through the ramp, a kept frame for a
// screenshot, made it) and is made again when a frame needs it.
void ReleaseSceneBuffer(RenderDevice::Impl& d) {
  if (!d.sceneFbo) return;
  if (d.gl.framebuffer == d.sceneFbo) d.gl.framebuffer = ~0u;
  for (GLuint& bound : d.gl.boundTexture) {
    if (bound == d.sceneColour) bound = ~0u;  // a later texture may get the name again
  }
  glDeleteFramebuffers(1, &d.sceneFbo);
  glDeleteTextures(1, &d.sceneColour);
  glDeleteRenderbuffers(1, &d.sceneDepth);
  d.sceneFbo = d.sceneColour = d.sceneDepth = 0;
  d.presentedValid = false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Context and targets

HRESULT RenderDevice::CreateGl() {
  Impl& d = *impl_;
  SDL_Window* win = static_cast<SDL_Window*>(d.window->NativeHandle());
  // The window follows the requested mode first, so the targets get the final size.
  if (pp_.windowed) {
    int cw = 0, ch = 0;
    d.window->GetClientSize(&cw, &ch);
    if (pp_.backBufferWidth == 0 || pp_.backBufferHeight == 0) {
      pp_.backBufferWidth = static_cast<uint32_t>(cw);
      pp_.backBufferHeight = static_cast<uint32_t>(ch);
    } else if (d.window->IsFullscreen() || cw != static_cast<int>(pp_.backBufferWidth) ||
               ch != static_cast<int>(pp_.backBufferHeight)) {
      if (!d.window->SetWindowed(static_cast<int>(pp_.backBufferWidth),
                                 static_cast<int>(pp_.backBufferHeight))) {
        PlatformLog("RenderDevice: window size WARNING: kept the old size");
      }
    }
  } else if (!d.window->SetFullscreen(static_cast<int>(pp_.backBufferWidth),
                                      static_cast<int>(pp_.backBufferHeight))) {
    PlatformLog("RenderDevice: full screen WARNING: drawing in a window");
  }
  if (pp_.backBufferWidth == 0 || pp_.backBufferHeight == 0) return DEVERR_INVALIDCALL;

  d.glContext = SDL_GL_CreateContext(win);
  if (!d.glContext) {
    PlatformLogf("RenderDevice: GL context FAILED: %s", SDL_GetError());
    return DEVERR_NOTAVAILABLE;
  }
  SDL_GL_MakeCurrent(win, d.glContext);
  if (epoxy_gl_version() < 33) {
    PlatformLogf("RenderDevice: OpenGL 3.3 needed, FAILED with %d.%d", epoxy_gl_version() / 10,
                 epoxy_gl_version() % 10);
    SDL_GL_DeleteContext(d.glContext);
    d.glContext = nullptr;
    return DEVERR_NOTAVAILABLE;
  }
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  d.adapterDescription = renderer ? renderer : "OpenGL";
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  d.maxTextureSize = maxSize > 0 ? static_cast<uint32_t>(maxSize) : 2048;
  d.hasAnisotropy = epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                    epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
  if (d.hasAnisotropy) glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &d.maxAnisotropy);
  // A software rasteriser (Mesa's llvmpipe, softpipe) pays for an anisotropic read about 2.3 times what a
  // trilinear one costs, at any level from 2 up, on every textured pixel; the game's steep view of the
  // ground gains little from it. There the device offers trilinear filtering only.
  if (IsSoftwareRasteriser(d.adapterDescription.c_str())) {
    d.hasAnisotropy = false;
    d.maxAnisotropy = 1;
  }
  SDL_GL_SetSwapInterval(pp_.waitForRetrace ? 1 : 0);
  // Frames can go straight into the window only when its framebuffer has the depth and stencil the
  // device's own buffers have.
  {
    GLint depth = 0, stencil = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                          &depth);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                          &stencil);
    d.windowHasDepth = depth >= 24 && stencil >= 8;
    (void)glGetError();
  }

  d.presentProgram = Link(kPresentVertexShader, kPresentFragmentShader);
  if (!d.presentProgram) return E_FAIL;
  glUseProgram(d.presentProgram);
  glUniform1i(glGetUniformLocation(d.presentProgram, "uFrame"), 0);
  glUniform1i(glGetUniformLocation(d.presentProgram, "uRamp"), 2);
  glUseProgram(0);

  // Values of the attributes a vertex format leaves out: white diffuse, no specular.
  glVertexAttrib4f(kAttrDiffuse, 1, 1, 1, 1);
  glVertexAttrib4f(kAttrSpecular, 0, 0, 0, 0);
  glVertexAttrib4f(kAttrNormal, 0, 0, 0, 0);
  glVertexAttrib4f(kAttrWeights, 0, 0, 0, 0);
  glVertexAttrib4f(kAttrIndices, 0, 0, 0, 0);

  glGenSamplers(kMaxTextureStages, d.samplers);
  for (uint32_t s = 0; s < kMaxTextureStages; ++s) {
    std::fill(std::begin(d.samplerState[s]), std::end(d.samplerState[s]), ~0u);
    glBindSampler(s, d.samplers[s]);
  }
  glGenVertexArrays(1, &d.emptyVao);
  glGenBuffers(1, &d.streamVbo);
  glGenBuffers(1, &d.streamIbo);
  d.streamVboSize = kStreamVertexBytes;
  d.streamIboSize = kStreamIndexBytes;
  glBindBuffer(GL_ARRAY_BUFFER, d.streamVbo);
  glBufferData(GL_ARRAY_BUFFER, d.streamVboSize, nullptr, GL_STREAM_DRAW);
  glBindBuffer(GL_COPY_WRITE_BUFFER, d.streamIbo);
  glBufferData(GL_COPY_WRITE_BUFFER, d.streamIboSize, nullptr, GL_STREAM_DRAW);

  // The ramp starts as the identity.
  for (int i = 0; i < 256; ++i) {
    d.gamma.red[i] = d.gamma.green[i] = d.gamma.blue[i] = static_cast<uint16_t>(i * 257);
  }
  glGenTextures(1, &d.rampTexture);
  glActiveTexture(kRampUnit);
  glBindTexture(GL_TEXTURE_2D, d.rampTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  d.rampDirty = true;

  HRESULT hr = CreateTargets();
  if (Failed(hr)) return hr;
  ResetStates();
  return S_OK;
}

HRESULT RenderDevice::CreateTargets() {
  Impl& d = *impl_;
  ReleaseSceneBuffer(d);
  if (d.presentFbo) {
    glDeleteFramebuffers(1, &d.presentFbo);
    glDeleteTextures(1, &d.presentColour);
    d.presentFbo = d.presentColour = 0;
  }
  d.gl = GlStateCache{};
  d.fboWidth = pp_.backBufferWidth;
  d.fboHeight = pp_.backBufferHeight;
  // The scene buffer is made when a frame first needs it (see SceneBuffer): a frame drawn straight into
  // the window never does, and its colour and depth (6 MB at 1024x768) are then not held at all.
  d.gl.framebuffer = ~0u;
  d.presentedValid = false;
  d.frameStarted = false;
  return S_OK;
}

void RenderDevice::DestroyGl() {
  Impl& d = *impl_;
  if (!d.glContext) return;
  SDL_GL_MakeCurrent(static_cast<SDL_Window*>(d.window->NativeHandle()), d.glContext);
  for (auto& kv : d.vaos) glDeleteVertexArrays(1, &kv.second);
  d.vaos.clear();
  glDeleteVertexArrays(1, &d.emptyVao);
  glDeleteBuffers(1, &d.streamVbo);
  glDeleteBuffers(1, &d.streamIbo);
  glDeleteSamplers(kMaxTextureStages, d.samplers);
  glDeleteTextures(1, &d.rampTexture);
  for (void*& fence : d.frameFences) {
    if (fence) glDeleteSync(static_cast<GLsync>(fence));
    fence = nullptr;
  }
  ReleaseSceneBuffer(d);
  if (d.presentFbo) glDeleteFramebuffers(1, &d.presentFbo);
  if (d.presentColour) glDeleteTextures(1, &d.presentColour);
  for (auto& kv : d.programs) glDeleteProgram(kv.second->id);
  d.programs.clear();
  d.lastProgram = nullptr;
  glDeleteProgram(d.presentProgram);
  SDL_GL_DeleteContext(d.glContext);
  d.glContext = nullptr;
}

HRESULT RenderDevice::Reset(const PresentParameters& pp) {
  Impl& d = *impl_;
  // A state block being recorded would clash with the return of all states to their defaults, so
  // the reset is refused until recording ends.
  if (d.recording) return DEVERR_INVALIDCALL;
  // Waiting draws belong to the old targets, which CreateTargets is about to delete, so they go
  // out first.
  FlushDraws();
  // Works on a copy, so pp_ keeps describing the present targets until the new values have passed
  // all checks.
  PresentParameters next = pp;
  if (next.windowed) {
    int cw = 0, ch = 0;
    d.window->GetClientSize(&cw, &ch);
    if (next.backBufferWidth == 0 || next.backBufferHeight == 0) {
      next.backBufferWidth = static_cast<uint32_t>(cw);
      next.backBufferHeight = static_cast<uint32_t>(ch);
    } else if (d.window->IsFullscreen() || cw != static_cast<int>(next.backBufferWidth) ||
               ch != static_cast<int>(next.backBufferHeight)) {
      if (!d.window->SetWindowed(static_cast<int>(next.backBufferWidth),
                                 static_cast<int>(next.backBufferHeight))) {
        return DEVERR_INVALIDCALL;
      }
    }
  } else if (!d.window->SetFullscreen(static_cast<int>(next.backBufferWidth),
                                      static_cast<int>(next.backBufferHeight))) {
    return DEVERR_INVALIDCALL;
  }
  if (next.backBufferWidth == 0 || next.backBufferHeight == 0 || next.backBufferWidth > d.maxTextureSize ||
      next.backBufferHeight > d.maxTextureSize) {
    return DEVERR_INVALIDCALL;
  }
  pp_ = next;
  SDL_GL_SetSwapInterval(pp_.waitForRetrace ? 1 : 0);
  HRESULT hr = CreateTargets();
  if (Failed(hr)) return hr;
  ResetStates();
  // Cleared after everything else has worked, so a failed reset leaves the device still asking for
  // one.
  d.needsReset = false;
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Resources

HRESULT RenderDevice::CreateGlTexture(Texture* texture) {
  GLuint name = 0;
  glGenTextures(1, &name);
  if (!name) return DEVERR_OUTOFVIDEOMEMORY;
  glActiveTexture(kUploadUnit);
  glBindTexture(GL_TEXTURE_2D, name);
  // Storage for the whole chain is reserved without contents. Each level halves the one above with
  // a floor of 1: level 7 of a 256x64 texture is 2x1, because 64 >> 7 is 0.
  for (uint32_t level = 0; level < texture->levels_; ++level) {
    GLsizei w = static_cast<GLsizei>(std::max(1u, texture->width_ >> level));
    GLsizei h = static_cast<GLsizei>(std::max(1u, texture->height_ >> level));
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  // The limit must match the levels that exist. GL would otherwise expect the chain to run down to
  // 1x1 and treat a shorter one as incomplete whenever a mipmapping filter is used.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(texture->levels_ - 1));
  if (glGetError() == GL_OUT_OF_MEMORY) {
    glDeleteTextures(1, &name);
    return DEVERR_OUTOFVIDEOMEMORY;
  }
  texture->glName_ = name;
  return S_OK;
}

HRESULT RenderDevice::UploadTexture(Texture* texture, uint32_t level, const uint8_t* rgba) {
  Impl& d = *impl_;
  // A waiting draw must show the old pixels, so it is sent before they are replaced. If the
  // texture sits in both stages, the second FlushDraws finds nothing waiting and returns.
  if (d.pending.active) {
    for (Texture* t : d.pending.state.textures)
      if (t == texture) FlushDraws();
  }
  glActiveTexture(kUploadUnit);
  glBindTexture(GL_TEXTURE_2D, texture->glName_);
  GLsizei w = static_cast<GLsizei>(std::max(1u, texture->width_ >> level));
  GLsizei h = static_cast<GLsizei>(std::max(1u, texture->height_ >> level));
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // Filling level 0 overwrites the levels below it, so contents of their own for lower levels have
  // to be uploaded after it. An upload to another level changes that level alone.
  if (level == 0 && texture->levels_ > 1) glGenerateMipmap(GL_TEXTURE_2D);
  return S_OK;
}

HRESULT RenderDevice::DownloadTexture(Texture* texture, uint32_t level, uint8_t* rgba) {
  if (!texture->glName_) return DEVERR_INVALIDCALL;
  Impl& d = *impl_;
  // A draw that is still waiting and uses the texture goes out before the read.
  if (d.pending.active) {
    for (Texture* t : d.pending.state.textures)
      if (t == texture) FlushDraws();
  }
  glActiveTexture(kUploadUnit);
  glBindTexture(GL_TEXTURE_2D, texture->glName_);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return S_OK;
}

void RenderDevice::DeleteGlTexture(Texture* texture) {
  Impl& d = *impl_;
  if (!texture->glName_) return;
  // GL unbinds a deleted texture and may give its name to the next one. The cached binding is
  // spoiled so that a new texture with the same name is bound again.
  for (GLuint& b : d.gl.boundTexture)
    if (b == texture->glName_) b = ~0u;
  if (d.glContext) glDeleteTextures(1, &texture->glName_);
  texture->glName_ = 0;
}

HRESULT RenderDevice::CreateGlBuffer(VertexBuffer* buffer) {
  GLuint name = 0;
  glGenBuffers(1, &name);
  if (!name) return DEVERR_OUTOFVIDEOMEMORY;
  // The copy-write target is used for the resource buffers, so creating or filling one leaves the
  // array-buffer binding of the streaming path alone.
  glBindBuffer(GL_COPY_WRITE_BUFFER, name);
  glBufferData(GL_COPY_WRITE_BUFFER, buffer->size_, buffer->shadow_.get(),
               buffer->IsDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  if (glGetError() == GL_OUT_OF_MEMORY) {
    glDeleteBuffers(1, &name);
    return DEVERR_OUTOFVIDEOMEMORY;
  }
  buffer->glName_ = name;
  return S_OK;
}

void RenderDevice::PrepareBufferWrite(VertexBuffer* buffer) {
  // A draw waiting on this buffer refers to it by vertex range and holds no copy of the vertices,
  // so it has to go out before the contents change.
  if (impl_->pending.active && impl_->pending.buffer == buffer) FlushDraws();
}

void RenderDevice::KeepPresentedFrames(bool keep) {
  impl_->keepPresentedFrames = keep;
}

bool RenderDevice::KeepsPresentedFrames() const {
  return impl_->keepPresentedFrames;
}

void RenderDevice::WaitUntilIdle() {
  if (!impl_->glContext) return;
  FlushDraws();
  glFinish();
}

void RenderDevice::DownloadBuffer(VertexBuffer* buffer) {
  glBindBuffer(GL_COPY_WRITE_BUFFER, buffer->glName_);
  glGetBufferSubData(GL_COPY_WRITE_BUFFER, 0, buffer->size_, buffer->shadow_.get());
}

HRESULT RenderDevice::UploadBuffer(VertexBuffer* buffer, uint32_t offset, uint32_t size) {
  glBindBuffer(GL_COPY_WRITE_BUFFER, buffer->glName_);
  // The shadow copy is the source in both cases, with the same offset in it as in the GL buffer. A
  // part of a dynamic buffer takes the second path, which keeps the bytes around it.
  if (buffer->IsDynamic() && offset == 0 && size == buffer->size_) {
    // A whole refill of a dynamic buffer orphans the old storage instead of waiting on it.
    glBufferData(GL_COPY_WRITE_BUFFER, buffer->size_, buffer->shadow_.get(), GL_DYNAMIC_DRAW);
  } else {
    glBufferSubData(GL_COPY_WRITE_BUFFER, offset, size, buffer->shadow_.get() + offset);
  }
  return S_OK;
}

void RenderDevice::DeleteGlBuffer(VertexBuffer* buffer) {
  Impl& d = *impl_;
  if (!buffer->glName_) return;
  // The vertex arrays made for this buffer carry its name in the upper half of their key. They go
  // with it, because GL may reuse the name and the lookup would then find a layout that points at
  // deleted storage.
  for (auto it = d.vaos.begin(); it != d.vaos.end();) {
    if ((it->first >> 32) == buffer->glName_) {
      // If the bound vertex array is the one deleted, GL falls back to none, so the cache must
      // stop believing it is bound.
      if (d.gl.vao == it->second) d.gl.vao = ~0u;
      if (d.glContext) glDeleteVertexArrays(1, &it->second);
      it = d.vaos.erase(it);
    } else {
      ++it;
    }
  }
  if (d.glContext) glDeleteBuffers(1, &buffer->glName_);
  buffer->glName_ = 0;
}

HRESULT RenderDevice::CreateGlIndexBuffer(IndexBuffer* buffer) {
  GLuint name = 0;
  glGenBuffers(1, &name);
  if (!name) return DEVERR_OUTOFVIDEOMEMORY;
  glBindBuffer(GL_COPY_WRITE_BUFFER, name);
  glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(buffer->count_) * 4, nullptr, GL_STATIC_DRAW);
  if (glGetError() == GL_OUT_OF_MEMORY) {
    glDeleteBuffers(1, &name);
    return DEVERR_OUTOFVIDEOMEMORY;
  }
  buffer->glName_ = name;
  return S_OK;
}

HRESULT RenderDevice::UploadIndices(IndexBuffer* buffer, uint32_t first, const uint32_t* indices,
                                    uint32_t count) {
  if (impl_->pending.active && impl_->pending.indexBuffer == buffer) FlushDraws();
  glBindBuffer(GL_COPY_WRITE_BUFFER, buffer->glName_);
  glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(first) * 4, GLsizeiptr(count) * 4, indices);
  return S_OK;
}

void RenderDevice::DeleteGlIndexBuffer(IndexBuffer* buffer) {
  if (!buffer->glName_) return;
  if (impl_->glContext) glDeleteBuffers(1, &buffer->glName_);
  buffer->glName_ = 0;
}

// The vertex array describing fvf vertices of the given stride in a GL buffer, made once and kept.
uint32_t RenderDevice::BindVertexLayout(uint32_t glBuffer, uint32_t fvf, uint32_t stride) {
  Impl& d = *impl_;
  // Buffer name in the top 32 bits, format in the middle 16, stride in the low 16. Buffer 5 with
  // position, diffuse and one texture pair (0x142) and a stride of 24 gives 0x0000000501420018.
  // DeleteGlBuffer relies on where the name sits.
  uint64_t key = (uint64_t(glBuffer) << 32) | (uint64_t(fvf & 0xFFFF) << 16) | (stride & 0xFFFF);
  auto it = d.vaos.find(key);
  GLuint vao = 0;
  if (it != d.vaos.end()) {
    vao = it->second;
    if (d.gl.vao != vao) {
      glBindVertexArray(vao);
      d.gl.vao = vao;
      ++d.stats.glStateCalls;
    }
    return vao;
  }
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  d.gl.vao = vao;
  // glVertexAttribPointer stores the array buffer bound at that moment in the vertex array, so
  // this bind must precede the attributes.
  glBindBuffer(GL_ARRAY_BUFFER, glBuffer);
  // The index buffer binding is part of the vertex array. Just the streaming layout needs one,
  // since draws from a caller's vertex buffer go out without indices.
  if (glBuffer == d.streamVbo) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.streamIbo);
  uintptr_t off = 0;
  // Describes one field and moves the running offset past it, so the calls below must follow the
  // field order of the format. Position, diffuse and one texture pair land at offsets 0, 12 and
  // 16.
  auto attrib = [&](GLuint index, GLint size, GLenum type, GLboolean norm, uint32_t bytes) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, type, norm, static_cast<GLsizei>(stride),
                          reinterpret_cast<void*>(off));
    off += bytes;
  };
  uint32_t pos = fvf & FVF_POSITION_MASK;
  if (pos == FVF_XYZRHW) {
    attrib(kAttrPosition, 4, GL_FLOAT, GL_FALSE, 16);
  } else {
    attrib(kAttrPosition, 3, GL_FLOAT, GL_FALSE, 12);
    if (pos >= FVF_XYZB1) {
      // The position codes go up in steps of two from FVF_XYZRHW: FVF_XYZB1 gives (6 - 4) / 2 = 1
      // and FVF_XYZB4 gives 4. With FVF_LASTBETA_UBYTE4 the last of them is four byte indices and
      // no weight.
      uint32_t betas = (pos - FVF_XYZRHW) / 2;
      bool indexed = (fvf & FVF_LASTBETA_UBYTE4) != 0;
      uint32_t weights = indexed ? betas - 1 : betas;
      // A GL attribute has at most four components. Five weights are therefore read as four, while
      // the offset still moves on by all 20 bytes so that the next field is found.
      if (weights > 0)
        attrib(kAttrWeights, static_cast<GLint>(std::min(weights, 4u)), GL_FLOAT, GL_FALSE, 4 * weights);
      if (indexed) attrib(kAttrIndices, 4, GL_UNSIGNED_BYTE, GL_FALSE, 4);
    }
  }
  if (fvf & FVF_NORMAL) attrib(kAttrNormal, 3, GL_FLOAT, GL_FALSE, 12);
  // Colours are ARGB words: in memory B, G, R, A, which GL reads with the BGRA size.
  if (fvf & FVF_DIFFUSE) attrib(kAttrDiffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
  if (fvf & FVF_SPECULAR) attrib(kAttrSpecular, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
  uint32_t tex = (fvf & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT;
  // Pairs beyond the sets the shader takes are not described; the stride still carries GL over
  // them.
  for (uint32_t t = 0; t < tex && t < kMaxTexCoordSets; ++t) attrib(kAttrTex0 + t, 2, GL_FLOAT, GL_FALSE, 8);
  d.vaos.emplace(key, vao);
  return vao;
}

// ---------------------------------------------------------------------------------------------
// State: each step sends what differs from the GL state last sent and counts its calls.

namespace {

using DeviceGl = RenderDevice::Impl;

// The framebuffer this frame draws into, chosen at its first clear or draw: the window's own when no copy
// of the frame is kept, the ramp is the identity and the window has the back buffer's size; else the
// scene buffer, which Present copies from.
GLuint FrameTarget(DeviceGl& d) {
  if (!d.frameStarted) {
    d.frameStarted = true;
    int ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(d.window->NativeHandle()), &ww, &wh);
    const bool direct = !d.keepPresentedFrames && d.windowHasDepth && d.rampIdentity &&
                        ww == static_cast<int>(d.fboWidth) && wh == static_cast<int>(d.fboHeight);
    if (direct) {
      ReleaseSceneBuffer(d);
      d.frameTarget = 0;
    } else {
      d.frameTarget = SceneBuffer(d);
    }
  }
  return d.frameTarget;
}

// The scene target, the viewport (glY is its bottom edge in GL window space) and the depth range.
void ApplyTarget(DeviceGl& d, int glY, uint32_t& calls) {
  GlStateCache& g = d.gl;
  const GLuint target = FrameTarget(d);
  if (g.framebuffer != target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    g.framebuffer = target;
    ++calls;
  }
  const Viewport& vp = d.viewport;
  if (g.viewport[0] != vp.x || g.viewport[1] != glY || g.viewport[2] != vp.width ||
      g.viewport[3] != vp.height) {
    glViewport(vp.x, glY, vp.width, vp.height);
    g.viewport[0] = vp.x;
    g.viewport[1] = glY;
    g.viewport[2] = vp.width;
    g.viewport[3] = vp.height;
    ++calls;
  }
  if (g.depthRange[0] != vp.minZ || g.depthRange[1] != vp.maxZ) {
    glDepthRange(vp.minZ, vp.maxZ);
    g.depthRange[0] = vp.minZ;
    g.depthRange[1] = vp.maxZ;
    ++calls;
  }
}

// Depth test, compare function, depth writes and depth bias; the last three only while testing.
void ApplyDepth(GlStateCache& g, const uint32_t* rs, bool hasDepthBuffer, uint32_t& calls) {
  // A device without a depth buffer never tests, whatever RS_ZENABLE says, although the render
  // target does have depth storage.
  int depthTest = (rs[RS_ZENABLE] != 0 && hasDepthBuffer) ? 1 : 0;
  if (g.depthTest != depthTest) {
    depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    g.depthTest = depthTest;
    ++calls;
  }
  // With the test off, GL writes no depth either, so the remaining settings have no effect. They
  // stay as last sent, and the cache with them, until a draw turns the test on again.
  if (!depthTest) return;
  int func = static_cast<int>(GlCompare(rs[RS_ZFUNC]));
  if (g.depthFunc != func) {
    glDepthFunc(static_cast<GLenum>(func));
    g.depthFunc = func;
    ++calls;
  }
  int mask = rs[RS_ZWRITEENABLE] ? 1 : 0;
  if (g.depthMask != mask) {
    glDepthMask(mask ? GL_TRUE : GL_FALSE);
    g.depthMask = mask;
    ++calls;
  }
  int bias = static_cast<int>(std::min<uint32_t>(rs[RS_ZBIAS], 16));
  if (g.polygonOffset != bias) {
    if (bias) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      // A negative offset moves the surface towards the viewer under the usual less-or-equal test.
      // A bias of 2 gives -128 units, and the cap of 16 gives -1024. The offset applies to filled
      // polygons, not to lines or points.
      glPolygonOffset(0.0f, -kDepthBiasUnits * static_cast<float>(bias));
    } else {
      glDisable(GL_POLYGON_OFFSET_FILL);
    }
    g.polygonOffset = bias;
    ++calls;
  }
}

// Alpha blending and, while it is on, its source and destination factors.
void ApplyBlend(GlStateCache& g, const uint32_t* rs, uint32_t& calls) {
  int blend = rs[RS_ALPHABLENDENABLE] ? 1 : 0;
  if (g.blend != blend) {
    blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    g.blend = blend;
    ++calls;
  }
  // Factors mean nothing while blending is off, so a change to them then costs no GL call until
  // blending returns.
  if (!blend) return;
  int src = static_cast<int>(GlBlend(rs[RS_SRCBLEND]));
  int dst = static_cast<int>(GlBlend(rs[RS_DESTBLEND]));
  if (g.srcBlend != src || g.dstBlend != dst) {
    glBlendFunc(static_cast<GLenum>(src), static_cast<GLenum>(dst));
    g.srcBlend = src;
    g.dstBlend = dst;
    ++calls;
  }
}

// Culling and the winding it drops, the colour write mask, the fill mode, and no scissor.
void ApplyRaster(GlStateCache& g, const uint32_t* rs, uint32_t& calls) {
  // The design names the on-screen winding that is dropped; GL window space keeps the screen's
  // orientation, so CULL_CCW drops what GL calls counter-clockwise.
  int cull = rs[RS_CULLMODE] == CULL_CW || rs[RS_CULLMODE] == CULL_CCW ? 1 : 0;
  if (g.cull != cull) {
    cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    // A negative value marks a switch not sent since the cache was started. GL_BACK is also GL's
    // own default, so nothing is lost if culling was first sent as off.
    if (cull && g.cull < 0) glCullFace(GL_BACK);
    g.cull = cull;
    ++calls;
  }
  if (cull) {
    // GL drops back faces, so the winding to keep is declared the front. For CULL_CCW the front is
    // clockwise, and the counter-clockwise triangles become the back.
    int front = rs[RS_CULLMODE] == CULL_CCW ? GL_CW : GL_CCW;
    if (g.frontFace != front) {
      glFrontFace(static_cast<GLenum>(front));
      g.frontFace = front;
      ++calls;
    }
  }
  int mask = static_cast<int>(rs[RS_COLORWRITEENABLE] & 0xF);
  if (g.colourMask != mask) {
    glColorMask((mask & COLORWRITE_RED) != 0, (mask & COLORWRITE_GREEN) != 0, (mask & COLORWRITE_BLUE) != 0,
                (mask & COLORWRITE_ALPHA) != 0);
    g.colourMask = mask;
    ++calls;
  }
  int fill = rs[RS_FILLMODE] == FILL_WIREFRAME ? GL_LINE : rs[RS_FILLMODE] == FILL_POINT ? GL_POINT : GL_FILL;
  if (g.polygonMode != fill) {
    glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(fill));
    g.polygonMode = fill;
    ++calls;
  }
  // Clear turns the scissor test on to confine itself to the viewport and leaves it on, so a draw
  // after it has to switch it off.
  if (g.scissor != 0) {
    glDisable(GL_SCISSOR_TEST);
    g.scissor = 0;
    ++calls;
  }
}

// Addressing, filtering and anisotropy of one stage's sampler, sent where they differ from have.
void ApplySampler(const DeviceGl& d, GLuint smp, const uint32_t* t, uint32_t* have, uint32_t& calls) {
  // The order of these six entries is also the order in samplerState, which holds the raw device
  // values last sent.
  uint32_t want[6] = {t[TSS_ADDRESSU],  t[TSS_ADDRESSV],  t[TSS_MAGFILTER],
                      t[TSS_MINFILTER], t[TSS_MIPFILTER], t[TSS_MAXANISOTROPY]};
  if (have[0] != want[0]) {
    glSamplerParameteri(smp, GL_TEXTURE_WRAP_S, static_cast<GLint>(GlAddress(want[0])));
    ++calls;
  }
  if (have[1] != want[1]) {
    glSamplerParameteri(smp, GL_TEXTURE_WRAP_T, static_cast<GLint>(GlAddress(want[1])));
    ++calls;
  }
  if (have[2] != want[2]) {
    glSamplerParameteri(smp, GL_TEXTURE_MAG_FILTER, want[2] == TEXF_POINT ? GL_NEAREST : GL_LINEAR);
    ++calls;
  }
  // GL packs the minify and mip filters into one setting, so a change in either sends both. Linear
  // minify with TEXF_POINT between levels gives GL_LINEAR_MIPMAP_NEAREST; TEXF_NONE for the mip
  // filter stays at plain GL_LINEAR and reads the top level alone.
  if (have[3] != want[3] || have[4] != want[4]) {
    bool linear = want[3] != TEXF_POINT;
    GLint f = linear ? GL_LINEAR : GL_NEAREST;
    if (want[4] == TEXF_POINT)
      f = linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (want[4] == TEXF_LINEAR || want[4] == TEXF_ANISOTROPIC)
      f = linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    glSamplerParameteri(smp, GL_TEXTURE_MIN_FILTER, f);
    ++calls;
  }
  if (d.hasAnisotropy && (have[2] != want[2] || have[3] != want[3] || have[5] != want[5])) {
    bool aniso = want[2] == TEXF_ANISOTROPIC || want[3] == TEXF_ANISOTROPIC;
    // A requested level of 16 on a driver that allows 8 becomes 8. If neither filter is
    // anisotropic the level is 1, which switches the effect off whatever TSS_MAXANISOTROPY holds.
    float level = aniso ? std::clamp(static_cast<float>(want[5]), 1.0f, d.maxAnisotropy) : 1.0f;
    glSamplerParameterf(smp, GL_TEXTURE_MAX_ANISOTROPY, level);
    ++calls;
  }
  // Comes last, because the tests above compare with the old values and several entries are looked
  // at more than once.
  std::copy(want, want + 6, have);
}

// The texture of each stage (names: their GL names, 0 for none) and, for a stage that has one, its sampling.
void ApplyTextures(DeviceGl& d, const DrawState& s, const GLuint* names, uint32_t& calls) {
  GlStateCache& g = d.gl;
  for (uint32_t st = 0; st < kMaxTextureStages; ++st) {
    GLuint name = names[st];
    if (g.boundTexture[st] != name) {
      glActiveTexture(GL_TEXTURE0 + st);
      glBindTexture(GL_TEXTURE_2D, name);
      g.boundTexture[st] = name;
      ++calls;
    }
    // An empty stage samples nothing, so its sampler keeps old settings; the differences are
    // caught up when a texture is set again.
    if (s.textures[st]) ApplySampler(d, d.samplers[st], s.tss[st], d.samplerState[st], calls);
  }
}

// Vertex side of the shader scalars: vertex format and blending, lighting switches, material sources, fog.
void VertexScalars(const DrawState& s, ShaderScalars& v) {
  const uint32_t* rs = s.rs;
  uint32_t fvf = s.fvf;
  bool rhw = (fvf & FVF_POSITION_MASK) == FVF_XYZRHW;
  v.preTransformed = rhw ? 1 : 0;
  uint32_t pos = fvf & FVF_POSITION_MASK;
  uint32_t betas = pos >= FVF_XYZB1 ? (pos - FVF_XYZRHW) / 2 : 0;
  // With indices in the last slot, one weight fewer is left: FVF_XYZB2 with the flag carries one
  // weight and four indices.
  bool indexedFvf = (fvf & FVF_LASTBETA_UBYTE4) != 0 && betas > 0;
  uint32_t fvfWeights = indexedFvf ? betas - 1 : betas;
  uint32_t blendWeights = rs[RS_VERTEXBLEND] <= VBF_3WEIGHTS ? rs[RS_VERTEXBLEND] : 0;
  if (rhw) blendWeights = 0;
  bool indexed = rs[RS_INDEXEDVERTEXBLENDENABLE] != 0 && indexedFvf && blendWeights > 0;
  // Without indexed blending the count is cut to the weights the vertices carry: VBF_3WEIGHTS on
  // FVF_XYZB1 vertices blends with one. Pre-transformed vertices have been set to no blending
  // above.
  if (!indexed) blendWeights = std::min(blendWeights, fvfWeights);
  v.blendWeights = static_cast<int>(blendWeights);
  v.indexedBlend = indexed ? 1 : 0;
  // Bit 0 stands for a normal, bit 1 for a diffuse colour and bit 2 for a specular colour in the
  // vertex.
  v.vertexFlags =
      ((fvf & FVF_NORMAL) ? 1 : 0) | ((fvf & FVF_DIFFUSE) ? 2 : 0) | ((fvf & FVF_SPECULAR) ? 4 : 0);
  v.lighting = (!rhw && rs[RS_LIGHTING]) ? 1 : 0;
  v.normalize = rs[RS_NORMALIZENORMALS] ? 1 : 0;
  v.localViewer = rs[RS_LOCALVIEWER] ? 1 : 0;
  v.specularEnable = rs[RS_SPECULARENABLE] ? 1 : 0;
  v.colorVertex = rs[RS_COLORVERTEX] ? 1 : 0;
  // The order here is diffuse, ambient, specular, emissive, which is not the order of the render
  // states. The array goes to the shader as one uniform, so both sides have to agree on it.
  v.materialSource[0] = static_cast<int>(rs[RS_DIFFUSEMATERIALSOURCE]);
  v.materialSource[1] = static_cast<int>(rs[RS_AMBIENTMATERIALSOURCE]);
  v.materialSource[2] = static_cast<int>(rs[RS_SPECULARMATERIALSOURCE]);
  v.materialSource[3] = static_cast<int>(rs[RS_EMISSIVEMATERIALSOURCE]);
  // Table fog wins when both modes are set. Pre-transformed vertices get no fog, and a mode beyond
  // FOG_LINEAR counts as none.
  uint32_t fogMode = rs[RS_FOGTABLEMODE] != FOG_NONE ? rs[RS_FOGTABLEMODE] : rs[RS_FOGVERTEXMODE];
  bool fog = rs[RS_FOGENABLE] && !rhw && fogMode != FOG_NONE && fogMode <= FOG_LINEAR;
  v.fogMode = fog ? static_cast<int>(fogMode) : 0;
  v.fogEnable = fog ? 1 : 0;
  v.fogParams[0] = BitsFloat(rs[RS_FOGSTART]);
  v.fogParams[1] = BitsFloat(rs[RS_FOGEND]);
  v.fogParams[2] = BitsFloat(rs[RS_FOGDENSITY]);
  ColorValue fc = ColorFromArgb(rs[RS_FOGCOLOR]);
  v.fogColour[0] = fc.r;
  v.fogColour[1] = fc.g;
  v.fogColour[2] = fc.b;
}

// Pixel side of the shader scalars: the texture stages, the texture factor, specular and alpha test.
void StageScalars(const DrawState& s, ShaderScalars& v) {
  const uint32_t* rs = s.rs;
  for (uint32_t st = 0; st < kMaxTextureStages; ++st) {
    const uint32_t* t = s.tss[st];
    v.texCoordIndex[st] =
        static_cast<int>(std::min<uint32_t>(t[TSS_TEXCOORDINDEX] & 0xFFFF, kMaxTexCoordSets - 1));
    v.hasTexture[st] = s.textures[st] ? 1 : 0;
    v.colourStage[st][0] = static_cast<int>(t[TSS_COLOROP]);
    v.colourStage[st][1] = static_cast<int>(t[TSS_COLORARG1]);
    v.colourStage[st][2] = static_cast<int>(t[TSS_COLORARG2]);
    v.alphaStage[st][0] = static_cast<int>(t[TSS_ALPHAOP]);
    v.alphaStage[st][1] = static_cast<int>(t[TSS_ALPHAARG1]);
    v.alphaStage[st][2] = static_cast<int>(t[TSS_ALPHAARG2]);
  }
  ColorValue tf = ColorFromArgb(rs[RS_TEXTUREFACTOR]);
  v.textureFactor[0] = tf.r;
  v.textureFactor[1] = tf.g;
  v.textureFactor[2] = tf.b;
  v.textureFactor[3] = tf.a;
  v.specularAdd = rs[RS_SPECULARENABLE] ? 1 : 0;
  v.alphaFunc = rs[RS_ALPHATESTENABLE] ? static_cast<int>(rs[RS_ALPHAFUNC]) : static_cast<int>(CMP_ALWAYS);
  v.alphaRef = static_cast<float>(rs[RS_ALPHAREF] & 0xFF);
}

// Every shader scalar the draw state and the device's ambient light, viewport and target give.
ShaderScalars ShaderScalarsFor(const DeviceGl& d, const DrawState& s, int glY) {
  ShaderScalars v;
  std::memset(&v, 0, sizeof v);
  VertexScalars(s, v);
  StageScalars(s, v);
  ColorValue amb = ColorFromArgb(s.rs[RS_AMBIENT]);
  v.globalAmbient[0] = amb.r;
  v.globalAmbient[1] = amb.g;
  v.globalAmbient[2] = amb.b;
  const Viewport& vp = d.viewport;
  v.viewportGl[0] = static_cast<float>(vp.x);
  v.viewportGl[1] = static_cast<float>(glY);
  v.viewportGl[2] = static_cast<float>(vp.width);
  v.viewportGl[3] = static_cast<float>(vp.height);
  v.targetHeight = static_cast<float>(d.fboHeight);
  if (v.lighting) {
    for (uint32_t i = 0; i < kMaxLights; ++i)
      if (d.lightEnabled[i] && d.lights[i].type == LightType::Directional) ++v.lightCount;
  } else {
    // Switches that only lit vertices read: one build serves every unlit draw.
    v.normalize = v.localViewer = v.specularEnable = v.colorVertex = 0;
    std::fill(std::begin(v.materialSource), std::end(v.materialSource), 0);
    std::fill(std::begin(v.globalAmbient), std::end(v.globalAmbient), 0.0f);
  }
  if (v.blendWeights == 0) v.indexedBlend = 0;
  if (!v.fogEnable) std::fill(std::begin(v.fogParams), std::end(v.fogParams), 0.0f);
  // The stages after the first disabled one are never reached.
  bool reached = true;
  for (uint32_t st = 0; st < kMaxTextureStages; ++st) {
    reached = reached && v.colourStage[st][0] != static_cast<int>(TOP_DISABLE);
    if (!reached) {
      std::fill(std::begin(v.colourStage[st]), std::end(v.colourStage[st]), 0);
      std::fill(std::begin(v.alphaStage[st]), std::end(v.alphaStage[st]), 0);
      v.colourStage[st][0] = static_cast<int>(TOP_DISABLE);
      v.hasTexture[st] = 0;
      v.texCoordIndex[st] = 0;
    } else if (v.alphaStage[st][0] == static_cast<int>(TOP_DISABLE)) {
      v.alphaStage[st][1] = v.alphaStage[st][2] = 0;
    }
  }
  if (v.alphaFunc == static_cast<int>(CMP_ALWAYS)) v.alphaRef = 0.0f;
  if (v.preTransformed) v.blendWeights = v.indexedBlend = 0;
  return v;
}

// The GLSL constants of a build's switches, behind the version line.
std::string SwitchSource(const ShaderScalars& v) {
  char text[2048];
  auto ivec4 = [](const int* c) {
    return "ivec4(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) +
           ", " + std::to_string(c[3]) + ")";
  };
  std::snprintf(
      text, sizeof text,
      "#version 330 core\n"
      "const int uPreTransformed = %d;\nconst int uBlendWeights = %d;\nconst int uIndexedBlend = %d;\n"
      "const int uVertexFlags = %d;\nconst int uLighting = %d;\nconst int uNormalize = %d;\n"
      "const int uLocalViewer = %d;\nconst int uSpecularEnable = %d;\nconst int uColorVertex = %d;\n"
      "const ivec4 uMaterialSource = %s;\nconst int uLightCount = %d;\nconst int uFogMode = %d;\n"
      "const ivec2 uTexCoordIndex = ivec2(%d, %d);\nconst ivec2 uHasTexture = ivec2(%d, %d);\n"
      "const ivec4 uColorStage[2] = ivec4[2](%s, %s);\nconst ivec4 uAlphaStage[2] = ivec4[2](%s, %s);\n"
      "const int uSpecularAdd = %d;\nconst int uAlphaFunc = %d;\nconst int uFogEnable = %d;\n",
      v.preTransformed, v.blendWeights, v.indexedBlend, v.vertexFlags, v.lighting, v.normalize, v.localViewer,
      v.specularEnable, v.colorVertex, ivec4(v.materialSource).c_str(), v.lightCount, v.fogMode,
      v.texCoordIndex[0], v.texCoordIndex[1], v.hasTexture[0], v.hasTexture[1],
      ivec4(v.colourStage[0]).c_str(), ivec4(v.colourStage[1]).c_str(), ivec4(v.alphaStage[0]).c_str(),
      ivec4(v.alphaStage[1]).c_str(), v.specularAdd, v.alphaFunc, v.fogEnable);
  return text;
}

// A new build of the fixed-function shader for the switches of v, with its uniform locations; null
// when it does not compile (the log says why).
std::unique_ptr<GlProgram> BuildProgram(const ShaderScalars& v) {
  const std::string head = SwitchSource(v);
  const std::string vs = head + kFixedFunctionVertexShader, fs = head + kFixedFunctionFragmentShader;
  auto P = std::make_unique<GlProgram>();
  P->id = Link(vs.c_str(), fs.c_str());
  if (!P->id) return nullptr;
  auto U = [&](const char* name) { return glGetUniformLocation(P->id, name); };
  P->loc.world = U("uWorld");
  P->loc.view = U("uView");
  P->loc.proj = U("uProj");
  P->loc.viewportGl = U("uViewportGl");
  P->loc.targetHeight = U("uTargetHeight");
  P->loc.matDiffuse = U("uMatDiffuse");
  P->loc.matAmbient = U("uMatAmbient");
  P->loc.matSpecular = U("uMatSpecular");
  P->loc.matEmissive = U("uMatEmissive");
  P->loc.matPower = U("uMatPower");
  P->loc.globalAmbient = U("uGlobalAmbient");
  P->loc.lightDir = U("uLightDir");
  P->loc.lightDiffuse = U("uLightDiffuse");
  P->loc.lightSpecular = U("uLightSpecular");
  P->loc.lightAmbient = U("uLightAmbient");
  P->loc.fogParams = U("uFogParams");
  P->loc.texture0 = U("uTexture0");
  P->loc.texture1 = U("uTexture1");
  P->loc.textureFactor = U("uTextureFactor");
  P->loc.alphaRef = U("uAlphaRef");
  P->loc.fogColour = U("uFogColour");
  glUseProgram(P->id);
  glUniform1i(P->loc.texture0, 0);
  glUniform1i(P->loc.texture1, 1);
  return P;
}

// The build for the switches of v, made on first use and made current; null when it cannot be built.
GlProgram* UseProgram(DeviceGl& d, const ShaderScalars& v, uint32_t& calls) {
  GlProgram* P = d.lastProgram;
  if (!P || !P->scalarsValid || std::memcmp(&P->scalars, &v, kShaderSwitchBytes) != 0) {
    const std::string key(reinterpret_cast<const char*>(&v), kShaderSwitchBytes);
    auto it = d.programs.find(key);
    if (it == d.programs.end()) {
      std::unique_ptr<GlProgram> made = BuildProgram(v);
      d.gl.program = made ? made->id : 0;
      it = d.programs.emplace(key, std::move(made)).first;
    }
    P = it->second.get();
    if (!P) return nullptr;
    d.lastProgram = P;
  }
  if (d.gl.program != P->id) {
    glUseProgram(P->id);
    d.gl.program = P->id;
    ++calls;
  }
  return P;
}

// The uniforms of v that differ from what P last received (all of them the first time); the switches
// are P's own constants.
void SendScalars(GlProgram& P, const ShaderScalars& v, uint32_t& calls) {
  ShaderScalars& o = P.scalars;
  bool all = !P.scalarsValid;
#define KV_SEND(field, call)                                         \
  if (all || std::memcmp(&v.field, &o.field, sizeof v.field) != 0) { \
    call;                                                            \
    ++calls;                                                         \
  }
  KV_SEND(fogParams, glUniform3fv(P.loc.fogParams, 1, v.fogParams));
  KV_SEND(textureFactor, glUniform4fv(P.loc.textureFactor, 1, v.textureFactor));
  KV_SEND(alphaRef, glUniform1f(P.loc.alphaRef, v.alphaRef));
  KV_SEND(fogColour, glUniform3fv(P.loc.fogColour, 1, v.fogColour));
  KV_SEND(globalAmbient, glUniform3fv(P.loc.globalAmbient, 1, v.globalAmbient));
  KV_SEND(viewportGl, glUniform4fv(P.loc.viewportGl, 1, v.viewportGl));
  KV_SEND(targetHeight, glUniform1f(P.loc.targetHeight, v.targetHeight));
#undef KV_SEND
  o = v;
  P.scalarsValid = true;
}

// World matrices the vertex blending of v reaches: one, the weights and one, or the whole palette.
uint32_t WorldMatrixCount(const ShaderScalars& v) {
  // Three weights reach matrices 0 to 3, hence the one added. Indexed vertices may name any matrix
  // of the palette, so all of it is sent.
  if (v.blendWeights == 0) return 1;
  return v.indexedBlend ? kMaxPaletteMatrices : static_cast<uint32_t>(v.blendWeights) + 1;
}

// World (worldCount of them), view and projection matrices, when the transforms changed since P
// last received them or the draw needs more world matrices than were sent.
void SendTransforms(const DeviceGl& d, GlProgram& P, uint32_t transformGen, uint32_t worldCount,
                    uint32_t& calls) {
  // The generation tells whether the matrices changed. The count matters as well: after a plain
  // draw sent one world matrix, a blended draw under the same generation still needs the others.
  if (P.uploadedTransformGen == transformGen && P.uploadedWorldCount >= worldCount) return;
  // The matrices are sent without transposing. Each row as stored becomes a column in GLSL, which
  // turns the row-vector convention into the matrix-times-vector form.
  glUniformMatrix4fv(P.loc.world, static_cast<GLsizei>(worldCount), GL_FALSE, &d.world[0].m[0][0]);
  glUniformMatrix4fv(P.loc.view, 1, GL_FALSE, &d.view.m[0][0]);
  glUniformMatrix4fv(P.loc.proj, 1, GL_FALSE, &d.proj.m[0][0]);
  calls += 3;
  // Under a new generation the matrices past worldCount are out of date, so the record drops to
  // what was just sent. Under the same one, earlier matrices still hold and the count can only
  // grow.
  if (P.uploadedTransformGen != transformGen)
    P.uploadedWorldCount = worldCount;
  else
    P.uploadedWorldCount = std::max(P.uploadedWorldCount, worldCount);
  // Light directions live in view space, so a new view moves them too.
  P.uploadedLightGen = ~0u;
  P.uploadedTransformGen = transformGen;
}

// The enabled directional lights, their directions turned into view space, when they changed.
void SendLights(const DeviceGl& d, GlProgram& P, uint32_t lightGen, uint32_t& calls) {
  if (P.uploadedLightGen == lightGen) return;
  float dir[kMaxLights][3], dif[kMaxLights][3], spe[kMaxLights][3], am[kMaxLights][3];
  int n = 0;
  for (uint32_t i = 0; i < kMaxLights; ++i) {
    if (!d.lightEnabled[i] || d.lights[i].type != LightType::Directional) continue;
    const Light& l = d.lights[i];
    // Towards the light, in view space (upper 3x3 of the view matrix, row vectors).
    Vec3 t = {-l.direction.x, -l.direction.y, -l.direction.z};
    const float(*m)[4] = d.view.m;
    float x = t.x * m[0][0] + t.y * m[1][0] + t.z * m[2][0];
    float y = t.x * m[0][1] + t.y * m[1][1] + t.z * m[2][1];
    float z = t.x * m[0][2] + t.y * m[1][2] + t.z * m[2][2];
    float len = std::sqrt(x * x + y * y + z * z);
    if (len > 0) {
      x /= len;
      y /= len;
      z /= len;
    }
    dir[n][0] = x;
    dir[n][1] = y;
    dir[n][2] = z;
    dif[n][0] = l.diffuse.r;
    dif[n][1] = l.diffuse.g;
    dif[n][2] = l.diffuse.b;
    spe[n][0] = l.specular.r;
    spe[n][1] = l.specular.g;
    spe[n][2] = l.specular.b;
    am[n][0] = l.ambient.r;
    am[n][1] = l.ambient.g;
    am[n][2] = l.ambient.b;
    ++n;
  }
  if (n > 0) {
    glUniform3fv(P.loc.lightDir, n, &dir[0][0]);
    glUniform3fv(P.loc.lightDiffuse, n, &dif[0][0]);
    glUniform3fv(P.loc.lightSpecular, n, &spe[0][0]);
    glUniform3fv(P.loc.lightAmbient, n, &am[0][0]);
  }
  calls += 4;
  P.uploadedLightGen = lightGen;
}

// The material, when it changed.
void SendMaterial(const DeviceGl& d, GlProgram& P, uint32_t materialGen, uint32_t& calls) {
  // Unlike the light directions, the material does not depend on the view, so its own generation
  // decides alone.
  if (P.uploadedMaterialGen == materialGen) return;
  const Material& m = d.material;
  glUniform4f(P.loc.matDiffuse, m.diffuse.r, m.diffuse.g, m.diffuse.b, m.diffuse.a);
  glUniform4f(P.loc.matAmbient, m.ambient.r, m.ambient.g, m.ambient.b, m.ambient.a);
  glUniform4f(P.loc.matSpecular, m.specular.r, m.specular.g, m.specular.b, m.specular.a);
  glUniform4f(P.loc.matEmissive, m.emissive.r, m.emissive.g, m.emissive.b, m.emissive.a);
  glUniform1f(P.loc.matPower, m.power);
  calls += 5;
  P.uploadedMaterialGen = materialGen;
}

}  // namespace

bool RenderDevice::ApplyState(const DrawState& s) {
  Impl& d = *impl_;
  uint32_t& calls = d.stats.glStateCalls;
  const Viewport& vp = d.viewport;
  const int glY = static_cast<int>(d.fboHeight) - vp.y - vp.height;
  ApplyTarget(d, glY, calls);
  ApplyDepth(d.gl, s.rs, pp_.enableAutoDepthStencil, calls);
  ApplyBlend(d.gl, s.rs, calls);
  ApplyRaster(d.gl, s.rs, calls);
  GLuint textures[kMaxTextureStages];
  for (uint32_t st = 0; st < kMaxTextureStages; ++st)
    textures[st] = s.textures[st] ? s.textures[st]->glName_ : 0;
  ApplyTextures(d, s, textures, calls);

  const ShaderScalars v = ShaderScalarsFor(d, s, glY);
  GlProgram* P = UseProgram(d, v, calls);
  if (!P) return false;
  SendScalars(*P, v, calls);
  if (v.preTransformed) return true;  // pre-transformed vertices need no matrices, lights or material
  SendTransforms(d, *P, s.transformGen, WorldMatrixCount(v), calls);
  SendLights(d, *P, s.lightGen, calls);
  SendMaterial(d, *P, s.materialGen, calls);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Drawing

HRESULT RenderDevice::QueueDraw(uint32_t mode, const uint8_t* vertices, uint32_t vertexCount, uint32_t stride,
                                const uint32_t* indices, uint32_t indexCount) {
  Impl& d = *impl_;
  Impl::Pending& p = d.pending;
  size_t bytes = static_cast<size_t>(vertexCount) * stride;
  bool merge = p.active && p.mergeable && !p.buffer && p.mode == mode && p.stride == stride &&
               p.vertices.size() + bytes <= kMaxPendingVertexBytes && p.state == d.cur;
  if (!merge) {
    FlushDraws();
    p.active = true;
    p.mergeable = true;
    p.state = d.cur;
    p.mode = mode;
    p.buffer = nullptr;
    p.indexBuffer = nullptr;
    p.stride = stride;
    p.vertices.clear();
    p.indices.clear();
    p.vertexCount = 0;
  }
  uint32_t base = p.vertexCount;
  p.vertices.insert(p.vertices.end(), vertices, vertices + bytes);
  for (uint32_t i = 0; i < indexCount; ++i) p.indices.push_back(indices[i] + base);
  p.vertexCount += vertexCount;
  return S_OK;
}

HRESULT RenderDevice::DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                                      uint32_t stride) {
  Impl& d = *impl_;
  ++d.stats.drawCalls;
  uint32_t n = VerticesFor(type, primitiveCount);
  uint32_t size = FvfVertexSize(d.cur.fvf);
  // The stride may exceed the vertex size, with the rest skipped as padding, but may not be
  // smaller, or fields would be read from the next vertex.
  if (!vertices || n == 0 || size == 0 || stride < size || !d.glContext) return DEVERR_INVALIDCALL;
  std::vector<uint32_t>& seq = d.scratchSequence;
  seq.resize(n);
  // There are no indices from the caller, so a plain 0, 1, 2 and so on is made. Indexed and
  // unindexed draws can then share ExpandIndices and even be merged into one run.
  for (uint32_t i = 0; i < n; ++i) seq[i] = i;
  ExpandIndices(type, primitiveCount, seq.data(), &d.scratchIndices);
  return QueueDraw(GlPrimitive(type), static_cast<const uint8_t*>(vertices), n, stride,
                   d.scratchIndices.data(), static_cast<uint32_t>(d.scratchIndices.size()));
}

HRESULT RenderDevice::DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                             uint32_t primitiveCount, const uint16_t* indices,
                                             const void* vertices, uint32_t stride) {
  Impl& d = *impl_;
  ++d.stats.drawCalls;
  uint32_t n = VerticesFor(type, primitiveCount);
  uint32_t size = FvfVertexSize(d.cur.fvf);
  if (!vertices || !indices || n == 0 || numVertices == 0 || size == 0 || stride < size || !d.glContext) {
    return DEVERR_INVALIDCALL;
  }
  // Every index must name one of the vertices the caller said it supplies; the copy reads no further.
  std::vector<uint32_t>& seq = d.scratchSequence;
  seq.resize(n);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t idx = indices[i];
    // The first test also keeps the unsigned subtraction in the second from wrapping. With
    // minIndex 10 and 4 vertices, indices 10 to 13 pass and are stored as 0 to 3.
    if (idx < minIndex || idx - minIndex >= numVertices) return DEVERR_INVALIDCALL;
    seq[i] = idx - minIndex;
  }
  ExpandIndices(type, primitiveCount, seq.data(), &d.scratchIndices);
  // The caller's pointer stands for vertex 0, so the copy starts minIndex vertices further on.
  // This matches the indices, which were rebased above.
  const uint8_t* first = static_cast<const uint8_t*>(vertices) + static_cast<size_t>(minIndex) * stride;
  return QueueDraw(GlPrimitive(type), first, numVertices, stride, d.scratchIndices.data(),
                   static_cast<uint32_t>(d.scratchIndices.size()));
}

HRESULT RenderDevice::DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) {
  Impl& d = *impl_;
  ++d.stats.drawCalls;
  uint32_t n = VerticesFor(type, primitiveCount);
  uint32_t size = FvfVertexSize(d.cur.fvf);
  VertexBuffer* vb = d.stream;
  uint32_t stride = d.streamStride;
  if (!vb || n == 0 || size == 0 || stride < size || !d.glContext) return DEVERR_INVALIDCALL;
  if (vb->locked_) return DEVERR_INVALIDCALL;
  uint64_t end = (uint64_t(startVertex) + n) * stride;
  if (end > vb->size_) return DEVERR_INVALIDCALL;
  GLenum mode = GL_TRIANGLES;
  bool mergeable = true;
  switch (type) {
    case PT_POINTLIST:
      mode = GL_POINTS;
      break;
    case PT_LINELIST:
      mode = GL_LINES;
      break;
    case PT_LINESTRIP:
      mode = GL_LINE_STRIP;
      mergeable = false;
      break;
    case PT_TRIANGLESTRIP:
      mode = GL_TRIANGLE_STRIP;
      mergeable = false;
      break;
    case PT_TRIANGLEFAN:
      mode = GL_TRIANGLE_FAN;
      mergeable = false;
      break;
    default:
      break;
  }
  Impl::Pending& p = d.pending;
  if (mergeable && p.active && p.mergeable && p.buffer == vb && p.mode == mode && p.stride == stride &&
      p.first + p.count == startVertex && p.state == d.cur) {
    p.count += n;
    return S_OK;
  }
  FlushDraws();
  p.active = true;
  p.mergeable = mergeable;
  p.state = d.cur;
  p.mode = mode;
  p.buffer = vb;
  p.indexBuffer = nullptr;
  p.stride = stride;
  p.first = startVertex;
  p.count = n;
  return S_OK;
}

HRESULT RenderDevice::DrawIndexedPrimitive(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                           uint32_t startIndex, uint32_t primitiveCount) {
  Impl& d = *impl_;
  ++d.stats.drawCalls;
  VertexBuffer* vb = d.stream;
  IndexBuffer* ib = d.indices;
  const uint32_t stride = d.streamStride;
  const uint32_t size = FvfVertexSize(d.cur.fvf);
  if (type != PT_TRIANGLELIST || !vb || !ib || primitiveCount == 0 || numVertices == 0 || size == 0 ||
      stride < size || !d.glContext || vb->locked_) {
    return DEVERR_INVALIDCALL;
  }
  const uint64_t count = uint64_t(primitiveCount) * 3;
  if (uint64_t(startIndex) + count > ib->count_ || (uint64_t(minIndex) + numVertices) * stride > vb->size_)
    return DEVERR_INVALIDCALL;
  FlushDraws();
  Impl::Pending& p = d.pending;
  p.active = true;
  p.mergeable = false;
  p.state = d.cur;
  p.mode = GL_TRIANGLES;
  p.buffer = vb;
  p.indexBuffer = ib;
  p.stride = stride;
  p.first = startIndex;
  p.count = static_cast<uint32_t>(count);
  p.minIndex = minIndex;
  p.maxIndex = minIndex + numVertices - 1;
  return S_OK;
}

void RenderDevice::FlushDraws() {
  Impl& d = *impl_;
  Impl::Pending& p = d.pending;
  if (!p.active) return;
  p.active = false;
  d.presentedValid = false;  // the frame shown lived in the back buffer
  if (!ApplyState(p.state)) {
    // No program for this state: the draw is dropped (the log has the compiler's message).
    p.buffer = nullptr;
    p.indexBuffer = nullptr;
    p.vertices.clear();
    p.indices.clear();
    p.vertexCount = 0;
    return;
  }
  if (p.buffer && p.indexBuffer) {
    BindVertexLayout(p.buffer->glName_, p.state.fvf, p.stride);
    // The vertex array keeps the element buffer it was last drawn with; only these draws use one.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p.indexBuffer->glName_);
    glDrawRangeElements(p.mode, p.minIndex, p.maxIndex, static_cast<GLsizei>(p.count), GL_UNSIGNED_INT,
                        reinterpret_cast<void*>(static_cast<uintptr_t>(p.first) * 4));
    ++d.stats.glDraws;
    p.buffer = nullptr;
    p.indexBuffer = nullptr;
    return;
  }
  if (p.buffer) {
    BindVertexLayout(p.buffer->glName_, p.state.fvf, p.stride);
    glDrawArrays(p.mode, static_cast<GLint>(p.first), static_cast<GLsizei>(p.count));
    ++d.stats.glDraws;
    p.buffer = nullptr;
    return;
  }
  uint32_t vbytes = static_cast<uint32_t>(p.vertices.size());
  uint32_t ibytes = static_cast<uint32_t>(p.indices.size() * sizeof(uint32_t));
  if (vbytes == 0 || ibytes == 0) return;
  BindVertexLayout(d.streamVbo, p.state.fvf, p.stride);
  // Vertices start on a whole vertex, so the draw can address them by a base vertex.
  const uint32_t vstart = (d.streamVboOffset + p.stride - 1) / p.stride * p.stride;
  const uint32_t voff =
      StreamWrite(GL_ARRAY_BUFFER, d.streamVbo, &d.streamVboSize, vstart, p.vertices.data(), vbytes);
  d.streamVboOffset = voff + vbytes;
  const uint32_t ioff = StreamWrite(GL_COPY_WRITE_BUFFER, d.streamIbo, &d.streamIboSize, d.streamIboOffset,
                                    p.indices.data(), ibytes);
  d.streamIboOffset = ioff + ibytes;
  glDrawElementsBaseVertex(p.mode, static_cast<GLsizei>(p.indices.size()), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(ioff)),
                           static_cast<GLint>(voff / p.stride));
  ++d.stats.glDraws;
  p.vertices.clear();
  p.indices.clear();
  p.vertexCount = 0;
}

HRESULT RenderDevice::Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) {
  Impl& d = *impl_;
  if (!d.glContext) return DEVERR_INVALIDCALL;
  if ((flags & (CLEAR_ZBUFFER | CLEAR_STENCIL)) && !pp_.enableAutoDepthStencil) return DEVERR_INVALIDCALL;
  FlushDraws();
  GlStateCache& g = d.gl;
  const GLuint target = FrameTarget(d);
  if (g.framebuffer != target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    g.framebuffer = target;
  }
  // The clear covers the viewport, with every channel and depth writable.
  const Viewport& vp = d.viewport;
  glEnable(GL_SCISSOR_TEST);
  glScissor(vp.x, static_cast<int>(d.fboHeight) - vp.y - vp.height, vp.width, vp.height);
  g.scissor = 1;
  if (g.colourMask != 0xF) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    g.colourMask = 0xF;
  }
  GLbitfield bits = 0;
  if (flags & CLEAR_TARGET) {
    ColorValue c = ColorFromArgb(argb);
    glClearColor(c.r, c.g, c.b, c.a);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (flags & CLEAR_ZBUFFER) {
    if (g.depthMask != 1) {
      glDepthMask(GL_TRUE);
      g.depthMask = 1;
    }
    glClearDepth(std::clamp(z, 0.0f, 1.0f));
    bits |= GL_DEPTH_BUFFER_BIT;
  }
  if (flags & CLEAR_STENCIL) {
    glClearStencil(static_cast<GLint>(stencil & 0xFF));
    bits |= GL_STENCIL_BUFFER_BIT;
  }
  if (bits) {
    glClear(bits);
    if (bits & GL_COLOR_BUFFER_BIT) d.presentedValid = false;  // the frame shown lived in the back buffer
  }
  return S_OK;
}

HRESULT RenderDevice::Present() {
  Impl& d = *impl_;
  if (!d.glContext) return DEVERR_INVALIDCALL;
  FlushDraws();
  GlStateCache& g = d.gl;
  // The display shows the high byte of each 16-bit ramp entry; that byte is what the ramp texture holds.
  if (d.rampDirty) {
    uint8_t texels[256 * 4];
    for (int i = 0; i < 256; ++i) {
      texels[i * 4 + 0] = static_cast<uint8_t>(d.gamma.red[i] >> 8);
      texels[i * 4 + 1] = static_cast<uint8_t>(d.gamma.green[i] >> 8);
      texels[i * 4 + 2] = static_cast<uint8_t>(d.gamma.blue[i] >> 8);
      texels[i * 4 + 3] = 255;
    }
    glActiveTexture(kRampUnit);
    glBindTexture(GL_TEXTURE_2D, d.rampTexture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 1, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    d.rampDirty = false;
  }
  WholeTargetWritable(g);
  int ww = 0, wh = 0;
  SDL_Window* win = static_cast<SDL_Window*>(d.window->NativeHandle());
  SDL_GL_GetDrawableSize(win, &ww, &wh);
  const GLint fw = static_cast<GLint>(d.fboWidth), fh = static_cast<GLint>(d.fboHeight);
  const bool same = ww == fw && wh == fh;
  const bool drawnDirect = FrameTarget(d) == 0;
  if (drawnDirect && !d.rampIdentity) {
    // The ramp changed while the frame was drawn in the window: the frame goes through the scene buffer.
    SceneBuffer(d);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.sceneFbo);
    glBlitFramebuffer(0, 0, fw, fh, 0, 0, fw, fh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  if (drawnDirect && d.rampIdentity) {
    // Drawn in the window's own framebuffer: nothing to copy.
  } else if (ww > 0 && wh > 0) {
    // The window's own framebuffer is the only copy made: the scene goes there in one blit, or through
    // the ramp in one pass. Only a ramp on a window of another size needs a frame in between.
    GLuint source = d.sceneFbo;
    if (!d.rampIdentity) {
      GLuint target = 0;
      if (!same) {
        if (!d.presentFbo) {
          glActiveTexture(kUploadUnit);
          glGenTextures(1, &d.presentColour);
          glBindTexture(GL_TEXTURE_2D, d.presentColour);
          glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, fw, fh, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
          glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
          glGenFramebuffers(1, &d.presentFbo);
          glBindFramebuffer(GL_FRAMEBUFFER, d.presentFbo);
          glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, d.presentColour, 0);
        }
        target = d.presentFbo;
        source = d.presentFbo;
      }
      glBindFramebuffer(GL_FRAMEBUFFER, target);
      glViewport(0, 0, fw, fh);
      g.viewport[0] = -1;
      if (g.depthTest != 0) {
        glDisable(GL_DEPTH_TEST);
        g.depthTest = 0;
      }
      if (g.blend != 0) {
        glDisable(GL_BLEND);
        g.blend = 0;
      }
      if (g.cull != 0) {
        glDisable(GL_CULL_FACE);
        g.cull = 0;
      }
      if (g.polygonMode != GL_FILL) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        g.polygonMode = GL_FILL;
      }
      glUseProgram(d.presentProgram);
      g.program = d.presentProgram;
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, d.sceneColour);
      g.boundTexture[0] = d.sceneColour;
      glActiveTexture(kRampUnit);
      glBindTexture(GL_TEXTURE_2D, d.rampTexture);
      glBindVertexArray(d.emptyVao);
      g.vao = d.emptyVao;
      glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    if (d.rampIdentity || !same) {
      // Stretched when the window's size has moved away from the back buffer's.
      glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glBlitFramebuffer(0, 0, fw, fh, 0, 0, ww, wh, GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
    }
    g.framebuffer = ~0u;
  }
  // A GL error means a fault in this device; the first few are logged for the maintainer.
  static int errorsLogged = 0;
  for (GLenum e = glGetError(); e != GL_NO_ERROR && errorsLogged < 8; e = glGetError()) {
    PlatformLogf("RenderDevice: GL error 0x%04X WARNING", e);
    ++errorsLogged;
  }
  SDL_GL_SwapWindow(win);
  // At most kFramesInFlight frames are queued: the rasteriser works on them while the next is built, and
  // the oldest must be done. Without a limit (a swap of an off-screen surface waits for nothing) queued
  // frames would pile up in memory.
  void*& slot = d.frameFences[d.nextFence];
  if (slot) {
    (void)glClientWaitSync(static_cast<GLsync>(slot), GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
    glDeleteSync(static_cast<GLsync>(slot));
  }
  slot = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
  d.nextFence = (d.nextFence + 1) % Impl::kFramesInFlight;
  // The presented frame is the scene buffer through the ramp, until the next frame draws into it; a frame
  // drawn in the window is gone with the swap.
  d.presentedValid = !drawnDirect || !d.rampIdentity;
  d.frameStarted = false;
  d.lastStats = d.stats;
  d.stats = Stats{};
  if (!pp_.windowed && d.window->IsMinimised()) return DEVERR_DEVICELOST;
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Read-back

HRESULT RenderDevice::ReadFramebuffer(uint32_t framebuffer, Image* out) {
  Impl& d = *impl_;
  if (!out || !d.glContext) return DEVERR_INVALIDCALL;
  int w = static_cast<int>(d.fboWidth), h = static_cast<int>(d.fboHeight);
  std::vector<uint8_t> rows(static_cast<size_t>(w) * h * 4);
  // Binds the read target alone, then marks the cached framebuffer unknown so that the next draw
  // or clear binds the scene target again.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  d.gl.framebuffer = ~0u;
  out->Resize(w, h);
  // GL rows run upwards; images run downwards.
  for (int y = 0; y < h; ++y) {
    // Row y of the image comes from row h - 1 - y: for a height of 600 the top row is read from
    // row 599.
    std::memcpy(out->Pixels() + static_cast<size_t>(y) * w * 4, &rows[static_cast<size_t>(h - 1 - y) * w * 4],
                static_cast<size_t>(w) * 4);
  }
  return S_OK;
}

HRESULT RenderDevice::ReadBackBuffer(Image* out) {
  FlushDraws();
  return ReadFramebuffer(FrameTarget(*impl_), out);
}

HRESULT RenderDevice::ReadPresentedFrame(Image* out) {
  Impl& d = *impl_;
  if (!d.presentedValid) return DEVERR_INVALIDCALL;
  HRESULT hr = ReadFramebuffer(d.sceneFbo, out);
  if (Failed(hr) || d.rampIdentity) return hr;
  uint8_t* p = out->Pixels();
  for (size_t i = 0, n = static_cast<size_t>(out->Width()) * out->Height(); i < n; ++i, p += 4) {
    p[0] = static_cast<uint8_t>(d.gamma.red[p[0]] >> 8);
    p[1] = static_cast<uint8_t>(d.gamma.green[p[1]] >> 8);
    p[2] = static_cast<uint8_t>(d.gamma.blue[p[2]] >> 8);
  }
  return S_OK;
}

HRESULT RenderDevice::SaveScreenshot(const char* path) {
  if (!path || !*path) return E_INVALIDARG;
  Image frame;
  HRESULT hr = ReadPresentedFrame(&frame);
  if (Failed(hr)) return hr;
  std::string error;
  if (!frame.SavePng(path, &error)) {
    PlatformLogf("Screenshot '%s' FAILED: %s", path, error.c_str());
    return E_FAIL;
  }
  return S_OK;
}
