#include "scenes/phone_cards.h"

#include "art/names.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/localisation.h"
#include "scenes/ui_builders.h"

namespace scenes {

namespace {

using build::AddImage;
using build::AddLabel;
using build::Node;
using platform::Color;
using platform::GameObject;
using platform::Scene;

// Shows its target while a condition holds; checked every frame, so it follows the device.
class ShowWhile : public platform::ComponentOf<ShowWhile> {
 public:
  static constexpr const char* kTypeName = "ShowWhile";
  enum class When { Sideways, LastSaveFailed };
  When when = When::Sideways;
  GameObject* target = nullptr;
  void OnCreate() override { OnFrame(); }
  void OnFrame() override {
    if (!target) return;
    platform::Engine& engine = GetEngine();
    const bool show =
        when == When::Sideways ? engine.App().Sideways() : engine.Store().LastSaveFailed();
    if (target->ActiveSelf() != show) target->SetActive(show);
  }
};

platform::Label& PhraseLabel(Scene& s, std::string name, GameObject* parent, platform::Vec2 at,
                             platform::Vec2 box, const char* phrase, float size, Color color,
                             bool bold) {
  GameObject& o = Node(s, std::move(name), parent, at, box);
  auto& label = AddLabel(o, {}, size, color, platform::TextAlign::Center, bold);
  o.AddComponent<platform::LocalizedLabel>().phrase = phrase;
  return label;
}

}  // namespace

void BuildSidewaysCard(Scene& s) {
  GameObject& canvas = s.CreateObject("SidewaysCanvas");
  canvas.AddComponent<platform::Canvas>().sortingOrder = 1000;
  // Far larger than any screen: sideways the screen is wider than the 9:16 reference area.
  GameObject& card = Node(s, "SidewaysCard", &canvas, {0, 0}, {8000, 8000});
  // The colour of the page around the game's column, so that the card reads as the whole screen.
  AddImage(card, {}, Color::FromBytes(5, 7, 13), 0, false);
  card.AddComponent<platform::Button>();  // takes every press; its click does nothing
  GameObject& phone = Node(s, "SidewaysPhone", &card, {0, 260}, {200, 340});
  AddImage(phone, {}, Color::FromBytes(242, 193, 78), 36, false);
  AddImage(Node(s, "Screen", &phone, {0, 0}, {160, 270}), {}, Color::FromBytes(14, 18, 32), 12,
           false);
  PhraseLabel(s, "SidewaysTitle", &card, {0, -20}, {1000, 120}, "PhoneTurnTitle", 96,
              Color::FromBytes(233, 238, 250), true);
  PhraseLabel(s, "SidewaysText", &card, {0, -150}, {1000, 90}, "PhoneTurnText", 64,
              Color::FromBytes(160, 172, 205), false);
  auto& show = canvas.AddComponent<ShowWhile>();
  show.when = ShowWhile::When::Sideways;
  show.target = &card;
  show.OnFrame();
}

void BuildSaveFailedNotice(Scene& s, GameObject* parent) {
  GameObject& notice = Node(s, "SaveFailedNotice", parent, {0, -905}, {1000, 90});
  AddImage(notice, {}, Color::FromBytes(120, 36, 46, 235), 30, false);
  PhraseLabel(s, "SaveFailedText", &notice, {0, 0}, {960, 80}, "MenuSaveFailed", 40,
              Color::FromBytes(255, 236, 238), true);
  auto& show = parent->AddComponent<ShowWhile>();
  show.when = ShowWhile::When::LastSaveFailed;
  show.target = &notice;
  show.OnFrame();
}

}  // namespace scenes
