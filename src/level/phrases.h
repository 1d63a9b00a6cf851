#pragma once
// Phrase names the level controller translates at run time.
namespace level::phrases {

inline constexpr const char* kLevel = "LevelTranslation";          // "Level " before the number
inline constexpr const char* kFailed = "FailedTranslation";        // after the number, on failure
inline constexpr const char* kCompleted = "CompletedTranslation";  // after the number, on success
inline constexpr const char* kAdviceTriangle = "AdvicePanelTriangle";
inline constexpr const char* kAdviceSquare = "AdvicePanelSquare";
inline constexpr const char* kAdviceCircle = "AdvicePanelCircle";

}  // namespace level::phrases
