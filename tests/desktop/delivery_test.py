#!/usr/bin/python3
"""Reminders shown through a real session bus, to python-dbusmock's notification server.

Run under dbus-run-session:  dbus-run-session -- tests/desktop/delivery_test.py TROVIQUE
It schedules reminders with the game itself, makes some of them due by moving their fire time,
and checks what the server was asked to show and what stays in the schedule.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import dbus
import dbusmock

TROVIQUE = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else "trovique"
SERVICES_TESTS = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else None
HERE = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(HERE, "..", "..", "assets", "phrases", "services.json"), encoding="utf-8") as f:
    PHRASES = json.load(f)
PHRASE = "AndroidNotificationTranslation"
APP_ID = "org.trovique.Trovique"


def run(*args, env=None, timeout=60):
    return subprocess.run([TROVIQUE, *args], capture_output=True, text=True, env=env,
                          timeout=timeout)


class Delivery(dbusmock.DBusTestCase):
    @classmethod
    def setUpClass(cls):
        # The bus of dbus-run-session, not a private one: as a desktop session has it.
        if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
            raise unittest.SkipTest("no session bus: run under dbus-run-session")
        cls.server = subprocess.Popen(
            [sys.executable, "-m", "dbusmock", "--template", "notification_daemon"],
            stdout=subprocess.DEVNULL)
        bus = dbus.SessionBus()
        for _ in range(100):
            if bus.name_has_owner("org.freedesktop.Notifications"):
                break
            time.sleep(0.1)
        else:
            raise RuntimeError("the notification server did not start")
        cls.mock = dbus.Interface(
            bus.get_object("org.freedesktop.Notifications", "/org/freedesktop/Notifications"),
            dbusmock.MOCK_IFACE)

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait()

    def setUp(self):
        self.mock.ClearCalls()
        self.dir = tempfile.mkdtemp(prefix="trovique-deliver-")
        self.schedule = os.path.join(self.dir, "notifications.json")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def calls(self, name):
        return [args for _, method, args in self.mock.GetCalls() if method == name]

    def shown(self):
        """What the server was asked to show: (app, icon, title, text, hints) per Notify."""
        out = []
        for _, method, args in self.mock.GetCalls():
            if method == "Notify":
                out.append((str(args[0]), str(args[2]), str(args[3]), str(args[4]),
                            {str(k): v for k, v in args[6].items()}))
        return out

    def play_a_level(self, language):
        """The game schedules its reminder at the start of a level, in the player's language
        (set from the system's in the menu on the way there)."""
        r = run("--autoplay", "--seed", "3", "--data-dir", self.dir,
                "--system-language", language)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(self.schedule, encoding="utf-8") as f:
            return json.load(f)

    def save(self, doc):
        with open(self.schedule, "w", encoding="utf-8") as f:
            json.dump(doc, f)

    def load(self):
        with open(self.schedule, encoding="utf-8") as f:
            return json.load(f)

    def test_shows_exactly_the_due_reminders_and_removes_them(self):
        doc = self.play_a_level("es")
        self.assertEqual(len(doc["notifications"]), 1)
        spanish = doc["notifications"][0]
        now = int(time.time())
        # One due a minute ago, one due now, one still four hours ahead.
        due_earlier = dict(spanish, id=7, fireEpoch=now - 60, text=PHRASES["English"][PHRASE])
        due_now = dict(spanish, fireEpoch=now)
        ahead = dict(spanish, id=9, fireEpoch=now + 4 * 3600)
        doc["notifications"] = [due_now, ahead, due_earlier]
        doc["nextId"] = 10
        self.save(doc)

        r = run("--deliver-reminders", "--data-dir", self.dir)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        shown = self.shown()
        self.assertEqual([s[:4] for s in shown], [
            ("Trovique", APP_ID, "Trovique", PHRASES["English"][PHRASE]),
            ("Trovique", APP_ID, "Trovique", PHRASES["Español"][PHRASE]),
        ])
        self.assertEqual(str(shown[0][4]["desktop-entry"]), APP_ID)
        left = self.load()
        self.assertEqual([n["id"] for n in left["notifications"]], [9])
        self.assertEqual(left["nextId"], 10)
        self.assertEqual(left["channels"], doc["channels"])
        # What closes them again when the player comes back: the server's name and its ids.
        self.assertEqual(len(left["shown"]), 2)
        self.assertTrue(all(r["server"].startswith(":") for r in left["shown"]), left["shown"])

        # Shown once: a second run finds nothing due.
        self.mock.ClearCalls()
        r = run("--deliver-reminders", "--data-dir", self.dir)
        self.assertEqual(r.returncode, 0)
        self.assertEqual(self.shown(), [])
        self.assertIn("No reminders are due", r.stdout)

    def test_shows_nothing_before_its_time(self):
        before = json.dumps(self.play_a_level("en"), sort_keys=True)
        r = run("--deliver-reminders", "--data-dir", self.dir)
        self.assertEqual(r.returncode, 0)
        self.assertEqual(self.shown(), [])
        self.assertEqual(json.dumps(self.load(), sort_keys=True), before)

    def test_a_broken_schedule_is_a_clear_error_and_stays_as_it_was(self):
        for broken in ['{"channels": [], "notifications": [{"id": "x"}], "nextId": 1}',
                       '{"channels": [', ""]:
            with self.subTest(broken=broken):
                with open(self.schedule, "w", encoding="utf-8") as f:
                    f.write(broken)
                r = run("--deliver-reminders", "--data-dir", self.dir)
                self.assertEqual(r.returncode, 1)
                self.assertIn("cannot be read", r.stdout)
                with open(self.schedule, encoding="utf-8") as f:
                    self.assertEqual(f.read(), broken)
                # Not moved aside, not rewritten.
                self.assertEqual([n for n in os.listdir(self.dir) if "corrupt" in n], [])
                self.assertEqual(self.shown(), [])

    def test_switched_off_shows_none_and_empties_the_schedule(self):
        doc = self.play_a_level("en")
        doc["notifications"][0]["fireEpoch"] = int(time.time()) - 5
        self.save(doc)
        with open(os.path.join(self.dir, "progress.json"), encoding="utf-8") as f:
            progress = json.load(f)
        progress["ints"]["Reminders"] = 0  # the options' switch, off
        with open(os.path.join(self.dir, "progress.json"), "w", encoding="utf-8") as f:
            json.dump(progress, f)
        r = run("--deliver-reminders", "--data-dir", self.dir)
        self.assertEqual(r.returncode, 0, r.stdout)
        self.assertIn("switched off", r.stdout)
        self.assertEqual(self.shown(), [])
        self.assertEqual(self.load()["notifications"], [])

    def test_a_reminder_due_while_the_game_runs_is_shown_at_once(self):
        doc = self.play_a_level("es")
        doc["notifications"][0]["fireEpoch"] = int(time.time()) + 2
        self.save(doc)
        # The window (SDL's dummy video driver), with a service manager that takes nothing, so
        # no real timer is made.
        bindir = os.path.join(self.dir, "bin")
        os.mkdir(bindir)
        for tool in ("systemd-run", "systemctl"):
            with open(os.path.join(bindir, tool), "w", encoding="utf-8") as f:
                f.write("#!/bin/sh\nexit 0\n")
            os.chmod(os.path.join(bindir, tool), 0o755)
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
                   PATH=bindir + os.pathsep + os.environ["PATH"])
        game = subprocess.Popen([TROVIQUE, "--data-dir", self.dir], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        try:
            deadline = time.time() + 20
            while time.time() < deadline and not self.shown():
                self.assertIsNone(game.poll(), "the game ended early")
                time.sleep(0.1)
            self.assertEqual([s[:4] for s in self.shown()],
                             [("Trovique", APP_ID, "Trovique", PHRASES["Español"][PHRASE])])
            # Still playing, and the schedule no longer holds it.
            time.sleep(0.3)
            self.assertIsNone(game.poll())
            self.assertEqual(self.load()["notifications"], [])
        finally:
            game.terminate()
            _, err = game.communicate(timeout=20)
        self.assertEqual(game.returncode, 0, err)

    def test_a_level_start_closes_the_reminder_the_desktop_shows(self):
        if not SERVICES_TESTS:
            self.skipTest("give the services test program as the second argument")
        env = dict(os.environ, TROVIQUE_TEST_SESSION_BUS="1", SDL_VIDEODRIVER="dummy",
                   SDL_AUDIODRIVER="dummy")
        r = subprocess.run([SERVICES_TESTS, "--gtest_filter=DesktopReminderOnTheBus.*"],
                           capture_output=True, text=True, env=env, timeout=120)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertNotIn("SKIPPED", r.stdout)
        ids = [int(l.split()[1]) for l in r.stdout.splitlines() if l.startswith("TROVIQUE-SHOWN ")]
        self.assertEqual(len(ids), 1, r.stdout)
        self.assertEqual(len(self.calls("Notify")), 1)
        self.assertEqual([int(a[0]) for a in self.calls("CloseNotification")], ids)


if __name__ == "__main__":
    unittest.main(verbosity=2)
