// The draw list of a frame: the camera's background, the sprites of the world, then the UI and
// the overlays.
#include <algorithm>

#include "platform/components.h"
#include "platform/engine.h"

namespace platform {

void Engine::Render(DrawList& out) {
  out.Clear();
  if (!scene_) return;
  const Camera* cam = scene_->FindComponent<Camera>();
  const Color bg = cam ? cam->background : Color{0, 0, 0, 1};
  out.RoundedBox({screenW_ * 0.5f, screenH_ * 0.5f}, {screenW_ * 0.5f, screenH_ * 0.5f}, 0, bg);
  RenderWorld(out);
  RenderUi(out);
  for (auto& o : overlays_) {
    if (o->Active()) o->Draw(out, screenW_, screenH_);
  }
}

void Engine::RenderWorld(DrawList& out) {
  const Camera* cam = scene_->FindComponent<Camera>();
  if (!cam) return;
  sprites_scratch_.clear();
  for (const auto& o : scene_->Objects()) {
    const auto* sr = o->GetComponent<SpriteRenderer>();
    if (!sr || !sr->enabled || !o->ActiveInHierarchy()) continue;
    sprites_scratch_.emplace_back(sr->sortingOrder, o.get());
  }
  std::sort(sprites_scratch_.begin(), sprites_scratch_.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second->Id() < b.second->Id();
  });
  const float ppu = static_cast<float>(screenH_) / (2 * cam->halfHeight);
  for (const auto& [order, o] : sprites_scratch_) {
    const auto* sr = o->GetComponent<SpriteRenderer>();
    const SpriteRecipe* recipe = sprites_.Find(sr->sprite);
    const Vec2 c = cam->WorldToScreen(o->WorldPosition(), screenW_, screenH_);
    const Vec3 sc = o->WorldScale();
    const auto* anim = o->GetComponent<Animator>();
    Painter p(out, c, {sc.x * ppu, sc.y * ppu}, o->WorldRotation(), sr->color,
              anim ? anim->Elapsed() : static_cast<float>(time_.time),
              anim ? anim->GetInteger("animation") : 0);
    if (recipe) {
      (*recipe)(p);
    } else {
      p.Box({0, 0}, {0.5f, 0.5f}, 0, {1, 0, 1, 1});  // a missing sprite shows, loudly
    }
  }
}

}  // namespace platform
