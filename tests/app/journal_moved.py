#!/usr/bin/python3
"""The journal moved, deleted or replaced by another program while the drill
is open.

The drill finishes a short practice run, which its journal keeps; this
script, a process of its own, then moves the journal aside as a user making
a backup does (or deletes it, removes its folder, puts a folder in its
place, overwrites it), and the drill finishes a second run. The second run
must be in a new journal at the journal's path, or, where something else
stands there, reported for what that is; a moved file and what stands at the
path are left as they were. The runs are started and the
result dialogs closed through the accessibility bus and the window manager
(openbox closes the active window on Alt+F4).

Usage (on a display with openbox, in a D-Bus session):
    journal_moved.py <program>
"""

import os
import shutil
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
    result = wait_for("the result dialog", lambda: window_named(app, RESULT), RUN_SECONDS + 20)
    # The result has no button: it is closed from the window manager, once
    # it is the active window (Alt+F4 closes the active window).
    for _ in range(10):
        wait_for("the result dialog to be active",
                 lambda: result.getState().contains(pyatspi.STATE_ACTIVE))
        alt = 64  # Alt_L's key code on Xvfb's keyboard
        pyatspi.Registry.generateKeyboardEvent(alt, None, pyatspi.KEY_PRESS)
        pyatspi.Registry.generateKeyboardEvent(0xFFC1, None, pyatspi.KEY_SYM)  # F4
        pyatspi.Registry.generateKeyboardEvent(alt, None, pyatspi.KEY_RELEASE)
        for _ in range(20):
            pump(0.1)
            if window_named(app, RESULT) is None:
                return
    fail("the result dialog did not close")


def move_aside(journal, aside):
    os.rename(journal, aside)


def folder_in_place(journal, aside):
    os.rename(journal, aside)
    os.mkdir(journal)


def garbage_in_place(journal, aside):
    with open(journal, "r+b") as f:
        f.write(b"\xa5" * os.path.getsize(journal))


# How the journal goes, whether the file at the path then is moved aside,
# and what the drill says about its second run ("" when it records it).
WAYS = [
    ("moved aside", move_aside, True, ""),
    ("deleted", lambda journal, aside: os.remove(journal), False, ""),
    ("its folder removed", lambda journal, aside: shutil.rmtree(os.path.dirname(journal)),
     False, ""),
    ("a folder in its place", folder_in_place, True, "it is a folder"),
    ("overwritten in place", garbage_in_place, False, "damaged"),
]


def reports(errors):
    """The drill's own lines on its standard error (Qt may add others)."""
    errors.seek(0)
    return "".join(line for line in errors if line.startswith("tallowpad:"))


def contents(path):
    if not os.path.isfile(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def two_runs(program, way, change, moved_aside, reason):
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
        before = contents(journal)
        change(journal, aside)
        there = contents(journal)

        main_window = wait_for("the main window",
                               lambda: window_named(app, "Tallowpad", ("frame", "window")))
        practice_run(app, lambda: act(find(main_window, "push button", "练习")))
        if reason:
            wait_for("the drill to report the run", lambda: reports(errors))
        else:
            wait_for("the second run in a new journal at the path",
                     lambda: runs_in(journal) == 1)
        if moved_aside and contents(aside) != before:
            fail("%s: the journal moved aside was written" % way)
        if reason and contents(journal) != there:
            fail("%s: what is at the path was written" % way)
        pump(0.5)
    finally:
        if proc.poll() is None:
            proc.kill()
        proc.wait()
        said = reports(errors)
        shutil.rmtree(home, ignore_errors=True)
    if reason:
        if reason not in said or "read-only" in said or said.count("\n") != 1:
            fail("%s: the drill said %r" % (way, said))
    elif "journal" in said:
        fail("%s: the drill reported %r" % (way, said))
    note("%s: %s" % (way, said.strip() or "the second run is in a new journal"))


def main():
    for way in WAYS:
        two_runs(sys.argv[1], *way)
    note("PASS")


if __name__ == "__main__":
    main()
