#include "platform/engine.h"

#include <algorithm>

#include "platform/assets.h"
#include "platform/components.h"
#include "platform/ui.h"

namespace platform {

Engine::Engine(std::unique_ptr<StoreMedium> medium, bool echoLog)
    : store_(std::make_unique<SettingsStore>(std::move(medium), &log_)) {
  log_.SetEcho(echoLog);
  store_->Load();
  // Phrase tables: every file under assets/phrases/, merged.
  for (std::string_view name : AssetNames("phrases/")) {
    std::string error;
    if (!localisation_.LoadTables(*Asset(name), error)) {
      log_.Error("assets/" + std::string(name) + ": " + error);
    }
  }
  localisation_.AttachStore(store_.get());
  posted_.reserve(32);
  running_.reserve(32);
  audio_.reserve(256);
  sprites_scratch_.reserve(512);
  canvases_.reserve(16);
  captures_.reserve(8);
}

Engine::~Engine() {
  if (scene_) scene_->Unload();
  scene_.reset();
}

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
  builders_[std::move(name)] = std::move(builder);
}

bool Engine::HasScene(std::string_view name) const {
  return builders_.count(name) != 0;
}

bool Engine::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    log_.Error("No scene named \"" + std::string(name) + "\"");
    return false;
  }
  pendingLoad_ = std::string(name);
  hasPendingLoad_ = true;
  return true;
}

bool Engine::LoadSceneNow(std::string_view name) {
  if (!HasScene(name)) {
    log_.Error("No scene named \"" + std::string(name) + "\"");
    return false;
  }
  DoLoad(std::string(name));
  return true;
}

void Engine::DoLoad(const std::string& name) {
  hasPendingLoad_ = false;
  auto it = builders_.find(name);
  if (it == builders_.end()) return;
  if (scene_) {
    scene_->Unload();
    scene_.reset();
    AudioCommand cmd;
    cmd.op = AudioOp::SceneChanged;
    EmitAudio(cmd);
  }
  captures_.clear();
  openDropdown_.Reset();
  physicsAccum_ = 0;
  scene_ = std::make_unique<Scene>(*this, name);
  scene_->Sequences().SetNow(time_.time, time_.frameCount);
  it->second(*scene_);
  scene_->RunCreation();
}

void Engine::SetScreenSize(int w, int h) {
  screenW_ = std::max(1, w);
  screenH_ = std::max(1, h);
}

void Engine::Post(std::function<void()> task) {
  posted_.push_back(std::move(task));
}

bool Engine::OverlayActive() const {
  for (const auto& o : overlays_) {
    if (o->Active()) return true;
  }
  return false;
}

void Engine::EmitAudio(const AudioCommand& cmd) {
  if (audio_.size() >= 4096) audio_.clear();  // nobody is listening
  audio_.push_back(cmd);
  if ((cmd.op == AudioOp::OneShot || cmd.op == AudioOp::Play) && cmd.clip) {
    if (soundsStarted_.size() >= 1000) soundsStarted_.erase(soundsStarted_.begin());
    soundsStarted_.push_back(cmd.clip->name);
  }
}

std::vector<std::string> Engine::TakeSoundsStarted() {
  std::vector<std::string> out;
  out.swap(soundsStarted_);
  return out;
}

void Engine::RunFrame(const FrameInput& input, double realDt) {
  if (realDt < 0) realDt = 0;
  time_.unscaledDeltaTime = static_cast<float>(realDt);
  time_.frameCount++;
  time_.unscaledTime += realDt;

  if (!scene_ && hasPendingLoad_) DoLoad(pendingLoad_);

  // 1. Service reports, then the UI's share of the input.
  running_.swap(posted_);
  for (auto& task : running_) task();
  running_.clear();

  if (OverlayActive()) {
    // The scene is frozen under the overlay: no scaled time passes, so its waits do not run out.
    time_.deltaTime = 0;
    for (auto& o : overlays_) {
      if (o->Active()) o->Update(input, static_cast<float>(realDt));
    }
    gameInput_.Clear();
    return;
  }
  time_.deltaTime = static_cast<float>(realDt) * time_.timeScale;
  time_.time += static_cast<double>(time_.deltaTime);
  if (scene_) scene_->Sequences().SetNow(time_.time, time_.frameCount);
  ProcessPointer(input);
  if (!scene_) return;

  // 2. Fixed physics steps in scaled time.
  physicsAccum_ += time_.deltaTime;
  int steps = 0;
  while (physicsAccum_ >= kPhysicsStep - 1e-6f && steps < kMaxPhysicsStepsPerFrame) {
    physicsAccum_ -= kPhysicsStep;
    scene_->StepPhysics(kPhysicsStep);
    ++steps;
  }
  if (steps == kMaxPhysicsStepsPerFrame) physicsAccum_ = 0;  // after a stall, catch up no further

  // 3. Frame hooks. 4. Sequences.
  scene_->RunFrameHooks();
  scene_->ResumeSequences(time_.time, time_.frameCount);

  // 5. Destroys, then a scene load.
  scene_->FlushDestroys();
  if (hasPendingLoad_) DoLoad(pendingLoad_);
}

// ---- Pointer ----------------------------------------------------------------------------------

namespace {

struct HitResult {
  Component* widget = nullptr;
  bool fading = false;  // seen through a fade on its way in or out: it swallows the press
};

bool Interactable(const Component* c) {
  if (auto* b = dynamic_cast<const Button*>(c)) return b->interactable;
  if (auto* s = dynamic_cast<const Slider*>(c)) return s->interactable;
  if (auto* d = dynamic_cast<const Dropdown*>(c)) return d->interactable;
  return false;
}

void HitNode(const GameObject& o, float opacity, Rect parent, float scale, Vec2 p, HitResult& hit) {
  if (!o.ActiveSelf()) return;
  Rect r = parent;
  if (const auto* u = o.GetComponent<UiRect>()) {
    const Vec3 sc = o.LocalScale();
    const Vec2 a{parent.center.x - parent.half.x + 2 * parent.half.x * u->anchor.x,
                 parent.center.y - parent.half.y + 2 * parent.half.y * u->anchor.y};
    r.center = {a.x + u->position.x * scale, a.y + u->position.y * scale};
    r.half = {u->size.x * 0.5f * scale * sc.x, u->size.y * 0.5f * scale * sc.y};
  }
  if (const auto* f = o.GetComponent<FadeGroup>()) opacity *= f->opacity;
  if (opacity <= FadeGroup::kHidden) return;
  if (r.Contains(p)) {
    for (const auto& c : o.Components()) {
      if (Interactable(c.get())) {
        hit.widget = c.get();  // later in drawing order wins
        hit.fading = opacity < 1.0f;
      }
    }
  }
  for (const GameObject* child : o.Children()) HitNode(*child, opacity, r, scale, p, hit);
}

Rect DropdownRow(const Rect& box, int i, int count, int screenH) {
  const float h = box.half.y * 2;
  Rect row{{box.center.x, box.center.y - h * static_cast<float>(i + 1)}, box.half};
  if (box.center.y - h * static_cast<float>(count) - box.half.y < 0) {
    row.center.y = box.center.y + h * static_cast<float>(count - i);
  }
  (void)screenH;
  return row;
}

}  // namespace

static void SortedCanvases(const Scene& scene, std::vector<const GameObject*>& out) {
  out.clear();
  for (const auto& o : scene.Objects()) {
    if (!o->Parent() && o->GetComponent<Canvas>()) out.push_back(o.get());
  }
  std::sort(out.begin(), out.end(), [](const GameObject* a, const GameObject* b) {
    const int sa = a->GetComponent<Canvas>()->sortingOrder;
    const int sb = b->GetComponent<Canvas>()->sortingOrder;
    return sa != sb ? sa < sb : a->Id() < b->Id();
  });
}

Button* Engine::HitButton(Vec2 px) const {
  if (!scene_) return nullptr;
  std::vector<const GameObject*> canvases;
  SortedCanvases(*scene_, canvases);
  HitResult hit;
  const float s = UiRect::CanvasScale(screenW_, screenH_);
  const Rect screen{{screenW_ * 0.5f, screenH_ * 0.5f}, {screenW_ * 0.5f, screenH_ * 0.5f}};
  for (const GameObject* c : canvases) HitNode(*c, 1, screen, s, px, hit);
  return dynamic_cast<Button*>(hit.widget);
}

void Engine::ProcessPointer(const FrameInput& in) {
  gameInput_ = in;
  gameInput_.touchCount = 0;
  if (!scene_) return;
  const float s = UiRect::CanvasScale(screenW_, screenH_);
  const Rect screen{{screenW_ * 0.5f, screenH_ * 0.5f}, {screenW_ * 0.5f, screenH_ * 0.5f}};
  for (int i = 0; i < in.touchCount; ++i) {
    const Touch& t = in.touches[static_cast<size_t>(i)];
    auto cap = std::find_if(captures_.begin(), captures_.end(),
                            [&](const Capture& c) { return c.touchId == t.id; });
    if (t.phase == TouchPhase::Began) {
      if (cap != captures_.end()) captures_.erase(cap);
      // An open dropdown list takes any press: a row picks it, elsewhere closes it.
      if (auto* dd = dynamic_cast<Dropdown*>(openDropdown_.Get())) {
        const Rect box = UiRect::ScreenRect(dd->Object(), screenW_, screenH_);
        const int n = static_cast<int>(dd->options.size());
        int picked = -1;
        for (int k = 0; k < n; ++k) {
          if (DropdownRow(box, k, n, screenH_).Contains(t.position)) picked = k;
        }
        dd->SetOpen(false);
        openDropdown_.Reset();
        if (picked >= 0) dd->SetValue(picked);
        continue;
      }
      std::vector<const GameObject*>& canvases = canvases_;
      SortedCanvases(*scene_, canvases);
      HitResult hit;
      for (const GameObject* c : canvases) HitNode(*c, 1, screen, s, t.position, hit);
      if (!hit.widget) {
        gameInput_.AddTouch(t);
        continue;
      }
      if (hit.fading) {
        // Captured by nothing: the rest of this touch is neither a click nor the game's.
        captures_.push_back({t.id, Weak<Component>()});
        continue;
      }
      captures_.push_back({t.id, Weak<Component>(hit.widget)});
      if (auto* b = dynamic_cast<Button*>(hit.widget)) b->SetPressed(true);
      if (auto* sl = dynamic_cast<Slider*>(hit.widget)) {
        const Rect r = UiRect::ScreenRect(sl->Object(), screenW_, screenH_);
        const float f = Clamp01((t.position.x - (r.center.x - r.half.x)) / (2 * r.half.x));
        sl->SetValue(sl->minValue + (sl->maxValue - sl->minValue) * f);
      }
      continue;
    }
    if (cap == captures_.end()) {
      gameInput_.AddTouch(t);
      continue;
    }
    Component* w = cap->widget.Get();
    const bool ends = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
    if (w && w->Object().ActiveInHierarchy()) {
      const Rect r = UiRect::ScreenRect(w->Object(), screenW_, screenH_);
      if (auto* b = dynamic_cast<Button*>(w)) {
        b->SetPressed(!ends && r.Contains(t.position));
        // A fade that began while the finger was down (another finger's click) also stops it.
        if (t.phase == TouchPhase::Ended && r.Contains(t.position) && b->interactable &&
            FadeGroup::SeenOpacity(b->Object()) >= 1.0f) {
          b->Click();
        }
      } else if (auto* sl = dynamic_cast<Slider*>(w)) {
        if (t.phase != TouchPhase::Cancelled) {
          const float f = Clamp01((t.position.x - (r.center.x - r.half.x)) / (2 * r.half.x));
          sl->SetValue(sl->minValue + (sl->maxValue - sl->minValue) * f);
        }
      } else if (auto* dd = dynamic_cast<Dropdown*>(w)) {
        if (t.phase == TouchPhase::Ended && r.Contains(t.position) && dd->interactable &&
            FadeGroup::SeenOpacity(dd->Object()) >= 1.0f) {
          dd->SetOpen(true);
          openDropdown_.Reset(dd);
        }
      }
    }
    if (ends) {
      // Looked up again: a click handler may have loaded a scene, which drops every capture.
      auto done = std::find_if(captures_.begin(), captures_.end(),
                               [&](const Capture& c) { return c.touchId == t.id; });
      if (done != captures_.end()) captures_.erase(done);
    }
  }
}

// ---- Rendering --------------------------------------------------------------------------------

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

void Engine::RenderUi(DrawList& out) {
  SortedCanvases(*scene_, canvases_);
  const float s = UiRect::CanvasScale(screenW_, screenH_);
  const Rect screen{{screenW_ * 0.5f, screenH_ * 0.5f}, {screenW_ * 0.5f, screenH_ * 0.5f}};
  for (const GameObject* c : canvases_) RenderUiNode(out, *c, 1, screen, s);
  // The open dropdown's list goes over everything else.
  if (auto* dd = dynamic_cast<Dropdown*>(openDropdown_.Get())) {
    if (!dd->Object().ActiveInHierarchy()) {
      dd->SetOpen(false);
      openDropdown_.Reset();
      return;
    }
    const Rect box = UiRect::ScreenRect(dd->Object(), screenW_, screenH_);
    const int n = static_cast<int>(dd->options.size());
    for (int k = 0; k < n; ++k) {
      const Rect row = DropdownRow(box, k, n, screenH_);
      const bool current = k == dd->Value();
      out.RoundedBox(row.center, row.half, 12 * s,
                     current ? Color::FromBytes(60, 110, 170) : Color::FromBytes(36, 44, 70));
      out.Text(dd->options[static_cast<size_t>(k)], row.center, row.half.y * 0.9f, {1, 1, 1, 1});
    }
  }
}

void Engine::RenderUiNode(DrawList& out, const GameObject& o, float opacity, Rect parent,
                          float scale) {
  if (!o.ActiveSelf()) return;
  Rect r = parent;
  if (const auto* u = o.GetComponent<UiRect>()) {
    const Vec3 sc = o.LocalScale();
    const Vec2 a{parent.center.x - parent.half.x + 2 * parent.half.x * u->anchor.x,
                 parent.center.y - parent.half.y + 2 * parent.half.y * u->anchor.y};
    r.center = {a.x + u->position.x * scale, a.y + u->position.y * scale};
    r.half = {u->size.x * 0.5f * scale * sc.x, u->size.y * 0.5f * scale * sc.y};
  }
  if (const auto* f = o.GetComponent<FadeGroup>()) opacity *= f->opacity;
  if (opacity <= 0.001f) return;

  const auto* button = o.GetComponent<Button>();
  if (const auto* img = o.GetComponent<Image>(); img && img->enabled) {
    Color c = img->color;
    if (button && !button->interactable) {
      const float grey = (c.r + c.g + c.b) / 3;
      c = {grey * 0.6f + 0.12f, grey * 0.6f + 0.12f, grey * 0.6f + 0.14f, c.a * 0.7f};
    } else if (button && button->IsPressed()) {
      c = {c.r * 0.75f, c.g * 0.75f, c.b * 0.75f, c.a};
    }
    c.a *= opacity;
    const SpriteRecipe* recipe = img->sprite.empty() ? nullptr : sprites_.Find(img->sprite);
    if (recipe) {
      Vec2 unit{r.half.x * 2, r.half.y * 2};
      if (img->preserveAspect) unit.x = unit.y = std::min(unit.x, unit.y);
      const auto* anim = o.GetComponent<Animator>();
      Painter p(out, r.center, unit, o.Rotation(), c,
                anim ? anim->Elapsed() : static_cast<float>(time_.time),
                anim ? anim->GetInteger("animation") : 0);
      (*recipe)(p);
    } else {
      out.RoundedBox(r.center, r.half, img->cornerRadius * scale, c);
    }
  }
  if (const auto* sl = o.GetComponent<Slider>()) {
    const float f = sl->maxValue > sl->minValue
                        ? Clamp01((sl->Value() - sl->minValue) / (sl->maxValue - sl->minValue))
                        : 0;
    const float th = std::max(4.0f, r.half.y * 0.3f);
    out.RoundedBox(r.center, {r.half.x, th}, th, Color::FromBytes(50, 58, 86).WithAlpha(opacity));
    const float left = r.center.x - r.half.x;
    const float x = left + 2 * r.half.x * f;
    if (f > 0) {
      out.RoundedBox({(left + x) * 0.5f, r.center.y}, {(x - left) * 0.5f, th}, th,
                     sl->fill.WithAlpha(opacity));
    }
    out.Circle({x, r.center.y}, r.half.y * 0.85f, Color{1, 1, 1, opacity});
  }
  if (const auto* dd = o.GetComponent<Dropdown>()) {
    out.RoundedBox(r.center, r.half, 14 * scale, Color::FromBytes(36, 44, 70).WithAlpha(opacity));
    if (dd->Value() >= 0 && dd->Value() < static_cast<int>(dd->options.size())) {
      out.Text(dd->options[static_cast<size_t>(dd->Value())], r.center, r.half.y * 0.9f,
               Color{1, 1, 1, opacity});
    }
    const float cx = r.center.x + r.half.x - r.half.y, cy = r.center.y, k = r.half.y * 0.3f;
    const Vec2 caret[3] = {{cx - k, cy + k * 0.5f}, {cx + k, cy + k * 0.5f}, {cx, cy - k * 0.7f}};
    out.Polygon(caret, 3, Color{1, 1, 1, opacity});
  }
  if (const auto* lb = o.GetComponent<Label>(); lb && lb->enabled && !lb->text.empty()) {
    Vec2 anchor = r.center;
    if (lb->align == TextAlign::Left) anchor.x = r.center.x - r.half.x;
    if (lb->align == TextAlign::Right) anchor.x = r.center.x + r.half.x;
    out.Text(lb->text, anchor, lb->size * scale, lb->color.WithAlpha(lb->color.a * opacity),
             lb->align, lb->bold);
  }
  for (const GameObject* child : o.Children()) RenderUiNode(out, *child, opacity, r, scale);
}

}  // namespace platform
