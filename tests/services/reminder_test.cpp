// The reminder: the driver's steps at every start of the level scene, the channel and the
// notification it schedules, the permission outcomes, and the schedule kept in a file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/notifications_cli.h"
#include "level_fixture.h"
#include "platform/notifications.h"
#include "platform/permissions.h"
#include "services/android_notifications_controller.h"
#include "support/temp_dir.h"

namespace services_test {
namespace {

using platform::FixedClock;
using platform::LocalNotifications;
using platform::NotificationStatus;
using platform::PermissionState;
using platform::ScriptedNotifications;

// Epoch values and offsets in these tests are in seconds, so four hours is 4 * kHour = 14400.
constexpr int64_t kHour = 3600;
// Sat 4 May 2024, 14:30:00 UTC.
constexpr int64_t kNoon = 1714833000;

using testing_support::TempDir;

// The level scene with a clock that stands still, a scripted schedule in memory and scripted
// permissions.
struct ReminderScene {
  // The default offset of two hours makes local and UTC times differ, so a test would notice if
  // one were used in place of the other.
  explicit ReminderScene(PermissionState permission = PermissionState::Granted,
                         int utcOffset = 2 * 3600)
      : clock(std::make_shared<FixedClock>(kNoon, utcOffset)),
        notifications(std::make_shared<ScriptedNotifications>(clock)),
        permissions(std::make_shared<platform::ScriptedPermissions>(permission)) {
    // Each double goes in under its interface type, the key the engine finds a service by, and
    // before Start() so that the scene's steps run against it.
    auto& e = level.h.engine();
    e.SetService<platform::Clock>(clock);
    e.SetService<platform::Notifications>(notifications);
    e.SetService<platform::Permissions>(permissions);
  }
  void Start() { level.Start(); }
  std::vector<platform::ScheduledNotification> Pending() const { return notifications->Pending(); }

  // The engine inside shares ownership of the doubles below, and the fixture keeps its own
  // pointers so that a test can steer and inspect them between starts.
  LevelScene level;
  // Must stay declared before notifications: members are initialised in declaration order, and the
  // scripted schedule is built from this clock.
  std::shared_ptr<FixedClock> clock;
  std::shared_ptr<ScriptedNotifications> notifications;
  std::shared_ptr<platform::ScriptedPermissions> permissions;
};

// The whole call sequence is compared, so an extra, missing or reordered step fails. The first
// Schedule is followed by a Status query; since the answer is Scheduled, everything is cancelled
// and the reminder is scheduled once more.
TEST(Reminder, EachStartRunsTheStepsInOrderAndSchedulesTwiceWhenScheduled) {
  ReminderScene r;
  r.Start();
  const std::vector<std::string> steps = {
      "CancelAllDisplayed", "RegisterChannel", "Schedule", "Status", "CancelAll", "Schedule"};
  EXPECT_EQ(r.notifications->calls, steps);
  const auto pending = r.Pending();
  // Two Schedule calls leave a single entry because the CancelAll between them drops the first.
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].channel, "default_channel");
  // fireEpoch counts UTC seconds, so the scene's two-hour offset does not appear in it: 1714833000
  // + 14400 = 1714847400, which is 18:30 UTC.
  EXPECT_EQ(pending[0].fireEpoch, kNoon + 4 * kHour);
}

// Pins down each setting handed to the platform, including those left off or empty, so that a
// changed default shows up here.
TEST(Reminder, TheChannelAndTheNotificationCarryTheirSettings) {
  ReminderScene r;
  r.Start();
  const auto channels = r.notifications->Channels();
  ASSERT_EQ(channels.size(), 1u);
  const platform::NotificationChannel& c = channels[0];
  EXPECT_EQ(c.id, "default_channel");
  EXPECT_EQ(c.name, "Notifications Channel");
  EXPECT_EQ(c.description, "Reminder notifications");
  EXPECT_EQ(c.importance, 3);
  EXPECT_FALSE(c.canBypassDnd);
  EXPECT_FALSE(c.canShowBadge);
  EXPECT_FALSE(c.enableLights);
  EXPECT_FALSE(c.enableVibration);
  EXPECT_TRUE(c.vibrationPattern.empty());
  EXPECT_EQ(c.lockScreenVisibility, 0);

  const auto pending = r.Pending();
  ASSERT_EQ(pending.size(), 1u);
  const platform::Notification& n = pending[0].notification;
  EXPECT_EQ(n.title, "Trovique");
  // The expected text is looked up rather than spelled out, so rewording the translation does not
  // break the test.
  EXPECT_EQ(n.text,
            r.level.h.engine().Loc().TranslateIn("English", "AndroidNotificationTranslation"));
  // An empty translation would satisfy the comparison above, as both sides would be empty; this
  // rules that out.
  EXPECT_FALSE(n.text.empty());
  // The device's local clock (UTC+2 here) four hours on, as a calendar date and time.
  EXPECT_EQ(n.fireTime, (platform::LocalDateTime{2024, 5, 4, 20, 30, 0}));
  EXPECT_EQ(n.largeIcon, "large");
  EXPECT_EQ(n.smallIcon, "");
  EXPECT_EQ(n.repeatIntervalSeconds, 0);
  EXPECT_EQ(n.style, 0);
  EXPECT_EQ(n.number, 0);
  EXPECT_FALSE(n.shouldAutoCancel);
  EXPECT_FALSE(n.usesStopwatch);
  EXPECT_EQ(n.group, "");
  EXPECT_FALSE(n.groupSummary);
  EXPECT_EQ(n.groupAlertBehaviour, 0);
  EXPECT_EQ(n.sortKey, "");
  EXPECT_EQ(n.intentData, "");
  EXPECT_FALSE(n.showTimestamp);
  EXPECT_EQ(n.customTimestamp, 0);
  EXPECT_EQ(n.color, 0u);
  EXPECT_FALSE(n.silentInForeground);
}

// The second start comes at 15:47 UTC, while the first reminder is still 2 h 43 min away. Its
// CancelAll removes that one along with its own first attempt, so what remains is due at 19:47
// UTC, four hours after the later start.
TEST(Reminder, TwoStartsWithinFourHoursLeaveOneReminderDueAfterTheSecond) {
  ReminderScene r;
  r.Start();
  r.clock->Advance(kHour + 17 * 60);
  r.Start();
  const auto pending = r.Pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].fireEpoch, kNoon + kHour + 17 * 60 + 4 * kHour);
}

// The cancel and second Schedule depend on the status being Scheduled. With another answer each
// start only adds one reminder, so two starts an hour apart leave two, due at 18:30 and 19:30 UTC.
TEST(Reminder, AStatusOtherThanScheduledKeepsTheEarlierReminders) {
  for (NotificationStatus status :
       {NotificationStatus::Unavailable, NotificationStatus::Undetermined,
        NotificationStatus::Delivered}) {
    // Names the status in a failure message, since the loop runs the same checks for three of
    // them.
    SCOPED_TRACE(static_cast<int>(status));
    ReminderScene r;
    // Set before Start(), because the status is asked for during the start itself.
    r.notifications->forceStatus = true;
    r.notifications->forcedStatus = status;
    r.Start();
    r.clock->Advance(kHour);
    r.Start();
    const auto pending = r.Pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].fireEpoch, kNoon + 4 * kHour);
    EXPECT_EQ(pending[1].fireEpoch, kNoon + 5 * kHour);
    // Nothing follows the query: neither CancelAll nor a second Schedule ran.
    EXPECT_EQ(r.notifications->calls.back(), "Status");
  }
}

TEST(Reminder, ADisplayedReminderIsClearedAtTheStart) {
  ReminderScene r;
  r.notifications->forceStatus = true;  // so that only the first step removes anything
  r.Start();
  // The reminder was due after four hours, so at five it is an hour past.
  r.clock->Advance(5 * kHour);  // the reminder has fired and is on display
  // Forcing is lifted for this one query, so that the schedule works the status out itself, and is
  // put back before the second start.
  r.notifications->forceStatus = false;
  ASSERT_EQ(r.notifications->Status(r.notifications->All()[0].id), NotificationStatus::Delivered);
  r.notifications->forceStatus = true;
  r.Start();
  const auto all = r.notifications->All();
  // All() also lists delivered reminders, as the check before the second start shows, so one left
  // uncleared would appear here as a second entry.
  ASSERT_EQ(all.size(), 1u);
  // The second start happens at hour 5 and adds four more, hence 9.
  EXPECT_EQ(all[0].fireEpoch, kNoon + 9 * kHour);
}

TEST(Reminder, TheTextFollowsTheLanguageAndTheTitleStays) {
  for (const char* language : {"English", "Español"}) {
    SCOPED_TRACE(language);
    ReminderScene r;
    auto& loc = r.level.h.engine().Loc();
    // The language is chosen before Start() so that the reminder is composed under it; an unknown
    // language name stops the test here.
    ASSERT_TRUE(loc.SetLanguage(language));
    r.Start();
    const auto pending = r.Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].notification.title, "Trovique");
    EXPECT_EQ(pending[0].notification.text,
              loc.TranslateIn(language, "AndroidNotificationTranslation"));
    EXPECT_FALSE(pending[0].notification.text.empty());
  }
  // If Spanish merely repeated the English text, the loop above would still pass. This shows that
  // the two translations really differ.
  EXPECT_NE(testing_support::Harness().engine().Loc().TranslateIn("English",
                                                                  "AndroidNotificationTranslation"),
            testing_support::Harness().engine().Loc().TranslateIn(
                "Español", "AndroidNotificationTranslation"));
}

// The request and the scheduling are independent: a dialog appears only when the permission is not
// already granted, and the channel and reminder are set up whatever the state.
TEST(Reminder, APermissionNotGrantedIsAskedForAndTheReminderIsScheduledAllTheSame) {
  struct Case {
    PermissionState state;
    int dialogs;
  };
  for (const Case& c : {Case{PermissionState::Granted, 0}, Case{PermissionState::Refused, 1},
                        Case{PermissionState::Pending, 1}}) {
    SCOPED_TRACE(static_cast<int>(c.state));
    ReminderScene r(c.state);
    r.Start();
    EXPECT_EQ(r.permissions->DialogsShown("android.permission.POST_NOTIFICATIONS"), c.dialogs);
    EXPECT_EQ(r.notifications->Channels().size(), 1u);
    EXPECT_EQ(r.Pending().size(), 1u);
  }
  // The desktop implementation reports the permission as held from the outset, which corresponds
  // to the Granted case above.
  EXPECT_TRUE(platform::DesktopPermissions().HasUserAuthorizedPermission(
      "android.permission.POST_NOTIFICATIONS"));
}

// ---- The schedule's file ----------------------------------------------------------------------

TEST(ReminderFile, TheReminderSurvivesARestartAndTheListingShowsIt) {
  TempDir dir;
  // An empty path means the directory could not be created, and File() would then name a file in
  // the root directory.
  ASSERT_FALSE(dir.Path().empty());
  int64_t started = 0;
  {
    // This scene keeps its schedule in the directory and runs on the real clock. The inner scope
    // destroys it before the file is opened again, which stands for the restart.
    LevelScene level("none", dir.Path());
    // Taken before the first start, to give the lower bound for the due time below.
    started = platform::SystemClock().Now();
    level.Start();
    level.Start();
  }
  const auto clock = std::make_shared<platform::SystemClock>();
  LocalNotifications reopened(dir.File("notifications.json"), clock);
  const auto pending = reopened.Pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].notification.title, "Trovique");
  // The real clock moves during the test, so the due time is checked against a range: four hours
  // after a moment before the starts, and four hours after now.
  EXPECT_GE(pending[0].fireEpoch, started + 4 * kHour);
  EXPECT_LE(pending[0].fireEpoch, platform::SystemClock().Now() + 4 * kHour);
  EXPECT_EQ(reopened.Channels().size(), 1u);

  std::ostringstream out;
  app::SetupOptions options;
  options.dataDir = dir.Path();
  EXPECT_EQ(app::PrintNotifications(options, out), 0);
  EXPECT_NE(out.str().find("1 reminder pending"), std::string::npos) << out.str();
  // The listing must print the same local time that was stored with the reminder.
  EXPECT_NE(out.str().find(pending[0].notification.fireTime.ToIso()), std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("\"Trovique\""), std::string::npos) << out.str();
}

// CancelAll empties the schedule before the restart, so a next identifier worked out from the
// remaining entries would begin again at the first. The larger one shows that the counter itself
// is kept in the file.
TEST(ReminderFile, IdentifiersAreNotReusedAfterARestart) {
  TempDir dir;
  const auto clock = std::make_shared<FixedClock>(kNoon);
  platform::NotificationChannel channel =
      services::AndroidNotificationsController::ReminderChannel();
  platform::Notification n;
  n.fireTime = clock->ToLocal(kNoon + kHour);
  int first = 0;
  {
    LocalNotifications a(dir.File("n.json"), clock);
    // Needed before scheduling, since Schedule returns -1 for a channel that is not registered.
    a.RegisterChannel(channel);
    first = a.Schedule(n, "default_channel");
    a.CancelAll();
  }
  LocalNotifications b(dir.File("n.json"), clock);
  // No channel is registered on this second object: it knows default_channel from the file.
  EXPECT_GT(b.Schedule(n, "default_channel"), first);
  EXPECT_EQ(b.Schedule(n, "no_such_channel"), -1);
}

TEST(ReminderFile, ABadFileIsReportedKeptAsideAndTheScheduleStartsEmpty) {
  // The samples fail at different depths: text that does not parse, an array at the top, a missing
  // notifications list, a number as a channel name, an entry without fireTime, a negative id, a
  // nextId too large for 32 bits, and an array as a title.
  const char* kBad[] = {
      "not json at all",
      "[1, 2, 3]",
      R"({"nextId": 1, "channels": []})",
      R"({"nextId": 1, "channels": [{"id": "default_channel", "name": 5}], "notifications": []})",
      R"({"nextId": 1, "channels": [], "notifications": [{"id": 1, "fireEpoch": 5}]})",
      R"({"nextId": 1, "channels": [], "notifications": [{"id": -4, "fireEpoch": 5,
          "fireTime": "2024-05-04T18:30:00"}]})",
      R"({"nextId": 99999999999, "channels": [], "notifications": []})",
      R"({"nextId": 1, "channels": [], "notifications": [{"id": 2, "fireEpoch": 5,
          "fireTime": "2024-05-04T18:30:00", "title": ["x"]}]})",
  };
  for (const char* text : kBad) {
    SCOPED_TRACE(text);
    TempDir dir;
    const std::string path = dir.File("notifications.json");
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the schedule opens the file.
    std::ofstream(path) << text;
    platform::Log log;
    log.SetEcho(false);
    LocalNotifications n(path, std::make_shared<FixedClock>(kNoon), &log);
    EXPECT_TRUE(n.All().empty());
    EXPECT_TRUE(n.Channels().empty());
    // Exactly one line: a bad file is reported once, not once per bad value.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, platform::LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find("unreadable"), std::string::npos) << log.Lines()[0].text;
    std::ifstream aside(path + ".corrupt");
    std::stringstream kept;
    kept << aside.rdbuf();
    // The copy must match the original text byte for byte, so that nothing is lost by starting
    // empty.
    EXPECT_EQ(kept.str(), text);

    // The listing reads without moving anything and says what is wrong.
    std::ofstream(path) << text;
    std::ostringstream out;
    EXPECT_EQ(app::PrintNotificationsFile(path, FixedClock(kNoon), out), 1);
    EXPECT_NE(out.str().find("cannot be read"), std::string::npos) << out.str();
    EXPECT_TRUE(std::filesystem::exists(path));
  }
}

TEST(ReminderFile, TheListingShowsOnlyWhatIsStillAheadSoonestFirst) {
  TempDir dir;
  const std::string path = dir.File("notifications.json");
  std::ostringstream none;
  // A file that does not exist yet is an empty schedule, not an error, so the result is 0.
  EXPECT_EQ(app::PrintNotificationsFile(path, FixedClock(kNoon), none), 0);
  EXPECT_EQ(none.str(), "No reminders are pending.\n");

  const auto clock = std::make_shared<FixedClock>(kNoon);
  {
    LocalNotifications n(path, clock);
    n.RegisterChannel(services::AndroidNotificationsController::ReminderChannel());
    platform::Notification late, early, past;
    late.title = early.title = past.title = "Trovique";
    late.text = "late";
    early.text = "early";
    past.text = "past";
    late.fireTime = clock->ToLocal(kNoon + 6 * kHour);
    early.fireTime = clock->ToLocal(kNoon + 4 * kHour);
    past.fireTime = clock->ToLocal(kNoon - kHour);
    // Scheduled latest first, so the order in the listing cannot simply be the order of insertion.
    n.Schedule(late, "default_channel");
    n.Schedule(early, "default_channel");
    // An hour before the clock's time: it is put in the schedule like the others, and the listing
    // has to leave it out.
    n.Schedule(past, "default_channel");
  }
  std::ostringstream out;
  EXPECT_EQ(app::PrintNotificationsFile(path, FixedClock(kNoon), out), 0);
  const std::string s = out.str();
  EXPECT_NE(s.find("2 reminders pending:"), std::string::npos) << s;
  // Four hours after 14:30 is 18:30 on the same day; this clock is built without an offset, so the
  // local time equals UTC.
  EXPECT_NE(s.find("Sat 4 May 2024, 18:30 (2024-05-04T18:30:00, in 4 h 0 min)"), std::string::npos)
      << s;
  EXPECT_LT(s.find("early"), s.find("late"));
  EXPECT_EQ(s.find("past"), std::string::npos);
}

// ---- Calendar ---------------------------------------------------------------------------------

TEST(LocalDateTime, CalendarArithmeticAndTextForms) {
  struct Case {
    int64_t seconds;
    platform::LocalDateTime local;
    const char* iso;
    const char* readable;
  };
  // Covers the epoch itself, an ordinary date, the leap day of a century year divisible by 400,
  // and a negative count. For -1 the division into days must round down: rounding towards zero
  // would give 1 January 1970 instead of the last second of 1969.
  const Case cases[] = {
      {0, {1970, 1, 1, 0, 0, 0}, "1970-01-01T00:00:00", "Thu 1 Jan 1970, 00:00"},
      {kNoon + 4 * kHour, {2024, 5, 4, 18, 30, 0}, "2024-05-04T18:30:00", "Sat 4 May 2024, 18:30"},
      {951782400, {2000, 2, 29, 0, 0, 0}, "2000-02-29T00:00:00", "Tue 29 Feb 2000, 00:00"},
      {-1, {1969, 12, 31, 23, 59, 59}, "1969-12-31T23:59:59", "Wed 31 Dec 1969, 23:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.iso);
    EXPECT_EQ(platform::CivilFromSeconds(c.seconds), c.local);
    EXPECT_EQ(c.local.ToIso(), c.iso);
    EXPECT_EQ(c.local.Readable(), c.readable);
    platform::LocalDateTime parsed;
    ASSERT_TRUE(platform::LocalDateTime::Parse(c.iso, parsed));
    EXPECT_EQ(parsed, c.local);
    // With a zero offset FromLocal has to undo CivilFromSeconds exactly.
    EXPECT_EQ(FixedClock(0, 0).FromLocal(c.local), c.seconds);
  }
  // A fixed zone two hours east: local 20:30 is 18:30 UTC.
  FixedClock east(0, 2 * 3600);
  EXPECT_EQ(east.ToLocal(kNoon + 4 * kHour), (platform::LocalDateTime{2024, 5, 4, 20, 30, 0}));
  EXPECT_EQ(east.FromLocal({2024, 5, 4, 20, 30, 0}), kNoon + 4 * kHour);
  platform::LocalDateTime out;
  // In turn: nothing at all, a space in place of the T, month 13, a trailing zone letter, and hour
  // 24.
  for (const char* bad : {"", "2024-05-04 18:30:00", "2024-13-04T18:30:00", "2024-05-04T18:30:00Z",
                          "2024-05-04T24:00:00"}) {
    EXPECT_FALSE(platform::LocalDateTime::Parse(bad, out)) << bad;
  }
}

}  // namespace
}  // namespace services_test
