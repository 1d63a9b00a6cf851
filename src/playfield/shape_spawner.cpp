/*
 * Drives the falling shapes from the frame clock: scene start loads the level, pace and kind
 * table, and each elapsed interval then tries one release. An ordinary release draws a lane and a
 * kind, and the kind's template supplies only the tag under which the pooler hands out an object.
 * While the imitation runs, the release instead trades enemies, triangles and squares for one
 * circle. Both searches share one result buffer, and shapes go back to the pooler rather than
 * being destroyed.
 */
#include "playfield/shape_spawner.h"

#include <algorithm>

#include "level/game_manager.h"
#include "level/level_rules.h"
#include "platform/components.h"
#include "playfield/burst_effect.h"
#include "playfield/object_pooler.h"
#include "playfield/tags.h"
#include "progress/keys.h"

namespace playfield {

int ShapeSpawner::CurrentLevel = 1;

static_assert(ShapeSpawner::kGroups * ShapeSpawner::kLevelsPerGroup == level::kLevelCount,
              "every level belongs to one group of the kind table");

// Levels 1 to 5 give group 0 and level 6 gives 5 / 5 = 1. Level 16 would give 3, which the clamp
// brings back to 2.
int ShapeSpawner::GroupOf(int level) {
  // Integer division truncates toward zero, so levels below 1 land in group 0 as well.
  return std::clamp((level - 1) / kLevelsPerGroup, 0, kGroups - 1);
}

void ShapeSpawner::OnSceneStart() {
  platform::SettingsStore& store = GetEngine().Store();
  CurrentLevel = level::StoredSelectedLevel(store);
  // Without a manager or a preset, the interval and speed keep the values they already have.
  if (level::GameManager* gm = level::GameManager::Instance.Get()) {
    if (const level::LevelPreset* preset = gm->currentLevelPreset) {
      spawnInterval = preset->spawnFrequency;
      spawnSpeed = preset->spawnSpeed;
    }
  }
  // In the table built from these, the enemy fills 2 of 3 entries in group 0, 3 of 5 in group 1
  // and 4 of 7 in group 2.
  platform::GameObject* e = EnemyShapeTemplate;
  platform::GameObject* t = TriangleShapeTemplate;
  platform::GameObject* s = SquareShapeTemplate;
  platform::GameObject* c = CircleShapeTemplate;
  // Repeated entries are how the table weights the enemy.
  ShapeTemplatesLevels = {{e, e, t}, {e, e, e, t, s}, {e, e, e, e, t, s, c}};
  found_.reserve(256);
}

void ShapeSpawner::OnFrame() {
  level::GameManager* gm = level::GameManager::Instance.Get();
  timer += GetEngine().Time().deltaTime;
  if (timer >= spawnInterval) {
    if (gm && gm->startGame && !gm->isPaused && !gm->isGameOver && !gm->isWinning) SpawnShape();
    timer = 0;  // whatever lies beyond the interval is dropped: one spawn per frame at most
  }
  // Runs after the release, so an enemy, triangle or square spawned in this frame is taken back at
  // once.
  if (gm && gm->isContinuePanelActiveShapes) ClearField();
}

void ShapeSpawner::SpawnShape() {
  const std::vector<platform::GameObject*>& group =
      ShapeTemplatesLevels[static_cast<size_t>(GroupOf(CurrentLevel))];
  platform::Engine& engine = GetEngine();
  // The lane is drawn before the kind.
  const int lane = engine.GetRandom().Range(0, static_cast<int>(positions.size()));
  platform::Vec3 scale{1, 1, 1};
  if (platform::GameObject* field = GetScene().FindFirstWithTag(kPlayableObjectsTag)) {
    scale = field->LocalScale();
  }
  platform::Vec3 spawnPoint;
  if (!positions.empty()) {
    const platform::Vec2 p = positions[static_cast<size_t>(lane)];
    // A lane at x = 2 under a field scale of 0.5 spawns at x = 1.
    spawnPoint = {p.x * scale.x, p.y * scale.y, 0};
  }

  // An empty callback would throw when called, so it is tested first. This branch leaves before a
  // kind is drawn.
  if (engine.Store().GetInt(progress::keys::kCircleImitationPowerUpgradeLevel, 0) >= 1 &&
      imitationRunning && imitationRunning()) {
    ImitationSpawn(spawnPoint, scale);
    return;
  }

  const int kind = engine.GetRandom().Range(0, static_cast<int>(group.size()));
  const platform::GameObject* templ = group[static_cast<size_t>(kind)];
  ObjectPooler* pooler = ObjectPooler::Instance.Get();
  shape = (pooler && templ) ? pooler->SpawnFromPool(templ->Tag(), spawnPoint, 0) : nullptr;
  if (shape) {
    // Must follow the hand-out, which resets the object to its template's scale.
    shape->SetLocalScale(scale);
    if (auto* body = shape->GetComponent<platform::Body>()) body->velocity = {0, -spawnSpeed};
  }
}

void ShapeSpawner::ImitationSpawn(platform::Vec3 spawnPoint, platform::Vec3 fieldScale) {
  ObjectPooler* pooler = ObjectPooler::Instance.Get();
  // Circles are not listed, so those already falling stay in play.
  const char* tags[3] = {kEnemyTag, kTriangleTag, kSquareTag};
  platform::GameObject* bursts[3] = {particleEffectTemplate, particleEffectTemplateTriangle,
                                     particleEffectTemplateSquare};
  for (int k = 0; k < 3; ++k) {
    GetScene().FindWithTag(tags[k], found_);
    for (platform::GameObject* o : found_) {
      BurstEffect::Spawn(bursts[k], o->WorldPosition());
      if (pooler) pooler->ReturnToPool(o);
    }
  }
  platform::GameObject* circle =
      pooler ? pooler->SpawnFromPool(kCircleTag, spawnPoint, 0) : nullptr;
  if (circle) {
    circle->SetLocalScale(fieldScale);
    if (auto* body = circle->GetComponent<platform::Body>()) body->velocity = {0, -spawnSpeed};
  }
}

void ShapeSpawner::ClearField() {
  ObjectPooler* pooler = ObjectPooler::Instance.Get();
  if (!pooler) return;
  for (const char* tag : {kEnemyTag, kTriangleTag, kSquareTag}) {
    GetScene().FindWithTag(tag, found_);
    for (platform::GameObject* o : found_) pooler->ReturnToPool(o);
  }
}

void ShapeSpawner::Describe(platform::FieldWriter& out) const {
  out.Field("CurrentLevel", CurrentLevel);
  out.Field("spawnInterval", spawnInterval);
  out.Field("spawnSpeed", spawnSpeed);
  out.Field("timer", timer);
  out.Field("group", GroupOf(CurrentLevel));
  // Holds the last ordinary release, since imitation circles never set it; null gives an empty
  // name.
  out.Field("shape", shape ? shape->Name() : std::string());
}

}  // namespace playfield
