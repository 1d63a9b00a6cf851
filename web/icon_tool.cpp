// Build step of the phone build: paints art's app icon into the web app's PNG icons.
//   trovique_icon OUT.png SIZE [OUT.png SIZE ...]
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "art/art.h"
#include "art/names.h"
#include "platform/engine.h"
#include "platform/sprites.h"
#include "platform/web/raster.h"

namespace {

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) {
    std::fprintf(stderr, "usage: %s OUT.png SIZE [OUT.png SIZE ...]\n", argv[0]);
    return 2;
  }
  platform::Engine engine(std::make_unique<platform::MemoryMedium>(), false);
  art::Install(engine);
  const platform::SpriteRecipe* icon = engine.Sprites().Find(art::sprite::kAppIcon);
  if (!icon)
    std::fprintf(stderr, "warning: no \"%s\" sprite: plain icons\n", art::sprite::kAppIcon);
  for (int i = 1; i + 1 < argc; i += 2) {
    const int size = std::atoi(argv[i + 1]);
    if (size < 16 || size > 1024) {
      std::fprintf(stderr, "%s: size %s is not between 16 and 1024\n", argv[i], argv[i + 1]);
      return 2;
    }
    const float half = static_cast<float>(size) * 0.5f;
    platform::DrawList list;
    if (icon) {
      platform::Painter painter(list, {half, half},
                                {static_cast<float>(size), static_cast<float>(size)}, 0,
                                platform::Color{}, 0, 0);
      (*icon)(painter);
    } else {
      list.RoundedBox({half, half}, {half, half}, half * 0.2f,
                      platform::Color::FromBytes(14, 18, 32));
    }
    const std::string png = platform::web::EncodePng(platform::web::Rasterize(list, size, size));
    if (!WriteFile(argv[i], png)) {
      std::fprintf(stderr, "%s: cannot write\n", argv[i]);
      return 1;
    }
  }
  return 0;
}
