#include "scenes/levels_scene.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "art/names.h"
#include "effects/event_effects.h"
#include "level/game_manager.h"
#include "level/label_fit.h"
#include "level/level_rules.h"
#include "level/level_tunings.h"
#include "level/phrases.h"
#include "menus/tutorials_manager.h"
#include "platform/components.h"
#include "platform/localisation.h"
#include "playfield/field_frame.h"
#include "playfield/field_view.h"
#include "progress/keys.h"
#include "scenes/phone_cards.h"
#include "scenes/ui_builders.h"
#include "services/analytics_manager.h"

namespace scenes {

namespace {

using platform::Color;
using platform::GameObject;
using platform::Scene;
using platform::TextAlign;
using platform::Vec2;

Color Rgb(art::palette::Rgb c, float a = 1) {
  return Color::FromBytes(c.r, c.g, c.b).WithAlpha(a);
}

const Color kText = Rgb(art::palette::kText);
const Color kMuted = Color::FromBytes(160, 172, 205);
// Cards are opaque: nothing of the field or the countdown shows through them.
const Color kCard = Color::FromBytes(30, 38, 64);
const Color kDim = Color::FromBytes(6, 8, 16, 150);
const Color kSecondary = Color::FromBytes(56, 70, 116);
const Color kAccent = Rgb(art::palette::kAccent);
const Color kGood = Rgb(art::palette::kSquare);
const Color kInfo = Rgb(art::palette::kCircle);
const Color kGold = Rgb(art::palette::kTriangle);
const Color kDanger = Rgb(art::palette::kEnemy);

// Phrases of the scene's fixed texts.
namespace phrase {
constexpr const char* kPaused = "LevelsPaused";
constexpr const char* kResume = "LevelsResume";
constexpr const char* kMenu = "LevelsMenu";
constexpr const char* kContinueTitle = "LevelsContinueTitle";
constexpr const char* kContinueText = "LevelsContinueText";
constexpr const char* kContinueHint = "LevelsContinueHint";
constexpr const char* kContinueOnce = "LevelsContinueOnce";
constexpr const char* kNoThanks = "LevelsNoThanks";
constexpr const char* kCoins = "LevelsCoins";
constexpr const char* kTimeBonus = "LevelsTimeBonus";
constexpr const char* kTotal = "LevelsTotal";
constexpr const char* kRetry = "LevelsRetry";
constexpr const char* kMarket = "LevelsMarket";
constexpr const char* kLevels = "LevelsLevels";
constexpr const char* kNext = "LevelsNext";
constexpr const char* kFinishTitle = "LevelsFinishTitle";
constexpr const char* kFinishText = "LevelsFinishText";
constexpr const char* kFinishText2 = "LevelsFinishText2";
constexpr const char* kTutNext = "TutNext";
constexpr const char* kTutBack = "TutBack";
constexpr const char* kTutPlay = "TutPlay";
}  // namespace phrase

// ---- Small builders ---------------------------------------------------------------------------

using build::AddImage;
using build::AddLabel;
using build::Node;
using build::Picture;

// A label whose text is a phrase of the current language.
platform::Label& Text(Scene& s, std::string name, GameObject* parent, Vec2 position, Vec2 box,
                      const char* phrase, float size, Color color = kText,
                      TextAlign align = TextAlign::Center, bool bold = false) {
  GameObject& o = Node(s, std::move(name), parent, position, box);
  auto& l = AddLabel(o, {}, size, color, align, bold);
  o.AddComponent<platform::LocalizedLabel>().phrase = phrase;
  return l;
}

// A label whose text the game writes.
platform::Label& Value(Scene& s, std::string name, GameObject* parent, Vec2 position, Vec2 box,
                       float size, Color color = kText, TextAlign align = TextAlign::Center,
                       Vec2 anchor = {0.5f, 0.5f}) {
  GameObject& o = Node(s, std::move(name), parent, position, box, anchor);
  return AddLabel(o, "0", size, color, align, true);
}

// A big rounded button with a phrase as its caption and an optional icon on its left.
platform::Button& TextButton(Scene& s, std::string name, GameObject* parent, Vec2 position,
                             Vec2 size, Color color, const char* phrase, const char* icon,
                             std::function<void()> handler) {
  GameObject& o = Node(s, std::move(name), parent, position, size);
  AddImage(o, art::sprite::kButton, color, size.y * 0.3f, false);
  auto& b = o.AddComponent<platform::Button>();
  b.BindInScene(std::move(handler));
  // The icon near the left end; the caption centred in the room to its right, so that a long
  // caption never runs under the icon.
  const float iconSide = size.y * 0.48f;
  if (icon) {
    Picture(s, "Icon", &o, {-size.x * 0.5f + size.y * 0.5f, 0}, {iconSide, iconSide}, icon);
  }
  const Vec2 captionAt = icon ? Vec2{size.y * 0.25f, 0} : Vec2{0, 0};
  const Vec2 captionBox =
      icon ? Vec2{size.x - size.y * 1.1f, size.y} : Vec2{size.x - size.y * 0.6f, size.y};
  Text(s, "Caption", &o, captionAt, captionBox, phrase, size.y * 0.34f, kText, TextAlign::Center,
       true);
  return b;
}

// A panel: a dimmed backdrop over the whole screen that keeps presses away from the HUD below
// (a button without handlers), and a rounded card in the middle. Hidden until the level shows it.
struct Panel {
  GameObject* panel;
  GameObject* card;
};

// What differs between the game-over and the winning panel.
struct EndButton {
  const char* name;
  Color color;         // the main button's; the other two are kInfo
  const char* phrase;  // the main button's; the other two say "Market" and "Levels"
  const char* icon;
  std::function<void()> press;
};
struct EndPanelLook {
  const char* panel;
  const char* emblem;
  const char* emblemSprite;
  Color emblemColor{1, 1, 1, 1};
  const char* title;
  Color titleColor;
  const char* current;
  const char* bonus;
  const char* total;
  const char* buttons;
  EndButton main, market, levels;
};
struct EndPanel {
  Panel panel;
  GameObject* emblem = nullptr;
  platform::Label* title = nullptr;
  platform::Label* current = nullptr;
  platform::Label* bonus = nullptr;
  platform::Label* total = nullptr;
  GameObject* buttons = nullptr;
};
Panel MakePanel(Scene& s, std::string name, GameObject* parent, Vec2 cardSize,
                Vec2 cardCenter = {0, 0}) {
  GameObject& o = Node(s, std::move(name), parent, {0, 0}, {4000, 4000});
  AddImage(o, {}, kDim, 0, false);
  o.AddComponent<platform::Button>();  // swallows presses; its click does nothing
  GameObject& card = Node(s, "Card", &o, cardCenter, cardSize);
  AddImage(card, {}, kCard, 56, false);
  o.SetActive(false);
  return {&o, &card};
}

// A container as large as the card, so children keep the card's coordinates.
GameObject& Group(Scene& s, std::string name, GameObject* parent, Vec2 size) {
  return Node(s, std::move(name), parent, {0, 0}, size);
}

// One tally row: a phrase on the left, the counted number with a coin on the right.
platform::Label& TallyRow(Scene& s, GameObject* parent, std::string rowName, const char* phrase,
                          std::string valueName, float y, bool total) {
  GameObject& row = Node(s, std::move(rowName), parent, {0, y}, {800, total ? 120.0f : 96.0f});
  const float size = total ? 64.0f : 50.0f;
  Text(s, "Caption", &row, {-170, 0}, {460, 96}, phrase, size, total ? kText : kMuted,
       TextAlign::Left, total);
  // Right-aligned so that the digits end just before the coin.
  auto& value = Value(s, std::move(valueName), &row, {170, 0}, {300, 96}, total ? 76.0f : 56.0f,
                      total ? kGold : kText, TextAlign::Right);
  Picture(s, "CoinIcon", &row, {370, 0}, {total ? 72.0f : 56.0f, total ? 72.0f : 56.0f},
          art::sprite::kIconCoin);
  return value;
}

// The label shrinks its text to the given width when the text would run past it.
void FitWidth(platform::Label& label, float width) {
  auto& fit = label.Object().AddComponent<level::LabelFit>();
  fit.maxSize = label.size;
  fit.boxWidth = width;
}

void Separator(Scene& s, GameObject* parent, float y) {
  GameObject& line = Node(s, "Separator", parent, {0, y}, {800, 4});
  AddImage(line, {}, Color{1, 1, 1, 0.18f}, 2, false);
}

// ---- The tutorials ----------------------------------------------------------------------------

struct PageText {
  const char* title;
  const char* line1;
  const char* line2;
  const char* picture;
};

struct TutorialLayout {
  int number;
  std::vector<PageText> pages;
};

using TutHandler = void (menus::TutorialsManager::*)();

// The handlers of page k (0-based) of tutorial t: back (none on the first page), forward (none on
// the last page) and start.
struct TutorialHandlers {
  std::vector<TutHandler> forward;  // page k -> k + 1
  std::vector<TutHandler> back;     // page k + 1 -> k
  TutHandler start;
};

GameObject* BuildTutorial(Scene& s, GameObject* canvas, menus::TutorialsManager* tm,
                          level::GameManager* gm, const TutorialLayout& layout,
                          const TutorialHandlers& handlers, std::vector<GameObject*>& pagesOut) {
  const std::string n = std::to_string(layout.number);
  const Vec2 cardSize{960, 1260};
  const Vec2 cardCenter{0, 130};
  GameObject& panel = Node(s, "ShowTutorialPanel_" + n, canvas, {0, 0}, {4000, 4000});
  AddImage(panel, {}, kDim, 0, false);
  panel.AddComponent<platform::Button>();  // keeps presses away from the HUD below
  const int count = static_cast<int>(layout.pages.size());
  for (int k = 0; k < count; ++k) {
    const PageText& text = layout.pages[static_cast<size_t>(k)];
    const std::string page = n + "_" + std::to_string(k + 1);
    GameObject& card = Node(s, "ShowTutorial_" + page, &panel, cardCenter, cardSize);
    AddImage(card, {}, kCard, 56, false);
    Text(s, "Title", &card, {0, 535}, {900, 110}, text.title, 70, kAccent, TextAlign::Center, true);
    GameObject& frame = Node(s, "PictureFrame", &card, {0, 175}, {640, 560});
    AddImage(frame, {}, Color{1, 1, 1, 0.05f}, 40, false);
    Picture(s, "Picture", &frame, {0, 0}, {600, 520}, text.picture);
    Text(s, "Line1", &card, {0, -175}, {920, 70}, text.line1, 42);
    Text(s, "Line2", &card, {0, -245}, {920, 70}, text.line2, 42);
    // Page dots.
    for (int d = 0; d < count; ++d) {
      const float x = (static_cast<float>(d) - static_cast<float>(count - 1) * 0.5f) * 44.0f;
      GameObject& dot = Node(s, "PageDot" + std::to_string(d + 1), &card, {x, -340}, {22, 22});
      AddImage(dot, {}, d == k ? kAccent : Color{1, 1, 1, 0.25f}, 11, false);
    }
    const Vec2 buttonSize{440, 140};
    const std::string from = "FromTut" + n + "_" + std::to_string(k + 1);
    if (k > 0) {
      TutHandler h = handlers.back[static_cast<size_t>(k - 1)];
      TextButton(s, from + "To" + n + "_" + std::to_string(k) + "Button", &card, {-235, -505},
                 buttonSize, kSecondary, phrase::kTutBack, art::sprite::kArrowLeft, [tm, gm, h] {
                   gm->PlayClick();
                   (tm->*h)();
                 });
    }
    if (k + 1 < count) {
      TutHandler h = handlers.forward[static_cast<size_t>(k)];
      TextButton(s, from + "To" + n + "_" + std::to_string(k + 2) + "Button", &card, {235, -505},
                 buttonSize, kAccent, phrase::kTutNext, art::sprite::kArrowRight, [tm, gm, h] {
                   gm->PlayClick();
                   (tm->*h)();
                 });
    } else {
      TutHandler h = handlers.start;
      TextButton(s, "FromTut" + n + "StartGameButton", &card, {235, -505}, buttonSize, kGood,
                 phrase::kTutPlay, art::sprite::kIconPlay, [tm, gm, h] {
                   gm->PlayClick();
                   (tm->*h)();
                 });
    }
    card.SetActive(k == 0);
    pagesOut.push_back(&card);
  }
  panel.SetActive(false);
  return &panel;
}

}  // namespace

// ---- The scene --------------------------------------------------------------------------------

void BuildLevelsScene(Scene& scene) {
  LevelsSceneParts parts;
  parts.scene = &scene;

  // The camera, with the music.
  GameObject& camera = scene.CreateObject("MainCamera");
  camera.AddComponent<platform::Camera>();
  auto& view = camera.AddComponent<playfield::FieldView>();
  auto& music = camera.AddComponent<platform::AudioSource>();
  music.clip = art::clip::kPlayMusic;
  music.loop = true;
  music.playOnStart = true;
  parts.camera = &camera;

  // The level controller, before the piece and the spawner, so that it registers first and
  // picks the level's tuning before the spawner copies it.
  GameObject& gmObject = scene.CreateObject("GameManager");
  auto& gm = gmObject.AddComponent<level::GameManager>();
  gmObject.AddComponent<platform::AudioSource>();
  gm.levelPresets = level::LoadLevelPresets(scene.GetEngine().GetLog());
  gm.clickSound = art::clip::kClick;
  gm.countdownSound = art::clip::kCountdown;
  gm.winningSound = art::clip::kLevelCompleted;
  gm.gameOverSound = art::clip::kLevelFailed;
  gm.countCoins = art::clip::kCountCoins;
  gm.tickSound = art::clip::kTick;
  gm.yellowColor = {art::palette::kTriangle.r, art::palette::kTriangle.g, art::palette::kTriangle.b,
                    255};
  gm.greenColor = {art::palette::kSquare.r, art::palette::kSquare.g, art::palette::kSquare.b, 255};
  gm.blueColor = {art::palette::kCircle.r, art::palette::kCircle.g, art::palette::kCircle.b, 255};
  gm.cameraAudioSource = &music;
  parts.gameManager = &gm;

  GameObject& analytics = scene.CreateObject("AnalyticsManager");
  platform::Weak<services::AnalyticsManager> analyticsManager =
      &analytics.AddComponent<services::AnalyticsManager>();
  gm.reportMaxLevelReached = [analyticsManager](const level::MaxLevelReport& r) {
    if (services::AnalyticsManager* am = analyticsManager.Get()) {
      am->RecordCustomMaxLevelReached(r.level, r.coins, r.timePower, r.trianglePower,
                                      r.squareUnlocked, r.squarePower, r.circleUnlocked,
                                      r.circlePower);
    }
  };
  parts.analyticsManager = &analytics;

  BuildPlayfield(parts);
  BuildLevelsUi(parts);
  BuildLevelsServices(parts);
  BuildSidewaysCard(scene);

  // The answers to play's events, drawn over the panels (a hit shows over the dimmed backdrop).
  effects::EventEffects& fx = effects::EventEffects::Build(
      scene, "EffectsCanvas", 20,
      {art::sprite::kEffectRing, art::sprite::kEffectGlow, art::sprite::kEffectConfetti});
  fx.reduceMotionKey = progress::keys::kReduceMotion;

  view.playField = parts.playField;
  view.border = scene.Find("Border");

  gm.player = parts.player;
}

void BuildLevelsUi(LevelsSceneParts& parts) {
  Scene& s = *parts.scene;
  level::GameManager& gm = *parts.gameManager;
  level::GameManager* g = &gm;

  GameObject& canvas = s.CreateObject("LevelsCanvas");
  canvas.AddComponent<platform::Canvas>().sortingOrder = 0;
  parts.uiRoot = &canvas;

  // The frame around the four lanes. On a 9:16 screen the lanes fill the screen and so does the
  // frame; on narrower screens it follows the fitted field.
  gm.gameBorder =
      &Picture(s, "GameBorder", &canvas, {0, 0}, {1080, 1920}, art::sprite::kFieldFrame);
  gm.gameBorder->preserveAspect = false;
  gm.gameBorder->Object().AddComponent<playfield::FieldFrame>().playField = parts.playField;

  // ---- HUD, on the screen's top edge.
  const Vec2 top{0.5f, 1};
  GameObject& bar = Node(s, "HudBar", &canvas, {0, -95}, {4000, 190}, top);
  AddImage(bar, {}, Color::FromBytes(0, 0, 0, 70), 0, false);
  GameObject& pill = Node(s, "CoinPill", &canvas, {-340, -95}, {330, 120}, top);
  AddImage(pill, {}, Color::FromBytes(0, 0, 0, 90), 60, false);
  gm.coinIcon =
      &Picture(s, "CoinIcon", &pill, {-110, 0}, {80, 80}, art::sprite::kIconCoin).Object();
  gm.coinsText = &Value(s, "CoinsText", &pill, {50, 0}, {200, 110}, 62, kGold, TextAlign::Left);
  FitWidth(*gm.coinsText, 200);
  gm.timerText =
      &Value(s, "TimerText", &canvas, {0, -95}, {340, 120}, 84, kText, TextAlign::Center, top);
  // Until the countdown ends the timer shows the time the level will start with (the tuning
  // less the movement-speed cut); from then on the controller writes it.
  gm.timerText->text =
      level::TimerText(std::max(0.0f, level::StartTime(gm.levelPresets, s.GetEngine().Store())));
  {
    GameObject& o = Node(s, "PauseButton", &canvas, {430, -95}, {150, 150}, top);
    AddImage(o, art::sprite::kButtonRound, Color::FromBytes(56, 70, 116, 230), 75, false);
    o.AddComponent<platform::Button>().BindInScene([g] { g->PauseOn(); });
    Picture(s, "Icon", &o, {0, 0}, {76, 76}, art::sprite::kIconPause);
  }

  // ---- Countdown, big and centred over the field.
  gm.countdownCurrentLevelText =
      &Value(s, "CountdownCurrentLevelText", &canvas, {0, 340}, {1000, 140}, 92, kText);
  gm.countdownCurrentLevelText->text.clear();
  gm.countdownCurrentLevelText->Object().SetActive(false);
  gm.countdownText = &Value(s, "CountdownText", &canvas, {0, 80}, {800, 380}, 300, kAccent);
  gm.countdownText->text.clear();
  gm.countdownText->Object().SetActive(false);

  // ---- Upgrade advice, low on the screen, clear of the tutorial cards and above the piece.
  {
    GameObject& o = Node(s, "AdvicePanel", &canvas, {0, -640}, {980, 130});
    AddImage(o, {}, kCard, 40, false);
    // The text keeps clear of the icon and of the card's right edge, shrinking if it must.
    Picture(s, "AdviceIcon", &o, {-425, 0}, {70, 70}, art::sprite::kIconMarket);
    gm.adviceText = &Value(s, "AdviceText", &o, {45, 0}, {800, 110}, 40, kText);
    FitWidth(*gm.adviceText, 800);
    gm.adviceText->text.clear();
    o.SetActive(false);
    gm.advicePanel = &o;
  }

  // ---- Pause.
  {
    Panel p = MakePanel(s, "PausePanel", &canvas, {940, 860});
    Text(s, "Title", p.card, {0, 290}, {860, 130}, phrase::kPaused, 96, kText, TextAlign::Center,
         true);
    TextButton(s, "ResumeButton", p.card, {0, 115}, {760, 160}, kGood, phrase::kResume,
               art::sprite::kIconPlay, [g] { g->PauseOn(); });
    TextButton(s, "GoToMenuButton", p.card, {0, -75}, {760, 160}, kInfo, phrase::kMenu,
               art::sprite::kIconHome, [g] { g->GoToMenu(); });
    gm.pausePanel = p.panel;
    parts.pausePanel = p.panel;
    parts.pauseAdSlot = {0, -270};
  }

  // ---- The continue offer.
  {
    Panel p = MakePanel(s, "ContinuePanel", &canvas, {940, 900});
    Text(s, "Title", p.card, {0, 345}, {860, 120}, phrase::kContinueTitle, 84, kGold,
         TextAlign::Center, true);
    Text(s, "Text", p.card, {0, 240}, {880, 64}, phrase::kContinueText, 42, kText);
    Text(s, "Hint", p.card, {0, 182}, {880, 64}, phrase::kContinueHint, 42, kText);
    Text(s, "Once", p.card, {0, 115}, {880, 56}, phrase::kContinueOnce, 36, kMuted);
    TextButton(s, "ProceedToGameOverButton", p.card, {0, -300}, {600, 140}, kSecondary,
               phrase::kNoThanks, nullptr, [g] { g->ProceedToGameOver(); });
    gm.continuePanel = p.panel;
    parts.continuePanel = p.panel;
    parts.continueAdSlot = {0, -50};
  }

  // ---- Game over: title, tally, then the end buttons.
  // Title, tally, then the end buttons (shown when the tally counts the total).
  const auto endPanel = [&](const EndPanelLook& e) {
    const Vec2 endCard{940, 1300};
    Panel p = MakePanel(s, e.panel, &canvas, endCard);
    EndPanel out{p};
    out.emblem =
        &Picture(s, e.emblem, p.card, {0, 520}, {150, 150}, e.emblemSprite, e.emblemColor).Object();
    out.title = &Value(s, e.title, p.card, {0, 385}, {900, 120}, 72, e.titleColor);
    out.current = &TallyRow(s, p.card, "CoinsRow", phrase::kCoins, e.current, 255, false);
    out.bonus = &TallyRow(s, p.card, "BonusRow", phrase::kTimeBonus, e.bonus, 160, false);
    Separator(s, p.card, 98);
    out.total = &TallyRow(s, p.card, "TotalRow", phrase::kTotal, e.total, 22, true);
    out.buttons = &Group(s, e.buttons, p.card, endCard);
    TextButton(s, e.main.name, out.buttons, {0, -170}, {760, 160}, e.main.color, e.main.phrase,
               e.main.icon, e.main.press);
    TextButton(s, e.market.name, out.buttons, {-210, -350}, {400, 150}, kInfo, phrase::kMarket,
               art::sprite::kIconMarket, e.market.press);
    TextButton(s, e.levels.name, out.buttons, {210, -350}, {400, 150}, kInfo, phrase::kLevels,
               art::sprite::kIconLevels, e.levels.press);
    out.buttons->SetActive(false);
    return out;
  };

  // ---- Game over.
  {
    const EndPanel p = endPanel({
        .panel = "GameOverPanel",
        .emblem = "Enemy",
        .emblemSprite = art::sprite::kFallingEnemy,
        .title = "LevelFailedText",
        .titleColor = kDanger,
        .current = "CurrentCoinsText",
        .bonus = "BonusCoinsText",
        .total = "TotalCoinsText",
        .buttons = "OverButtons",
        .main = {"RetryLevelButton", kAccent, phrase::kRetry, art::sprite::kIconRetry,
                 [g] { g->RetryLevel(); }},
        .market =
            {"GOverGoToMarketButton", {}, nullptr, nullptr, [g] { g->GOverGoToMarketButton(); }},
        .levels =
            {"GOverGoToLevelsButton", {}, nullptr, nullptr, [g] { g->GOverGoToLevelsButton(); }},
    });
    gm.levelFailedText = p.title;
    // The controller writes this title on a failure without an offer; after a declined offer the
    // panel shows what the scene put here, so the scene puts the same words for the level that
    // the controller will play (a stored level without a tuning plays the nearest one).
    gm.levelFailedText->text =
        level::FailedTitle(s.GetEngine().Loc(), level::PlayedLevel(s.GetEngine().Store()));
    gm.currentCoinsText = p.current;
    gm.bonusCoinsText = p.bonus;
    gm.totalCoinsText = p.total;
    gm.gameOverPanel = p.panel.panel;
    gm.overButtons = p.buttons;
    parts.gameOverPanel = p.panel.panel;
    parts.overButtons = p.buttons;
    parts.gameOverAdSlot = {0, -530};
  }

  // ---- Winning: the same with its own labels and buttons.
  {
    const EndPanel p = endPanel({
        .panel = "WinningPanel",
        .emblem = "Star",
        .emblemSprite = art::sprite::kStarWin,
        .title = "LevelCompleteText",
        .titleColor = kGood,
        .current = "CurrentWinningCoinsText",
        .bonus = "BonusWinningCoinsText",
        .total = "TotalWinningCoinsText",
        .buttons = "WinningButtons",
        .main = {"NextLevelButton", kGood, phrase::kNext, art::sprite::kIconPlay,
                 [g] { g->NextLevelButton(); }},
        .market = {"GoToMarketButton", {}, nullptr, nullptr, [g] { g->GoToMarketButton(); }},
        .levels = {"GoToLevelsButton", {}, nullptr, nullptr, [g] { g->GoToLevelsButton(); }},
    });
    gm.levelCompleteText = p.title;
    // The star lands and shines from the moment the panel shows (its Animator's time).
    p.emblem->AddComponent<platform::Animator>();
    p.emblem->GetComponent<platform::UiRect>()->size = {210, 210};
    gm.winningStar = p.emblem;
    gm.levelCompleteText->text.clear();
    gm.currentWinningCoinsText = p.current;
    gm.bonusWinningCoinsText = p.bonus;
    gm.totalWinningCoinsText = p.total;
    gm.winningPanel = p.panel.panel;
    gm.winningButtons = p.buttons;
    parts.winningPanel = p.panel.panel;
    parts.winningButtons = p.buttons;
    parts.winningAdSlot = {0, -530};
  }

  // ---- Finish: after the last level.
  {
    Panel p = MakePanel(s, "FinishPanel", &canvas, {940, 1040});
    gm.finishTrophy =
        &Picture(s, "Trophy", p.card, {0, 300}, {300, 300}, art::sprite::kTrophy, kGold).Object();
    Text(s, "Title", p.card, {0, 90}, {880, 120}, phrase::kFinishTitle, 88, kGold,
         TextAlign::Center, true);
    Text(s, "Text", p.card, {0, -20}, {880, 70}, phrase::kFinishText, 46, kText);
    Text(s, "Text2", p.card, {0, -90}, {880, 70}, phrase::kFinishText2, 40, kMuted);
    TextButton(s, "GoToMenuButton", p.card, {0, -340}, {760, 160}, kAccent, phrase::kMenu,
               art::sprite::kIconHome, [g] { g->GoToMenu(); });
    gm.finishPanel = p.panel;
    parts.finishPanel = p.panel;
  }

  // ---- The three tutorials, on top of everything else.
  GameObject& tmObject = s.CreateObject("TutorialsManager");
  auto* tm = &tmObject.AddComponent<menus::TutorialsManager>();
  parts.tutorialsManager = &tmObject;
  using TM = menus::TutorialsManager;
  namespace sp = art::sprite;
  std::vector<GameObject*> pages;
  gm.showTutorialPanel_1 =
      BuildTutorial(s, &canvas, tm, g,
                    {1,
                     {{"Tut1_1Title", "Tut1_1Line1", "Tut1_1Line2", sp::kTutLanes},
                      {"Tut1_2Title", "Tut1_2Line1", "Tut1_2Line2", sp::kTutTap},
                      {"Tut1_3Title", "Tut1_3Line1", "Tut1_3Line2", sp::kTutCollect},
                      {"Tut1_4Title", "Tut1_4Line1", "Tut1_4Line2", sp::kTutDodge}}},
                    {{&TM::FromTut1_1To1_2, &TM::FromTut1_2To1_3, &TM::FromTut1_3To1_4},
                     {&TM::FromTut1_2To1_1, &TM::FromTut1_3To1_2, &TM::FromTut1_4To1_3},
                     &TM::FromTut1StartGame},
                    pages);
  gm.showTutorialPanel_2 = BuildTutorial(
      s, &canvas, tm, g,
      {2,
       {{"Tut2_1Title", "Tut2_1Line1", "Tut2_1Line2", sp::kTutShoot},
        {"Tut2_2Title", "Tut2_2Line1", "Tut2_2Line2", sp::kTutSwipeUp}}},
      {{&TM::FromTut2_1To2_2}, {&TM::FromTut2_2To2_1}, &TM::FromTut2StartGame}, pages);
  gm.showTutorialPanel_3 = BuildTutorial(
      s, &canvas, tm, g,
      {3,
       {{"Tut3_1Title", "Tut3_1Line1", "Tut3_1Line2", sp::kTutSwitch},
        {"Tut3_2Title", "Tut3_2Line1", "Tut3_2Line2", sp::kTutShield}}},
      {{&TM::FromTut3_1To3_2}, {&TM::FromTut3_2To3_1}, &TM::FromTut3StartGame}, pages);
  tm->showTutorial_1_1 = pages[0];
  tm->showTutorial_1_2 = pages[1];
  tm->showTutorial_1_3 = pages[2];
  tm->showTutorial_1_4 = pages[3];
  tm->showTutorial_2_1 = pages[4];
  tm->showTutorial_2_2 = pages[5];
  tm->showTutorial_3_1 = pages[6];
  tm->showTutorial_3_2 = pages[7];
}

}  // namespace scenes
