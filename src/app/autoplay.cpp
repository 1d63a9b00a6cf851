#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "level/game_manager.h"
#include "level/level_tunings.h"
#include "platform/components.h"
#include "platform/headless/headless.h"
#include "platform/quit_signals.h"
#include "platform/ui.h"
#include "playfield/tags.h"
#include "progress/keys.h"
#include "scenes/levels_scene.h"

namespace app {

using nlohmann::json;
using platform::GameObject;
using platform::Key;
using platform::headless::Driver;

namespace {

constexpr int kLastLevel = level::kLevelCount;
constexpr double kFps = 60;
constexpr float kFallSpeed = 6;   // world units per second, as a player sees shapes fall
constexpr float kHorizon = 2.0f;  // seconds of falling the bot thinks ahead
constexpr float kFrame = 1.0f / 60.0f;
// Beyond this a wrong shape ahead is no worry yet: the bot looks again every frame.
constexpr float kSafeEnough = 0.6f;

const char* const kShapeTags[kShapes] = {playfield::kTriangleTag, playfield::kSquareTag,
                                         playfield::kCircleTag};

int TagIndex(const std::string& tag) {
  for (int s = 0; s < kShapes; ++s) {
    if (tag == kShapeTags[s]) return s;
  }
  return tag == playfield::kEnemyTag ? kEnemy : -1;
}

bool ShownObject(const GameObject* o) {
  return o && o->ActiveInHierarchy();
}

int LabelNumber(const GameObject* o) {
  auto* l = o ? o->GetComponent<platform::Label>() : nullptr;
  return l ? std::atoi(l->text.c_str()) : 0;
}

}  // namespace

const char* BotSkillName(BotSkill skill) {
  switch (skill) {
    case BotSkill::Perfect:
      return "perfect";
    case BotSkill::Person:
      return "person";
    case BotSkill::Novice:
      return "novice";
  }
  return "perfect";
}

bool ParseBotSkill(std::string_view name, BotSkill& out) {
  for (BotSkill s : kBotSkills) {
    if (name == BotSkillName(s)) {
      out = s;
      return true;
    }
  }
  return false;
}

BotTraits TraitsOf(BotSkill skill) {
  switch (skill) {
    case BotSkill::Perfect:
      return {};
    // A person reacts in about a quarter of a second and cannot tap faster than about six times
    // a second; a novice is slower still and acts on where a shape was, not where it has got to.
    case BotSkill::Person:
      return {true, 15, true, 9};
    case BotSkill::Novice:
      return {true, 24, false, 9};
  }
  return {};
}

// ---- What the bot sees -------------------------------------------------------------------------

level::GameManager* Eyes::Manager() {
  return Resolve() ? gm_ : nullptr;
}

bool Eyes::Resolve() {
  platform::Scene* scene = engine_.ActiveScene();
  if (!scene) return false;
  if (scene != scene_ || !alive_) {
    scene_ = scene;
    gm_ = level::GameManager::Instance.Get();
    if (gm_ && &gm_->GetScene() != scene) gm_ = nullptr;
    alive_.Reset(gm_ ? &gm_->Object() : nullptr);
    field_ = scene->FindFirstWithTag(playfield::kPlayableObjectsTag);
    camera_ = scene->FindComponent<platform::Camera>();
    shotsBox_ = scene->Find("TriangleShootsContainer");
    shots_ = scene->Find("TriangleShoots");
    hitsBox_ = scene->Find("SquareHitsContainer");
    hits_ = scene->Find("SquareShieldHits");
    secondsBox_ = scene->Find("CircleImitationContainer");
    seconds_ = scene->Find("CircleImitationTime");
    objectCount_ = 0;
    lastId_ = 0;
    shapes_.clear();
  }
  if (!gm_) return false;
  // The pools clone their shapes when the scene starts, and again only if one runs dry.
  const auto& objects = scene->Objects();
  const uint32_t lastId = objects.empty() ? 0 : objects.back()->Id();
  if (objects.size() != objectCount_ || lastId != lastId_) {
    objectCount_ = objects.size();
    lastId_ = lastId;
    shapes_.clear();
    for (const auto& o : objects) {
      const int t = TagIndex(o->Tag());
      if (t >= 0) shapes_.push_back({o.get(), t, false});
    }
  }
  if (!field_) field_ = scene->FindFirstWithTag(playfield::kPlayableObjectsTag);
  return true;
}

bool Eyes::See(View& v, bool onScreenOnly) {
  namespace L = playfield::layout;
  if (!Resolve()) return false;
  GameObject* piece = gm_->player;
  if (!field_ || !field_->ActiveInHierarchy() || !piece || !piece->ActiveInHierarchy()) {
    return false;
  }
  const float s = field_->LocalScale().x;
  const platform::Vec3 p = piece->WorldPosition();
  for (int i = 0; i < L::kLanes; ++i) v.laneX[i] = L::kLaneX[i] * s;
  v.lane = 0;
  for (int i = 1; i < L::kLanes; ++i) {
    if (std::abs(p.x - v.laneX[i]) < std::abs(p.x - v.laneX[v.lane])) v.lane = i;
  }
  // The piece's look: "triangle_1" is the triangle with its power ready.
  if (auto* sr = piece->GetComponent<platform::SpriteRenderer>()) {
    const std::string& name = sr->sprite;
    v.shape = name.rfind("square", 0) == 0   ? kSquare
              : name.rfind("circle", 0) == 0 ? kCircle
                                             : kTriangle;
    v.spriteIndex = name.empty() ? 0 : name.back() - '0';
  }
  // The screen's top edge in world units: what a player can see of the field.
  const float screenTop = camera_
                              ? camera_
                                    ->ScreenToWorld({0, static_cast<float>(engine_.ScreenHeight())},
                                                    engine_.ScreenWidth(), engine_.ScreenHeight())
                                    .y
                              : 1e9f;
  const float pieceHalf = L::kPieceHalf.y * piece->WorldScale().y;
  const float top = p.y + pieceHalf, bottom = p.y - pieceHalf;
  v.count = 0;
  v.fieldShapesNotCircle = 0;
  // Enemies, triangles, squares, circles, each in creation order: the order the bot has always
  // looked in, which settles ties between shapes that arrive together.
  for (const int kind : {int(kEnemy), int(kTriangle), int(kSquare), int(kCircle)}) {
    for (Tracked& t : shapes_) {
      if (t.tag != kind) continue;
      GameObject* o = t.object;
      const bool active = o->ActiveInHierarchy();
      const platform::Vec3 q = o->WorldPosition();
      const float scale = o->LocalScale().x;
      const float r = L::kShapeRadius * scale;
      const bool onScreen = active && q.y - r < screenTop;
      if (onScreen && !t.onScreen && (t.tag == kEnemy || t.tag != v.shape)) ++harmful_;
      t.onScreen = onScreen;
      if (!active) continue;
      if (scale < s * 0.98f) continue;  // being pulled in: it touches nothing more
      if (onScreenOnly && !onScreen) continue;
      const float t1 = (q.y + r - bottom) / kFallSpeed;
      if (t1 < 0) continue;  // gone past the piece
      int lane = -1;
      for (int i = 0; i < L::kLanes; ++i) {
        if (std::abs(q.x - v.laneX[i]) < 0.35f * s) lane = i;
      }
      if (lane < 0) continue;
      if (t.tag != kCircle) ++v.fieldShapesNotCircle;
      if (v.count < View::kMaxShapes) {
        v.shapes[static_cast<size_t>(v.count++)] = {
            lane, t.tag, std::max(0.0f, (q.y - r - top) / kFallSpeed), t1};
      }
    }
  }
  std::sort(v.shapes.begin(), v.shapes.begin() + v.count,
            [](const Seen& a, const Seen& b) { return a.t0 < b.t0; });
  v.bullets = ShownObject(shotsBox_) ? LabelNumber(shots_) : 0;
  v.hits = ShownObject(hitsBox_) ? LabelNumber(hits_) : 0;
  v.seconds = ShownObject(secondsBox_) ? LabelNumber(seconds_) : 0;
  return true;
}

int Eyes::NewHarmful() {
  const int n = harmful_;
  harmful_ = 0;
  return n;
}

// ---- Choosing a move ---------------------------------------------------------------------------

namespace {

// How a lane plays out for a shape held from `from` seconds on: the time of the first fatal
// contact (kHorizon when none) and the coins before it.
struct LaneValue {
  float safe = kHorizon;
  int coins = 0;
};

LaneValue Evaluate(const View& v, int lane, BotShape shape, float from, bool shield, int hits) {
  LaneValue out;
  for (int i = 0; i < v.count; ++i) {
    const Seen& s = v.shapes[static_cast<size_t>(i)];
    if (s.lane != lane || s.t1 < from || s.t0 > kHorizon) continue;
    const float at = std::max(s.t0, from);
    if (s.tag == shape) {
      ++out.coins;
    } else if (shield && hits > 0) {
      --hits;
      ++out.coins;
    } else {
      out.safe = at;
      break;
    }
  }
  return out;
}

// True when the state (lane, shape) held over [from, to) meets a wrong shape.
bool Hurts(const View& v, int lane, BotShape shape, float from, float to) {
  for (int i = 0; i < v.count; ++i) {
    const Seen& s = v.shapes[static_cast<size_t>(i)];
    if (s.lane == lane && s.tag != shape && s.t0 < to && s.t1 >= from) return true;
  }
  return false;
}

bool Unlocked(const View& v, BotShape s) {
  return s == kTriangle || (s == kSquare && v.squareBought) || (s == kCircle && v.circleBought);
}

// A short run of actions, none longer than a few steps: no heap.
template <class T, int N>
struct Steps {
  std::array<T, N> items{};
  int size = 0;
  void push(const T& t) {
    if (size < N) items[static_cast<size_t>(size++)] = t;
  }
  const T& operator[](int i) const { return items[static_cast<size_t>(i)]; }
};

}  // namespace

Key Choose(const View& v, float step) {
  const bool shieldUp = v.shape == kSquare && v.spriteIndex == 2;

  // Every (lane, shape) within reach, by the shortest run of actions: shape switches first where
  // they keep the piece safe, then lane moves.
  struct Plan {
    Key first = Key::Count;
    double score = -1e9;
    float safe = 0;
  } best;
  const int lanes = playfield::layout::kLanes;
  struct Step {
    Key key;
    int lane;
    BotShape shape;
  };
  for (int lane = 0; lane < lanes; ++lane) {
    for (int sh = 0; sh < kShapes; ++sh) {
      const BotShape target = static_cast<BotShape>(sh);
      if (!Unlocked(v, target)) continue;
      // Switch steps: forward or backward over the unlocked shapes.
      Steps<BotShape, kShapes> forward, backward;
      for (BotShape s = v.shape; s != target;) {
        s = static_cast<BotShape>((s + 1) % kShapes);
        if (Unlocked(v, s)) forward.push(s);
      }
      for (BotShape s = v.shape; s != target;) {
        s = static_cast<BotShape>((s + kShapes - 1) % kShapes);
        if (Unlocked(v, s)) backward.push(s);
      }
      const bool useForward = forward.size <= backward.size;
      const auto& switches = useForward ? forward : backward;
      for (int order = 0; order < 2; ++order) {
        // order 0: switch then move; 1: move then switch.
        Steps<Step, kShapes + playfield::layout::kLanes> path;
        int l = v.lane;
        BotShape s = v.shape;
        auto addSwitches = [&] {
          for (int i = 0; i < switches.size; ++i) {
            s = switches[i];
            path.push({useForward ? Key::D : Key::A, l, s});
          }
        };
        auto addMoves = [&] {
          while (l != lane) {
            l += lane > l ? 1 : -1;
            path.push({lane > v.lane ? Key::Right : Key::Left, l, s});
          }
        };
        if (order == 0) {
          addSwitches();
          addMoves();
        } else {
          addMoves();
          addSwitches();
        }
        // The first action lands in the next frame, each further one `step` later; a state on
        // the way is held until the next action lands, with a frame to spare either side.
        auto landsAt = [&](int i) { return kFrame + static_cast<float>(i) * step; };
        bool safe = true;
        for (int i = 0; i + 1 < path.size; ++i) {
          const float t = landsAt(i);
          if (Hurts(v, path[i].lane, path[i].shape, t - kFrame, t + step + kFrame)) {
            safe = false;
            break;
          }
        }
        if (!safe) continue;
        const float from = path.size == 0 ? 0.0f : landsAt(path.size - 1);
        const bool shield = target == kSquare && shieldUp && v.shape == kSquare;
        const LaneValue lv = Evaluate(v, lane, target, from, shield, v.hits);
        double score = std::min(lv.safe, kSafeEnough) * 100.0 + lv.coins * 12.0 -
                       static_cast<double>(path.size);
        // Prefer the middle lanes a little: more ways out.
        score -= (lane == 0 || lane == lanes - 1) ? 0.5 : 0.0;
        if (score > best.score) {
          best.score = score;
          best.safe = lv.safe;
          best.first = path.size == 0 ? Key::Count : path[0].key;
        }
      }
    }
  }

  // A wrong shape is about to arrive whatever the piece does: the power of its shape may save it.
  const bool cornered = best.safe < kSafeEnough;
  const LaneValue here = Evaluate(v, v.lane, v.shape, 0, shieldUp, v.hits);
  const bool dangerHere = here.safe < 0.6f;
  if (cornered && dangerHere) {
    if (v.shape == kTriangle && v.bullets > 0 && v.spriteIndex == 1) return Key::Up;
    if (v.shape == kSquare && v.hits > 0 && !shieldUp) return Key::Up;
  }
  // The imitation turns a crowded field into circles: worth it when the piece is a circle.
  if (v.shape == kCircle && v.seconds > 0 && v.spriteIndex == 1 && v.fieldShapesNotCircle >= 4 &&
      here.safe >= 0.6f) {
    return Key::Up;
  }
  // A shot at a wrong shape ahead pays a coin and clears the lane.
  if (v.shape == kTriangle && v.bullets > 0 && v.spriteIndex == 1) {
    for (int i = 0; i < v.count; ++i) {
      const Seen& s = v.shapes[static_cast<size_t>(i)];
      if (s.lane != v.lane) continue;
      if (s.tag != kTriangle && s.t0 < 0.9f && s.t0 > 0.25f) return Key::Up;
      break;
    }
  }
  return best.first;
}

// ---- Driving the game as a player does ---------------------------------------------------------

namespace {

class Bot {
 public:
  Bot(platform::Engine& engine, std::ostream& out, BotSkill skill)
      : engine_(engine), out_(out), d_(engine), eyes_(engine), traits_(TraitsOf(skill)) {}

  int Run(const AutoplayOptions& options);

 private:
  platform::Scene& Scene() { return *engine_.ActiveScene(); }
  GameObject* Find(const std::string& name) { return Scene().Find(name); }
  bool Shown(const std::string& name) { return ShownObject(Find(name)); }
  // Presses a button by name as the drive protocol does; false while it cannot be pressed.
  bool TryPress(const std::string& name) {
    return d_.Execute(json{{"cmd", "press"}, {"object", name}}).value("ok", false);
  }
  // Presses once it can be pressed, running frames meanwhile. The button is looked up once per
  // scene, and pressed through the protocol only once a player could press it.
  bool PressWhenReady(const std::string& name, double seconds = 30) {
    const platform::Scene* scene = nullptr;
    platform::Weak<GameObject> button;
    for (long i = 0; i < static_cast<long>(seconds * kFps); ++i) {
      if (engine_.ActiveScene() != scene || !button) {
        scene = engine_.ActiveScene();
        button.Reset(scene ? scene->Find(name) : nullptr);
      }
      if (Pressable(button.Get()) && TryPress(name)) return true;
      d_.Frame();
    }
    return false;
  }
  bool Pressable(const GameObject* o) const {
    auto* b = o ? o->GetComponent<platform::Button>() : nullptr;
    return b && b->interactable && o->ActiveInHierarchy() && !engine_.OverlayActive() &&
           platform::FadeGroup::SeenOpacity(*o) >= 1.0f;
  }
  // Runs frames until the named scene is up. A level is loaded where the last one stood (and its
  // end panel may go before the new one comes), so a level counts as loaded once its manager is
  // not the one of the level that just ended.
  bool WaitForScene(const char* name, double seconds = 10) {
    for (long i = 0; i < static_cast<long>(seconds * kFps); ++i) {
      const platform::Scene* scene = engine_.ActiveScene();
      if (scene && scene->Name() == name) {
        level::GameManager* gm = eyes_.Manager();
        if (name != std::string_view(scenes::kLevelsScene)) return true;
        if (gm && &gm->Object() != ended_.Get() && !ShownObject(gm->winningPanel) &&
            !ShownObject(gm->gameOverPanel)) {
          return true;
        }
      }
      d_.Frame();
    }
    return false;
  }

  int LevelFromMenu();
  void HandleTutorial(level::GameManager& gm);
  LevelRun PlayLevel();
  Key Decide();

  platform::Engine& engine_;
  std::ostream& out_;
  Driver d_;
  Eyes eyes_;
  BotTraits traits_;
  // What the bot saw over the last frames, newest at `seenAt_`: it acts on an older one.
  static constexpr int kMemory = 32;
  std::array<View, kMemory> memory_{};
  std::array<bool, kMemory> memoryValid_{};
  int seenAt_ = 0;
  int sinceAction_ = 1000;
  platform::Weak<GameObject> ended_;  // the manager of the level that ended last
  View view_;
};

Key Bot::Decide() {
  View& now = memory_[static_cast<size_t>(seenAt_)];
  if (!eyes_.See(now, traits_.onScreenOnly)) return Key::Count;
  memoryValid_[static_cast<size_t>(seenAt_)] = true;
  const int at = seenAt_;
  seenAt_ = (seenAt_ + 1) % kMemory;
  ++sinceAction_;
  if (sinceAction_ < traits_.moveFrames) return Key::Count;

  View* seen = &now;
  if (traits_.reactionFrames > 0) {
    const int old = (at - traits_.reactionFrames + kMemory) % kMemory;
    if (!memoryValid_[static_cast<size_t>(old)]) return Key::Count;  // nothing seen that long ago
    // The shapes as seen then; the piece as it is now (a player knows where it is).
    view_ = memory_[static_cast<size_t>(old)];
    view_.lane = now.lane;
    view_.shape = now.shape;
    view_.spriteIndex = now.spriteIndex;
    view_.bullets = now.bullets;
    view_.hits = now.hits;
    view_.seconds = now.seconds;
    if (traits_.anticipates) {
      // They have fallen on since.
      const float late = static_cast<float>(traits_.reactionFrames) * kFrame;
      int kept = 0;
      for (int i = 0; i < view_.count; ++i) {
        Seen s = view_.shapes[static_cast<size_t>(i)];
        s.t1 -= late;
        if (s.t1 < 0) continue;
        s.t0 = std::max(0.0f, s.t0 - late);
        view_.shapes[static_cast<size_t>(kept++)] = s;
      }
      view_.count = kept;
    }
    seen = &view_;
  }
  View& v = *seen;
  // Which shapes can be taken: the bot learns them by trying, as a player does; the store keys
  // are what the market showed as bought.
  v.squareBought = engine_.Store().GetInt(progress::keys::kUnlockSquareShapeUnlocked, 0) == 1;
  v.circleBought = engine_.Store().GetInt(progress::keys::kUnlockCircleShapeUnlocked, 0) == 1;
  const Key k = Choose(v, static_cast<float>(traits_.moveFrames) * kFrame);
  if (k != Key::Count) sinceAction_ = 0;
  return k;
}

// ---- Menus, tutorials and the level's road -----------------------------------------------------

int Bot::LevelFromMenu() {
  if (!PressWhenReady("MenuToLevelsButton")) return 0;
  // The highest open level: the last level button that takes a press.
  int level = 1;
  for (int n = kLastLevel; n >= 1; --n) {
    GameObject* o = Find("LevelButton" + std::to_string(n));
    auto* b = o ? o->GetComponent<platform::Button>() : nullptr;
    if (b && b->interactable) {
      level = n;
      break;
    }
  }
  const int page = (level - 1) / 5;
  for (int i = 0; i < page; ++i) {
    if (!PressWhenReady("ButtonNextLevel")) return 0;
    d_.Frames(60);  // the page cross-fade
  }
  if (!PressWhenReady("LevelButton" + std::to_string(level))) return 0;
  if (!WaitForScene(scenes::kLevelsScene)) return 0;
  return level;
}

void Bot::HandleTutorial(level::GameManager& gm) {
  GameObject* const panels[] = {gm.showTutorialPanel_1, gm.showTutorialPanel_2,
                                gm.showTutorialPanel_3};
  for (int n = 1; n <= 3; ++n) {
    if (!ShownObject(panels[n - 1])) continue;
    const std::string t = std::to_string(n);
    if (TryPress("FromTut" + t + "StartGameButton")) return;
    for (int k = 1; k <= 6; ++k) {
      const std::string from = "FromTut" + t + "_" + std::to_string(k);
      if (Shown("ShowTutorial_" + t + "_" + std::to_string(k))) {
        TryPress(from + "To" + t + "_" + std::to_string(k + 1) + "Button");
        return;
      }
    }
  }
}

LevelRun Bot::PlayLevel() {
  LevelRun r;
  level::GameManager* gm = eyes_.Manager();
  if (!gm) {
    r.stuck = true;
    return r;
  }
  r.level = level::GameManager::CurrentLevel;
  const int startCoins = LabelNumber(gm->coinsText ? &gm->coinsText->Object() : nullptr);
  memoryValid_.fill(false);
  sinceAction_ = 1000;
  eyes_.NewHarmful();
  long playFrames = 0;
  bool going = false;
  const long limit = static_cast<long>(10 * 60 * kFps);  // no level lasts ten minutes
  auto coins = [&] {
    return LabelNumber(gm->coinsText ? &gm->coinsText->Object() : nullptr) - startCoins;
  };
  for (long i = 0; i < limit && !platform::QuitSignalled(); ++i) {
    if (ShownObject(gm->finishPanel)) {
      r.won = r.finished = true;
      break;
    }
    if (ShownObject(gm->winningPanel)) {
      r.won = true;
      break;
    }
    if (ShownObject(gm->gameOverPanel)) break;
    if (ShownObject(gm->continuePanel)) {
      // A player without adverts declines the offer.
      r.coins = coins();
      if (!PressWhenReady("ProceedToGameOverButton", 5)) r.stuck = true;
      r.seconds = static_cast<double>(playFrames) / kFps;
      ended_.Reset(&gm->Object());
      return r;
    }
    HandleTutorial(*gm);
    platform::Label* label = gm->countdownText;
    const bool counting = label && label->Object().ActiveInHierarchy();
    if (!going && label && counting && label->text == level::GameManager::kGo) {
      going = true;
      r.levelSeconds = gm->levelTimer;
    }
    // The level's time runs from the moment the countdown leaves the screen.
    const bool playing = going && !counting;
    if (playing) ++playFrames;
    const Key k = going ? Decide() : Key::Count;
    if (playing) r.harmful += eyes_.NewHarmful();
    if (k != Key::Count) d_.NextInput().PressKey(k);
    d_.Frame();
    if (i + 1 == limit) r.stuck = true;
  }
  r.coins = coins();
  r.seconds = static_cast<double>(playFrames) / kFps;
  ended_.Reset(&gm->Object());
  return r;
}

int Bot::Run(const AutoplayOptions& options) {
  engine_.GetRandom().Seed(options.seed);
  int level = options.level;
  if (level > 0) {
    level = std::clamp(level, 1, kLastLevel);
    engine_.Store().SetInt(progress::keys::kSelectedLevel, level);
    if (!engine_.LoadSceneNow(scenes::kLevelsScene)) return 1;
  } else {
    if (!engine_.LoadSceneNow(scenes::kMenuScene)) return 1;
    level = LevelFromMenu();
    if (level == 0) {
      out_ << "autoplay: could not start a level from the menu\n";
      return 1;
    }
  }
  const int triesPerLevel = std::max(1, options.tries);
  int played = 0, tries = 0;
  while (played < std::max(1, options.levels)) {
    LevelRun r = PlayLevel();
    if (platform::QuitSignalled()) return 0;  // ends as a quit does
    ++tries;
    // The level the game played (the next-level button picks it, not the bot).
    if (r.level >= 1) level = r.level;
    r.level = level;
    r.attempt = tries;
    if (options.onLevel) options.onLevel(r);
    char line[160];
    std::snprintf(line, sizeof line, "level %d: %s, coins %d, time %.1f s", level,
                  r.won ? "won" : "lost", r.coins, r.seconds);
    out_ << line;
    if (!r.won) out_ << " (try " << tries << " of " << triesPerLevel << ")";
    out_ << '\n' << std::flush;
    if (r.stuck) {
      out_ << "autoplay: stuck on level " << level << "\n";
      return 1;
    }
    if (r.won) {
      ++played;
      tries = 0;
      if (r.finished || level == kLastLevel || played == options.levels) break;
      if (!PressWhenReady("NextLevelButton")) return 1;
      ++level;
    } else {
      if (tries >= triesPerLevel) {
        out_ << "autoplay: stopped after " << triesPerLevel << " tries of level " << level << "\n";
        break;
      }
      if (!PressWhenReady("RetryLevelButton")) return 1;
    }
    if (!WaitForScene(scenes::kLevelsScene)) return 1;
  }
  return 0;
}

}  // namespace

int RunAutoplay(platform::Engine& engine, const AutoplayOptions& options, std::ostream& out) {
  Bot bot(engine, out, options.bot);
  return bot.Run(options);
}

}  // namespace app
