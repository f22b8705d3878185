"""What the signal tests of the programs share: a journal held locked by
another process, as a backup or a second program holds it, so that a write
handed over waits in the program's writer when the signal comes; and the
program's end after the signal, which must come with the signal's own
status within the writer's patience with a lock."""

import os
import signal
import sqlite3
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "app"))
from atspi_run import fail, note  # noqa: E402

# How long the journal's writer waits for a lock before it gives a write up.
PATIENCE = 15
# The locker's own program: holds the journal's write lock for a while.
LOCKER = """
import sqlite3, sys, time
journal = sqlite3.connect(sys.argv[1], isolation_level=None)
journal.execute("BEGIN EXCLUSIVE")
print("locked", flush=True)
time.sleep(float(sys.argv[2]))
journal.execute("COMMIT")
"""


def journal_path(home):
    return home + "/data/tallowpad/journal.sqlite"


def lock(journal, seconds):
    """Holds the journal at `journal` locked for `seconds`, from another
    process; returns once it is locked. End it with unlock()."""
    locker = subprocess.Popen([sys.executable, "-c", LOCKER, journal, str(seconds)],
                              stdout=subprocess.PIPE, text=True)
    if locker.stdout.readline().strip() != "locked":
        fail("the journal could not be locked")
    return locker


def unlock(locker):
    if locker is not None and locker.poll() is None:
        locker.kill()
    if locker is not None:
        locker.wait()
        locker.stdout.close()


def end(proc, locker=None):
    """Whatever became of the test: the program and the locker gone."""
    if proc.poll() is None:
        proc.kill()
    proc.wait()
    unlock(locker)


def finish(proc, sent):
    """Waits for the program to end after the signal `sent`; gives its
    standard error and how long it took."""
    start = time.monotonic()
    try:
        _, err = proc.communicate(timeout=PATIENCE + 15)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        fail("the program did not end after %s" % signal.Signals(sent).name)
    took = time.monotonic() - start
    note("%s: stderr %r after %.1f s" % (signal.Signals(sent).name, err, took))
    if proc.returncode != -sent:
        fail("ended with %r, not by %s" % (proc.returncode, signal.Signals(sent).name))
    return err, took


def signal_while_locked(proc, sent, locker, outwaited):
    """Sends `sent` while `locker` holds the program's journal; gives what
    finish() gives. A lock the writer `outwaited` must be gone by the
    program's end."""
    if locker.poll() is not None:
        fail("the journal was unlocked before the signal")
    proc.send_signal(sent)
    err, took = finish(proc, sent)
    if outwaited and locker.poll() is None:
        fail("the program ended while the journal was still locked")
    return err, took


def exams_in(journal):
    """The exams the journal at `journal` keeps: each one's candidate, as
    another program reads them."""
    db = sqlite3.connect("file:%s?mode=ro" % journal, uri=True)
    try:
        return [row[0] for row in db.execute(
            "SELECT exams.candidate FROM runs JOIN exams ON exams.run = runs.id "
            "WHERE runs.mode = 4 ORDER BY runs.id")]
    finally:
        db.close()
