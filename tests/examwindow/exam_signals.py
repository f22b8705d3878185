#!/usr/bin/python3
"""The signals that end a session (SIGTERM, SIGHUP, SIGINT) reach
`tallowpad --exam` from this process right after an exam is handed in,
while another process holds the journal locked, so that the exam waits in
the program's writer: the program writes it once the lock is gone, says so
on standard error and ends with the signal's own status; when the lock
outlasts the writer's patience it still ends, saying the exam is lost and
why. An exam still being typed at the signal is given up, as closing the
window gives it up, and said to be. The exam is driven through the
accessibility bus.

Usage: exam_signals.py <program>
"""

import os
import signal
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, ".."))
sys.path.insert(0, os.path.join(here, "..", "app"))
import atspi_run as bus  # noqa: E402
from atspi_exam import first_number_typed, hand_in  # noqa: E402
from end_signals import (PATIENCE, end, exams_in, finish, journal_path, lock,  # noqa: E402
                         signal_while_locked)

fail = bus.fail
note = bus.note

CANDIDATE = "张小明"
# A lock the writer outwaits, and one it gives up on.
SHORT_LOCK = 8
ENDLESS_LOCK = 60


def start(program, home, switch="--journal-on"):
    env = dict(os.environ, XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    # The journal is there before the exam, so that another program can lock it.
    subprocess.run([program, switch], check=True, stdout=subprocess.DEVNULL,
                   env=dict(env, QT_QPA_PLATFORM="offscreen"))
    proc = subprocess.Popen([program, "--exam"], env=env, stderr=subprocess.PIPE, text=True)

    def on_the_bus():
        if proc.poll() is not None:
            fail("the program ended before it came on the bus (%r): %s" %
                 (proc.returncode, proc.stderr.read()))
        return bus.application(proc.pid)

    app = bus.wait_for("the program on the bus", on_the_bus)
    exam = bus.wait_for("the exam's window", lambda: bus.window_named(app, "考核", ("frame",)))
    return proc, app, exam


def handed_in_while_locked(program, sent, lock_seconds, switch="--journal-on"):
    """An exam handed in while the journal is locked for `lock_seconds`;
    the signal right after. Gives the program's standard error, how long it
    took to end, and the exams in the journal."""
    with tempfile.TemporaryDirectory() as home:
        proc, app, exam = start(program, home, switch)
        locker = None
        try:
            first_number_typed(app, exam, CANDIDATE)
            locker = lock(journal_path(home), lock_seconds)
            hand_in(app, exam)
            err, took = signal_while_locked(proc, sent, locker, lock_seconds == SHORT_LOCK)
        finally:
            end(proc, locker)
        return err, took, exams_in(journal_path(home))


def written_after_the_lock(program, sent, switch, said, kept):
    """The exam's write outwaits the lock: it is `kept` (the candidates in
    the journal afterwards), and the program's last line `said` so."""
    err, _, exams = handed_in_while_locked(program, sent, SHORT_LOCK, switch)
    name = signal.Signals(sent).name
    if "tallowpad: ended by %s%s\n" % (name, said) not in err:
        fail("stderr does not end with %r: %r" % (said, err))
    if exams != kept:
        fail("the journal holds the exams %r, not %r" % (exams, kept))
    note("%s right after the exam was handed in, %s: %s" % (name, switch, said))


def given_up_within_the_writers_patience(program):
    err, took, exams = handed_in_while_locked(program, signal.SIGTERM, ENDLESS_LOCK)
    if took > PATIENCE + 3:
        fail("waited %.1f s for the journal" % took)
    # The writer's reason first, then what the signal cost.
    if "locked" not in err or "the exam that waited for the journal is not recorded" not in err:
        fail("stderr does not say the exam is lost and why: %r" % err)
    if exams:
        fail("the journal holds exams: %r" % exams)
    note("SIGTERM with the journal locked for good: ended, saying the exam is lost")


def under_way(program):
    with tempfile.TemporaryDirectory() as home:
        proc, app, exam = start(program, home)
        try:
            first_number_typed(app, exam, CANDIDATE)
            proc.send_signal(signal.SIGTERM)
            err, _ = finish(proc, signal.SIGTERM)
        finally:
            end(proc)
        exams = exams_in(journal_path(home))
    if "the exam under way is given up" not in err:
        fail("stderr does not say the exam under way is given up: %r" % err)
    if exams:
        fail("the journal holds the exam given up: %r" % exams)
    note("SIGTERM in the middle of an exam: ended, saying it is given up")


def main():
    program = sys.argv[1]
    recorded = " once the journal was written; the exam that waited for the journal is recorded"
    for sent, switch, said, kept in (
            (signal.SIGTERM, "--journal-on", recorded, [CANDIDATE]),
            (signal.SIGHUP, "--journal-on", recorded, [CANDIDATE]),
            (signal.SIGINT, "--journal-on", recorded, [CANDIDATE]),
            # Read, and left out as the user asked.
            (signal.SIGTERM, "--journal-off",
             "; the exam that waited for the journal is not recorded (the journal is switched off)",
             [])):
        written_after_the_lock(program, sent, switch, said, kept)
    given_up_within_the_writers_patience(program)
    under_way(program)
    note("PASS")


if __name__ == "__main__":
    main()
