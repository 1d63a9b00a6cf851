#include <cstdio>

#include "platform/engine.h"

int main() {
  platform::Engine engine;
  std::printf("Trovique\n");
  return 0;
}
