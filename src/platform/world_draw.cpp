// The draw list of a frame: the camera's background, the sprites of the world, then the UI and
// the overlays.
#include <algorithm>

#include "platform/components.h"
#include "platform/engine.h"

namespace platform {

// The list is rebuilt from empty on every call and stays empty without a scene. Without a camera
// the background is opaque black and no sprites are drawn, yet the UI and active overlays still
// are.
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
  // Cached pictures hold for one version of the sprite set; once the version moves on they are
  // dropped, or old art would still be drawn.
  if (spriteCacheVersion_ != sprites_.Version()) {
    spriteCache_.Clear();
    spriteCacheVersion_ = sprites_.Version();
  }
  sprites_scratch_.clear();
  for (const auto& o : scene_->Objects()) {
    auto* sr = o->GetComponent<SpriteRenderer>();
    if (!sr || !sr->enabled || !o->ActiveInHierarchy()) continue;
    sprites_scratch_.push_back({sr->sortingOrder, o.get(), sr});
  }
  // std::sort is not stable, so equal orders fall back to the Id; otherwise overlapping sprites
  // could swap places between frames.
  std::sort(sprites_scratch_.begin(), sprites_scratch_.end(), [](const auto& a, const auto& b) {
    return a.order != b.order ? a.order < b.order : a.object->Id() < b.object->Id();
  });
  // Pixels per world unit: the screen spans twice halfHeight, so 1600 pixels at halfHeight 5 give
  // 160. halfHeight must not be zero.
  const float ppu = static_cast<float>(screenH_) / (2 * cam->halfHeight);
  for (const DrawnSprite& d : sprites_scratch_) {
    const GameObject& o = *d.object;
    const Vec2 c = cam->WorldToScreen(o.WorldPosition(), screenW_, screenH_);
    const Vec3 sc = o.WorldScale();
    const Vec2 unit{sc.x * ppu, sc.y * ppu};
    if (const SpriteRecipe* recipe = d.renderer->recipe.Get(sprites_, d.renderer->sprite)) {
      PaintSprite(out, *recipe, d.renderer->recipe, o, c, unit, o.WorldRotation(),
                  d.renderer->color);
    } else {
      Painter p(out, c, unit, o.WorldRotation(), d.renderer->color, 0, 0);
      p.Box({0, 0}, {0.5f, 0.5f}, 0, {1, 0, 1, 1});  // a missing sprite shows, loudly
    }
  }
}

void Engine::PaintSprite(DrawList& out, const SpriteRecipe& recipe, const RecipeRef& ref,
                         const GameObject& o, Vec2 centerPx, Vec2 unitPx, float rotation,
                         Color tint) {
  // With an Animator the sprite follows that component's own clock and "animation" number; without
  // one it runs on engine time with number 0.
  const auto* anim = o.GetComponent<Animator>();
  spriteCache_.Paint(out, recipe, centerPx, unitPx, rotation, tint,
                     anim ? anim->Elapsed() : static_cast<float>(time_.time),
                     anim ? anim->GetInteger("animation") : 0, ref.CacheHint());
}

}  // namespace platform
