#pragma once
// A pooled falling shape: falls at a fixed speed and goes back to its pool at the bottom border.
#include "platform/components.h"
#include "platform/engine.h"
#include "playfield/shape_type.h"

namespace playfield {

class FallingShape : public platform::ComponentOf<FallingShape> {
 public:
  static constexpr const char* kTypeName = "FallingShape";
  static constexpr float kFallSpeed = 6;

  ShapeType shapeType = ShapeType::Enemy;
  float fallSpeed = 1;
  // The kind's colour, for the sparks of its end (set in the scene).
  platform::Color color{1, 1, 1, 1};

  void OnCreate() override;
  void OnPhysicsStep() override;
  void OnContactBegin(platform::GameObject& other) override;
  void Describe(platform::FieldWriter& out) const override;

  // Back to the pool; used by the player's contact rules.
  void Collect();

  // Counts hand-outs, so that a pull-in can tell that its shape was handed out again.
  void MarkHandedOut() { ++handOuts_; }
  unsigned HandOuts() const { return handOuts_; }

 private:
  platform::Body* body_ = nullptr;
  unsigned handOuts_ = 0;
};

}  // namespace playfield
