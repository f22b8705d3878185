#!/usr/bin/python3
"""The signals that end a session (SIGTERM, SIGINT, SIGHUP) reach the real
program from this process while it runs on a display, and end it with the
signal's own status. A run that has just ended while another process holds
the journal locked waits in the program's writer: the signal must not lose
it, and when the lock outlasts the writer's patience the program still ends,
saying the run is lost and why. So must an exam handed in, in the exam's
window opened beside the drill from its context menu. The program is driven
through the accessibility bus.

Usage: atspi_signals.py <program>
"""

import os
import signal
import subprocess
import sys
import tempfile
import time

import pyatspi
from Xlib import X, display
from Xlib.ext import xtest

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, ".."))
sys.path.insert(0, os.path.join(here, "..", "examwindow"))
from atspi_exam import first_number_typed, hand_in  # noqa: E402
from atspi_run import act, application, fail, find, note, pump, wait_for, window_named  # noqa: E402
from end_signals import (end, exams_in, finish, journal_path, lock,  # noqa: E402
                         signal_while_locked)

RUN_SECONDS = 2
# A lock the program's writer outwaits, and one it gives up on (its patience
# is 15 s): the locker is ended once the program has ended.
SHORT_LOCK = 8
ENDLESS_LOCK = 60


def journal_made(program, home):
    """The journal is there before the program starts, so that another
    program can lock it."""
    subprocess.run([program, "--journal-on"], check=True, stdout=subprocess.DEVNULL,
                   env=dict(os.environ, XDG_DATA_HOME=home + "/data", QT_QPA_PLATFORM="offscreen"))


def start(program, home):
    env = dict(os.environ, XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    proc = subprocess.Popen([program], env=env, stderr=subprocess.PIPE, text=True)

    def on_the_bus():
        if proc.poll() is not None:
            # Its standard error is read only here: say why it ended.
            fail("the program ended before it came on the bus (%r): %s" %
                 (proc.returncode, proc.stderr.read()))
        return application(proc.pid)

    app = wait_for("the program on the bus", on_the_bus)
    decision = wait_for("the start choice",
                        lambda: find(window_named(app, "Tallowpad", ("dialog",)),
                                     "radio button", "练习") and
                        window_named(app, "Tallowpad", ("dialog",)))
    return proc, app, decision


def practice_time(app, decision, seconds):
    """Chooses practice at the start; gives the time dialog with `seconds`
    typed in, not yet confirmed."""
    act(find(decision, "radio button", "练习"))
    timebox = wait_for("the practice time dialog", lambda: window_named(app, "时间设置"))
    edit = find(find(timebox, "combo box"), "text", "时间")
    edit.queryEditableText().setTextContents(str(seconds))
    return timebox


def context_menu(node):
    """Right-clicks `node` through XTEST, as a mouse does; gives the popup
    menu that opens. A popup is no child of the program on the bus: it is
    known by the event of its showing."""
    menus = []

    def shown(event):
        try:
            if event.source.getRoleName() == "popup menu" and event.detail1 == 1:
                menus.append(event.source)
        except Exception:  # gone already
            pass

    pyatspi.Registry.registerEventListener(shown, "object:state-changed:showing")
    try:
        place = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        screen = display.Display()
        xtest.fake_input(screen, X.MotionNotify, x=place.x + place.width // 2,
                         y=place.y + place.height // 2)
        screen.sync()
        pump(0.2)
        for event in (X.ButtonPress, X.ButtonRelease):
            xtest.fake_input(screen, event, 3)
            screen.sync()
            pump(0.05)
        screen.close()
        return wait_for("the context menu", lambda: menus and menus[-1])
    finally:
        pyatspi.Registry.deregisterEventListener(shown, "object:state-changed:showing")


def journal_rows(program, home):
    env = dict(os.environ, XDG_DATA_HOME=home + "/data")
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
        env.pop(name, None)
    out = subprocess.run([program, "--export-csv", "-"], env=env, capture_output=True, text=True,
                         check=True).stdout
    return out.strip().splitlines()[1:]


def run_ended_while_locked(program, sent, home, lock_seconds):
    """A run ends while another process holds the journal locked for
    `lock_seconds`; the signal comes while its write waits. Gives the
    program's standard error and the runs in the journal afterwards."""
    journal_made(program, home)
    proc, app, decision = start(program, home)
    locker = None
    try:
        timebox = practice_time(app, decision, RUN_SECONDS)
        locker = lock(journal_path(home), lock_seconds)
        locked_at = time.monotonic()
        act(find(timebox, "push button", "确定"))
        wait_for("the result", lambda: window_named(app, "测试结果"), RUN_SECONDS + 20)
        if time.monotonic() - locked_at > SHORT_LOCK - 1:
            fail("the run took too long to end while the journal was locked")
        pump(0.3)
        err, _ = signal_while_locked(proc, sent, locker, lock_seconds == SHORT_LOCK)
    finally:
        end(proc, locker)
    return err, journal_rows(program, home)


def recorded_after_the_lock(program, sent, home):
    err, rows = run_ended_while_locked(program, sent, home, SHORT_LOCK)
    if "the run that waited for the journal is recorded" not in err:
        fail("stderr does not say the run is recorded: %r" % err)
    if len(rows) != 1:
        fail("the journal holds %d runs, not the one run: %r" % (len(rows), rows))
    note("%s with the run's write pending: the run is recorded" % signal.Signals(sent).name)


def given_up_within_the_writers_patience(program, sent, home):
    err, rows = run_ended_while_locked(program, sent, home, ENDLESS_LOCK)
    # The writer's reason first, then what the signal cost.
    if "locked" not in err or "the run that waited for the journal is not recorded" not in err:
        fail("stderr does not say the run is lost and why: %r" % err)
    if rows:
        fail("the journal holds runs: %r" % rows)
    note("%s with the journal locked for good: ended, saying the run is lost" %
         signal.Signals(sent).name)


def exam_beside_recorded_after_the_lock(program, home):
    """The exam's window opened from the drill's context menu while a run
    goes; an exam handed in there while the journal is locked, and the
    drill's SIGTERM right after."""
    journal_made(program, home)
    proc, app, decision = start(program, home)
    locker = None
    try:
        act(find(practice_time(app, decision, 600), "push button", "确定"))
        main = wait_for("the main window", lambda: window_named(app, "Tallowpad", ("frame",)))
        wait_for("the practice time dialog to close", lambda: window_named(app, "时间设置") is None)
        # A right click on a button is the main window's: its context menu.
        menu = context_menu(find(main, "push button", "关于"))
        act(wait_for("the menu's exam item", lambda: find(menu, "menu item", "数字录入考核…")))
        exam = wait_for("the exam's window", lambda: window_named(app, "考核", ("frame",)))
        first_number_typed(app, exam, "李四")
        locker = lock(journal_path(home), SHORT_LOCK)
        hand_in(app, exam)
        err, _ = signal_while_locked(proc, signal.SIGTERM, locker, True)
    finally:
        end(proc, locker)
    if "the exam that waited for the journal is recorded" not in err:
        fail("stderr does not say the exam is recorded: %r" % err)
    exams = exams_in(journal_path(home))
    if exams != ["李四"]:
        fail("the journal holds the exams %r, not the one handed in beside the drill" % exams)
    note("SIGTERM to the drill right after an exam beside it was handed in: it is recorded")


def nothing_pending(program, sent, home):
    proc, _, _ = start(program, home)
    try:
        proc.send_signal(sent)
        err, _ = finish(proc, sent)
    finally:
        end(proc)
    if "nothing was waiting for the journal" not in err:
        fail("stderr does not say that no run waited: %r" % err)
    note("%s at the start choice: ended with its status" % signal.Signals(sent).name)


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory() as home:
        recorded_after_the_lock(program, signal.SIGTERM, home)
    with tempfile.TemporaryDirectory() as home:
        given_up_within_the_writers_patience(program, signal.SIGHUP, home)
    with tempfile.TemporaryDirectory() as home:
        exam_beside_recorded_after_the_lock(program, home)
    for sent in (signal.SIGINT, signal.SIGTERM):
        with tempfile.TemporaryDirectory() as home:
            nothing_pending(program, sent, home)
    note("PASS")


if __name__ == "__main__":
    main()
