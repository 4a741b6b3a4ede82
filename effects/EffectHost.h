// What a running effect follows: any record of the world with a world
// Position and a Rotation (Vec3 members); the visual objects of the floor
// above are the hosts in play. An effect keeps the record while it follows
// and reads both through it on every update, so the host must outlive the
// effect or be detached first (CEffectScene::DetachEffects).
#pragma once

#include <cstddef>

#include "platform/Math.h"

struct EffectHost {
  const void* id = nullptr;        // the host's identity; null for no host
  const Vec3* position = nullptr;  // world units
  const Vec3* rotation = nullptr;  // pitch, yaw, roll in radians

  EffectHost() = default;
  EffectHost(std::nullptr_t) {}
  // The record of a host with Vec3 members Position and Rotation (null for none).
  template <class Thing>
  EffectHost(const Thing* thing)
      : id(thing),
        position(thing ? &thing->Position : nullptr),
        rotation(thing ? &thing->Rotation : nullptr) {}

  explicit operator bool() const { return id != nullptr; }
};
