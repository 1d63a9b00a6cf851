#pragma once
// Releases the falling shapes: once per spawn interval while the level runs, one shape from the
// pools into a random lane. Also turns the field into circles while the imitation runs, and
// empties it while the continue offer is open.
#include <functional>
#include <vector>

#include "platform/engine.h"

namespace playfield {

class ShapeSpawner : public platform::ComponentOf<ShapeSpawner> {
 public:
  static constexpr const char* kTypeName = "ShapeSpawner";
  static constexpr int kGroups = 3;
  static constexpr int kLevelsPerGroup = 5;

  // Class-wide: the 1-based level whose kind table is used; keeps its value between scenes.
  static int CurrentLevel;

  // Set in the scene.
  std::vector<platform::Vec2> positions;  // one spawn point per lane, play field coordinates
  platform::GameObject* EnemyShapeTemplate = nullptr;
  platform::GameObject* TriangleShapeTemplate = nullptr;
  platform::GameObject* SquareShapeTemplate = nullptr;
  platform::GameObject* CircleShapeTemplate = nullptr;
  platform::GameObject* particleEffectTemplate = nullptr;
  platform::GameObject* particleEffectTemplateTriangle = nullptr;
  platform::GameObject* particleEffectTemplateSquare = nullptr;
  // Installed by the scene: whether the piece's imitation power runs now (the piece sits above
  // the field, so the field asks through this instead of knowing the piece).
  std::function<bool()> imitationRunning;

  // Run-time state.
  float spawnInterval = 1;
  float spawnSpeed = 1;
  float timer = 0;
  std::vector<std::vector<platform::GameObject*>> ShapeTemplatesLevels;
  platform::GameObject* shape = nullptr;

  void OnSceneStart() override;
  void OnFrame() override;
  void Describe(platform::FieldWriter& out) const override;

  // The group of five levels a level belongs to; levels outside 1..15 use the nearest group.
  static int GroupOf(int level);

 private:
  void SpawnShape();
  void ImitationSpawn(platform::Vec3 spawnPoint, platform::Vec3 fieldScale);
  void ClearField();
  std::vector<platform::GameObject*> found_;  // reused by every tag search
};

}  // namespace playfield
