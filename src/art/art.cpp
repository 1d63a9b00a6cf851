#include "art/art.h"

namespace art {

void Install(platform::Engine& engine) { (void)engine; }

}  // namespace art
