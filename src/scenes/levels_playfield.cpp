// The play field of the "Levels" scene: lanes, spawner, pools and templates, the player's piece
// and its power counters. Names follow docs/scenes.md.
#include "art/names.h"
#include "effects/follow_x.h"
#include "effects/screen_scaler.h"
#include "level/game_manager.h"
#include "level/label_fit.h"
#include "platform/components.h"
#include "player/player.h"
#include "player/player_controller.h"
#include "playfield/bullet_controller.h"
#include "playfield/burst_effect.h"
#include "playfield/camera_shake.h"
#include "playfield/falling_shape.h"
#include "playfield/layout.h"
#include "playfield/object_pooler.h"
#include "playfield/shape_spawner.h"
#include "playfield/tags.h"
#include "progress/keys.h"
#include "scenes/levels_scene.h"

namespace scenes {

using platform::GameObject;
using platform::Vec2;
using platform::Vec3;

namespace {

// Where templates wait, far from anything that could touch them (they are inactive anyway).
constexpr Vec3 kTemplateParking{0, 40, 0};

// Burst, shape and bullet templates share one pattern: the object is parked, given its components
// and switched off at the end. BuildPlayfield calls this four times with only the name and sprite
// changed, then hands the results by pointer to the components that show bursts.
GameObject& MakeBurstTemplate(platform::Scene& scene, const char* name, const char* sprite) {
  GameObject& o = scene.CreateObject(name);
  o.SetLocalPosition(kTemplateParking);
  auto& sr = o.AddComponent<platform::SpriteRenderer>();
  sr.sprite = sprite;
  sr.sortingOrder = playfield::layout::kBurstOrder;
  o.AddComponent<platform::Animator>();  // its elapsed time drives the recipe
  // The lifetime comes from the art constants, so the length of all four bursts is set in one
  // place.
  o.AddComponent<playfield::BurstEffect>().lifetime = art::sprite::kBurstSeconds;
  o.SetActive(false);
  return o;
}

// Turns palette bytes into an engine colour. The falling shapes and the piece's shapeColors both
// go through it from the same palette entries, so a shape and the piece's matching form cannot
// drift apart in colour.
platform::Color Rgb(art::palette::Rgb c) {
  return platform::Color::FromBytes(c.r, c.g, c.b);
}

// Tag, type, sprite and colour are passed separately and nothing here checks that they agree, so a
// call must name the same kind in all four. The tag matters beyond this object: BuildPlayfield
// lists the same constant beside the template in the pooler's table.
GameObject& MakeShapeTemplate(platform::Scene& scene, const char* name, const char* tag,
                              playfield::ShapeType type, const char* sprite,
                              art::palette::Rgb color) {
  GameObject& o = scene.CreateObject(name);
  o.SetTag(tag);
  o.SetLocalPosition(kTemplateParking);
  auto& falling = o.AddComponent<playfield::FallingShape>();
  falling.shapeType = type;
  falling.color = Rgb(color);
  auto& sr = o.AddComponent<platform::SpriteRenderer>();
  sr.sprite = sprite;
  sr.sortingOrder = playfield::layout::kShapeOrder;
  o.AddComponent<platform::Body>();
  auto& cs = o.AddComponent<platform::ContactShape>(
      platform::ContactShape::MakeCircle(playfield::layout::kShapeRadius));
  cs.layer = playfield::layer::kShape;
  cs.mask = playfield::layer::kShapeMask;
  o.SetActive(false);
  return o;
}

// One power counter: a hidden pill in the row under the HUD's top strip, with an icon and a
// label; high on the screen, clear of the piece's row and of the frame's edges.
platform::Label& MakeCounter(GameObject& canvas, const char* containerName, const char* labelName,
                             float x, const char* icon, GameObject*& container) {
  namespace L = playfield::layout;
  platform::Scene& scene = canvas.GetScene();
  GameObject& box = scene.CreateObject(containerName, &canvas);
  auto& r = box.AddComponent<platform::UiRect>();
  // Anchored to the middle of the top edge: x counts from the screen's centre and y from its top,
  // so the row keeps its distance from the top on any screen height.
  r.anchor = {0.5f, 1};
  r.position = {x, L::kCounterY};
  r.size = {L::kCounterSize.x, L::kCounterSize.y};
  auto& pill = box.AddComponent<platform::Image>();
  pill.color = platform::Color::FromBytes(0, 0, 0, 110);
  // A radius of half the height rounds the ends into full half-circles.
  pill.cornerRadius = L::kCounterSize.y * 0.5f;
  // Icon and text are laid out in fractions of the pill's height. For a height of 100 the icon is
  // 72 wide and centred at 55, so it covers 19 to 91; the text starts at 105 and stops 30 short of
  // the right end.
  const float side = L::kCounterSize.y * 0.72f;
  GameObject& iconObj = scene.CreateObject(std::string(containerName) + "Icon", &box);
  auto& ir = iconObj.AddComponent<platform::UiRect>();
  ir.anchor = {0, 0.5f};
  ir.position = {L::kCounterSize.y * 0.55f, 0};
  ir.size = {side, side};
  auto& img = iconObj.AddComponent<platform::Image>();
  img.sprite = icon;
  img.preserveAspect = true;
  GameObject& labelObj = scene.CreateObject(labelName, &box);
  auto& lr = labelObj.AddComponent<platform::UiRect>();
  lr.anchor = {0, 0.5f};
  const float textLeft = L::kCounterSize.y * 1.05f;
  const float textWidth = L::kCounterSize.x - textLeft - L::kCounterSize.y * 0.3f;
  // The position is the centre of the rectangle, hence half the text's width is added to its left
  // edge.
  lr.position = {textLeft + textWidth * 0.5f, 0};
  lr.size = {textWidth, L::kCounterSize.y};
  auto& label = labelObj.AddComponent<platform::Label>();
  label.size = L::kCounterTextSize;
  label.bold = true;
  label.align = platform::TextAlign::Left;
  const auto& t = art::palette::kText;
  label.color = platform::Color::FromBytes(t.r, t.g, t.b);
  // The fit copies the label's size as its upper limit, so it has to come after the size is set. A
  // long number then shrinks to the text's width instead of running out of the pill.
  auto& fit = labelObj.AddComponent<level::LabelFit>();
  fit.maxSize = label.size;
  fit.boxWidth = textWidth;
  box.SetActive(false);  // hidden until the power is bought
  // The caller needs two things from here: the label, to write the number, and the box, to show or
  // hide the whole pill. The label is returned and the box goes out through the reference.
  container = &box;
  return label;
}

}  // namespace

// Needs parts.scene set, as it is used without a test; the camera and the game manager may be
// null. Objects are made before those that point to them: bursts, shapes, bullet, spawner and
// pools, counters, then the piece. Links back to the piece are filled in once it exists.
// BuildLevelsUi reads parts.playField for its frame, so it has to run after this.
void BuildPlayfield(LevelsSceneParts& parts) {
  namespace L = playfield::layout;
  platform::Scene& scene = *parts.scene;

  // The play field, centred at x = 0, scale 1. Its direct children decide the fit: the two
  // probes stand where the outer lanes stop fitting; everything else sits in "Field" at the
  // centre, which always projects inside the band.
  GameObject& field = scene.CreateObject(L::kPlayFieldName);
  field.SetTag(playfield::kPlayableObjectsTag);
  field.AddComponent<effects::ScreenScaler>();
  scene.CreateObject("FitProbeLeft", &field).SetLocalPosition({-L::kFitProbeX, 0, 0});
  scene.CreateObject("FitProbeRight", &field).SetLocalPosition({L::kFitProbeX, 0, 0});
  // New field objects belong under this node. As a direct child of the play field they would take
  // part in the fit and could change its scale.
  GameObject& content = scene.CreateObject("Field", &field);
  for (int i = 0; i < L::kLanes; ++i) {
    // Names count from 1 and positions from 0: "Lane1" stands at kLaneX[0].
    GameObject& lane = scene.CreateObject("Lane" + std::to_string(i + 1), &content);
    lane.SetLocalPosition({L::kLaneX[i], L::kLaneCentreY, 0});
    lane.SetLocalScale({L::kLaneWidth, L::kLaneHeight, 1});
    auto& sr = lane.AddComponent<platform::SpriteRenderer>();
    sr.sprite = art::sprite::kLane;
    sr.sortingOrder = L::kLaneOrder;
  }
  // Depth: lights drifting over the lanes at two speeds, under everything that falls.
  GameObject& lights = scene.CreateObject("FieldLights", &content);
  lights.SetLocalPosition({0, L::kLaneCentreY, 0});
  // The outer edge is measured from the centre, so it is doubled to cover both sides: an edge at 2
  // gives a width of 4, from -2 to 2.
  lights.SetLocalScale({2 * L::kLaneOuterEdge, L::kLaneHeight, 1});
  auto& lightsSprite = lights.AddComponent<platform::SpriteRenderer>();
  lightsSprite.sprite = art::sprite::kFieldLights;
  // The backdrop takes three orders in a row: lanes, lights at +1, lane highlight at +2. Falling
  // shapes stay on top only while kShapeOrder is above kLaneOrder + 2.
  lightsSprite.sortingOrder = L::kLaneOrder + 1;
  // The piece's lane, lit softly from the piece's row up; it follows the piece between lanes.
  GameObject& laneLight = scene.CreateObject("LaneHighlight", &content);
  // With a sprite one unit high, a height of 4 centred 1.6 above the piece's row reaches from 0.4
  // below that row to 3.6 above it.
  laneLight.SetLocalPosition({L::kLaneX[0], L::kPieceY + 1.6f, 0});
  laneLight.SetLocalScale({L::kLaneWidth, 4, 1});
  auto& laneLightSprite = laneLight.AddComponent<platform::SpriteRenderer>();
  laneLightSprite.sprite = art::sprite::kLaneHighlight;
  laneLightSprite.sortingOrder = L::kLaneOrder + 2;
  // The target is set further down, once the piece has been created.
  auto& follow = laneLight.AddComponent<effects::FollowX>();

  // It has a contact shape but no sprite, so it is not drawn. BuildLevelsScene looks it up by the
  // name "Border" for the field view, so renaming it here means changing that lookup too.
  GameObject& border = scene.CreateObject("Border", &content);
  border.SetTag(playfield::kBorderTag);
  border.SetLocalPosition({0, L::kBorderY, 0});
  auto& borderShape =
      border.AddComponent<platform::ContactShape>(platform::ContactShape::MakeBox(L::kBorderHalf));
  borderShape.layer = playfield::layer::kBorder;
  borderShape.mask = playfield::layer::kBorderMask;

  // Bursts, shared by the spawner, the bullet and the piece.
  GameObject& burstEnemy =
      MakeBurstTemplate(scene, "ParticleEffectTemplate", art::sprite::kBurstEnemy);
  GameObject& burstTriangle =
      MakeBurstTemplate(scene, "ParticleEffectTemplateTriangle", art::sprite::kBurstTriangle);
  GameObject& burstSquare =
      MakeBurstTemplate(scene, "ParticleEffectTemplateSquare", art::sprite::kBurstSquare);
  GameObject& burstCircle =
      MakeBurstTemplate(scene, "ParticleEffectTemplateCircle", art::sprite::kBurstCircle);

  // Shape templates.
  GameObject& enemy = MakeShapeTemplate(scene, "EnemyShapeTemplate", playfield::kEnemyTag,
                                        playfield::ShapeType::Enemy, art::sprite::kFallingEnemy,
                                        art::palette::kEnemy);
  GameObject& triangle = MakeShapeTemplate(scene, "TriangleShapeTemplate", playfield::kTriangleTag,
                                           playfield::ShapeType::Triangle,
                                           art::sprite::kFallingTriangle, art::palette::kTriangle);
  GameObject& square = MakeShapeTemplate(scene, "SquareShapeTemplate", playfield::kSquareTag,
                                         playfield::ShapeType::Square, art::sprite::kFallingSquare,
                                         art::palette::kSquare);
  GameObject& circle = MakeShapeTemplate(scene, "CircleShapeTemplate", playfield::kCircleTag,
                                         playfield::ShapeType::Circle, art::sprite::kFallingCircle,
                                         art::palette::kCircle);

  // The bullet.
  GameObject& bullet = scene.CreateObject("TriangleBullet");
  bullet.SetLocalPosition(kTemplateParking);
  bullet.SetLocalScale({L::kBulletScale.x, L::kBulletScale.y, 1});
  // The controller's links are set in two places: the bursts and the kill sound's name here, the
  // audio source only after the piece is built.
  auto& bc = bullet.AddComponent<playfield::BulletController>();
  bc.particleEffectTemplate = &burstEnemy;
  bc.particleEffectTemplateTriangle = &burstTriangle;
  bc.particleEffectTemplateSquare = &burstSquare;
  bc.particleEffectTemplateCircle = &burstCircle;
  auto& bsr = bullet.AddComponent<platform::SpriteRenderer>();
  bsr.sprite = art::sprite::kBullet;
  bsr.sortingOrder = L::kBulletOrder;
  auto& bcs =
      bullet.AddComponent<platform::ContactShape>(platform::ContactShape::MakeBox({0.5f, 0.5f}));
  bcs.layer = playfield::layer::kBullet;
  bcs.mask = playfield::layer::kBulletMask;
  bc.killSound = art::clip::kKill;
  bullet.SetActive(false);

  // Spawner and pools.
  GameObject& spawnerObj = scene.CreateObject("ShapeSpawner");
  auto& spawner = spawnerObj.AddComponent<playfield::ShapeSpawner>();
  // The spawn row above the view the camera will show (wider than usual on the narrowest
  // screens, where the field is always fitted).
  const int screenW = scene.GetEngine().ScreenWidth(), screenH = scene.GetEngine().ScreenHeight();
  // The scale of a fitted field is used whatever the present screen is, which covers the case
  // where the view reaches highest.
  const float fitted = effects::ScreenScaler::kFittedScale.x;
  // The casts matter: 1080 / 1920 in integers would be 0, while in floats it is 0.5625. A height
  // of 0 gives an aspect of 0 instead of a division by zero.
  const float spawnY = L::SpawnY(
      L::ViewHalfHeight(screenH > 0 ? static_cast<float>(screenW) / static_cast<float>(screenH) : 0,
                        fitted),
      fitted);
  // Entry i is the spawn point over lane i, the same numbering the piece's positionIndex uses.
  for (int i = 0; i < L::kLanes; ++i) spawner.positions.push_back({L::kLaneX[i], spawnY});
  spawner.EnemyShapeTemplate = &enemy;
  spawner.TriangleShapeTemplate = &triangle;
  spawner.SquareShapeTemplate = &square;
  spawner.CircleShapeTemplate = &circle;
  spawner.particleEffectTemplate = &burstEnemy;
  spawner.particleEffectTemplateTriangle = &burstTriangle;
  spawner.particleEffectTemplateSquare = &burstSquare;

  GameObject& poolerObj = scene.CreateObject("ObjectPooler");
  auto& pooler = poolerObj.AddComponent<playfield::ObjectPooler>();
  // Tag and template must name the same kind in each row. Enemies have a pool size of their own;
  // the three collectable kinds share one.
  pooler.pools = {{playfield::kEnemyTag, &enemy, L::kEnemyPoolSize},
                  {playfield::kTriangleTag, &triangle, L::kKindPoolSize},
                  {playfield::kSquareTag, &square, L::kKindPoolSize},
                  {playfield::kCircleTag, &circle, L::kKindPoolSize}};

  // The camera shake, on the main camera.
  playfield::CameraShake* shake = nullptr;
  // A shake already on the camera is reused, so that it never carries two. Without a camera the
  // pointer stays null, and the piece is given that null below.
  if (parts.camera) {
    shake = parts.camera->GetComponent<playfield::CameraShake>();
    if (!shake) shake = &parts.camera->AddComponent<playfield::CameraShake>();
  }

  // The power counters, on a canvas under the HUD's, so that the level's panels cover them.
  GameObject& powers = scene.CreateObject("PowersCanvas");
  // LevelsCanvas has order 0, so -1 puts this one beneath it.
  powers.AddComponent<platform::Canvas>().sortingOrder = -1;
  // MakeCounter fills these three, so the controller can only be given them after the calls below.
  GameObject* triangleBox = nullptr;
  GameObject* squareBox = nullptr;
  GameObject* circleBox = nullptr;
  platform::Label& shots = MakeCounter(powers, "TriangleShootsContainer", "TriangleShoots",
                                       -L::kCounterSpacing, art::sprite::kTriangle[1], triangleBox);
  platform::Label& hits = MakeCounter(powers, "SquareHitsContainer", "SquareShieldHits", 0,
                                      art::sprite::kSquare[1], squareBox);
  platform::Label& seconds = MakeCounter(powers, "CircleImitationContainer", "CircleImitationTime",
                                         L::kCounterSpacing, art::sprite::kCircle[1], circleBox);

  // The piece, in the first lane, after "GameManager" so that the controller finds it.
  GameObject& piece = scene.CreateObject("Player", &content);
  piece.SetLocalPosition({L::kLaneX[0], L::kPieceY, 0});
  piece.SetLocalScale({L::kPieceScale, L::kPieceScale, 1});
  auto& psr = piece.AddComponent<platform::SpriteRenderer>();
  psr.sprite = art::sprite::kTriangle[0];
  psr.sortingOrder = L::kPieceOrder;
  auto& pcs =
      piece.AddComponent<platform::ContactShape>(platform::ContactShape::MakeBox(L::kPieceHalf));
  pcs.layer = playfield::layer::kPiece;
  pcs.mask = playfield::layer::kPieceMask;
  auto& audio = piece.AddComponent<platform::AudioSource>();
  // The volume is read from the store once, while the scene is built. StoredRanges lists this key
  // as 0 to 1.
  audio.SetVolume(scene.GetEngine().Store().GetFloat(progress::keys::kEffectsVolume,
                                                     progress::keys::kEffectsVolumeDefault));
  auto& p = piece.AddComponent<player::Player>();
  p.particleEffectTemplate = &burstEnemy;
  p.particleEffectTemplateTriangle = &burstTriangle;
  p.particleEffectTemplateSquare = &burstSquare;
  p.particleEffectTemplateCircle = &burstCircle;
  // Each shape contributes exactly three sprites, pushed in index order, so entry i means the same
  // variant in all three lists. The art arrays need at least three entries.
  for (int i = 0; i < 3; ++i) {
    p.triangleSprites.push_back(art::sprite::kTriangle[i]);
    p.squareSprites.push_back(art::sprite::kSquare[i]);
    p.circleSprites.push_back(art::sprite::kCircle[i]);
  }
  p.audioSource = &audio;
  p.coinSound = art::clip::kCoin;
  p.shieldSound = art::clip::kShieldHit;
  p.switchSound = art::clip::kSwitch;
  p.moveSound = art::clip::kMove;
  p.shootSound = art::clip::kShot;
  p.imitationSound = art::clip::kImitation;
  p.hitSound = art::clip::kHit;
  // The order is triangle, square, circle, and the piece starts with the first triangle sprite.
  p.shapeColors[0] = Rgb(art::palette::kTriangle);
  p.shapeColors[1] = Rgb(art::palette::kSquare);
  p.shapeColors[2] = Rgb(art::palette::kCircle);
  // The bullet has no audio source of its own: its kill sound plays through the piece's, at the
  // effects volume set above.
  bc.audioSource = &audio;
  follow.target = &piece;
  p.cameraShake = shake;
  auto& pc = piece.AddComponent<player::PlayerController>();
  // Must agree with where the piece was placed, kLaneX[0]; the lane highlight starts there too. To
  // start in another lane, change all three.
  pc.positionIndex = 0;
  pc.triangleShoots = &shots;
  pc.squareShieldHits = &hits;
  pc.circleImitationTime = &seconds;
  pc.triangleShootsContainer = triangleBox;
  pc.squareHitsContainer = squareBox;
  pc.circleImitationContainer = circleBox;
  pc.triangleBullet = &bullet;
  // The spawner is a separate object and keeps this callback, so it holds a weak reference rather
  // than a bare pointer to the controller.
  platform::Weak<player::PlayerController> controller = &pc;
  spawner.imitationRunning = [controller] {
    const player::PlayerController* c = controller.Get();
    // Once the controller is gone the answer is false, as if no imitation were running.
    return c && c->isCirclePowerOn;
  };

  // BuildLevelsScene reads both after this call, for the field view and for the game manager's
  // player.
  parts.playField = &field;
  parts.player = &piece;
  if (parts.gameManager) parts.gameManager->player = &piece;
}

}  // namespace scenes
