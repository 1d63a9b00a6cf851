// trovique: the command line. Picks a front end (a window, or headless) and runs the game.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/autoplay.h"
#include "app/balance_report.h"
#include "app/desktop_reminders.h"
#include "app/notifications_cli.h"
#include "app/replay.h"
#include "app/setup.h"
#include "platform/engine.h"
#include "platform/headless/headless.h"
#include "platform/log.h"
#include "platform/quit_signals.h"
#include "platform/settings_store.h"
#include "progress/developer_actions.h"
#include "scenes/levels_scene.h"

// The window and the screenshots come with the desktop front end when SDL is built in.
#if defined(TROVIQUE_HAS_SDL)
#define TROVIQUE_WINDOW 1
#include "platform/sdl/sdl_frontend.h"
#endif

namespace {

constexpr const char* kUsage =
    "Usage: trovique [options]\n"
    "\n"
    "Trovique: shapes fall down four lanes; collect your own kind, dodge the rest.\n"
    "Without options the game opens in a window.\n"
    "\n"
    "Modes:\n"
    "  --headless              run without a window at fixed 1/60 s frames\n"
    "  --script FILE|-         (headless) drive the game with JSON lines from FILE or stdin;\n"
    "                          one JSON reply line per command on stdout\n"
    "  --autoplay              (headless) a bot plays and prints one line per level\n"
    "    --level N             start at level N (1-15) instead of the menu\n"
    "    --levels N            play N levels (default 1)\n"
    "    --bot perfect|person|novice\n"
    "                          how well the bot plays: perfect sees everything and acts at\n"
    "                          once; person sees only the screen, reacts in 250 ms and moves\n"
    "                          at most every 150 ms; novice reacts in 400 ms and does not\n"
    "                          allow for how far a shape has fallen since (default perfect)\n"
    "  --balance-report DIR    the bots play the levels under many seeds on every core;\n"
    "                          DIR/index.html shows a chart and a table per measure\n"
    "    --seeds N             seeds 1 to N per level and bot (default 20)\n"
    "    --bots LIST           bots, such as perfect,person (default perfect,person,novice)\n"
    "    --levels LIST         levels, such as 1-15 or 1,5,11-15 (default 1-15)\n"
    "  --notifications         list the pending reminders and exit\n"
    "  --deliver-reminders     show the reminders that are due on the desktop, remove them\n"
    "                          from the schedule and exit (what the reminder timers run)\n"
    "  --record FILE           (window or headless) record the run's inputs to FILE\n"
    "  --replay FILE           play a recording back: headless at full speed, in the window\n"
    "                          at real speed; the store starts as recorded and, without\n"
    "                          --data-dir, stays in memory (with --screenshot PATH, the last\n"
    "                          frame is written to PATH)\n"
    "  --screenshot PATH       render frame N to a PNG and exit (with --frames N, default 1)\n"
    "  --frames N              frames to run before the screenshot, or headless without a\n"
    "                          script (default 60)\n"
    "\n"
    "Common options:\n"
    "  --seed S                seed the random generator (a seeded headless run repeats)\n"
    "  --data-dir DIR          where saved progress and service files live\n"
    "                          (default $XDG_DATA_HOME/trovique, else ~/.local/share/trovique)\n"
    "  --system-language en|es the device language the game sees\n"
    "  --screen WxH            screen size in pixels (headless default 1080x1920; window 540x960)\n"
    "  --ads complete|skip|fail|none\n"
    "                          what the scripted advert service reports (default: a test\n"
    "                          advert on screen)\n"
    "  --fullscreen            open the window full screen\n"
    "  --renderer auto|gpu|software\n"
    "                          how the window draws (default auto: the GPU where the machine\n"
    "                          has a graphics device, else the game's own software painter)\n"
    "  --reset-progress        (developer) delete the saved progress, then run as asked\n"
    "  --open-levels           (developer) open levels 1 to 11, then run as asked\n"
    "  --help                  show this text\n";

// The defaults double as "not given": level 0 leaves the start to the menu, frames -1 lets each
// mode pick its own count, and screenW 0 keeps the screen size of the mode. Where a default is
// also a valid value, as with seeds and seed, a separate flag records that the option was there.
struct Options {
  bool help = false;
  bool headless = false;
  std::string script;
  bool autoplay = false;
  int level = 0;
  int levels = 1;
  std::string levelsText;  // as given: a count for --autoplay, a list for --balance-report
  std::string bot;
  std::string report, bots;
  int seeds = 20;
  bool seedsGiven = false, workerMode = false;
  bool notifications = false;
  bool deliverReminders = false;
  std::string record, replay;
  std::string screenshot;
  long long frames = -1;
  bool seeded = false;
  uint64_t seed = 0;
  std::string dataDir;
  std::string systemLanguage;
  int screenW = 0, screenH = 0;
  std::string ads;
  bool fullscreen = false;
  std::string renderer = "auto";
  std::vector<std::string> developerActions;  // in the order given
};

// A command-line mistake: the message, then exit code 2.
struct UsageError {
  std::string what;
};

// Accepts decimal digits alone, so a sign, a space or an empty text is refused, while leading
// zeros pass ("007" gives 7). The range is checked last, and out is written only on success, so a
// caller's default survives a refusal.
bool ParseWhole(std::string_view s, long long min, long long max, long long& out) {
  if (s.empty() || s.size() > 19) return false;
  long long v = 0;
  size_t i = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  if (v < min || v > max) return false;
  out = v;
  return true;
}

// Works in two passes: the loop reads each option by itself, and the checks after it judge
// combinations. That way the order of options on the command line does not change which
// combinations are allowed. A mistake leaves by throwing UsageError, which main turns into exit
// code 2.
Options Parse(int argc, char** argv) {
  Options o;
  std::vector<std::string_view> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    // Moves i on to the value, so the loop does not read it again as an option. Whatever follows
    // is taken as it stands: in "--script --headless" the script's name becomes "--headless".
    auto value = [&]() -> std::string_view {
      if (i + 1 >= args.size()) throw UsageError{"option " + std::string(a) + " needs a value"};
      return args[++i];
    };
    auto number = [&](long long min, long long max) -> long long {
      const std::string_view v = value();
      long long n = 0;
      if (!ParseWhole(v, min, max, n)) {
        throw UsageError{"option " + std::string(a) + " takes a whole number from " +
                         std::to_string(min) + " to " + std::to_string(max) + ", not '" +
                         std::string(v) + "'"};
      }
      return n;
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--script") {
      o.script = std::string(value());
      if (o.script.empty()) throw UsageError{"option --script needs a file name or -"};
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--level") {
      o.level = static_cast<int>(number(1, 15));
    } else if (a == "--levels") {
      // Kept as text because its meaning depends on the mode, which may come later on the line:
      // "3" is a count of levels for the bot but level 3 alone for the report, and "1-15" suits
      // the report only.
      o.levelsText = std::string(value());
    } else if (a == "--balance-report") {
      o.report = std::string(value());
      if (o.report.empty()) throw UsageError{"option --balance-report needs a directory"};
    } else if (a == "--seeds") {
      o.seeds = static_cast<int>(number(1, 1000));
      o.seedsGiven = true;
    } else if (a == "--bots") {
      o.bots = std::string(value());
    } else if (a == "--balance-worker") {
      o.workerMode = true;  // started by --balance-report
    } else if (a == "--bot") {
      o.bot = std::string(value());
      // The skill itself is thrown away here; the parse only checks the name, so that a wrong one
      // is a usage error before an engine exists. main parses the stored name again when it fills
      // the autoplay options.
      app::BotSkill skill{};
      if (!app::ParseBotSkill(o.bot, skill)) {
        throw UsageError{"option --bot takes perfect, person or novice, not '" + o.bot + "'"};
      }
    } else if (a == "--record" || a == "--replay") {
      std::string& file = a == "--record" ? o.record : o.replay;
      file = std::string(value());
      if (file.empty()) throw UsageError{"option " + std::string(a) + " needs a file name"};
    } else if (a == "--notifications") {
      o.notifications = true;
    } else if (a == "--deliver-reminders") {
      o.deliverReminders = true;
    } else if (a == "--screenshot") {
      o.screenshot = std::string(value());
      if (o.screenshot.empty()) throw UsageError{"option --screenshot needs a file name"};
    } else if (a == "--frames") {
      o.frames = number(0, platform::headless::kMaxFramesPerCommand);
    } else if (a == "--seed") {
      o.seed = static_cast<uint64_t>(number(0, 999999999999999999LL));
      o.seeded = true;
    } else if (a == "--data-dir") {
      o.dataDir = std::string(value());
      if (o.dataDir.empty()) throw UsageError{"option --data-dir needs a directory"};
    } else if (a == "--system-language") {
      o.systemLanguage = std::string(value());
      if (o.systemLanguage != "en" && o.systemLanguage != "es") {
        throw UsageError{"option --system-language takes en or es, not '" + o.systemLanguage + "'"};
      }
    } else if (a == "--screen") {
      const std::string_view v = value();
      // Splits at the first x: "1080x1920" gives 1080 and 1920. A missing side is empty and a
      // second x ends up in the height, and ParseWhole refuses both. Width and height are set
      // together, so testing screenW alone tells whether a size was given.
      const size_t x = v.find('x');
      long long w = 0, h = 0;
      if (x == std::string_view::npos || !ParseWhole(v.substr(0, x), 1, 16384, w) ||
          !ParseWhole(v.substr(x + 1), 1, 16384, h)) {
        throw UsageError{"option --screen takes WIDTHxHEIGHT in pixels, such as 1080x1920, not '" +
                         std::string(v) + "'"};
      }
      o.screenW = static_cast<int>(w);
      o.screenH = static_cast<int>(h);
    } else if (a == "--ads") {
      o.ads = std::string(value());
      if (o.ads != "complete" && o.ads != "skip" && o.ads != "fail" && o.ads != "none") {
        throw UsageError{"option --ads takes complete, skip, fail or none, not '" + o.ads + "'"};
      }
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--renderer") {
      o.renderer = std::string(value());
      if (o.renderer != "auto" && o.renderer != "gpu" && o.renderer != "software") {
        throw UsageError{"option --renderer takes auto, gpu or software, not '" + o.renderer + "'"};
      }
    } else if (a == progress::kResetProgressOption || a == progress::kOpenLevelsOption) {
      // Collected rather than run, since the store they act on exists only after main has made the
      // engine.
      o.developerActions.emplace_back(a);
    } else {
      throw UsageError{"unknown option '" + std::string(a) + "'"};
    }
  }
  if (!o.script.empty() && o.autoplay)
    throw UsageError{"--script and --autoplay exclude each other"};
  // For a report, levelsText stays unread here and o.levels stays 1; main parses the list. Without
  // a report, --seeds and --bots are refused, and --levels must be a plain count.
  if (!o.report.empty()) {
    if (o.autoplay || !o.script.empty() || o.headless || !o.replay.empty() || !o.record.empty()) {
      throw UsageError{"--balance-report runs on its own (with --seeds, --bots, --levels)"};
    }
  } else if (o.seedsGiven || !o.bots.empty()) {
    throw UsageError{"--seeds and --bots go with --balance-report"};
  } else if (!o.levelsText.empty()) {
    long long n = 0;
    if (!ParseWhole(o.levelsText, 1, 1000, n)) {
      throw UsageError{"option --levels takes a whole number from 1 to 1000, not '" + o.levelsText +
                       "'"};
    }
    o.levels = static_cast<int>(n);
  }
  // A script may be recorded, as it drives an ordinary headless run. The bot, a replay and a
  // screenshot take other routes through main, which return before the recorder is started.
  if (!o.record.empty() && (!o.replay.empty() || o.autoplay || !o.screenshot.empty())) {
    throw UsageError{
        "--record goes with a window or a headless run, not with --replay, --autoplay or "
        "--screenshot"};
  }
  if (!o.replay.empty() && (!o.script.empty() || o.autoplay)) {
    throw UsageError{"--replay excludes --script and --autoplay"};
  }
  // Compares with the defaults to see what was given. A report's --levels passes, because only the
  // count branch above changes o.levels, but --level or --bot beside a report is refused here.
  if ((o.level != 0 || o.levels != 1 || !o.bot.empty()) && !o.autoplay) {
    throw UsageError{"--level, --levels and --bot go with --autoplay"};
  }
  return o;
}

// Saves what the game wrote since the last save and waits for the writer: a normal exit, or one
// by a quit signal, keeps everything.
int Finish(platform::Engine& engine, int code) {
  // A failed save is tried again even when nothing has changed since. Flush then waits for the
  // writer, and its failure turns success into exit code 1; a code that already tells of an error
  // is kept.
  auto& store = engine.Store();
  if (store.Dirty() || store.LastSaveFailed()) store.Save();
  if (!store.Flush() && code == 0) code = 1;
  return code;
}

// A run without a window opens no browser on the host: the address is recorded (the log, and
// "opened" in the drive protocol's state) and nothing is started.
void RecordLinksOnly(platform::Engine& engine) {
  // The opener is called long after this function has returned, so it captures a copy of the
  // pointer to the engine's log and no local by reference.
  platform::Log* log = &engine.GetLog();
  engine.App().SetUrlOpener([log](const std::string& url) {
    log->Message("Link " + url + " not opened: a headless run starts no browser");
    return true;
  });
}

// For the kill test: TROVIQUE_STOP_AT_SAVE=N stops the process (SIGSTOP) when the game asks for
// its N-th save, with every earlier save on the disk, so that it can be killed exactly there.
void InstallStopAtSave(platform::SettingsStore& store) {
  // Unset, or not a whole number from 1 to 1000000, means no hook and ordinary saving.
  const char* v = std::getenv("TROVIQUE_STOP_AT_SAVE");
  long long n = 0;
  if (!v || !ParseWhole(v, 1, 1000000, n)) return;
  // The hook outlives this call, so n is captured by value. With N=3, the calls for saves 1 and 2
  // return at once; the third flushes what those queued and then stops the process.
  store.SetSaveHook([&store, n](int count) {
    if (count != n) return;
    store.Flush();
    std::raise(SIGSTOP);
  });
}

// Runs either a script, whose result becomes the exit code, or a fixed number of frames. The menu
// is loaded first in both cases, so a script starts from there. The observer is the recorder, or
// null when nothing is recorded.
int RunHeadless(platform::Engine& engine, const Options& o,
                platform::headless::RunObserver* observer) {
  engine.LoadSceneNow(scenes::kMenuScene);
  platform::headless::Driver driver(engine);
  driver.SetObserver(observer);
#ifdef TROVIQUE_WINDOW
  driver.SetScreenshot([](platform::Engine& e, const std::string& path, std::string& error) {
    return platform::sdl::Screenshot(e, path, error);
  });
#endif
  if (!o.script.empty()) {
    // Commands come from stdin and replies go to stdout, so another program can hold a
    // conversation through pipes.
    if (o.script == "-") return driver.RunScript(std::cin, std::cout);
    std::ifstream in(o.script);
    if (!in) {
      std::cerr << "trovique: cannot read the script '" << o.script << "'\n";
      return 1;
    }
    return driver.RunScript(in, std::cout);
  }
  // Only a negative count means "not given", so --frames 0 runs no frame at all and still prints
  // the summary.
  const long long frames = o.frames >= 0 ? o.frames : 60;
  driver.Frames(frames);
  std::cout << "Ran " << frames << " frames headless; scene \"" << engine.ActiveSceneName()
            << "\", frame " << engine.Time().frameCount << ".\n";
  return 0;
}

int RunScreenshot(platform::Engine& engine, const Options& o) {
#ifdef TROVIQUE_WINDOW
  engine.LoadSceneNow(scenes::kMenuScene);
  platform::headless::Driver driver(engine);
  // At least the default single frame is run between loading the menu and drawing it, unless
  // --frames 0 asks for none. The picture is taken of the state after the last frame.
  driver.Frames(o.frames >= 0 ? o.frames : 1);
  std::string error;
  if (!platform::sdl::Screenshot(engine, o.screenshot, error)) {
    std::cerr << "trovique: screenshot failed: " << error << "\n";
    return 1;
  }
  std::cout << "Wrote " << o.screenshot << "\n";
  return 0;
#else
  (void)engine;
  (void)o;
  std::cerr << "trovique: no renderer is built in: screenshots need the desktop front end\n";
  return 1;
#endif
}

#ifdef TROVIQUE_WINDOW
// No display to open a window on, and no video driver chosen.
bool NoDisplay() {
  // A variable that is set but empty counts as not set.
  const auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  // Naming a video driver is enough to go on with the window, even with no display variable: with
  // SDL_VIDEODRIVER=dummy SDL needs no screen.
  return !set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER");
}
#endif

}  // namespace

// The modes are tried in a fixed order, and the first that applies returns. Help, the worker and
// the report come before any setup, and the two reminder commands before the engine is made.
// Autoplay, replay and screenshot follow with an engine, and what is left is a window or headless
// run, which alone can be recorded. Runs that reach their end with an engine pass through Finish,
// so that the store is saved.
int main(int argc, char** argv) {
  // Before any window or thread exists, so that SDL keeps these handlers and threads inherit them.
  platform::InstallQuitSignals();
  Options o;
  try {
    o = Parse(argc, argv);
  } catch (const UsageError& e) {
    std::cerr << "trovique: " << e.what << "\nTry 'trovique --help'.\n";
    return 2;
  }
  if (o.help) {
    std::cout << kUsage;
    return 0;
  }
  // Comes ahead of the setup, so a worker neither looks for the player's data directory nor prints
  // anything of main's among the result lines on stdout.
  if (o.workerMode) return app::RunReportWorker(std::cin, std::cout);
  if (!o.report.empty()) {
    // Options not given keep the defaults of ReportOptions: three bots, an empty list that stands
    // for levels 1 to 15, one worker per core and this program as the worker.
    app::ReportOptions ro;
    ro.dir = o.report;
    ro.seeds = o.seeds;
    std::string error;
    if ((!o.bots.empty() && !app::ParseBotList(o.bots, ro.bots, error)) ||
        (!o.levelsText.empty() && !app::ParseLevelList(o.levelsText, ro.levels, error))) {
      std::cerr << "trovique: " << error << "\nTry 'trovique --help'.\n";
      return 2;
    }
    return app::RunBalanceReport(ro, std::cerr);
  }
  // A script or the bot drive the game without a window.
  if (!o.script.empty() || o.autoplay) o.headless = true;

  app::SetupOptions setup;
  app::Recording recording;
  // The recording's language, adverts and screen size replace those from the command line, so
  // --system-language, --ads and --screen have no effect on a replay. This must happen before the
  // setup is filled from the options below.
  if (!o.replay.empty()) {
    std::string error;
    if (!app::ReadRecording(o.replay, recording, error)) {
      std::cerr << "trovique: " << error << "\n";
      return 1;
    }
    // The run as it was set up; a replay keeps off the player's save unless told where to write.
    o.systemLanguage = recording.language;
    o.ads = recording.ads;
    o.screenW = recording.screenW;
    o.screenH = recording.screenH;
  }
  setup.dataDir = o.dataDir.empty() ? platform::DefaultDataDir() : o.dataDir;
  // An empty directory keeps the store in memory. For a replay that is intended, which is why the
  // warning below is left out then.
  if (!o.replay.empty() && o.dataDir.empty()) setup.dataDir.clear();
  if (setup.dataDir.empty() && o.replay.empty()) {
    std::cerr << "trovique: no home directory found; progress lasts only while the game runs "
                 "(give --data-dir DIR to keep it)\n";
  }
  setup.seed = o.seed;
  // Passed beside the seed because 0 is itself a valid seed: --seed 0 and no --seed differ only in
  // this flag.
  setup.seeded = o.seeded;
  setup.systemLanguage = o.systemLanguage;
  if (!o.ads.empty()) setup.ads = o.ads;
  // Headless, the log goes to stderr, out of the way of the replies on stdout.
  setup.echoLog = true;
  if (o.screenW > 0) {
    setup.screenW = o.screenW;
    setup.screenH = o.screenH;
  }

  // Both commands need just the setup. They return before the engine exists, so developer options
  // given with them are not applied.
  if (o.notifications) return app::PrintNotifications(setup, std::cout);
  if (o.deliverReminders) return app::DeliverReminders(setup.dataDir, std::cout);

  auto engine = app::MakeEngine(setup);
  // Set before the developer options run, so any save they ask for counts towards N as well.
  InstallStopAtSave(engine->Store());
  // Applied before a scene is loaded, so the game starts on the changed store. Order matters: a
  // reset followed by --open-levels leaves the levels open, while the other order deletes what was
  // just opened.
  for (const std::string& action : o.developerActions) {
    progress::ApplyDeveloperOption(action, engine->Store());
  }
  if (o.headless || !o.screenshot.empty()) RecordLinksOnly(*engine);
  if (o.autoplay) {
    app::AutoplayOptions ao;
    ao.level = o.level;
    ao.levels = o.levels;
    // Without --seed the bot plays under seed 1, not a random one, so plain runs all use the same
    // seed.
    ao.seed = o.seeded ? o.seed : 1;
    // The result can be ignored, since Parse has already refused names that are not a bot.
    if (!o.bot.empty()) app::ParseBotSkill(o.bot, ao.bot);
    return Finish(*engine, app::RunAutoplay(*engine, ao, std::cout));
  }
  if (!o.replay.empty()) {
    bool window = !o.headless;
#ifdef TROVIQUE_WINDOW
    if (window && NoDisplay()) {
      std::cerr << "trovique: no display found; replaying headless\n";
      window = false;
    }
#else
    window = false;
#endif
    // Needed again here for a replay that was meant for a window and fell back to headless; the
    // earlier call saw only the options as given.
    if (!window) RecordLinksOnly(*engine);
    return Finish(*engine, app::RunReplay(*engine, recording, window, o.screenshot, std::cout));
  }
  // Stands after the replay branch, so that --replay with --screenshot takes its picture from the
  // replay and not from a fresh menu.
  if (!o.screenshot.empty()) return Finish(*engine, RunScreenshot(*engine, o));
  app::Recorder recorder;
  if (!o.record.empty()) {
    std::string error;
    // The recorder is handed a definite seed in any case: without --seed one is drawn here. It
    // also gets setup.ads rather than o.ads, which is empty when the option was not given.
    const uint64_t seed = o.seeded ? o.seed : std::random_device{}();
    if (!recorder.Begin(o.record, *engine, seed, setup.ads, error)) {
      std::cerr << "trovique: " << error << "\n";
      return 1;
    }
  }
  // Closes the recording once the run is over.
  const auto finish = [&](int code) {
    std::string error;
    // The recording is closed before the store is saved. Both steps run even if the first fails,
    // and an error code from the run itself is not overwritten by 1.
    if (!recorder.Finish(error)) {
      std::cerr << "trovique: " << error << "\n";
      if (code == 0) code = 1;
    }
    return Finish(*engine, code);
  };
#ifdef TROVIQUE_WINDOW
  // With no display to open a window on (and no video driver chosen), play headless instead of
  // running a window nobody can see.
  if (!o.headless && NoDisplay()) {
    std::cerr << "trovique: no display found; running headless\n";
    // Changing the option makes the window branch below be skipped, so control falls through to
    // RunHeadless with the same engine and recorder.
    o.headless = true;
    RecordLinksOnly(*engine);
  }
  if (!o.headless) {
    platform::sdl::WindowOptions wo;
    // Without a given size the window keeps the defaults of WindowOptions, not the headless screen
    // size.
    if (o.screenW > 0) {
      wo.width = o.screenW;
      wo.height = o.screenH;
    }
    wo.fullscreen = o.fullscreen;
    using platform::sdl::Drawing;
    // Parse lets through only three names, so the last case is "auto" and not a misspelling.
    wo.drawing = o.renderer == "gpu"        ? Drawing::Gpu
                 : o.renderer == "software" ? Drawing::Software
                                            : Drawing::Auto;
    // A player's session: reminders reach the desktop. Headless runs are a bot's or a tool's and
    // keep them in the file only.
    app::InstallDesktopReminders(*engine, setup.dataDir);
    if (recorder.Recording()) {
      // Fixed frames while recording, as headless: the replay repeats them exactly.
      wo.frameHook = app::RecordingHook(recorder);
    }
    // The first scene is loaded after the reminder service and the recording hook are in place, so
    // the menu already finds the desktop schedule and recording covers the run from its first
    // window frame.
    engine->LoadSceneNow(scenes::kMenuScene);
    return finish(platform::sdl::RunWindow(*engine, wo));
  }
#else
  // The message is for those who expected a window; with --headless the same path is taken
  // silently.
  if (!o.headless) std::cerr << "trovique: no window is built in; running headless\n";
  RecordLinksOnly(*engine);
#endif
  // The recorder is passed only while it is recording. finish takes the run's exit code
  // afterwards, closes the recording and saves the store, just as for a window.
  return finish(RunHeadless(*engine, o, recorder.Recording() ? &recorder : nullptr));
}
