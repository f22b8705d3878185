"""The journal window's program as the bus tests drive it: started on a
journal of its own, its keypad map's keys and their choice, its runs table,
its goal, its message; and the journal file as another program reads and
writes it."""

import os
import sqlite3
import subprocess
import sys
import time

import pyatspi

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "app"))
sys.path.insert(0, os.path.join(here, ".."))
from atspi_run import application, fail, note, pump, wait_for, walk  # noqa: E402,F401
from end_signals import journal_path  # noqa: E402,F401

# The map's keys in reading order, as a screen reader walks them.
KEYS = ["7", "8", "9", "4", "5", "6", "1", "2", "3", "0", "."]
CHOSEN = "chosen_keys"
GOAL_RATE = "goal_keystrokes_per_hour"
# The window reads its journal every second; what it shows may take two.
SHOWN_WITHIN = 3


def environment(home):
    return dict(os.environ, XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data",
                QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")


def shown(what, check):
    """Waits for a window to show what another program did to its journal,
    within its poll; says how long it took."""
    start = time.monotonic()
    wait_for(what, check, SHOWN_WITHIN)
    note("%s after %.1f s" % (what, time.monotonic() - start))


def record_run(writer, path):
    """Records one run into the journal at `path`, as another program."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    subprocess.run([writer, path], check=True)


def stored(path, name):
    """A figure the journal at `path` keeps; None when it keeps none."""
    db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    try:
        row = db.execute("SELECT value FROM prefs WHERE name = ?", (name,)).fetchone()
    finally:
        db.close()
    return None if row is None else row[0]


def store(path, name, value):
    db = sqlite3.connect(path, isolation_level=None)
    try:
        db.execute("INSERT INTO prefs (name, value) VALUES (?, ?) "
                   "ON CONFLICT (name) DO UPDATE SET value = excluded.value", (name, value))
    finally:
        db.close()


def bits(keys):
    return sum(1 << (10 if k == "." else int(k)) for k in keys)


def keys_of(figure):
    return {k for k in KEYS if figure is not None and figure >> (10 if k == "." else int(k)) & 1}


class Window:
    """One journal window's program on the bus."""

    def __init__(self, program, home, stderr=None):
        self.proc = subprocess.Popen([program], env=environment(home), stderr=stderr, text=True)
        self.app = wait_for("the window on the bus", self._app)

    def _app(self):
        if self.proc.poll() is not None:
            fail("the window's program ended (%r)" % self.proc.returncode)
        return application(self.proc.pid)

    def keypad(self):
        """The keypad map: the list of its eleven keys."""
        def found():
            for node in walk(self.app):
                if node.getRoleName() == "list" and node.childCount == len(KEYS):
                    return node
            return None
        return wait_for("the keypad map's list", found)

    def key(self, label):
        return self.keypad()[KEYS.index(label)]

    def chosen(self):
        """The keys the map shows chosen (selected on the bus)."""
        keypad = self.keypad()
        return {label for i, label in enumerate(KEYS)
                if keypad[i].getState().contains(pyatspi.STATE_SELECTED)}

    def toggle(self, label):
        """Chooses the key, or takes it away, by its item's own action."""
        item = self.key(label)
        action = item.queryAction()
        action.doAction(0)

    def runs(self):
        """How many rows the runs table shows; None when none is shown."""
        for node in walk(self.app):
            if node.getRoleName() == "table" and node.getState().contains(pyatspi.STATE_SHOWING):
                return node.queryTable().nRows
        return None

    def _goal_rate(self):
        for node in walk(self.app):
            if node.getRoleName() == "spin button":
                value = node.queryValue()
                if value.maximumValue > 1000:  # not the accuracy's
                    return value
        fail("no spin button for the goal's keys an hour")

    def goal_rate(self):
        return int(self._goal_rate().currentValue)

    def set_goal_rate(self, figure):
        self._goal_rate().currentValue = float(figure)

    def message(self):
        """The window's message in place of the runs, if it shows one."""
        for node in walk(self.app):
            if (node.getRoleName() == "label" and node.getState().contains(pyatspi.STATE_SHOWING)
                    and "练习记录" in node.name and "\n" in node.name):
                return node.name
        return None

    def end(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
