#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "level/game_manager.h"
#include "level/level_tunings.h"
#include "platform/components.h"
#include "platform/headless/headless.h"
#include "platform/ui.h"
#include "playfield/layout.h"
#include "playfield/tags.h"
#include "progress/keys.h"
#include "scenes/levels_scene.h"

namespace app {

namespace {

using nlohmann::json;
using platform::GameObject;
using platform::Key;
using platform::headless::Driver;

constexpr int kLastLevel = level::kLevelCount;
constexpr int kTriesPerLevel = 3;
constexpr double kFps = 60;
constexpr float kFallSpeed = 6;   // world units per second, as a player sees shapes fall
constexpr float kHorizon = 2.0f;  // seconds of falling the bot thinks ahead
constexpr float kStep = 1.0f / 60.0f;
// Beyond this a wrong shape ahead is no worry yet: the bot looks again every frame.
constexpr float kSafeEnough = 0.6f;

enum Shape { kTriangle = 0, kSquare = 1, kCircle = 2, kShapes = 3 };
const char* const kShapeTags[kShapes] = {playfield::kTriangleTag, playfield::kSquareTag,
                                         playfield::kCircleTag};

// ---- Driving the game as a player does ---------------------------------------------------------

class Bot {
 public:
  Bot(platform::Engine& engine, std::ostream& out) : engine_(engine), out_(out), d_(engine) {}

  int Run(const AutoplayOptions& options);

 private:
  struct Outcome {
    bool won = false;
    bool finished = false;  // the last level's finish panel
    int coins = 0;
    double seconds = 0;
    bool stuck = false;
  };

  platform::Scene& Scene() { return *engine_.ActiveScene(); }
  GameObject* Find(const std::string& name) { return Scene().Find(name); }
  bool Shown(const std::string& name) {
    GameObject* o = Find(name);
    return o && o->ActiveInHierarchy();
  }
  // Presses a button by name as the drive protocol does; false while it cannot be pressed.
  bool TryPress(const std::string& name) {
    return d_.Execute(json{{"cmd", "press"}, {"object", name}}).value("ok", false);
  }
  // Presses once it can be pressed, running frames meanwhile.
  bool PressWhenReady(const std::string& name, double seconds = 30) {
    for (long i = 0; i < static_cast<long>(seconds * kFps); ++i) {
      if (TryPress(name)) return true;
      d_.Frame();
    }
    return false;
  }
  // Runs frames until the named scene is up; `old` is what was on screen before (a scene may be
  // loaded where the last one stood), so a level counts as loaded once its end panels are gone.
  bool WaitForScene(const char* name, double seconds = 10) {
    for (long i = 0; i < static_cast<long>(seconds * kFps); ++i) {
      if (engine_.ActiveSceneName() == name && !Shown("WinningPanel") && !Shown("GameOverPanel")) {
        return true;
      }
      d_.Frame();
    }
    return false;
  }
  void KeyFrame(Key k) {
    d_.Execute(json{{"cmd", "key"}, {"key", platform::KeyName(k)}});
    d_.Frame();
  }
  int LabelInt(const char* name) {
    GameObject* o = Find(name);
    auto* l = o ? o->GetComponent<platform::Label>() : nullptr;
    return l ? std::atoi(l->text.c_str()) : 0;
  }

  int LevelFromMenu();
  void HandleTutorial();
  Outcome PlayLevel();
  Key Decide();

  platform::Engine& engine_;
  std::ostream& out_;
  Driver d_;
};

// ---- What the bot sees -------------------------------------------------------------------------

struct Seen {
  int lane;
  int tag;       // 0..2 as Shape, 3 for an enemy
  float t0, t1;  // seconds until its contact with the piece's row begins and ends
};

struct View {
  float laneX[playfield::layout::kLanes];
  int lane = 0;
  Shape shape = kTriangle;
  int spriteIndex = 0;  // 0 power unavailable, 1 ready, 2 active
  std::vector<Seen> shapes;
  int bullets = 0, hits = 0, seconds = 0;
  bool shotsShown = false, hitsShown = false, secondsShown = false;
  bool squareBought = false, circleBought = false;
  int fieldShapesNotCircle = 0;
};

int TagIndex(const std::string& tag) {
  for (int s = 0; s < kShapes; ++s) {
    if (tag == kShapeTags[s]) return s;
  }
  return 3;
}

bool SeeView(platform::Scene& scene, View& v) {
  namespace L = playfield::layout;
  GameObject* field = scene.FindFirstWithTag(playfield::kPlayableObjectsTag);
  GameObject* piece = scene.Find("Player");
  if (!field || !piece || !piece->ActiveInHierarchy()) return false;
  const float s = field->LocalScale().x;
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
  const float pieceHalf = L::kPieceHalf.y * piece->WorldScale().y;
  const float top = p.y + pieceHalf, bottom = p.y - pieceHalf;
  v.shapes.clear();
  v.fieldShapesNotCircle = 0;
  for (const char* tag : {playfield::kEnemyTag, playfield::kTriangleTag, playfield::kSquareTag,
                          playfield::kCircleTag}) {
    for (GameObject* o : scene.FindWithTag(tag)) {
      const float scale = o->LocalScale().x;
      if (scale < s * 0.98f) continue;  // being pulled in: it touches nothing more
      const platform::Vec3 q = o->WorldPosition();
      const float r = L::kShapeRadius * scale;
      const float t1 = (q.y + r - bottom) / kFallSpeed;
      if (t1 < 0) continue;  // gone past the piece
      int lane = -1;
      for (int i = 0; i < L::kLanes; ++i) {
        if (std::abs(q.x - v.laneX[i]) < 0.35f * s) lane = i;
      }
      if (lane < 0) continue;
      const int t = TagIndex(o->Tag());
      if (t != kCircle) ++v.fieldShapesNotCircle;
      v.shapes.push_back({lane, t, std::max(0.0f, (q.y - r - top) / kFallSpeed), t1});
    }
  }
  std::sort(v.shapes.begin(), v.shapes.end(),
            [](const Seen& a, const Seen& b) { return a.t0 < b.t0; });
  auto shown = [&](const char* name) {
    GameObject* o = scene.Find(name);
    return o && o->ActiveInHierarchy();
  };
  auto number = [&](const char* name) {
    GameObject* o = scene.Find(name);
    auto* l = o ? o->GetComponent<platform::Label>() : nullptr;
    return l ? std::atoi(l->text.c_str()) : 0;
  };
  v.shotsShown = shown("TriangleShootsContainer");
  v.hitsShown = shown("SquareHitsContainer");
  v.secondsShown = shown("CircleImitationContainer");
  v.bullets = v.shotsShown ? number("TriangleShoots") : 0;
  v.hits = v.hitsShown ? number("SquareShieldHits") : 0;
  v.seconds = v.secondsShown ? number("CircleImitationTime") : 0;
  return true;
}

// ---- Choosing a move ---------------------------------------------------------------------------

// How a lane plays out for a shape held from `from` seconds on: the time of the first fatal
// contact (kHorizon when none) and the coins before it.
struct LaneValue {
  float safe = kHorizon;
  int coins = 0;
};

LaneValue Evaluate(const View& v, int lane, Shape shape, float from, bool shield, int hits) {
  LaneValue out;
  for (const Seen& s : v.shapes) {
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
bool Hurts(const View& v, int lane, Shape shape, float from, float to) {
  for (const Seen& s : v.shapes) {
    if (s.lane == lane && s.tag != shape && s.t0 < to && s.t1 >= from) return true;
  }
  return false;
}

bool Unlocked(const View& v, Shape s) {
  return s == kTriangle || (s == kSquare && v.squareBought) || (s == kCircle && v.circleBought);
}

Key Bot::Decide() {
  View v;
  if (!SeeView(Scene(), v)) return Key::Count;
  // Which shapes can be taken: the bot learns them by trying, as a player does; the store keys
  // are what the market showed as bought.
  v.squareBought = engine_.Store().GetInt(progress::keys::kUnlockSquareShapeUnlocked, 0) == 1;
  v.circleBought = engine_.Store().GetInt(progress::keys::kUnlockCircleShapeUnlocked, 0) == 1;
  const bool shieldUp = v.shape == kSquare && v.spriteIndex == 2;

  // Every (lane, shape) within reach, by the shortest run of one action per frame: shape
  // switches first where they keep the piece safe, then lane moves.
  struct Plan {
    Key first = Key::Count;
    double score = -1e9;
    float safe = 0;
  } best;
  const int lanes = playfield::layout::kLanes;
  for (int lane = 0; lane < lanes; ++lane) {
    for (int sh = 0; sh < kShapes; ++sh) {
      const Shape target = static_cast<Shape>(sh);
      if (!Unlocked(v, target)) continue;
      // Switch steps: forward or backward over the unlocked shapes.
      std::vector<Shape> forward, backward;
      for (Shape s = v.shape; s != target;) {
        s = static_cast<Shape>((s + 1) % kShapes);
        if (Unlocked(v, s)) forward.push_back(s);
      }
      for (Shape s = v.shape; s != target;) {
        s = static_cast<Shape>((s + kShapes - 1) % kShapes);
        if (Unlocked(v, s)) backward.push_back(s);
      }
      const bool useForward = forward.size() <= backward.size();
      const std::vector<Shape>& switches = useForward ? forward : backward;
      for (int order = 0; order < 2; ++order) {
        // order 0: switch then move; 1: move then switch.
        std::vector<std::pair<Key, std::pair<int, Shape>>> path;
        int l = v.lane;
        Shape s = v.shape;
        auto addSwitches = [&] {
          for (Shape n : switches) {
            s = n;
            path.push_back({useForward ? Key::D : Key::A, {l, s}});
          }
        };
        auto addMoves = [&] {
          while (l != lane) {
            l += lane > l ? 1 : -1;
            path.push_back({lane > v.lane ? Key::Right : Key::Left, {l, s}});
          }
        };
        if (order == 0) {
          addSwitches();
          addMoves();
        } else {
          addMoves();
          addSwitches();
        }
        bool safe = true;
        for (size_t i = 0; i < path.size(); ++i) {
          const float t = static_cast<float>(i + 1) * kStep;
          const bool last = i + 1 == path.size();
          if (!last &&
              Hurts(v, path[i].second.first, path[i].second.second, t - kStep, t + 2 * kStep)) {
            safe = false;
            break;
          }
        }
        if (!safe) continue;
        const float from = static_cast<float>(path.size()) * kStep;
        const bool shield = target == kSquare && shieldUp && v.shape == kSquare;
        const LaneValue lv = Evaluate(v, lane, target, from, shield, v.hits);
        double score = std::min(lv.safe, kSafeEnough) * 100.0 + lv.coins * 12.0 -
                       static_cast<double>(path.size());
        // Prefer the middle lanes a little: more ways out.
        score -= (lane == 0 || lane == lanes - 1) ? 0.5 : 0.0;
        if (score > best.score) {
          best.score = score;
          best.safe = lv.safe;
          best.first = path.empty() ? Key::Count : path.front().first;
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
    for (const Seen& s : v.shapes) {
      if (s.lane != v.lane) continue;
      if (s.tag != kTriangle && s.t0 < 0.9f && s.t0 > 0.25f) return Key::Up;
      break;
    }
  }
  return best.first;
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

void Bot::HandleTutorial() {
  for (int n = 1; n <= 3; ++n) {
    const std::string t = std::to_string(n);
    if (!Shown("ShowTutorialPanel_" + t)) continue;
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

Bot::Outcome Bot::PlayLevel() {
  Outcome r;
  const int startCoins = LabelInt("CoinsText");
  long playFrames = 0;
  bool going = false;
  const long limit = static_cast<long>(10 * 60 * kFps);  // no level lasts ten minutes
  for (long i = 0; i < limit; ++i) {
    if (Shown("FinishPanel")) {
      r.won = r.finished = true;
      break;
    }
    if (Shown("WinningPanel")) {
      r.won = true;
      break;
    }
    if (Shown("GameOverPanel")) break;
    if (Shown("ContinuePanel")) {
      // A player without adverts declines the offer.
      r.coins = LabelInt("CoinsText") - startCoins;
      if (!PressWhenReady("ProceedToGameOverButton", 5)) r.stuck = true;
      r.seconds = static_cast<double>(playFrames) / kFps;
      return r;
    }
    HandleTutorial();
    GameObject* countdown = Find("CountdownText");
    auto* label = countdown ? countdown->GetComponent<platform::Label>() : nullptr;
    const bool counting = countdown && countdown->ActiveInHierarchy();
    if (!going && label && counting && label->text == level::GameManager::kGo) going = true;
    // The level's time runs from the moment the countdown leaves the screen.
    if (going && !counting) ++playFrames;
    const Key k = going ? Decide() : Key::Count;
    if (k != Key::Count) {
      KeyFrame(k);
    } else {
      d_.Frame();
    }
    if (i + 1 == limit) r.stuck = true;
  }
  r.coins = LabelInt("CoinsText") - startCoins;
  r.seconds = static_cast<double>(playFrames) / kFps;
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
  int played = 0, tries = 0;
  while (played < std::max(1, options.levels)) {
    const Outcome r = PlayLevel();
    ++tries;
    char line[160];
    std::snprintf(line, sizeof line, "level %d: %s, coins %d, time %.1f s", level,
                  r.won ? "won" : "lost", r.coins, r.seconds);
    out_ << line;
    if (!r.won) out_ << " (try " << tries << " of " << kTriesPerLevel << ")";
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
      if (tries >= kTriesPerLevel) {
        out_ << "autoplay: stopped after " << kTriesPerLevel << " tries of level " << level << "\n";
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
  Bot bot(engine, out);
  return bot.Run(options);
}

}  // namespace app
