#!/usr/bin/python3
"""The signals that end a session (SIGTERM, SIGINT, SIGHUP) reach the
journal window's program from this process while another process holds the
journal locked and a goal or a key choice made in the window waits to be
written: the program waits for the write, at most as long as the journal's
writer waits for a lock (15 s), says on standard error whether it was kept,
and ends with the signal's own status.

Usage (on a display with openbox, in a D-Bus session):
    journal_signals.py <tallowpad-journal> <course_journal>
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, ".."))
from end_signals import PATIENCE, end, finish, lock, signal_while_locked  # noqa: E402
from window_bus import (CHOSEN, GOAL_RATE, Window, bits, fail, journal_path, note,  # noqa: E402
                        pump, record_run, stored)

# A lock the window's writer outwaits, and one it gives up on: the locker is
# ended once the program has.
SHORT_LOCK = 5
ENDLESS_LOCK = 60


def changed_while_locked(program, writer, sent, change, lock_seconds):
    """The window changes something while the journal is locked for
    `lock_seconds`; the signal comes while the write waits. Gives the
    program's standard error, how long it took to end, and the journal."""
    home = tempfile.mkdtemp()
    journal = journal_path(home)
    record_run(writer, journal)
    window = Window(program, home, stderr=subprocess.PIPE)
    locker = None
    try:
        window.keypad()
        locker = lock(journal, lock_seconds)
        change(window)
        pump(0.5)
        if window.proc.poll() is not None:
            fail("the window ended before the signal")
        err, took = signal_while_locked(window.proc, sent, locker, lock_seconds == SHORT_LOCK)
        return err, took, journal, home
    finally:
        end(window.proc, locker)


def kept_after_the_lock(program, writer, sent, what, change, check):
    err, _, journal, home = changed_while_locked(program, writer, sent, change, SHORT_LOCK)
    try:
        if "ended by %s once the journal was written" % signal.Signals(sent).name not in err or \
                "is kept" not in err:
            fail("%s: stderr does not say it is kept: %r" % (what, err))
        check(journal)
    finally:
        shutil.rmtree(home, ignore_errors=True)
    note("%s with %s pending: kept" % (signal.Signals(sent).name, what))


def given_up_within_the_patience(program, writer):
    err, took, journal, home = changed_while_locked(
        program, writer, signal.SIGTERM, lambda w: w.set_goal_rate(9500), ENDLESS_LOCK)
    try:
        if took > PATIENCE + 3:
            fail("waited %.1f s for the journal" % took)
        # The writer's reason first, then what the signal cost.
        if "locked" not in err or "the change that waited for the journal is not kept" not in err:
            fail("stderr does not say the change is lost and why: %r" % err)
        if stored(journal, GOAL_RATE) is not None:
            fail("the goal is in the journal after all")
    finally:
        shutil.rmtree(home, ignore_errors=True)
    note("SIGTERM with the journal locked for good: ended, saying the goal is lost")


def nothing_pending(program, writer, sent):
    home = tempfile.mkdtemp()
    record_run(writer, journal_path(home))
    window = Window(program, home, stderr=subprocess.PIPE)
    try:
        window.keypad()
        window.proc.send_signal(sent)
        err, _ = finish(window.proc, sent)
    finally:
        window.end()
        shutil.rmtree(home, ignore_errors=True)
    if "nothing was waiting for the journal" not in err:
        fail("stderr does not say that no change waited: %r" % err)
    note("%s with nothing pending: ended with its status" % signal.Signals(sent).name)


def expect(name, value):
    def check(journal):
        if stored(journal, name) != value:
            fail("the journal keeps %s = %r, not %r" % (name, stored(journal, name), value))
    return check


def main():
    program, writer = sys.argv[1], sys.argv[2]
    kept_after_the_lock(program, writer, signal.SIGTERM, "a goal",
                        lambda w: w.set_goal_rate(9500), expect(GOAL_RATE, 9500))
    kept_after_the_lock(program, writer, signal.SIGHUP, "a key choice",
                        lambda w: w.toggle("7"), expect(CHOSEN, bits({"7"})))
    given_up_within_the_patience(program, writer)
    nothing_pending(program, writer, signal.SIGINT)
    note("PASS")


if __name__ == "__main__":
    main()
