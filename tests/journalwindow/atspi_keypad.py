#!/usr/bin/python3
"""The journal window's keypad map through the accessibility bus.

Opens the window on a journal of one run, finds the keypad map as a list of
its eleven keys in reading order, gives it the focus and walks it with the
arrow keys as a screen reader user would: each key reached must be the one
the bus says has the focus, named by its words; the space bar chooses the
current key, whose focus the bus then tells again, named 已选 and marked
selected, and the journal keeps the choice.

Usage: atspi_keypad.py <tallowpad-journal> <course_journal>
"""

import os
import sqlite3
import subprocess
import sys
import tempfile
import threading

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app"))
from atspi_run import application, fail, note, pump, wait_for, walk  # noqa: E402

DOWN, RIGHT, SPACE = 0xFF54, 0xFF53, 0x20


class Events:
    """The focus and name events of list items, in the order they came (the
    registry delivers them only while a GLib main loop runs)."""

    def __init__(self):
        self.seen = []
        self.lock = threading.Lock()
        for kind in ("focus:", "object:property-change:accessible-name"):
            pyatspi.Registry.registerEventListener(self.record, kind)

    def record(self, event):
        try:
            if event.source.getRoleName() != "list item":
                return
            entry = (event.type.split(":")[0] if event.type.startswith("focus") else "name",
                     event.source.name)
        except Exception:  # the object may be gone already
            return
        with self.lock:
            self.seen.append(entry)

    def take(self):
        with self.lock:
            taken, self.seen = self.seen, []
        return taken


def keypad_list(app):
    for node in walk(app):
        if node.getRoleName() == "list" and node.name == "键位图" and node.childCount == 11:
            return node
    return None


def press(events, key):
    """Presses `key` and gives the list items' events it brought."""
    pyatspi.Registry.generateKeyboardEvent(key, None, pyatspi.KEY_SYM)
    pump(0.5)
    return events.take()


def main():
    program, writer = sys.argv[1], sys.argv[2]
    home = tempfile.mkdtemp()
    journal = home + "/data/tallowpad/journal.sqlite"
    os.makedirs(os.path.dirname(journal))
    subprocess.run([writer, journal], check=True)
    env = dict(os.environ, XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    events = Events()
    proc = subprocess.Popen([program], env=env)
    try:
        run(proc, events, journal)
    finally:
        if proc.poll() is None:
            proc.kill()
        proc.wait()
    note("PASS")


def run(proc, events, journal):
    app = wait_for("the window on the bus", lambda: application(proc.pid))
    keypad = wait_for("the keypad map's list", lambda: keypad_list(app))
    items = [keypad[i].name for i in range(keypad.childCount)]
    keys = [name.split("：")[0] for name in items]
    if keys != ["7", "8", "9", "4", "5", "6", "1", "2", "3", "0", "."]:
        fail("the keys in reading order: %r" % items)
    if "5：错误率 0.0%" not in items[4]:
        fail("5 read without its figures: %r" % items[4])

    # Asked again until it holds: the window may not be active yet when the
    # list is first on the bus.
    def first_key_focused():
        if not keypad[0].getState().contains(pyatspi.STATE_FOCUSED):
            keypad.queryComponent().grabFocus()
            pump(0.3)
        return keypad[0].getState().contains(pyatspi.STATE_FOCUSED)
    wait_for("the first key to take the focus", first_key_focused)
    pump(0.5)
    events.take()
    # Down from 7 to 4, then to 1: each is focused on the bus with its words.
    for key in ("4", "1"):
        seen = press(events, DOWN)
        if ("focus", items[keys.index(key)]) not in seen:
            fail("down to %s: %r" % (key, seen))
    # Space chooses 1: the focus is told again, on the item whose name says
    # 已选 and whose state is selected.
    seen = press(events, SPACE)
    if ("focus", "1（已选）：还没有练过") not in seen:
        fail("1 chosen: %r" % seen)
    keypad.clearCache()
    if not keypad[6].getState().contains(pyatspi.STATE_SELECTED):
        fail("1 chosen is not selected on the bus")
    # Right to 2, which is focused and not chosen.
    seen = press(events, RIGHT)
    if ("focus", "2：还没有练过") not in seen:
        fail("right to 2: %r" % seen)
    if keypad[7].getState().contains(pyatspi.STATE_SELECTED):
        fail("2 selected without being chosen")

    # The journal keeps the choice: bit 1 for the key 1.
    def stored():
        db = sqlite3.connect("file:%s?mode=ro" % journal, uri=True)
        try:
            row = db.execute("SELECT value FROM prefs WHERE name = 'chosen_keys'").fetchone()
        finally:
            db.close()
        return row is not None and row[0] == 2
    wait_for("the choice in the journal", stored)


if __name__ == "__main__":
    main()
