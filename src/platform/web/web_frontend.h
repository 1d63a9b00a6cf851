#pragma once
// The browser front end (Emscripten): the frame loop on requestAnimationFrame, the draw list on
// a canvas 2D context, WebAudio, touch and keyboard, localStorage, focus, language and links.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/haptics.h"
#include "platform/settings_store.h"

namespace platform::web {

// The key under which localStorage keeps the saved progress.
inline constexpr const char* kStorageKey = "trovique.progress";

// The settings store's medium on the page's localStorage.
std::unique_ptr<StoreMedium> MakeLocalStorageMedium();

// Two-letter code of navigator.language ("es-ES" gives "es"); "en" when unknown.
std::string BrowserLanguage();

// Vibration through the browser's Vibration API, where it has one.
std::shared_ptr<Haptics> MakeHaptics();

// The player's system asks for less motion (prefers-reduced-motion).
bool PrefersReducedMotion();

// The page runs as an installed app (its own window, which it can close), not in a tab.
bool InstalledApp();

// Opens http and https addresses in a new tab, without giving it a handle on this page.
bool OpenInBrowser(const std::string& url);

// The engine that Run took over; nothing before.
const Engine* CurrentEngine();

// Takes over the engine and runs it on the page's canvas "#canvas"; never returns.
// `afterFirstFrame` runs once, when the first frame is on the page: slow start-up work that the
// first picture does not need goes there.
[[noreturn]] void Run(std::unique_ptr<Engine> engine,
                      std::function<void(Engine&)> afterFirstFrame = {});

}  // namespace platform::web
