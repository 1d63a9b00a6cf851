// The level scene's widgets: every text has words in both languages, every picture is drawn by
// art, and every visible button does something.
#include <functional>

#include "level_fixture.h"
#include "platform/localisation.h"

namespace level_tests {
namespace {

void ForEachBelow(platform::GameObject& o, const std::function<void(platform::GameObject&)>& f) {
  f(o);
  for (platform::GameObject* c : o.Children()) ForEachBelow(*c, f);
}

TEST_F(LevelScene, EveryTextIsTranslatedInBothLanguages) {
  Start(2);
  auto* canvas = h.Find("LevelsCanvas");
  ASSERT_NE(canvas, nullptr);
  int texts = 0;
  ForEachBelow(*canvas, [&](platform::GameObject& o) {
    auto* loc = o.GetComponent<platform::LocalizedLabel>();
    if (!loc) return;
    ++texts;
    for (const char* language : {"English", "Español"}) {
      EXPECT_FALSE(h.engine().Loc().TranslateIn(language, loc->phrase).empty())
          << o.Name() << ": \"" << loc->phrase << "\" in " << language;
    }
  });
  EXPECT_GT(texts, 0);
  for (const char* phrase : {"LevelTranslation", "FailedTranslation", "CompletedTranslation",
                             "AdvicePanelTriangle", "AdvicePanelSquare", "AdvicePanelCircle"}) {
    for (const char* language : {"English", "Español"}) {
      EXPECT_FALSE(h.engine().Loc().TranslateIn(language, phrase).empty())
          << phrase << " in " << language;
    }
  }
}

TEST_F(LevelScene, EveryPictureIsDrawnAndEveryButtonActs) {
  Start(2);
  auto* canvas = h.Find("LevelsCanvas");
  ASSERT_NE(canvas, nullptr);
  ForEachBelow(*canvas, [&](platform::GameObject& o) {
    if (auto* img = o.GetComponent<platform::Image>(); img && !img->sprite.empty()) {
      EXPECT_TRUE(h.engine().Sprites().Has(img->sprite)) << o.Name() << ": " << img->sprite;
    }
    auto* b = o.GetComponent<platform::Button>();
    // Panel backdrops only swallow presses, and an advert button gets its handler when its
    // advert has loaded; every other button has its handler from the scene.
    const bool backdrop = o.Parent() == canvas && o.Name() != "PauseButton";
    const std::string& n = o.Name();
    const bool advert = n.size() > 8 && n.compare(n.size() - 8, 8, "AdButton") == 0;
    if (b && !backdrop && !advert) {
      EXPECT_GE(b->HandlerCount(), 1) << o.Name();
    }
  });
}

}  // namespace
}  // namespace level_tests
