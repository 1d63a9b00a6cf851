// What the menu shows a phone player: no Quit where the game cannot close, "turn your phone"
// while held sideways (in both scenes), a shade over the whole of a tall screen, and the notice
// while progress cannot be saved.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "menus/menu_fixture.h"
#include "progress/keys.h"

namespace menu_testing {
namespace {

namespace fs = std::filesystem;

TEST(PhoneMenu, QuitShowsOnlyWhereTheGameCanClose) {
  for (const bool canQuit : {true, false}) {
    MenuScene m;
    m.h.engine().App().SetCanQuit(canQuit);
    m.Load();
    EXPECT_EQ(m.Shown("MenuCanvas/SafeArea/MenuPanelCanvas/QuitGameButton"), canQuit);
    EXPECT_TRUE(m.Shown("MenuCanvas/SafeArea/MenuPanelCanvas/MenuToOptionsButton"));
  }
}

// The screen rectangle of an object, in pixels.
platform::Rect On(Harness& h, const std::string& path) {
  const platform::GameObject* o = h.Find(path);
  EXPECT_NE(o, nullptr) << path;
  return o ? platform::UiRect::ScreenRect(*o, h.engine().ScreenWidth(), h.engine().ScreenHeight())
           : platform::Rect{};
}

void ExpectCoversScreen(Harness& h, const std::string& path) {
  const platform::Rect r = On(h, path);
  const float w = static_cast<float>(h.engine().ScreenWidth());
  const float hgt = static_cast<float>(h.engine().ScreenHeight());
  EXPECT_LE(r.center.x - r.half.x, 0) << path;
  EXPECT_GE(r.center.x + r.half.x, w) << path;
  EXPECT_LE(r.center.y - r.half.y, 0) << path;
  EXPECT_GE(r.center.y + r.half.y, hgt) << path;
}

struct SidewaysCase {
  const char* scene;
  int w, h;  // the screen the game has while the phone is sideways
};

class Sideways : public ::testing::TestWithParam<SidewaysCase> {};

TEST_P(Sideways, TheCardCoversTheGameAndTakesPressesUntilTurnedBack) {
  MenuScene m;
  Harness& h = m.h;
  h.store().SetInt(progress::keys::kShowTutorial1, 1);
  h.Load(GetParam().scene);
  h.Frames(2);
  EXPECT_FALSE(h.Find("SidewaysCanvas/SidewaysCard")->ActiveInHierarchy());
  h.engine().SetScreenSize(GetParam().w, GetParam().h);
  h.engine().App().SetSideways(true);
  h.Frames(1);
  EXPECT_TRUE(h.Find("SidewaysCanvas/SidewaysCard")->ActiveInHierarchy());
  ExpectCoversScreen(h, "SidewaysCanvas/SidewaysCard");
  EXPECT_FALSE(m.Text("SidewaysCanvas/SidewaysCard/SidewaysTitle").empty());
  // A press anywhere lands on the card, not on what is under it.
  const platform::Button* hit = h.engine().HitButton(
      {static_cast<float>(GetParam().w) * 0.5f, static_cast<float>(GetParam().h) * 0.45f});
  EXPECT_EQ(hit, h.Get<platform::Button>("SidewaysCanvas/SidewaysCard"));
  h.engine().App().SetSideways(false);
  h.Frames(1);
  EXPECT_FALSE(h.Find("SidewaysCanvas/SidewaysCard")->ActiveInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Scenes, Sideways,
                         ::testing::Values(SidewaysCase{"Menu", 657, 1168},
                                           SidewaysCase{"Levels", 657, 1168},
                                           SidewaysCase{"Menu", 2532, 1170}));

TEST(PhoneMenu, TheResetShadeCoversATallScreenToItsEdges) {
  MenuScene m;
  m.h.engine().SetScreenSize(1080, 2400);
  m.Load();
  m.h.Find("MenuCanvas/SafeArea/OptionsPanelCanvas")->SetActive(true);
  m.h.Find("MenuCanvas/SafeArea/OptionsPanelCanvas/ResetConfirmPanel")->SetActive(true);
  m.h.Frames(1);
  ExpectCoversScreen(m.h, "MenuCanvas/SafeArea/OptionsPanelCanvas/ResetConfirmPanel");
}

TEST(PhoneMenu, TheNoticeShowsWhileTheLastSaveFailedAndGoesWithTheNextGoodOne) {
  // The data folder's place is taken by a file: nothing can be saved there.
  const fs::path base = fs::temp_directory_path() / ("trovique-notice-" + std::to_string(getpid()));
  fs::remove_all(base);
  fs::create_directories(base);
  const fs::path blocked = base / "data";
  std::ofstream(blocked) << "not a folder";
  app::SetupOptions options = Harness::Defaults();
  options.dataDir = blocked.string();
  {
    MenuScene m(options);
    m.Set({{progress::keys::kCoins, 500}});
    m.Load();
    const std::string notice = "MenuCanvas/SafeArea/SaveFailedNotice";
    EXPECT_FALSE(m.Shown(notice));
    m.Shop().DecrementCoins(10);   // a purchase saves at once
    m.h.engine().Store().Flush();  // the writer thread has written (and failed)
    m.h.Frames(1);
    EXPECT_TRUE(m.Shown(notice));
    EXPECT_FALSE(m.Text(notice + "/SaveFailedText").empty());
    // Room again: the next save succeeds and the notice goes.
    fs::remove(blocked);
    fs::create_directories(blocked);
    m.Shop().DecrementCoins(10);
    m.h.engine().Store().Flush();
    m.h.Frames(1);
    EXPECT_FALSE(m.Shown(notice));
  }
  fs::remove_all(base);
}

}  // namespace
}  // namespace menu_testing
