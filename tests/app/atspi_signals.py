#!/usr/bin/python3
"""The signals that end a session (SIGTERM, SIGINT, SIGHUP) reach the real
program from this process while it runs on a display, and end it with the
signal's own status. A run that has just ended while another process holds
the journal locked waits in the program's writer: the signal must not lose
it, and when the lock outlasts the writer's patience the program still ends,
saying the run is lost and why. The program is driven through the
accessibility bus.

Usage: atspi_signals.py <program>
"""

import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_run import act, application, fail, find, note, pump, wait_for, window_named  # noqa: E402

RUN_SECONDS = 2
# A lock the program's writer outwaits, and one it gives up on (its patience
# is 15 s): the locker is ended once the program has ended.
SHORT_LOCK = 8
ENDLESS_LOCK = 60
# The locker's own program: holds the journal's write lock for a while.
LOCKER = """
import sqlite3, sys, time
journal = sqlite3.connect(sys.argv[1], isolation_level=None)
journal.execute("BEGIN EXCLUSIVE")
print("locked", flush=True)
time.sleep(float(sys.argv[2]))
journal.execute("COMMIT")
"""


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


def finish(proc, sent):
    """Waits for the program to end; gives its standard error."""
    try:
        _, err = proc.communicate(timeout=30)
    except subprocess.TimeoutExpired:
        proc.kill()
        fail("the program did not end after %s" % signal.Signals(sent).name)
    note("stderr: %r" % err)
    if proc.returncode != -sent:
        fail("ended with %r, not by %s" % (proc.returncode, signal.Signals(sent).name))
    return err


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
    # The journal exists before the run, so that another program can lock it.
    subprocess.run([program, "--journal-on"], check=True, stdout=subprocess.DEVNULL,
                   env=dict(os.environ, XDG_DATA_HOME=home + "/data", QT_QPA_PLATFORM="offscreen"))
    path = home + "/data/tallowpad/journal.sqlite"
    proc, app, decision = start(program, home)
    locker = None
    try:
        act(find(decision, "radio button", "练习"))
        timebox = wait_for("the practice time dialog", lambda: window_named(app, "时间设置"))
        edit = find(find(timebox, "combo box"), "text", "时间")
        edit.queryEditableText().setTextContents(str(RUN_SECONDS))
        locker = subprocess.Popen([sys.executable, "-c", LOCKER, path, str(lock_seconds)],
                                  stdout=subprocess.PIPE, text=True)
        if locker.stdout.readline().strip() != "locked":
            fail("the journal could not be locked")
        locked_at = time.monotonic()
        act(find(timebox, "push button", "确定"))
        wait_for("the result", lambda: window_named(app, "测试结果"), RUN_SECONDS + 20)
        if time.monotonic() - locked_at > SHORT_LOCK - 1:
            fail("the run took too long to end while the journal was locked")
        pump(0.3)
        if locker.poll() is not None:
            fail("the journal was unlocked before the signal")
        proc.send_signal(sent)
        err = finish(proc, sent)
        if lock_seconds == SHORT_LOCK and locker.poll() is None:
            fail("the program ended while the journal was still locked")
    finally:
        if proc.poll() is None:
            proc.kill()
        if locker is not None:
            locker.kill()
            locker.wait()
    return err, journal_rows(program, home)


def recorded_after_the_lock(program, sent, home):
    err, rows = run_ended_while_locked(program, sent, home, SHORT_LOCK)
    if "the last run is recorded" not in err:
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


def nothing_pending(program, sent, home):
    proc, _, _ = start(program, home)
    try:
        proc.send_signal(sent)
        err = finish(proc, sent)
    finally:
        if proc.poll() is None:
            proc.kill()
    if "no run was waiting for the journal" not in err:
        fail("stderr does not say that no run waited: %r" % err)
    note("%s at the start choice: ended with its status" % signal.Signals(sent).name)


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory() as home:
        recorded_after_the_lock(program, signal.SIGTERM, home)
    with tempfile.TemporaryDirectory() as home:
        given_up_within_the_writers_patience(program, signal.SIGHUP, home)
    for sent in (signal.SIGINT, signal.SIGTERM):
        with tempfile.TemporaryDirectory() as home:
            nothing_pending(program, sent, home)
    note("PASS")


if __name__ == "__main__":
    main()
