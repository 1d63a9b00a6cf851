#pragma once
// The triangle's bullet: flies straight up; the first shape it touches bursts, goes back to its
// pool and pays one coin.
#include <string>

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/sequence.h"
#include "playfield/camera_shake.h"

namespace playfield {

class BulletController : public platform::ComponentOf<BulletController> {
 public:
  static constexpr const char* kTypeName = "BulletController";
  static constexpr float kHideSeconds = 0.5f;

  float speed = 10;
  platform::Vec2 direction{0, 1};
  platform::GameObject* particleEffectTemplate = nullptr;
  platform::GameObject* particleEffectTemplateTriangle = nullptr;
  platform::GameObject* particleEffectTemplateSquare = nullptr;
  platform::GameObject* particleEffectTemplateCircle = nullptr;
  // The kill's sound, on the piece's source (set in the scene).
  platform::AudioSource* audioSource = nullptr;
  std::string killSound;

  void OnCreate() override;
  void OnFrame() override;
  void OnContactBegin(platform::GameObject& other) override;
  void Describe(platform::FieldWriter& out) const override;

 private:
  void DestroyBullet();
  platform::Sequence DestroyBulletSequence();
  platform::Weak<CameraShake> cameraShake_;
};

}  // namespace playfield
