#!/usr/bin/python3
"""The journal moved aside by another program while the drill is open.

The drill finishes a short practice run, which its journal keeps; this
script, a process of its own, then moves the journal aside as a user making
a backup does, and the drill finishes a second run. The second run must be
in a new journal at the journal's path, the moved file must be as it was,
and the drill must not report a lost run. The runs are started and the
result dialogs closed through the accessibility bus and the window manager
(openbox closes the active window on Alt+F4).

Usage (on a display with openbox, in a D-Bus session):
    journal_moved.py <program>
"""

import os
import sqlite3
import subprocess
import sys
import tempfile

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_run import act, application, fail, find, note, pump, wait_for, window_named  # noqa: E402

RUN_SECONDS = 2
RESULT = "测试结果"


def runs_in(path):
    """How many runs the journal at `path` holds; None when it holds none."""
    if not os.path.isfile(path):
        return None
    db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    try:
        return db.execute("SELECT COUNT(*) FROM runs").fetchone()[0]
    except sqlite3.Error:
        return None
    finally:
        db.close()


def practice_run(app, start):
    """Starts a practice run with `start`, lets it end and closes its result."""
    start()
    timebox = wait_for("the practice time dialog", lambda: window_named(app, "时间设置"))
    combo = find(timebox, "combo box")
    edit = combo and find(combo, "text", "时间")
    if edit is None:
        fail("no edit box named 时间 in the practice time dialog")
    edit.queryEditableText().setTextContents(str(RUN_SECONDS))
    act(find(timebox, "push button", "确定"))
    wait_for("the result dialog", lambda: window_named(app, RESULT), RUN_SECONDS + 20)
    # The result has no button: it is closed from the window manager.
    alt = 64  # Alt_L's key code on Xvfb's keyboard
    pyatspi.Registry.generateKeyboardEvent(alt, None, pyatspi.KEY_PRESS)
    pyatspi.Registry.generateKeyboardEvent(0xFFC1, None, pyatspi.KEY_SYM)  # F4
    pyatspi.Registry.generateKeyboardEvent(alt, None, pyatspi.KEY_RELEASE)
    wait_for("the result dialog to close", lambda: window_named(app, RESULT) is None)


def main():
    program = sys.argv[1]
    home = tempfile.mkdtemp()
    journal = home + "/data/tallowpad/journal.sqlite"
    aside = home + "/journal-backup.sqlite"
    env = dict(os.environ, XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    errors = open(home + "/stderr", "w+")
    proc = subprocess.Popen([program], env=env, stderr=errors)
    try:
        app = wait_for("the program on the bus", lambda: application(proc.pid))
        decision = wait_for("the start choice",
                            lambda: find(window_named(app, "Tallowpad", ("dialog",)),
                                         "radio button", "练习") and
                            window_named(app, "Tallowpad", ("dialog",)))
        practice_run(app, lambda: act(find(decision, "radio button", "练习")))
        wait_for("the first run in the journal", lambda: runs_in(journal) == 1)
        os.rename(journal, aside)
        with open(aside, "rb") as f:
            moved = f.read()
        note("moved the journal aside")

        main_window = wait_for("the main window",
                               lambda: window_named(app, "Tallowpad", ("frame", "window")))
        practice_run(app, lambda: act(find(main_window, "push button", "练习")))
        wait_for("the second run in a new journal at the path", lambda: runs_in(journal) == 1)
        with open(aside, "rb") as f:
            if f.read() != moved:
                fail("the journal moved aside was written")
        pump(0.5)
    finally:
        if proc.poll() is None:
            proc.kill()
        proc.wait()
    errors.seek(0)
    said = errors.read()
    if "journal" in said:
        fail("the drill reported: %r" % said)
    note("PASS")


if __name__ == "__main__":
    main()
