/*
 * Drives an engine from JSON commands and answers each with one line of JSON. RunScript reads the
 * lines, Execute parses one and wraps the outcome, and Dispatch picks the work to do. A command is
 * refused by calling Fail, whose exception Execute turns into an error reply. Input gathers in
 * next_, which Frame passes to the engine and then clears. Changes made other than through input
 * are reported to the observer just before they happen, so that a recording can hold both.
 */
#include "platform/headless/headless.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <istream>
#include <limits>
#include <ostream>
#include <string>

#include "platform/components.h"
#include "platform/describe.h"
#include "platform/quit_signals.h"
#include "platform/ui.h"

namespace platform::headless {

using nlohmann::json;

namespace {

// A command that cannot be carried out; its text is the reply's "error".
struct BadCommand {
  std::string what;
};

// Being noreturn, it lets the Need helpers and Dispatch end on a failure without a made-up return
// value.
[[noreturn]] void Fail(std::string what) {
  throw BadCommand{std::move(what)};
}

// Appends rather than concatenates: GCC 12 warns falsely (-Wrestrict) on "x" + string.
std::string Quoted(std::string_view s) {
  // Quotes inside the text stay as they are; escaping happens when the reply is dumped.
  std::string q;
  q.reserve(s.size() + 2);
  q += '"';
  q.append(s);
  q += '"';
  return q;
}

// The reference points into c and lasts only as long as c does.
const json& Need(const json& c, const char* field) {
  auto it = c.find(field);
  if (it == c.end()) Fail(std::string("missing ") + Quoted(field));
  return *it;
}

std::string NeedString(const json& c, const char* field) {
  const json& v = Need(c, field);
  // The type is tested first because get_ref throws on a value of another type.
  if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
    Fail(Quoted(field) + " must be a non-empty text");
  }
  return v.get<std::string>();
}

double NeedNumber(const json& c, const char* field) {
  const json& v = Need(c, field);
  if (!v.is_number()) Fail(Quoted(field) + " must be a number");
  const double d = v.get<double>();
  // JSON text cannot spell NaN or infinity, but a json object built in code can hold them.
  if (!std::isfinite(d)) Fail(Quoted(field) + " must be a finite number");
  return d;
}

long long NeedCount(const json& c, const char* field, long long max) {
  const json& v = Need(c, field);
  // The parser stores numbers without a minus sign as unsigned, so these are compared in that type
  // before the conversion to signed. A number written 3.0 counts as a float and is refused.
  if (!v.is_number_integer() || (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(max))) {
    Fail(Quoted(field) + " must be a whole number from 0 to " + std::to_string(max));
  }
  const long long n = v.get<long long>();
  if (n < 0 || n > max) {
    Fail(Quoted(field) + " must be a whole number from 0 to " + std::to_string(max));
  }
  return n;
}

Vec2 NeedPoint(const json& c, const char* field) {
  const json& v = Need(c, field);
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
    Fail(Quoted(field) + " must be [x, y] in pixels");
  }
  const double x = v[0].get<double>(), y = v[1].get<double>();
  if (!std::isfinite(x) || !std::isfinite(y)) Fail(Quoted(field) + " must be finite");
  return {static_cast<float>(x), static_cast<float>(y)};
}

json Vec(Vec3 v) {
  return json::array({v.x, v.y, v.z});
}

// Names must match exactly, in lower case; on false, out is left as it was.
bool ParsePhase(const std::string& s, TouchPhase& out) {
  static const struct {
    const char* name;
    TouchPhase phase;
  } kPhases[] = {{"began", TouchPhase::Began},
                 {"moved", TouchPhase::Moved},
                 {"stationary", TouchPhase::Stationary},
                 {"ended", TouchPhase::Ended},
                 {"cancelled", TouchPhase::Cancelled}};
  for (const auto& p : kPhases) {
    if (s == p.name) {
      out = p.phase;
      return true;
    }
  }
  return false;
}

const char* TypeNameOf(StoredValue::Type t) {
  return t == StoredValue::Type::Int ? "int" : "float";
}

}  // namespace

// Keeps a reference, so the engine must outlive the driver.
Driver::Driver(Engine& engine) : engine_(engine) {}

void Driver::Frame() {
  // The observer sees the input before the engine runs, since the frame's own code could change
  // what follows from it.
  if (observer_) observer_->BeforeFrame(next_);
  engine_.RunFrame(next_, kFrameTime);
  // Queued input reaches one frame only; in a run of several frames the later ones get none.
  next_.Clear();
  // Nobody plays the sounds headless; which clips started stays on record for "sounds".
  engine_.ClearAudio();
}

void Driver::Frames(long long n) {
  // A quit signal ends the run at the next frame, as a quit does.
  for (long long i = 0; i < n && !QuitSignalled(); ++i) Frame();
}

std::string Driver::Execute(std::string_view line) {
  // With exceptions off, bad text gives a discarded value, which is tested below.
  json command = json::parse(line.begin(), line.end(), nullptr, /*allow_exceptions=*/false);
  json reply;
  if (command.is_discarded()) {
    // The cut at 80 bytes may split a UTF-8 character; the replace handler in dump then
    // substitutes the broken bytes instead of throwing.
    std::string shown(line.substr(0, 80));
    reply = {{"ok", false}, {"error", "malformed line (not JSON): " + shown}};
  } else {
    reply = Execute(command);
  }
  // "ok" first, so that a reader sees the outcome at the start of the line.
  const bool ok = reply.value("ok", false);
  reply.erase("ok");
  std::string rest = reply.dump(-1, ' ', false, json::error_handler_t::replace);
  std::string out = ok ? "{\"ok\":true" : "{\"ok\":false";
  // Splices the two texts: {"frames":3} loses its opening brace and becomes
  // {"ok":true,"frames":3}. An empty reply dumps as {}, two characters, and needs only the closing
  // brace.
  if (rest.size() > 2) {
    out += ',';
    out.append(rest, 1, std::string::npos);
  } else {
    out += '}';
  }
  return out;
}

// Failures come back as replies, so one bad command does not end the run. Whatever a command did
// before it failed stays done.
json Driver::Execute(const json& command) {
  try {
    if (!command.is_object()) Fail("a command must be a JSON object such as {\"cmd\":\"state\"}");
    auto it = command.find("cmd");
    if (it == command.end() || !it->is_string())
      Fail("missing \"cmd\" (a text naming the command)");
    json reply = Dispatch(it->get<std::string>(), command);
    reply["ok"] = true;
    return reply;
  } catch (const BadCommand& e) {
    return {{"ok", false}, {"error", e.what}};
  } catch (const std::exception& e) {
    return {{"ok", false}, {"error", std::string("command failed: ") + e.what()}};
  }
}

int Driver::RunScript(std::istream& in, std::ostream& out) {
  std::string line;
  while (!QuitSignalled() && std::getline(in, line)) {
    // The \r covers a blank line from a file with Windows line ends.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    out << Execute(std::string_view(line)) << '\n';
    // Flushed after each reply, so that a program at the other end of a pipe can wait for it
    // before sending its next command.
    out.flush();
  }
  return 0;
}

namespace {

// The name must fit exactly one object; with several, picking the first could act on the wrong
// one. The reference holds only while the object lives, so callers look it up anew for each
// command.
GameObject& FindObject(Engine& engine, const json& c) {
  const std::string name = NeedString(c, "object");
  Scene* scene = engine.ActiveScene();
  if (!scene) Fail("no scene is loaded");
  const auto all = scene->FindAll(name);
  if (all.empty()) Fail("no object named " + Quoted(name) + " in scene " + Quoted(scene->Name()));
  if (all.size() > 1) {
    Fail(Quoted(name) + " names " + std::to_string(all.size()) +
         " objects; give a path from an ancestor, such as \"Panel/" + name + "\"");
  }
  return *all[0];
}

// A control a player could reach: shown, fully faded in, interactable.
void NeedReachable(const GameObject& o, bool interactable, const std::string& name) {
  // Checked from the broadest cause to the narrowest, so the error names the first thing that
  // keeps a player out.
  if (!o.ActiveInHierarchy()) Fail(Quoted(name) + " is hidden");
  const float seen = FadeGroup::SeenOpacity(o);
  if (seen <= FadeGroup::kHidden) Fail(Quoted(name) + " is hidden (faded out)");
  if (FadeGroup::Fading(seen)) {
    char at[16];
    std::snprintf(at, sizeof at, "%.2f", static_cast<double>(seen));
    Fail(Quoted(name) + " is fading (opacity " + at + ") and takes no press until fully shown");
  }
  if (!interactable) Fail(Quoted(name) + " is not interactable");
}

}  // namespace

// Returns the reply without "ok", which Execute adds. Each branch that changes something checks
// its arguments before it acts.
json Driver::Dispatch(const std::string& cmd, const json& c) {
  if (cmd == "frames") {
    const long long n = NeedCount(c, "n", kMaxFramesPerCommand);
    Frames(n);
    return {{"frames", n}, {"frame", engine_.Time().frameCount}};
  }
  if (cmd == "wait") {
    const double s = NeedNumber(c, "seconds");
    // 216000 frames of 1/60 s make 3600 seconds, the same limit "frames" has.
    const double maxSeconds = static_cast<double>(kMaxFramesPerCommand) * kFrameTime;
    if (s < 0 || s > maxSeconds) {
      Fail("\"seconds\" must be from 0 to " + std::to_string(static_cast<long long>(maxSeconds)));
    }
    // Rounds to the nearest frame: 0.5 s is 30 frames, 0.01 s is 1, and 0.005 s is none.
    const auto n = static_cast<long long>(std::llround(s / kFrameTime));
    Frames(n);
    return {{"frames", n}, {"frame", engine_.Time().frameCount}};
  }
  if (cmd == "key") {
    const std::string name = NeedString(c, "key");
    const Key k = KeyFromName(name.c_str());
    // KeyFromName returns Key::Count for a name it does not know.
    if (k == Key::Count) {
      Fail("unknown key " + Quoted(name) + " (Escape, Left, Right, Up, Down, A, D)");
    }
    // Only queued; the key is pressed in the next frame that some command runs.
    next_.PressKey(k);
    return json::object();
  }
  if (cmd == "touch") return Touch(c);
  if (cmd == "tap") {
    const Vec2 p{static_cast<float>(NeedNumber(c, "x")), static_cast<float>(NeedNumber(c, "y"))};
    return Gesture(p, p, 0);
  }
  if (cmd == "swipe") return Gesture(NeedPoint(c, "from"), NeedPoint(c, "to"), 4);
  if (cmd == "press") return Press(c);
  if (cmd == "slider") return MoveSlider(c);
  if (cmd == "dropdown") return MoveDropdown(c);
  if (cmd == "inspect") return Inspect(c);
  if (cmd == "find") {
    const std::string tag = NeedString(c, "tag");
    json list = json::array();
    // Without a scene the answer is an empty list, not an error.
    if (Scene* s = engine_.ActiveScene()) {
      for (GameObject* o : s->FindWithTag(tag)) {
        list.push_back({{"name", o->Name()}, {"position", Vec(o->WorldPosition())}});
      }
    }
    return {{"objects", list}};
  }
  if (cmd == "store") {
    json values = json::object();
    for (const auto& [key, v] : engine_.Store().Values()) {
      json value = v.type == StoredValue::Type::Int ? json(v.i) : json(v.f);
      values[key] = {{"type", TypeNameOf(v.type)}, {"value", value}};
    }
    return {{"values", values}};
  }
  if (cmd == "set") {
    const std::string key = NeedString(c, "key");
    const bool hasInt = c.contains("int"), hasFloat = c.contains("float");
    // The two flags are equal when both fields are given and when neither is.
    if (hasInt == hasFloat) Fail("give exactly one of \"int\" and \"float\"");
    if (hasInt) {
      const json& v = c["int"];
      // Unsigned values are compared as unsigned: read as int64_t, 18446744073709551615 would turn
      // into -1 and pass. So 2147483647 fits and 2147483648 does not.
      const bool fits = v.is_number_integer() &&
                        (v.is_number_unsigned()
                             ? v.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max())
                             : v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                   v.get<int64_t>() <= std::numeric_limits<int32_t>::max());
      if (!fits) Fail("\"int\" must be a whole number that fits in 32 bits");
      // Told after the check and before the change, so refused commands are not reported.
      if (observer_) observer_->Command({{"cmd", "set"}, {"key", key}, {"int", v}});
      engine_.Store().SetInt(key, static_cast<int32_t>(v.get<int64_t>()));
    } else {
      const double f = NeedNumber(c, "float");
      // Checked before the casts below, because converting a double beyond float's range is
      // undefined.
      if (std::fabs(f) > static_cast<double>(std::numeric_limits<float>::max())) {
        Fail("\"float\" is out of range");
      }
      if (observer_) {
        // Reported as the float that is stored, not as the double that was read.
        observer_->Command({{"cmd", "set"}, {"key", key}, {"float", static_cast<float>(f)}});
      }
      engine_.Store().SetFloat(key, static_cast<float>(f));
    }
    return json::object();
  }
  if (cmd == "log") {
    json lines = json::array();
    for (const LogLine& l : engine_.GetLog().Take()) {
      lines.push_back({{"level", LevelName(l.level)}, {"text", l.text}});
    }
    return {{"lines", lines}};
  }
  // Taking the names empties the record, so each answer covers the clips started since the last
  // one.
  if (cmd == "sounds") return {{"sounds", engine_.TakeSoundsStarted()}};
  if (cmd == "state") {
    return {{"scene", engine_.ActiveSceneName()},   {"timeScale", engine_.Time().timeScale},
            {"frame", engine_.Time().frameCount},   {"quit", engine_.App().QuitRequested()},
            {"opened", engine_.App().OpenedUrls()}, {"overlay", engine_.OverlayActive()}};
  }
  if (cmd == "load") {
    const std::string scene = NeedString(c, "scene");
    // Checked here so that a wrong name becomes this command's error; LoadScene would only log it
    // and return false.
    if (!engine_.HasScene(scene)) Fail("no scene named " + Quoted(scene));
    if (observer_) observer_->Command({{"cmd", "load"}, {"scene", scene}});
    engine_.LoadScene(scene);
    Frame();  // a load takes effect at the end of the frame, as in the game
    // Names the scene active after the frame, which is still the old one while an overlay holds
    // the frame.
    return {{"scene", engine_.ActiveSceneName()}};
  }
  if (cmd == "screenshot") {
    const std::string path = NeedString(c, "path");
    if (!screenshot_) Fail("no renderer is built in: screenshots need the desktop front end");
    std::string error;
    if (!screenshot_(engine_, path, error)) Fail("screenshot failed: " + error);
    return {{"path", path}};
  }
  Fail("unknown command " + Quoted(cmd) +
       " (frames, wait, key, touch, tap, swipe, press, slider, dropdown, inspect, find, store, "
       "set, log, sounds, state, load, screenshot)");
}

json Driver::Touch(const json& c) {
  const std::string phaseName = NeedString(c, "phase");
  TouchPhase phase{};
  if (!ParsePhase(phaseName, phase)) {
    Fail("unknown phase " + Quoted(phaseName) + " (began, moved, stationary, ended, cancelled)");
  }
  const Vec2 p{static_cast<float>(NeedNumber(c, "x")), static_cast<float>(NeedNumber(c, "y"))};
  long long fingers = 1;
  if (c.contains("fingers")) {
    fingers = NeedCount(c, "fingers", 2);
    if (fingers < 1) Fail("\"fingers\" must be 1 or 2");
  }
  // Drops touches queued by an earlier command, so the last "touch" before a frame wins. Queued
  // keys stay.
  next_.touchCount = 0;
  // Two fingers share one position and differ only in id, 0 and 1.
  for (int id = 0; id < fingers; ++id) next_.AddTouch({id, phase, p});
  return json::object();
}

// Runs moves + 2 frames: one for the press, one per move, one for the release. A tap has no moves
// and takes 2 frames; a swipe has 4 and takes 6.
json Driver::Gesture(Vec2 from, Vec2 to, int moves) {
  next_.touchCount = 0;
  next_.AddTouch({0, TouchPhase::Began, from});
  Frame();
  for (int i = 1; i <= moves; ++i) {
    // Dividing by moves + 1 keeps the moves strictly between the ends: from 0 to 100 with 4 moves
    // they fall at 20, 40, 60 and 80, and the release at 100.
    const float t = static_cast<float>(i) / static_cast<float>(moves + 1);
    next_.AddTouch(
        {0, TouchPhase::Moved, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}});
    Frame();
  }
  next_.AddTouch({0, TouchPhase::Ended, to});
  Frame();
  return {{"frames", moves + 2}};
}

json Driver::Press(const json& c) {
  GameObject& o = FindObject(engine_, c);
  // FindObject has already made sure that "object" is there and is a string, so this cannot throw.
  const std::string& name = c["object"].get_ref<const std::string&>();
  auto* b = o.GetComponent<Button>();
  if (!b) Fail(Quoted(name) + " has no button");
  NeedReachable(o, b->interactable, name);
  if (engine_.OverlayActive()) Fail(Quoted(name) + " is covered by an advert");
  const Rect r = UiRect::ScreenRect(o, engine_.ScreenWidth(), engine_.ScreenHeight());
  // Asks the engine what a press at the centre would land on. Another button means this one is
  // covered; null means that no button takes a press there.
  Button* hit = engine_.HitButton(r.center);
  if (hit != b) {
    if (hit) Fail(Quoted(name) + " is covered by " + Quoted(hit->Object().Name()));
    Fail(Quoted(name) + " is not on screen where a player could press it");
  }
  // A press as a player makes it: down on the button in one frame, up in the next.
  Gesture(r.center, r.center, 0);
  // Built from the name and the rectangle alone, since the press may have loaded another scene and
  // destroyed the button.
  return {{"object", name}, {"at", json::array({r.center.x, r.center.y})}};
}

json Driver::MoveSlider(const json& c) {
  GameObject& o = FindObject(engine_, c);
  const std::string& name = c["object"].get_ref<const std::string&>();
  auto* s = o.GetComponent<Slider>();
  if (!s) Fail(Quoted(name) + " has no slider");
  NeedReachable(o, s->interactable, name);
  const double v = NeedNumber(c, "value");
  if (v < s->minValue || v > s->maxValue) {
    // Dumped through json for short numbers: 0.5 prints as 0.5, where std::to_string gives
    // 0.500000.
    Fail("\"value\" must be from " + json(s->minValue).dump() + " to " + json(s->maxValue).dump());
  }
  // The value is set directly, without touches, so the observer would not learn of it from the
  // frame's input.
  if (observer_) observer_->Command({{"cmd", "slider"}, {"object", name}, {"value", v}});
  s->SetValue(static_cast<float>(v));
  Frame();
  return {{"object", name}, {"value", s->Value()}};
}

json Driver::MoveDropdown(const json& c) {
  GameObject& o = FindObject(engine_, c);
  const std::string& name = c["object"].get_ref<const std::string&>();
  auto* d = o.GetComponent<Dropdown>();
  if (!d) Fail(Quoted(name) + " has no dropdown");
  NeedReachable(o, d->interactable, name);
  const long long count = static_cast<long long>(d->options.size());
  // Refused first, because count - 1 would otherwise make the upper limit -1.
  if (count == 0) Fail(Quoted(name) + " has no options");
  // Options count from 0, so three options allow 0 to 2.
  const long long v = NeedCount(c, "value", count - 1);
  if (observer_) observer_->Command({{"cmd", "dropdown"}, {"object", name}, {"value", v}});
  d->SetValue(static_cast<int>(v));
  Frame();
  return {{"object", name}, {"value", d->Value()}};
}

// Only reads, and runs no frame, so it shows the object as the last command left it.
json Driver::Inspect(const json& c) {
  const GameObject& o = FindObject(engine_, c);
  json children = json::array();
  for (const GameObject* ch : o.Children()) children.push_back(ch->Name());
  json components = json::object();
  for (const auto& comp : o.Components()) {
    json fields = json::object();
    // The writer fills fields through a reference, so fields may be moved into the reply only
    // after Describe.
    FieldWriter writer(fields);
    comp->Describe(writer);
    std::string key = comp->TypeName();
    // Two components of one type on one object: the second is "Type#2".
    for (int n = 2; components.contains(key); ++n)
      key = std::string(comp->TypeName()) + "#" + std::to_string(n);
    components[key] = std::move(fields);
  }
  json reply = {{"name", o.Name()},
                {"tag", o.Tag()},
                {"activeSelf", o.ActiveSelf()},
                {"activeInHierarchy", o.ActiveInHierarchy()},
                {"worldPosition", Vec(o.WorldPosition())},
                {"localPosition", Vec(o.LocalPosition())},
                {"localScale", Vec(o.LocalScale())},
                {"rotation", o.Rotation()},
                {"parent", o.Parent() ? json(o.Parent()->Name()) : json(nullptr)},
                {"children", children},
                {"components", components}};
  return reply;
}

}  // namespace platform::headless
