#pragma once
// Bots that play through the same inputs as a player: a perfect one, and two limited as people
// are (they see only the screen, react late and cannot move every frame).
#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string_view>
#include <vector>

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "playfield/layout.h"

namespace level {
class GameManager;
}

namespace app {

enum class BotSkill { Perfect, Person, Novice };
inline constexpr BotSkill kBotSkills[] = {BotSkill::Perfect, BotSkill::Person, BotSkill::Novice};

const char* BotSkillName(BotSkill skill);
// "perfect", "person", "novice"; false for anything else.
bool ParseBotSkill(std::string_view name, BotSkill& out);

// What limits a bot.
struct BotTraits {
  bool onScreenOnly = false;  // shapes with no part on screen go unseen
  int reactionFrames = 0;     // it acts on what it saw this many frames ago
  bool anticipates = true;    // it reckons where an old sighting has fallen to since
  int moveFrames = 1;         // at most one action per this many frames
};
BotTraits TraitsOf(BotSkill skill);

// One play of a level, as the bot measures it.
struct LevelRun {
  int level = 0;
  int attempt = 1;  // 1 for the first try
  bool won = false;
  bool finished = false;  // the last level's finish panel
  bool stuck = false;
  int coins = 0;
  double seconds = 0;       // of play, from the countdown's end
  double levelSeconds = 0;  // the level's length as it started
  int harmful = 0;          // wrong shapes and enemies that came on screen during play
};

struct AutoplayOptions {
  int level = 0;   // 0: from the menu, as stored; otherwise start at this level
  int levels = 1;  // how many levels to play
  uint64_t seed = 1;
  BotSkill bot = BotSkill::Perfect;
  int tries = 3;  // tries of one level before the bot gives up
  // Called after every play of a level, before its line is printed.
  std::function<void(const LevelRun&)> onLevel;
};

// Plays headless at 1/60 s frames; prints one line per level (outcome, coins, time).
// Returns the process exit code.
int RunAutoplay(platform::Engine& engine, const AutoplayOptions& options, std::ostream& out);

// ---- What a bot sees and how it chooses (for tests) --------------------------------------------

enum BotShape { kTriangle = 0, kSquare = 1, kCircle = 2, kShapes = 3, kEnemy = 3 };

struct Seen {
  int lane;
  int tag;       // a BotShape, kEnemy for an enemy
  float t0, t1;  // seconds until its contact with the piece's row begins and ends
};

struct View {
  static constexpr int kMaxShapes = 64;
  float laneX[playfield::layout::kLanes] = {};
  int lane = 0;
  BotShape shape = kTriangle;
  int spriteIndex = 0;  // 0 power unavailable, 1 ready, 2 active
  std::array<Seen, kMaxShapes> shapes{};
  int count = 0;
  int bullets = 0, hits = 0, seconds = 0;
  bool squareBought = false, circleBought = false;
  int fieldShapesNotCircle = 0;
};

// The level scene as a bot looks at it. The objects it needs are found once per scene (and the
// shapes again only when the scene gains objects), so that a frame costs no search by name.
class Eyes {
 public:
  explicit Eyes(platform::Engine& engine) : engine_(engine) {}
  // The field now; false when there is no piece to play. With `onScreenOnly`, shapes wholly
  // above the screen's top edge are left out.
  bool See(View& v, bool onScreenOnly);
  // Shapes harmful to the piece that came onto the screen since the last call.
  int NewHarmful();
  level::GameManager* Manager();

 private:
  bool Resolve();
  platform::Engine& engine_;
  const platform::Scene* scene_ = nullptr;
  level::GameManager* gm_ = nullptr;
  platform::Weak<platform::GameObject> alive_;  // the manager's object: gone with its scene
  platform::GameObject* field_ = nullptr;
  const platform::Camera* camera_ = nullptr;
  platform::GameObject *shotsBox_ = nullptr, *shots_ = nullptr, *hitsBox_ = nullptr,
                       *hits_ = nullptr, *secondsBox_ = nullptr, *seconds_ = nullptr;
  struct Tracked {
    platform::GameObject* object;
    int tag;
    bool onScreen;
  };
  std::vector<Tracked> shapes_;
  size_t objectCount_ = 0;
  uint32_t lastId_ = 0;
  int harmful_ = 0;
};

// The first key a bot presses for the view (Key::Count: none); `step` is the time one action
// takes it.
platform::Key Choose(const View& v, float step);

}  // namespace app
