// Build step of the phone build: paints art's app icon into the web app's PNG icons.
//   trovique_icon OUT.png SIZE [OUT.png SIZE ...]
// A size written "512m" makes a maskable icon: the launcher may cut it to any shape that keeps
// the middle circle (40 % of the side around the centre), so the picture is drawn smaller and
// the icon's own rim colour runs out to the edges.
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

// The whole picture, `scale` of the side, centred; for a maskable icon on a square of `rim`.
platform::DrawList Paint(const platform::SpriteRecipe* icon, int size, float scale,
                         const platform::Color* rim) {
  const float half = static_cast<float>(size) * 0.5f;
  platform::DrawList list;
  if (rim) list.RoundedBox({half, half}, {half, half}, 0, *rim);
  if (icon) {
    const float side = static_cast<float>(size) * scale;
    platform::Painter painter(list, {half, half}, {side, side}, 0, platform::Color{}, 0, 0);
    (*icon)(painter);
  } else {
    list.RoundedBox({half, half}, {half * scale, half * scale}, half * scale * 0.2f,
                    platform::Color::FromBytes(14, 18, 32));
  }
  return list;
}

// The colour at the middle of the picture's top edge: the icon's rim.
platform::Color RimColour(const platform::SpriteRecipe* icon, int size) {
  const platform::web::RasterImage image =
      platform::web::Rasterize(Paint(icon, size, 1, nullptr), size, size);
  const size_t at = (static_cast<size_t>(size) / 2) * 4 + static_cast<size_t>(size) * 4 * 2;
  return platform::Color::FromBytes(image.rgba[at], image.rgba[at + 1], image.rgba[at + 2]);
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
    const std::string sizeText = argv[i + 1];
    const bool maskable = !sizeText.empty() && sizeText.back() == 'm';
    const int size = std::atoi(sizeText.c_str());
    if (size < 16 || size > 1024) {
      std::fprintf(stderr, "%s: size %s is not between 16 and 1024\n", argv[i], argv[i + 1]);
      return 2;
    }
    // Maskable: the gems' far corners stay inside the safe circle at 0.8 of the side.
    const platform::Color rim = RimColour(icon, size);
    const platform::DrawList list =
        maskable ? Paint(icon, size, 0.8f, &rim) : Paint(icon, size, 1, nullptr);
    const std::string png = platform::web::EncodePng(platform::web::Rasterize(list, size, size));
    if (!WriteFile(argv[i], png)) {
      std::fprintf(stderr, "%s: cannot write\n", argv[i]);
      return 1;
    }
  }
  return 0;
}
