#!/usr/bin/python3
"""Another journal moved into the open window's journal's place, as a
restore from a backup does (a copy made beside it, then renamed over it).

The window is open on journal A (one run, keys 7 and 9 chosen); this
script, another process, moves journal B (two runs, keys 1 and 3, a goal of
its own) into A's place. Within the window's poll the window shows B: its
runs, its choice. A run another program records into B appears; a key
chosen goes into B beside B's own keys; a goal typed goes into B. Garbage
moved in its place then shows the window's message for it, as a window
opened on it says.

Usage (on a display with openbox, in a D-Bus session):
    journal_replaced.py <tallowpad-journal> <course_journal>
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_bus import (CHOSEN, GOAL_RATE, Window, bits, fail, journal_path,  # noqa: E402
                        keys_of, note, record_run, shown, store, stored, wait_for)


def move_into_place(source, journal):
    """A copy beside the journal, renamed over it."""
    subprocess.run(["sh", "-c", 'cp "$1" "$2.new" && mv "$2.new" "$2"', "sh", source, journal],
                   check=True)


def main():
    program, writer = sys.argv[1], sys.argv[2]
    home = tempfile.mkdtemp()
    journal = journal_path(home)
    backup = home + "/backup.sqlite"
    record_run(writer, journal)
    store(journal, CHOSEN, bits({"7", "9"}))
    record_run(writer, backup)
    record_run(writer, backup)
    store(backup, CHOSEN, bits({"1", "3"}))
    store(backup, GOAL_RATE, 7000)
    windows = []
    try:
        window = Window(program, home)
        windows.append(window)
        wait_for("journal A shown", lambda: window.runs() == 1 and window.chosen() == {"7", "9"})

        move_into_place(backup, journal)
        shown("journal B shown", lambda: window.runs() == 2 and window.chosen() == {"1", "3"})
        record_run(writer, journal)
        shown("the run recorded into B shown", lambda: window.runs() == 3)

        window.toggle("7")
        wait_for("key 7 chosen in B", lambda: stored(journal, CHOSEN) == bits({"1", "3", "7"}))
        if window.chosen() != {"1", "3", "7"}:
            fail("the window shows %r chosen" % sorted(window.chosen()))
        window.set_goal_rate(9500)
        wait_for("the goal in B", lambda: stored(journal, GOAL_RATE) == 9500)
        if keys_of(stored(journal, CHOSEN)) != {"1", "3", "7"}:
            fail("B's choice changed with the goal: %r" % stored(journal, CHOSEN))

        with open(home + "/garbage", "wb") as f:
            f.write(os.urandom(8192))
        move_into_place(home + "/garbage", journal)
        shown("a message for the garbage", lambda: window.message())
        said = window.message()
        opened = Window(program, home)
        windows.append(opened)
        at_opening = wait_for("the message at opening", opened.message)
        if said != at_opening:
            fail("the window says %r, a window opened on it %r" % (said, at_opening))
        note("garbage: %r" % said.split("\n")[0])
    finally:
        for w in windows:
            w.end()
        shutil.rmtree(home, ignore_errors=True)
    note("PASS")


if __name__ == "__main__":
    main()
