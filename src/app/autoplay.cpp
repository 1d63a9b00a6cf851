#include "app/autoplay.h"

#include <ostream>

namespace app {

int RunAutoplay(platform::Engine& engine, const AutoplayOptions& options, std::ostream& out) {
  (void)engine;
  (void)options;
  out << "autoplay: not built yet\n";
  return 1;
}

}  // namespace app
