// A scene's texts are made ahead of their first frame: once the menu's are prepared, opening the
// market (whose labels take their phrases only when first shown) makes no text image at all, in
// either language and at the window's two usual sizes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw_list.h"
#include "platform/localisation.h"
#include "platform/sdl/sdl_draw.h"
#include "platform/sdl/sdl_frontend.h"
#include "support/harness.h"

namespace {

using platform::sdl::SceneTextImages;
using platform::sdl::TextImage;

// The text images the painter makes over `frames` frames of the harness's engine.
size_t MadeOver(testing_support::Harness& h, platform::sdl::SoftwarePainter& painter, int frames) {
  const int w = h.engine().ScreenWidth(), hh = h.engine().ScreenHeight();
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(hh));
  platform::DrawList list;
  const size_t before = painter.Text().Made();
  for (int i = 0; i < frames; ++i) {
    h.Frames(1);
    h.engine().Render(list);
    painter.Draw(list, {pixels.data(), w, hh, w}, {0, 0, w, hh});
  }
  return painter.Text().Made() - before;
}

TEST(TextPrepare, TheMarketOpensWithItsTextsMade) {
  struct Case {
    const char* language;
    int w, h;
  };
  for (const Case c : {Case{"en", 540, 960}, Case{"es", 1080, 1920}}) {
    SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.w));
    auto options = testing_support::Harness::Defaults();
    options.systemLanguage = c.language;
    // Before: opening the market makes its texts in its first frames. (One engine at a time:
    // the menu keeps a single manager.)
    {
      testing_support::Harness cold(options);
      cold.engine().SetScreenSize(c.w, c.h);
      cold.Load("Menu");
      platform::sdl::SoftwarePainter painter;
      if (!painter.Text().HasFont()) GTEST_SKIP() << "no font to draw text with";
      MadeOver(cold, painter, 2);
      ASSERT_TRUE(cold.Press("MenuToMarketButton"));
      EXPECT_GT(MadeOver(cold, painter, 70), 10u);
    }
    testing_support::Harness h(options);
    h.engine().SetScreenSize(c.w, c.h);
    h.Load("Menu");
    platform::sdl::SoftwarePainter painter;
    MadeOver(h, painter, 2);
    std::vector<TextImage> texts;
    SceneTextImages(h.engine(), texts);
    for (const TextImage& t : texts) painter.Text().Get(t.text, t.pixelSize, t.bold);
    ASSERT_TRUE(h.Press("MenuToMarketButton"));
    EXPECT_EQ(MadeOver(h, painter, 70), 0u);
    ASSERT_TRUE(h.Find("MarketPanelCanvas")->ActiveInHierarchy());
  }
}

}  // namespace
