// The reminder on the desktop: one write of the schedule per level start, the player's switch,
// and the timers handed to the user's service manager, recorded by stand-ins for systemd-run and
// systemctl put first on PATH.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/desktop_reminders.h"
#include "level_fixture.h"
#include "platform/desktop/desktop_notifications.h"
#include "platform/desktop/session_notifier.h"
#include "platform/notifications.h"
#include "services/service_names.h"
#include "support/temp_dir.h"

namespace services_test {
namespace {

using platform::FixedClock;
using platform::LocalNotifications;
using platform::desktop::DesktopNotifications;
using platform::desktop::UserTimers;

// Sat 4 May 2024, 14:30:00 UTC; the clock's zone is UTC+2.
constexpr int64_t kNoon = 1714833000;
constexpr int kOffset = 2 * 3600;
constexpr const char* kExe = "/opt/trovique/bin/trovique";

using testing_support::TempDir;

// Stand-ins for the service manager's two commands: each call is one line "tool arg arg ...",
// arguments separated by '|', appended to calls.txt. `fail` makes them say why and exit 1.
class RecordingServiceManager {
 public:
  explicit RecordingServiceManager(const std::string& dir, bool fail = false)
      : bin_(dir + "/bin"), record_(dir + "/calls.txt") {
    std::filesystem::create_directories(bin_);
    for (const char* tool : {"systemd-run", "systemctl"}) {
      const std::string path = bin_ + "/" + tool;
      std::ofstream f(path);
      f << "#!/bin/sh\n"
        << "line=\"" << tool << "\"\n"
        << "for a in \"$@\"; do line=\"$line|$a\"; done\n"
        << "echo \"$line\" >> '" << record_ << "'\n";
      if (fail) f << "echo 'Failed to connect to bus: No medium found' >&2\nexit 1\n";
      f.close();
      chmod(path.c_str(), 0755);
    }
    const char* old = std::getenv("PATH");
    oldPath_ = old ? old : "";
    setenv("PATH", (bin_ + ":" + oldPath_).c_str(), 1);
  }
  ~RecordingServiceManager() { setenv("PATH", oldPath_.c_str(), 1); }

  // Every call so far, then forgets them.
  std::vector<std::string> Take() {
    std::vector<std::string> lines;
    std::ifstream in(record_);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    in.close();
    std::filesystem::remove(record_);
    return lines;
  }

 private:
  std::string bin_, record_, oldPath_;
};

// The level scene with the desktop schedule on a file, a standing clock and the recording
// service manager. No notification server: nothing is shown here (see tests/desktop/).
struct DesktopScene {
  explicit DesktopScene(bool failingManager = false)
      : manager(dir.Path(), failingManager),
        clock(std::make_shared<FixedClock>(kNoon, kOffset)),
        local(std::make_shared<LocalNotifications>(dir.Path() + "/notifications.json", clock)) {
    auto timers = std::make_unique<UserTimers>(kExe, dir.Path());
    tag = timers->Tag();
    auto& e = level.h.engine();
    e.SetService<platform::Clock>(clock);
    desktop = std::make_shared<DesktopNotifications>(local, clock, e.GetLog(), nullptr,
                                                     std::move(timers));
    e.SetService<platform::Notifications>(desktop);
  }
  std::vector<std::string> Calls() {
    desktop->WaitForHandOff();
    return manager.Take();
  }
  std::string Stop() const { return "systemctl|--user|stop|trovique-reminder-" + tag + "-*.timer"; }
  std::string Run(int id, const char* at) const {
    return "systemd-run|--user|--quiet|--collect|--unit=trovique-reminder-" + tag + "-" +
           std::to_string(id) + "|--description=Trovique reminder|--on-calendar=" + at +
           "|--timer-property=AccuracySec=1s|--|" + kExe + "|--deliver-reminders|--data-dir|" +
           dir.Path();
  }
  int WarningsAbout(const std::string& text) {
    int n = 0;
    for (const auto& l : level.h.engine().GetLog().Lines()) {
      if (l.level == platform::LogLevel::Warning && l.text.find(text) != std::string::npos) ++n;
    }
    return n;
  }

  TempDir dir;
  RecordingServiceManager manager;
  LevelScene level;
  std::shared_ptr<FixedClock> clock;
  std::shared_ptr<LocalNotifications> local;
  std::shared_ptr<DesktopNotifications> desktop;
  std::string tag;
};

TEST(DesktopReminder, ALevelStartWritesTheScheduleOnce) {
  TempDir dir;
  LevelScene level("none", dir.Path());
  auto* local =
      dynamic_cast<LocalNotifications*>(level.h.engine().Service<platform::Notifications>());
  ASSERT_NE(local, nullptr);
  level.Start();
  EXPECT_EQ(local->Writes(), 1);
  ASSERT_EQ(local->Pending().size(), 1u);
  // What is on disk is what the game holds.
  LocalNotifications reread(dir.Path() + "/notifications.json", nullptr);
  ASSERT_EQ(reread.All().size(), 1u);
  EXPECT_EQ(reread.All()[0].id, local->Pending()[0].id);
  level.Start();
  EXPECT_EQ(local->Writes(), 2);
}

TEST(DesktopReminder, StartsScheduleAndReplaceTheTimer) {
  DesktopScene d;
  d.level.Start();
  // One hand-off per start: the old timers go, the new one comes (ids 1 and 2 are the two
  // schedulings of the sequence; the second is the one kept).
  EXPECT_EQ(d.Calls(), (std::vector<std::string>{d.Stop(), d.Run(2, "2024-05-04 20:30:00")}));
  d.clock->Advance(3600 + 60);
  d.level.Start();
  EXPECT_EQ(d.Calls(), (std::vector<std::string>{d.Stop(), d.Run(4, "2024-05-04 21:31:00")}));
  d.level.h.Frames(3);
  EXPECT_EQ(d.Calls(), std::vector<std::string>{});
  EXPECT_EQ(d.WarningsAbout("service manager"), 0);
}

TEST(DesktopReminder, TheSwitchTurnedOffCancelsEveryReminderAndTimer) {
  DesktopScene d;
  d.level.Start();
  d.Calls();
  // Off during play (the options write it): the next frame cancels, and only once.
  d.level.h.store().SetInt(services::kRemindersKey, 0);
  d.level.h.Frames(3);
  EXPECT_EQ(d.Calls(), std::vector<std::string>{d.Stop()});
  EXPECT_EQ(d.local->Count(), 0u);
  // A start while off schedules none, and still clears what an earlier run left.
  d.level.Start();
  EXPECT_EQ(d.Calls(), std::vector<std::string>{d.Stop()});
  EXPECT_EQ(d.local->Count(), 0u);
  // On again: the next start schedules as before.
  d.level.h.store().SetInt(services::kRemindersKey, 1);
  d.level.Start();
  EXPECT_EQ(d.local->Pending().size(), 1u);
  EXPECT_EQ(d.Calls().size(), 2u);
}

TEST(DesktopReminder, AFailingServiceManagerIsLoggedOnceAndPlayGoesOn) {
  DesktopScene d(/*failingManager=*/true);
  for (int start = 0; start < 3; ++start) {
    d.level.Start();
    d.desktop->WaitForHandOff();
    d.level.h.Frames(30);
  }
  EXPECT_EQ(d.WarningsAbout("Failed to connect to bus"), 1);
  EXPECT_EQ(d.WarningsAbout("the user's service manager did not take the timer"), 1);
  // The schedule is kept as without a service manager, and the level plays.
  EXPECT_EQ(d.local->Pending().size(), 1u);
  EXPECT_EQ(d.level.h.engine().ActiveSceneName(), scenes::kLevelsScene);
  EXPECT_GE(d.level.h.engine().Time().frameCount, 90u);
}

TEST(DesktopReminder, AHandOffLeftWhenTheGameClosesIsStillMade) {
  TempDir dir;
  RecordingServiceManager manager(dir.Path());
  auto clock = std::make_shared<FixedClock>(kNoon, kOffset);
  auto local = std::make_shared<LocalNotifications>(dir.Path() + "/notifications.json", clock);
  platform::Log log;
  log.SetEcho(false);
  auto timers = std::make_unique<UserTimers>(kExe, dir.Path());
  const std::string stop = timers->CancelCommand()[3];
  {
    DesktopNotifications desktop(local, clock, log, nullptr, std::move(timers));
    local->RegisterChannel({"default_channel", "", "", 3, false, false, false, false, {}, 0});
    platform::Notification n;
    n.fireTime = clock->ToLocal(kNoon + 3600);
    desktop.Schedule(n, "default_channel");
    desktop.CancelAll();  // switched off, and the game closes at once
  }
  const auto calls = manager.Take();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "systemctl|--user|stop|" + stop);
}

TEST(DesktopReminder, OnlyCheckedValuesGoIntoAUnit) {
  struct Case {
    const char* exe;
    const char* dir;
    bool valid;
  };
  const Case cases[] = {
      {kExe, "/home/ana/.local/share/trovique", true},
      {kExe, "/home/ana/Juegos y más/trovique", true},  // spaces and UTF-8 are passed as they are
      {"trovique", "/home/ana/.local/share/trovique", false},  // not absolute
      {kExe, "relative/dir", false},
      {kExe, "/home/ana/%h/trovique", false},  // a unit's specifier
      {kExe, "/home/ana/$HOME", false},
      {kExe, "/home/ana/a\nExecStart=/bin/evil", false},
      {kExe, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    UserTimers t(c.exe, c.dir);
    EXPECT_EQ(t.Valid(), c.valid);
    std::string error;
    if (!c.valid) {
      // Refused before anything runs.
      EXPECT_FALSE(t.Replace({}, error));
      EXPECT_FALSE(error.empty());
    }
  }
  // Two data directories never share a unit name.
  EXPECT_NE(UserTimers(kExe, "/a/trovique").UnitName(1),
            UserTimers(kExe, "/b/trovique").UnitName(1));
}

TEST(DesktopReminder, WithNoSessionBusTheLogSaysSoOnceAndTheScheduleStaysInTheFile) {
  TempDir dir;
  const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string kept = old ? old : "";
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + dir.Path() + "/no-bus").c_str(), 1);
  LevelScene level("none", dir.Path());
  app::InstallDesktopReminders(level.h.engine(), dir.Path());
  if (old) {
    setenv("DBUS_SESSION_BUS_ADDRESS", kept.c_str(), 1);
  } else {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  auto* n = level.h.engine().Service<platform::Notifications>();
  ASSERT_NE(dynamic_cast<DesktopNotifications*>(n), nullptr);
  level.Start();
  level.h.Frames(10);
  level.Start();
  level.h.Frames(10);
  int said = 0;
  for (const auto& l : level.h.engine().GetLog().Lines()) {
    if (l.text.find("Reminders will not be shown: no session bus") != std::string::npos) ++said;
  }
  EXPECT_EQ(said, 1);
  EXPECT_EQ(n->Count(), 1u);
  EXPECT_EQ(LocalNotifications(dir.Path() + "/notifications.json", nullptr).Count(), 1u);
}

// Run by tests/desktop/delivery_test.py with python-dbusmock's notification server on the session
// bus, which then checks what the server was asked: one Notify, then a CloseNotification of the
// identifier printed here.
TEST(DesktopReminderOnTheBus, ShownWhenItComesDueInPlayAndClosedWhenTheNextLevelStarts) {
  if (!std::getenv("TROVIQUE_TEST_SESSION_BUS")) {
    GTEST_SKIP() << "needs the test notification server: see tests/desktop/delivery_test.py";
  }
  TempDir dir;
  LevelScene level("none", dir.Path());
  auto clock = std::make_shared<FixedClock>(kNoon, kOffset);
  auto local = std::make_shared<LocalNotifications>(dir.Path() + "/notifications.json", clock);
  auto notifier = std::make_unique<platform::desktop::SessionBusNotifier>();
  std::string error;
  ASSERT_TRUE(notifier->Connect(error)) << error;
  auto& e = level.h.engine();
  e.SetService<platform::Clock>(clock);
  auto desktop = std::make_shared<DesktopNotifications>(local, clock, e.GetLog(),
                                                        std::move(notifier), nullptr);
  e.SetService<platform::Notifications>(desktop);

  level.Start();
  level.h.Frames(2);
  EXPECT_TRUE(local->Shown().empty());  // not due yet
  clock->Advance(4 * 3600);
  level.h.Frames(1);
  EXPECT_EQ(local->Count(), 0u);
  ASSERT_EQ(local->Shown().size(), 1u);
  EXPECT_EQ(local->Shown()[0].server.substr(0, 1), ":");
  std::cout << "TROVIQUE-SHOWN " << local->Shown()[0].serverId << std::endl;
  // Kept in the file, so a start in another run closes it too.
  EXPECT_EQ(LocalNotifications(local->Path(), clock).Shown(), local->Shown());

  level.Start();
  EXPECT_TRUE(local->Shown().empty());
  EXPECT_TRUE(LocalNotifications(local->Path(), clock).Shown().empty());
  for (const auto& l : e.GetLog().Lines())
    EXPECT_NE(l.level, platform::LogLevel::Warning) << l.text;
}

}  // namespace
}  // namespace services_test
