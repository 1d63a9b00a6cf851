#include "scenes/menu_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "art/names.h"
#include "effects/background_animation.h"
#include "effects/image_blue_fader.h"
#include "effects/image_green_fader.h"
#include "effects/image_yellow_fader.h"
#include "effects/rotate_ui_image.h"
#include "effects/ui_shake.h"
#include "level/label_fit.h"
#include "menus/level_done_mark.h"
#include "menus/option_switch.h"
#include "menus/page_marker.h"
#include "menus/progress_summary.h"
#include "menus/ui_manager.h"
#include "platform/components.h"
#include "platform/localisation.h"
#include "progress/keys.h"
#include "progress/market.h"
#include "scenes/levels_scene.h"
#include "scenes/phone_cards.h"
#include "scenes/ui_builders.h"
#include "services/native_notifications_controller.h"

namespace scenes {

namespace {

using platform::Color;
using platform::GameObject;
using platform::Scene;
using platform::Vec2;

constexpr const char* kWebsite = "https://example.org/trovique";
constexpr const char* kVersion = "1.0.0";
constexpr int kLevelsPerPage = 5;
// The smallest side of anything pressed: 44 CSS pixels on a 360 pixel wide phone.
constexpr float kTouchMin = 136;

Color Rgb(art::palette::Rgb c, float a = 1) {
  return Color::FromBytes(c.r, c.g, c.b).WithAlpha(a);
}

const Color kText = Rgb(art::palette::kText);
const Color kMuted = Color::FromBytes(160, 172, 205);
const Color kCard = Color::FromBytes(30, 38, 64, 235);
const Color kSecondary = Color::FromBytes(56, 70, 116);
const Color kAccent = Rgb(art::palette::kAccent);
const Color kDanger = Color::FromBytes(196, 72, 84);

// A buy button's coin icon goes with a price: an item at its cap shows only "Max.".
class PriceTag : public platform::ComponentOf<PriceTag> {
 public:
  static constexpr const char* kTypeName = "PriceTag";
  platform::Label* price = nullptr;
  platform::Image* coin = nullptr;
  void OnCreate() override { OnFrame(); }
  void OnFrame() override {
    if (!price || !coin) return;
    const bool atCap = price->text == progress::Market::kMaxLabel;
    coin->enabled = !atCap;
    if (auto* rect = price->Object().GetComponent<platform::UiRect>()) {
      rect->position.x = atCap ? 0.0f : 30.0f;
    }
  }
};

// A small lock on a level button that cannot be pressed yet.
class LockBadge : public platform::ComponentOf<LockBadge> {
 public:
  static constexpr const char* kTypeName = "LockBadge";
  platform::Button* button = nullptr;
  GameObject* badge = nullptr;
  void OnCreate() override { OnFrame(); }
  void OnFrame() override {
    if (button && badge && badge->ActiveSelf() == button->interactable) {
      badge->SetActive(!button->interactable);
    }
  }
};

// A balance label keeps its digits inside its box: past what fits at full size the text shrinks.
// The game's bold font draws every digit at 0.7 em, so the width follows from the digit count.
class FitDigits : public platform::ComponentOf<FitDigits> {
 public:
  static constexpr const char* kTypeName = "FitDigits";
  static constexpr float kDigitEm = 0.7f;
  platform::Label* label = nullptr;
  float maxSize = 56;
  float width = 200;  // reference pixels the digits may fill
  void OnCreate() override { OnFrame(); }
  void OnFrame() override {
    if (label) Fit(*label, maxSize, width);
  }
  static void Fit(platform::Label& l, float maxSize, float width) {
    if (l.text.empty()) return;
    l.size = std::min(maxSize, width / (kDigitEm * static_cast<float>(l.text.size())));
  }
};

// ---- Small builders ---------------------------------------------------------------------------

using build::AddImage;
using build::AddLabel;
using build::Node;
using build::Picture;

// A label whose text is a phrase of the current language.
platform::Label& Text(Scene& s, std::string name, GameObject* parent, Vec2 position, Vec2 box,
                      const char* phrase, float size, Color color = kText,
                      platform::TextAlign align = platform::TextAlign::Center, bool bold = false,
                      std::string suffix = {}) {
  GameObject& o = Node(s, std::move(name), parent, position, box);
  auto& l = AddLabel(o, {}, size, color, align, bold);
  auto& loc = o.AddComponent<platform::LocalizedLabel>();
  loc.phrase = phrase;
  loc.suffix = std::move(suffix);
  return l;
}

// A label whose text the game writes.
platform::Label& Value(Scene& s, std::string name, GameObject* parent, Vec2 position, Vec2 box,
                       float size, Color color = kText,
                       platform::TextAlign align = platform::TextAlign::Center, bool bold = true) {
  GameObject& o = Node(s, std::move(name), parent, position, box);
  return AddLabel(o, "0", size, color, align, bold);
}

// A big rounded button with a phrase as its caption and an optional icon on its left.
platform::Button& TextButton(Scene& s, std::string name, GameObject* parent, Vec2 position,
                             Vec2 size, Color color, const char* phrase, const char* icon,
                             std::function<void()> handler) {
  GameObject& o = Node(s, std::move(name), parent, position, size);
  auto& img = AddImage(o, art::sprite::kButton, color, size.y * 0.3f);
  img.preserveAspect = false;
  auto& b = o.AddComponent<platform::Button>();
  b.BindInScene(std::move(handler));
  const float iconSize = size.y * 0.5f;
  if (icon) {
    Picture(s, "Icon", &o, {-size.x * 0.5f + size.y * 0.55f, 0}, {iconSize, iconSize}, icon);
  }
  Text(s, "Caption", &o, {icon ? size.y * 0.25f : 0, 0}, {size.x - size.y, size.y}, phrase,
       size.y * 0.36f, kText, platform::TextAlign::Center, true);
  return b;
}

// A square button showing only an icon.
platform::Button& IconButton(Scene& s, std::string name, GameObject* parent, Vec2 position,
                             float side, Color color, const char* icon,
                             std::function<void()> handler) {
  GameObject& o = Node(s, std::move(name), parent, position, {side, side});
  auto& img = AddImage(o, art::sprite::kButtonRound, color, side * 0.5f);
  img.preserveAspect = false;
  auto& b = o.AddComponent<platform::Button>();
  b.BindInScene(std::move(handler));
  Picture(s, "Icon", &o, {0, 0}, {side * 0.55f, side * 0.55f}, icon);
  return b;
}

// A full-size panel: a fade group, shown at opacity 1 or hidden at 0.
platform::FadeGroup& Panel(Scene& s, std::string name, GameObject* parent, bool shown) {
  GameObject& o = Node(s, std::move(name), parent, {0, 0},
                       {platform::kReferenceWidth, platform::kReferenceHeight});
  auto& f = o.AddComponent<platform::FadeGroup>();
  f.opacity = shown ? 1 : 0;
  o.SetActive(shown);
  return f;
}

// A rounded card behind a group of widgets.
GameObject& Card(Scene& s, std::string name, GameObject* parent, Vec2 position, Vec2 size,
                 Color color = kCard) {
  GameObject& o = Node(s, std::move(name), parent, position, size);
  auto& img = AddImage(o, {}, color, 36);
  img.preserveAspect = false;
  return o;
}

// A pill with the coin icon and a balance label, which it returns. Up to five digits show at
// full size; longer balances (up to 9 999 999) shrink to stay clear of the coin and the edge.
constexpr float kCoinPillWidth = 340;
platform::Label& CoinPill(Scene& s, GameObject* parent, Vec2 position, const std::string& text) {
  GameObject& pill =
      Card(s, "CoinPill", parent, position, {kCoinPillWidth, 110}, Color::FromBytes(0, 0, 0, 90));
  const float left = -kCoinPillWidth * 0.5f;
  Picture(s, "CoinIcon", &pill, {left + 56, 0}, {76, 76}, art::sprite::kIconCoin);
  // The digits fill the room between the coin and the pill's right end, with a margin each side.
  const float digitsLeft = left + 110, digitsRight = kCoinPillWidth * 0.5f - 18;
  auto& l = Value(s, "CoinsText", &pill, {(digitsLeft + digitsRight) * 0.5f, 0},
                  {digitsRight - digitsLeft, 100}, 56, Rgb(art::palette::kTriangle));
  l.text = text;
  auto& fit = l.Object().AddComponent<FitDigits>();
  fit.label = &l;
  fit.maxSize = 56;
  fit.width = digitsRight - digitsLeft;
  // Fitted now too: a panel hidden at load runs its components only once it is first shown.
  FitDigits::Fit(l, fit.maxSize, fit.width);
  return l;
}

// The row of a panel's title with its back button on the left. A panel with more on the right of
// its header (the market's coin pill) moves its title into the room left between the two.
struct TitlePlace {
  float x = 0;
  float width = 560;
  float size = 78;
};
void Header(Scene& s, GameObject* panel, const char* titlePhrase, std::string backName,
            std::function<void()> back, TitlePlace title = {}) {
  IconButton(s, std::move(backName), panel, {-400, 800}, 160, kSecondary, art::sprite::kIconBack,
             std::move(back));
  Text(s, "Title", panel, {title.x, 800}, {title.width, 140}, titlePhrase, title.size, kText,
       platform::TextAlign::Center, true);
}

// ---- The parts of the scene -------------------------------------------------------------------

struct Built {
  menus::UiManager* ui = nullptr;
  progress::Market* market = nullptr;
  GameObject* safe = nullptr;  // the 1080 x 1920 reference area, centred on the screen
};

void BuildBackground(Scene& s) {
  GameObject& canvas = s.CreateObject("BackgroundCanvas");
  canvas.AddComponent<platform::Canvas>().sortingOrder = -10;
  GameObject& area = Node(s, "BackgroundArea", &canvas, {0, 0},
                          {platform::kReferenceWidth, platform::kReferenceHeight});
  // Scenery stays behind the panels: dimmed as a whole, so the faders still run from 0 to 1.
  area.AddComponent<platform::FadeGroup>().opacity = 0.5f;
  // Ten animated shapes drifting behind the UI, two columns of five.
  for (int i = 0; i < 10; ++i) {
    const float x = (i % 2 == 0 ? -1.0f : 1.0f) * (300.0f + 90.0f * static_cast<float>(i % 3));
    const float y = 760.0f - 380.0f * static_cast<float>(i / 2);
    GameObject& o =
        Node(s, "BackgroundAnimation" + std::to_string(i + 1), &area, {x, y}, {260, 260});
    AddImage(o, art::sprite::kBackgroundAnimation, {1, 1, 1, 0.5f});
    o.AddComponent<platform::Animator>();
    o.AddComponent<effects::BackgroundAnimation>().position = i;
  }
  auto fader = [&](std::string name, const char* sprite, Vec2 pos, float side) -> platform::Image& {
    auto& img = Picture(s, std::move(name), &area, pos, {side, side}, sprite, {1, 1, 1, 0});
    return img;
  };
  auto& blue = fader("ImageBlueFader", art::sprite::kFaderBlue, {-330, -560}, 380);
  blue.color.a = 1;  // the blue fader starts by hiding its image
  blue.Object().AddComponent<effects::ImageBlueFader>().image = &blue;
  auto& green = fader("ImageGreenFader", art::sprite::kFaderGreen, {340, 420}, 340);
  green.Object().AddComponent<effects::ImageGreenFader>().image = &green;
  auto& yellow = fader("ImageYellowFader", art::sprite::kFaderYellow, {-300, 260}, 300);
  yellow.Object().AddComponent<effects::ImageYellowFader>().image = &yellow;
  auto& rot = Picture(s, "RotateUiImage", &area, {0, 520}, {900, 900}, art::sprite::kRotator,
                      {1, 1, 1, 0.35f});
  rot.Object().AddComponent<effects::RotateUiImage>();
}

void BuildMainPanel(Scene& s, Built& b, platform::FadeGroup& panel) {
  GameObject* p = &panel.Object();
  auto* ui = b.ui;
  ui->menuPanel = p;
  ui->menuPanelCanvas = &panel;
  const int coins = s.GetEngine().Store().GetInt(progress::keys::kCoins, 0);
  ui->coinsText = &CoinPill(s, p, {-310, 840}, std::to_string(coins));

  Picture(s, "Title", p, {0, 520}, {940, 400}, art::sprite::kTitle);

  // The three powers bought in the market, as the level will use them.
  GameObject& powers = Card(s, "Powers", p, {0, 170}, {960, 230});
  Text(s, "PowersTitle", &powers, {0, 78}, {900, 60}, "MenuPowersTitle", 36, kMuted);
  struct Power {
    const char* name;
    const char* icon;
    art::palette::Rgb color;
    const char* unit;
    const char* symbol;  // a unit written beside the number ("0 s"), or none
    platform::Label** field;
  };
  const std::array<Power, 3> list{{
      {"TriangleShoots", art::sprite::kFallingTriangle, art::palette::kTriangle, "MenuShots",
       nullptr, &ui->triangleShoots},
      {"SquareShieldHits", art::sprite::kFallingSquare, art::palette::kSquare, "MenuHits", nullptr,
       &ui->squareShieldHits},
      {"CircleImitationTime", art::sprite::kFallingCircle, art::palette::kCircle, "MenuImitation",
       "MenuSeconds", &ui->circleImitationTime},
  }};
  for (size_t i = 0; i < list.size(); ++i) {
    const float x = -310.0f + 310.0f * static_cast<float>(i);
    // The shape sprites carry their own colours: drawn untinted.
    Picture(s, std::string(list[i].name) + "Icon", &powers, {x - 80, -10}, {90, 90}, list[i].icon);
    const Color color = Rgb(list[i].color);
    if (list[i].symbol) {
      // The number ends just left of the middle and its unit starts after a space, so "0 s" and
      // "15 s" both read as one value over the caption.
      *list[i].field = &Value(s, list[i].name, &powers, {x - 12, 0}, {140, 90}, 64, color,
                              platform::TextAlign::Right);
      Text(s, std::string(list[i].name) + "Symbol", &powers, {x + 110, 0}, {80, 90}, list[i].symbol,
           64, color, platform::TextAlign::Left, true);
    } else {
      *list[i].field = &Value(s, list[i].name, &powers, {x + 40, 0}, {140, 90}, 64, color);
    }
    Text(s, std::string(list[i].name) + "Unit", &powers, {x + 40, -66}, {290, 44}, list[i].unit, 36,
         kMuted);
  }

  TextButton(s, "MenuToLevelsButton", p, {0, -110}, {780, 190}, kAccent, "MenuPlay",
             art::sprite::kIconPlay, [ui] { ui->MenuToLevels(); });
  TextButton(s, "MenuToMarketButton", p, {0, -330}, {780, 160}, kSecondary, "MenuMarket",
             art::sprite::kIconMarket, [ui] { ui->MenuToMarket(); });
  TextButton(s, "MenuToOptionsButton", p, {0, -520}, {780, 160}, kSecondary, "MenuOptions",
             art::sprite::kIconOptions, [ui] { ui->MenuToOptions(); });
  auto& quit = TextButton(s, "QuitGameButton", p, {0, -710}, {780, 160}, kDanger, "MenuQuit",
                          art::sprite::kIconQuit, [ui] { ui->QuitGame(); });
  // A browser tab cannot close itself: there a Quit button would do nothing.
  if (!s.GetEngine().App().CanQuit()) quit.Object().SetActive(false);
}

struct PageInfo {
  const char* canvas;
  const char* marker;
  const char* titlePhrase;
  const char* sprite;
  art::palette::Rgb color;
};

constexpr std::array<PageInfo, 4> kPages{{
    {"TriangleCanvas", "TriangleSelect", "MenuPageTriangles", art::sprite::kFallingTriangle,
     art::palette::kTriangle},
    {"SquareCanvas", "SquareSelect", "MenuPageSquares", art::sprite::kFallingSquare,
     art::palette::kSquare},
    {"CircleCanvas", "CircleSelect", "MenuPageCircles", art::sprite::kFallingCircle,
     art::palette::kCircle},
    {"StarCanvas", "StarSelect", "MenuPageStars", art::sprite::kStar, art::palette::kAccent},
}};

constexpr float kLevelButtonSize = 220;
constexpr float kPathDotSize = 22;

// The dots of the path from one level button's centre to the next one's: spread evenly over the
// stretch between the two buttons' rims, clear of both; one dot where that gap is short.
std::vector<Vec2> PathDots(Vec2 from, Vec2 to) {
  const float dx = to.x - from.x, dy = to.y - from.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  const float rim = kLevelButtonSize * 0.5f;
  const float gap = length - 2 * rim;
  std::vector<Vec2> dots;
  if (gap < 2 * kPathDotSize) return dots;  // no room: buttons nearly touching
  const int count = gap >= 6 * kPathDotSize ? 2 : 1;
  for (int d = 1; d <= count; ++d) {
    const float along = rim + gap * static_cast<float>(d) / static_cast<float>(count + 1);
    dots.push_back({from.x + dx * along / length, from.y + dy * along / length});
  }
  return dots;
}

void BuildStarPage(Scene& s, GameObject* page) {
  auto& summary = page->AddComponent<menus::ProgressSummary>();
  // Until level 15 is done: a dim star and the goal. Afterwards: the trophy and the praise.
  // Both pictures stay in the room between the page title (from 470 up) and the card (up to 130).
  GameObject& goal = Node(s, "TrophyGoal", page, {0, 0}, {1080, 1300});
  Picture(s, "GoalStar", &goal, {0, 300}, {260, 260}, art::sprite::kStar, {1, 1, 1, 0.35f});
  Text(s, "TrophyGoalText", &goal, {0, -420}, {980, 90}, "MenuTrophyGoal", 40, kMuted);
  summary.trophyGoal = &goal;
  GameObject& won = Node(s, "TrophyWon", page, {0, 0}, {1080, 1300});
  Picture(s, "Trophy", &won, {0, 300}, {280, 280}, art::sprite::kTrophy);
  Text(s, "TrophyWonText", &won, {0, -420}, {980, 90}, "MenuTrophyWon", 46, kAccent,
       platform::TextAlign::Center, true);
  summary.trophy = &won;

  GameObject& card = Card(s, "ProgressCard", page, {0, -80}, {900, 420});
  struct Row {
    const char* phrase;
    const char* name;
    platform::Label** field;
  };
  const std::array<Row, 3> rows{{{"MenuLevelsDone", "LevelsDoneText", &summary.levelsDoneText},
                                 {"MenuCoins", "ProgressCoinsText", &summary.coinsText},
                                 {"MenuUpgrades", "UpgradesText", &summary.upgradesText}}};
  for (size_t i = 0; i < rows.size(); ++i) {
    const float y = 120.0f - 120.0f * static_cast<float>(i);
    Text(s, std::string(rows[i].name) + "Caption", &card, {0, y}, {780, 100}, rows[i].phrase, 44,
         kText, platform::TextAlign::Left);
    *rows[i].field =
        &Value(s, rows[i].name, &card, {0, y}, {780, 100}, 52, kAccent, platform::TextAlign::Right);
  }
}

void BuildLevelsPanel(Scene& s, Built& b, platform::FadeGroup& panel) {
  GameObject* p = &panel.Object();
  auto* ui = b.ui;
  ui->levelsPanel = p;
  ui->levelsPanelCanvas = &panel;
  Header(s, p, "MenuChooseLevel", "LevelsToMenuButton", [ui] { ui->LevelsToMenu(); });
  IconButton(s, "LevelsToMarketButton", p, {400, 800}, 160, kSecondary, art::sprite::kIconMarket,
             [ui] { ui->LevelsToMarket(); });

  // The page markers; the current page's marker is in front.
  GameObject& markers = Node(s, "PageMarkers", p, {0, 620}, {700, 140});
  std::array<GameObject*, 4> markerObjects{};
  for (size_t i = 0; i < kPages.size(); ++i) {
    const float x = -240.0f + 160.0f * static_cast<float>(i);
    // The shape sprites carry their own colours; only the plain star takes the page's colour.
    const Color tint = i == 3 ? Rgb(kPages[i].color) : Color{1, 1, 1, 1};
    auto& img = Picture(s, kPages[i].marker, &markers, {x, 0}, {120, 120}, kPages[i].sprite, tint);
    img.Object().AddComponent<menus::PageMarker>().sortingOrder =
        i == 0 ? menus::UiManager::kFrontSortingOrder : menus::UiManager::kBackSortingOrder;
    markerObjects[i] = &img.Object();
  }
  ui->triangleSelect = markerObjects[0];
  ui->squareSelect = markerObjects[1];
  ui->circleSelect = markerObjects[2];
  ui->starSelect = markerObjects[3];

  std::array<platform::FadeGroup*, 4> pages{};
  for (size_t i = 0; i < kPages.size(); ++i) {
    GameObject& page = Node(s, kPages[i].canvas, p, {0, -60}, {1080, 1300});
    auto& fade = page.AddComponent<platform::FadeGroup>();
    fade.opacity = i == 0 ? 1 : 0;
    page.SetActive(i == 0);
    pages[i] = &fade;
    Text(s, "PageTitle", &page, {0, 520}, {900, 100}, kPages[i].titlePhrase, 60,
         Rgb(kPages[i].color), platform::TextAlign::Center, true);
    if (i == 3) {
      BuildStarPage(s, &page);
      continue;
    }
    // Five round level buttons along a zigzag path. The path's dots come first, so that they
    // are drawn under the buttons, and they keep to the gap between two buttons' edges.
    std::array<Vec2, kLevelsPerPage> at{};
    for (int k = 0; k < kLevelsPerPage; ++k) {
      at[static_cast<size_t>(k)] = {(k % 2 == 0 ? -1.0f : 1.0f) * (k == 2 ? 0.0f : 220.0f),
                                    330.0f - 200.0f * static_cast<float>(k)};
    }
    for (size_t k = 1; k < at.size(); ++k) {
      for (const Vec2 dot : PathDots(at[k - 1], at[k])) {
        AddImage(Node(s, "PathDot", &page, dot, {kPathDotSize, kPathDotSize}), {},
                 Rgb(kPages[i].color, 0.5f), kPathDotSize * 0.5f);
      }
    }
    for (int k = 0; k < kLevelsPerPage; ++k) {
      const int level = static_cast<int>(i) * kLevelsPerPage + k + 1;
      GameObject& o = Node(s, "LevelButton" + std::to_string(level), &page,
                           at[static_cast<size_t>(k)], {kLevelButtonSize, kLevelButtonSize});
      auto& img =
          AddImage(o, art::sprite::kButtonRound, Rgb(kPages[i].color), kLevelButtonSize * 0.5f);
      img.preserveAspect = false;
      auto& button = o.AddComponent<platform::Button>();
      button.BindInScene([ui, level] { ui->LoadLevel(level); });
      AddLabel(Node(s, "Number", &o, {0, 0}, {200, 200}), std::to_string(level), 96,
               Rgb(art::palette::kBackground), platform::TextAlign::Center, true);
      // At the bottom of the button, where no path runs in or out.
      // A completed level carries a tick at its top right, clear of the path and the lock.
      // Pages not yet shown start no component, so the mark is set as the scene is built too.
      auto& done = Picture(s, "DoneMark", &o, {78, 78}, {76, 76}, art::sprite::kIconDone);
      done.enabled = menus::LevelDoneMark::Done(s.GetEngine().Store(), level);
      done.Object().AddComponent<menus::LevelDoneMark>().level = level;
      auto& lock = Picture(s, "Lock", &o, {0, -90}, {64, 64}, art::sprite::kIconLock);
      auto& badge = o.AddComponent<LockBadge>();
      badge.button = &button;
      badge.badge = &lock.Object();
      ui->levelButtons.push_back(&button);
    }
  }
  ui->triangleCanvas = pages[0];
  ui->squareCanvas = pages[1];
  ui->circleCanvas = pages[2];
  ui->starCanvas = pages[3];

  auto& back = IconButton(s, "ButtonPreviousLevel", p, {-380, -790}, 180, kSecondary,
                          art::sprite::kArrowLeft, [ui] { ui->changeLevelScreenDown(); });
  back.Object().SetActive(false);
  IconButton(s, "ButtonNextLevel", p, {380, -790}, 180, kSecondary, art::sprite::kArrowRight,
             [ui] { ui->changeLevelScreenUp(); });
  ui->buttonPreviousLevel = s.Find("LevelsPanelCanvas/ButtonPreviousLevel");
  ui->buttonNextLevel = s.Find("LevelsPanelCanvas/ButtonNextLevel");
}

// One market item: a card with icon, name, what it does, progress images and the buy button.
struct ItemInfo {
  const char* prefix;  // "PlayerMovementSpeed": names of the fields' objects
  const char* priceName;
  const char* namePhrase;
  const char* infoPhrase;
  const char* icon;
  art::palette::Rgb color;
  int images;
  bool tintIcon;
};

struct ItemWidgets {
  platform::Label* price = nullptr;
  std::vector<platform::Image*> images;
  platform::Button* button = nullptr;
  GameObject* card = nullptr;
  effects::UiShake* shake = nullptr;
};

ItemWidgets MarketItem(Scene& s, GameObject* panel, float y, const ItemInfo& info,
                       std::function<void()> buy, std::function<void()> explain) {
  ItemWidgets w;
  GameObject& card = Card(s, std::string(info.prefix) + "Item", panel, {0, y}, {1000, 226});
  w.card = &card;
  // A press on the card, around a grey buy button, asks why it is grey.
  card.AddComponent<platform::Button>().BindInScene(std::move(explain));
  // A shape sprite carries its own colours; a plain icon takes the item's colour.
  Picture(s, "Icon", &card, {-410, 0}, {130, 130}, info.icon,
          info.tintIcon ? Rgb(info.color) : Color{1, 1, 1, 1});
  // Sized so that the longest name ("Disparos del triángulo") ends well before the buy button.
  Text(s, "Name", &card, {-90, 62}, {520, 60}, info.namePhrase, 40, kText,
       platform::TextAlign::Left, true);
  Text(s, "Info", &card, {-90, 6}, {520, 50}, info.infoPhrase, 36, kMuted,
       platform::TextAlign::Left);
  for (int i = 0; i < info.images; ++i) {
    const float width = info.images == 1 ? 120.0f : 84.0f;
    auto& img = Picture(s, std::string(info.prefix) + "ProgressImage" + std::to_string(i + 1),
                        &card, {-350.0f + width * 0.5f + 100.0f * static_cast<float>(i), -62},
                        {width, 36}, art::sprite::kProgressEmpty, Rgb(info.color));
    img.preserveAspect = false;
    img.cornerRadius = 18;
    w.images.push_back(&img);
  }
  GameObject& btn = Node(s, std::string(info.prefix) + "Btn", &card, {345, 0}, {270, 150});
  auto& bimg = AddImage(btn, art::sprite::kButton, kAccent, 45);
  bimg.preserveAspect = false;
  w.button = &btn.AddComponent<platform::Button>();
  w.button->BindInScene(std::move(buy));
  auto& coin = Picture(s, "CoinIcon", &btn, {-80, 0}, {60, 60}, art::sprite::kIconCoin);
  w.price =
      &Value(s, info.priceName, &btn, {30, 0}, {170, 120}, 52, Rgb(art::palette::kBackground));
  auto& tag = btn.AddComponent<PriceTag>();
  tag.price = w.price;
  tag.coin = &coin;
  // The answer to a purchase the balance does not cover: the card shakes and says so.
  GameObject& hint = Node(s, "ShortOfCoinsHint", &card, {290, 92}, {420, 40});
  auto& hintLabel =
      AddLabel(hint, {}, 28, Rgb(art::palette::kEnemy), platform::TextAlign::Center, true);
  hint.AddComponent<platform::LocalizedLabel>().phrase = "MenuNotEnoughCoins";
  hint.SetActive(false);
  auto& fit = hint.AddComponent<level::LabelFit>();
  fit.maxSize = hintLabel.size;
  fit.boxWidth = 420;
  w.shake = &card.AddComponent<effects::UiShake>();
  w.shake->hint = &hint;
  w.shake->reduceMotionKey = progress::keys::kReduceMotion;
  return w;
}

// A lock over a gated item, shown while its gate is closed.
GameObject& Lock(Scene& s, std::string name, GameObject* card, const char* phrase) {
  GameObject& lock =
      Card(s, std::move(name), card, {0, 0}, {1000, 226}, {0.04f, 0.05f, 0.1f, 0.93f});
  Picture(s, "LockIcon", &lock, {-410, 0}, {110, 110}, art::sprite::kIconLock);
  Text(s, "LockText", &lock, {60, 0}, {760, 80}, phrase, 44, kText, platform::TextAlign::Left,
       true);
  return lock;
}

void BuildMarketPanel(Scene& s, Built& b, platform::FadeGroup& panel) {
  GameObject* p = &panel.Object();
  auto* ui = b.ui;
  auto* m = b.market;
  ui->marketPanelCanvas = &panel;
  // The main panel has its own coin label, which purchases do not touch: adding nothing brings it
  // up to the stored balance on the way back.
  // The title sits between the back button (right edge -320) and the coin pill (left edge 170).
  auto back = [ui] {
    ui->IncrementCoins(0);
    ui->MarketToMenu();
  };
  Header(s, p, "MenuMarketTitle", "MarketToMenuButton", back, {-75, 440, 70});
  // The market writes this label only after a purchase, so it starts with the stored balance.
  const int coins = s.GetEngine().Store().GetInt(progress::keys::kCoins, 0);
  m->coinsText = &CoinPill(s, p, {340, 800}, std::to_string(coins));
  m->alreadyUpgraded = art::sprite::kProgressFull;

  const std::array<ItemInfo, 6> items{{
      {"PlayerMovementSpeed", "PlayerMovementSpeedUpgradePriceText", "MenuItemSpeed",
       "MenuItemSpeedInfo", art::sprite::kIconPlay, art::palette::kAccent, 5, true},
      {"TriangleShootingPower", "TriangleShootingPowerUpgradePriceText", "MenuItemShooting",
       "MenuItemShootingInfo", art::sprite::kFallingTriangle, art::palette::kTriangle, 5, false},
      {"UnlockSquareShape", "UnlockSquareShapeUpgradePriceText", "MenuItemSquare",
       "MenuItemSquareInfo", art::sprite::kFallingSquare, art::palette::kSquare, 1, false},
      {"SquareShieldPower", "SquareShieldPowerUpgradePriceText", "MenuItemShield",
       "MenuItemShieldInfo", art::sprite::kFallingSquare, art::palette::kSquare, 5, false},
      {"UnlockCircleShape", "UnlockCircleShapeUpgradePriceText", "MenuItemCircle",
       "MenuItemCircleInfo", art::sprite::kFallingCircle, art::palette::kCircle, 1, false},
      {"CircleImitationPower", "CircleImitationPowerUpgradePriceText", "MenuItemImitation",
       "MenuItemImitationInfo", art::sprite::kFallingCircle, art::palette::kCircle, 5, false},
  }};
  const std::array<std::function<void()>, 6> handlers{
      [m] { m->UpgradePlayerMovementSpeed(); }, [m] { m->UpgradeTriangleShootingPower(); },
      [m] { m->UnlockSquareShape(); },          [m] { m->UpgradeSquareShieldPower(); },
      [m] { m->UnlockCircleShape(); },          [m] { m->UpgradeCircleImitationPower(); }};
  std::array<ItemWidgets, 6> w;
  using Item = progress::Market::Item;
  for (size_t i = 0; i < items.size(); ++i) {
    const auto item = static_cast<Item>(i);
    w[i] = MarketItem(s, p, 590.0f - 248.0f * static_cast<float>(i), items[i], handlers[i],
                      [m, item] { m->ExplainRefusal(item); });
  }
  std::array<effects::UiShake*, 6> shakes{};
  for (size_t i = 0; i < items.size(); ++i) shakes[i] = w[i].shake;
  m->onShortOfCoins = [shakes](Item item) {
    if (effects::UiShake* shake = shakes[static_cast<size_t>(item)]) shake->Shake();
  };
  m->purchaseClip = art::clip::kPurchase;
  for (size_t i = 0; i < items.size(); ++i) {
    m->items[i].priceText = w[i].price;
    m->items[i].progressImages = w[i].images;
    m->items[i].button = w[i].button;
  }
  m->items[Item::kUnlockSquare].lock = &Lock(s, "SquareLock1", w[2].card, "MenuLockLevel6");
  m->items[Item::kSquareShield].lock = &Lock(s, "SquareLock2", w[3].card, "MenuLockSquare");
  m->items[Item::kUnlockCircle].lock = &Lock(s, "CircleLock1", w[4].card, "MenuLockLevel11");
  m->items[Item::kCircleImitation].lock = &Lock(s, "CircleLock2", w[5].card, "MenuLockCircle");
}

platform::Slider& VolumeRow(Scene& s, GameObject* card, std::string name, float y,
                            const char* phrase, std::function<void()> changed) {
  // The caption on the left and the slider beside it: one row as tall as a fingertip (44 CSS
  // pixels on the narrowest phones), not only as the slider's bar.
  Text(s, name + "Caption", card, {-250, y}, {300, 70}, phrase, 46, kText,
       platform::TextAlign::Left, true);
  GameObject& o = Node(s, std::move(name), card, {150, y}, {500, kTouchMin});
  auto& slider = o.AddComponent<platform::Slider>();
  slider.minValue = 0;
  slider.maxValue = 1;
  slider.fill = kAccent;
  slider.OnValueChanged([changed](float) { changed(); });
  return slider;
}

// A player's reset: a button, then a question over the whole panel. Only "Delete" wipes the
// progress; the menu then loads again and starts as on a first run.
void BuildResetConfirm(Scene& s, Built& b, GameObject* panel) {
  auto* ui = b.ui;
  auto* m = b.market;
  platform::Engine* engine = &s.GetEngine();
  // The button comes first so that the question, once shown, is drawn over it.
  Scene* scene = &s;
  TextButton(s, "ResetProgressButton", panel, {0, -720}, {780, 140}, kDanger, "MenuResetProgress",
             art::sprite::kIconRetry, [scene, ui] {
               if (ui->audioSource) ui->audioSource->Play();
               if (GameObject* c = scene->Find("ResetConfirmPanel")) c->SetActive(true);
             });
  // The shade reaches past the 9:16 area, to the edges of taller and wider screens.
  GameObject& confirm = Node(s, "ResetConfirmPanel", panel, {0, 0}, {8000, 8000});
  auto& shade = AddImage(confirm, {}, {0.02f, 0.03f, 0.07f, 0.82f});
  shade.preserveAspect = false;
  // The shade takes every press around the dialog, and a press there means "no".
  GameObject* confirmObject = &confirm;
  auto click = [ui] {
    if (ui->audioSource) ui->audioSource->Play();
  };
  confirm.AddComponent<platform::Button>().BindInScene([confirmObject, click] {
    click();
    confirmObject->SetActive(false);
  });
  GameObject& dialog = Card(s, "ResetDialog", &confirm, {0, 0}, {920, 620});
  dialog.AddComponent<platform::Button>();  // a press on the dialog itself answers nothing
  Picture(s, "ResetIcon", &dialog, {0, 200}, {140, 140}, art::sprite::kIconQuit,
          Rgb(art::palette::kEnemy));
  Text(s, "ResetQuestion", &dialog, {0, 70}, {860, 90}, "MenuResetQuestion", 54, kText,
       platform::TextAlign::Center, true);
  Text(s, "ResetWarning", &dialog, {0, -20}, {860, 60}, "MenuResetWarning", 38, kMuted);
  TextButton(s, "CancelResetButton", &dialog, {-210, -190}, {380, 140}, kSecondary, "MenuResetNo",
             nullptr, [confirmObject, click] {
               click();
               confirmObject->SetActive(false);
             });
  TextButton(s, "ConfirmResetButton", &dialog, {210, -190}, {380, 140}, kDanger, "MenuResetYes",
             nullptr, [m, engine] {
               m->DeleteSavedProgress();
               // Unlike the developer action, a player's reset is meant to last.
               engine->Store().Save();
               engine->LoadScene(kMenuScene);
             });
  confirm.SetActive(false);
}

// The switches, one row each of the table in menus/option_switch.h: the whole row is the button,
// 140 reference pixels high (47 CSS pixels on a 360-wide phone), the caption on the left and the
// track with its knob on the right.
void SwitchRows(Scene& s, Built& b, GameObject* card, float top) {
  constexpr float kRowHeight = 140, kRowGap = 10, kTrackW = 150, kTrackH = 76;
  constexpr float kKnob = 60;
  float y = top - kRowHeight * 0.5f;
  for (const menus::SwitchDef& def : menus::kOptionSwitches) {
    GameObject& row = Node(s, def.name, card, {0, y}, {880, kRowHeight});
    auto& bg = AddImage(row, {}, Color::FromBytes(255, 255, 255, 14), 28);
    bg.preserveAspect = false;
    auto& sw = row.AddComponent<menus::OptionSwitch>();
    auto& button = row.AddComponent<platform::Button>();
    menus::OptionSwitch* swp = &sw;
    button.BindInScene([swp] { swp->Toggle(); });
    Text(s, "Caption", &row, {-90, 0}, {620, kRowHeight}, def.phrase, 46, kText,
         platform::TextAlign::Left, true);
    GameObject& track = Node(s, "Track", &row, {440 - kTrackW * 0.5f - 24, 0}, {kTrackW, kTrackH});
    auto& trackImage = AddImage(track, {}, kSecondary, kTrackH * 0.5f);
    trackImage.preserveAspect = false;
    GameObject& knob = Node(s, "Knob", &track, {0, 0}, {kKnob, kKnob});
    AddImage(knob, {}, kText, kKnob * 0.5f).preserveAspect = false;
    sw.key = def.key;
    sw.defaultValue = def.defaultValue;
    sw.track = &trackImage;
    sw.knob = knob.GetComponent<platform::UiRect>();
    sw.knobTravel = (kTrackW - kTrackH) * 0.5f;
    sw.onColor = kAccent;
    sw.offColor = Color::FromBytes(70, 78, 108);
    sw.clickSource = b.ui->audioSource;
    y -= kRowHeight + kRowGap;
  }
}

void BuildOptionsPanel(Scene& s, Built& b, platform::FadeGroup& panel) {
  GameObject* p = &panel.Object();
  auto* ui = b.ui;
  ui->optionsPanelCanvas = &panel;
  Header(s, p, "MenuOptionsTitle", "OptionsToMenuButton", [ui] { ui->OptionsToMenu(); });

  GameObject& sound = Card(s, "SoundCard", p, {0, 520}, {960, 380});
  ui->musicSlider =
      &VolumeRow(s, &sound, "MusicSlider", 80, "MenuMusic", [ui] { ui->OnMusicVolumeChanged(); });
  ui->effectsSlider = &VolumeRow(s, &sound, "EffectsSlider", -90, "MenuEffects",
                                 [ui] { ui->OnEffectsVolumeChanged(); });

  GameObject& language = Card(s, "LanguageCard", p, {0, 200}, {960, 230});
  Text(s, "LanguageCaption", &language, {0, 60}, {800, 70}, "MenuLanguage", 46, kText,
       platform::TextAlign::Left, true);
  GameObject& dd = Node(s, "LanguageDropdown", &language, {0, -45}, {800, kTouchMin});
  auto& dropdown = dd.AddComponent<platform::Dropdown>();
  dropdown.options = {menus::kEnglish, menus::kSpanish};
  dropdown.OnValueChanged([ui](int) { ui->ChangeLanguage(); });
  ui->languageDropdown = &dropdown;

  GameObject& switches = Card(s, "SwitchesCard", p, {0, -180}, {960, 480});
  SwitchRows(s, b, &switches, 225);

  TextButton(s, "OptionsToAboutButton", p, {0, -530}, {780, 140}, kSecondary, "MenuAbout",
             art::sprite::kIconLevels, [ui] { ui->OptionsToAbout(); });
  BuildResetConfirm(s, b, p);
}

void BuildAboutPanel(Scene& s, Built& b, platform::FadeGroup& panel) {
  GameObject* p = &panel.Object();
  auto* ui = b.ui;
  ui->aboutPanelCanvas = &panel;
  Header(s, p, "MenuAboutTitle", "AboutToOptionsButton", [ui] { ui->AboutToOptions(); });
  Picture(s, "AboutTitle", p, {0, 470}, {760, 320}, art::sprite::kTitle);
  GameObject& card = Card(s, "CreditsCard", p, {0, -10}, {960, 500});
  Text(s, "Tagline", &card, {0, 170}, {900, 70}, "MenuTagline", 40, kText,
       platform::TextAlign::Center, true);
  Text(s, "Credits1", &card, {0, 60}, {900, 60}, "MenuCredits1", 38, kMuted);
  Text(s, "Credits2", &card, {0, -10}, {900, 60}, "MenuCredits2", 38, kMuted);
  Text(s, "Thanks", &card, {0, -100}, {900, 60}, "MenuThanks", 38, kAccent);
  Text(s, "VersionText", &card, {0, -190}, {900, 50}, "MenuVersion", 38, kMuted,
       platform::TextAlign::Center, false, std::string(" ") + kVersion);
  const std::string url = kWebsite;
  TextButton(s, "OpenUrlButton", p, {0, -440}, {780, 160}, kAccent, "MenuWebsite",
             art::sprite::kIconHome, [ui, url] { ui->OpenUrl(url); });
}

// The two developer actions, for drivers only: buttons with no area on screen, so no player can
// reach them, while the drive protocol can press them by name. Each has a point of its own: at
// one point the later button would cover the other.
void BuildDeveloperTools(Scene& s, Built& b) {
  GameObject& canvas = s.CreateObject("DeveloperTools");
  canvas.AddComponent<platform::Canvas>().sortingOrder = -100;
  auto* m = b.market;
  GameObject& reset = Node(s, "DeleteSavedProgressButton", &canvas, {-100000, -100000}, {0, 0});
  reset.AddComponent<platform::Button>().BindInScene([m] { m->DeleteSavedProgress(); });
  GameObject& more = Node(s, "MoreLevelsButton", &canvas, {-200000, -100000}, {0, 0});
  more.AddComponent<platform::Button>().BindInScene([m] { m->MoreLevels(); });
}

}  // namespace

void BuildMenuScene(platform::Scene& scene) {
  Scene& s = scene;
  Built b;

  GameObject& camera = s.CreateObject("MainCamera");
  camera.AddComponent<platform::Camera>().background = Rgb(art::palette::kBackground);
  auto& music = camera.AddComponent<platform::AudioSource>();
  music.clip = art::clip::kMusic;
  music.loop = true;
  music.playOnStart = true;

  GameObject& uiObject = s.CreateObject("UiManager");
  auto& effects = uiObject.AddComponent<platform::AudioSource>();
  effects.clip = art::clip::kClick;
  b.ui = &uiObject.AddComponent<menus::UiManager>();
  b.ui->audioSource = &effects;
  b.ui->cameraAudioSource = &music;

  b.market = &s.CreateObject("Market").AddComponent<progress::Market>();
  b.market->purchaseSound = &effects;

  BuildBackground(s);

  GameObject& canvas = s.CreateObject("MenuCanvas");
  canvas.AddComponent<platform::Canvas>();
  GameObject& safe =
      Node(s, "SafeArea", &canvas, {0, 0}, {platform::kReferenceWidth, platform::kReferenceHeight});
  b.safe = &safe;
  BuildMainPanel(s, b, Panel(s, "MenuPanelCanvas", &safe, true));
  BuildLevelsPanel(s, b, Panel(s, "LevelsPanelCanvas", &safe, false));
  BuildMarketPanel(s, b, Panel(s, "MarketPanelCanvas", &safe, false));
  BuildOptionsPanel(s, b, Panel(s, "OptionsPanelCanvas", &safe, false));
  BuildAboutPanel(s, b, Panel(s, "AboutPanelCanvas", &safe, false));
  BuildDeveloperTools(s, b);
  // The reminder switch lives in the options here: turning it off takes effect at once.
  services::AddReminderWatch(s);
  BuildSaveFailedNotice(s, &safe);
  BuildSidewaysCard(s);
}

}  // namespace scenes
