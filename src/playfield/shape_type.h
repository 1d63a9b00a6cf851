#pragma once
// The kind of a falling shape. Rules go by the object's tag; the kind is carried for the record.
namespace playfield {

enum class ShapeType { Enemy = 0, Triangle = 1, Square = 2, Circle = 3 };

}  // namespace playfield
