/*
 * Writes named values into a JSON value that the caller owns and that must outlive the writer. The
 * overloads of Field pick the JSON form by C++ type, vectors and colours becoming arrays, and a
 * repeated name overwrites.
 */
#pragma once
// What a component tells the drive protocol's inspect command about itself.
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/math.h"

namespace platform {

class FieldWriter {
 public:
  explicit FieldWriter(nlohmann::json& out) : out_(out) {}
  void Field(std::string_view name, bool v) { out_[std::string(name)] = v; }
  void Field(std::string_view name, int v) { out_[std::string(name)] = v; }
  void Field(std::string_view name, float v) { out_[std::string(name)] = v; }
  void Field(std::string_view name, double v) { out_[std::string(name)] = v; }
  void Field(std::string_view name, std::string_view v) { out_[std::string(name)] = v; }
  // Without this overload a string literal would pick the bool one, as pointer to bool beats a
  // conversion to string_view.
  void Field(std::string_view name, const char* v) { out_[std::string(name)] = v ? v : ""; }
  void Field(std::string_view name, Vec3 v) { out_[std::string(name)] = {v.x, v.y, v.z}; }
  void Field(std::string_view name, Vec2 v) { out_[std::string(name)] = {v.x, v.y}; }
  void Field(std::string_view name, Color c) { out_[std::string(name)] = {c.r, c.g, c.b, c.a}; }
  nlohmann::json& Raw() { return out_; }

 private:
  nlohmann::json& out_;
};

}  // namespace platform
