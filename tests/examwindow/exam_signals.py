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
import re
import signal
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, ".."))
sys.path.insert(0, os.path.join(here, "..", "app"))
import atspi_run as bus  # noqa: E402
from atspi_exam import focused  # noqa: E402
from end_signals import PATIENCE, exams_in, finish, journal_path, lock, unlock  # noqa: E402

fail = bus.fail
note = bus.note

CANDIDATE = "张小明"
# A lock the writer outwaits, and one it gives up on.
SHORT_LOCK = 6
ENDLESS_LOCK = 60


def start(program, home):
    env = dict(os.environ, XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    # The journal is there before the exam, so that another program can lock it.
    subprocess.run([program, "--journal-on"], check=True, stdout=subprocess.DEVNULL,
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


def first_number_typed(app, exam):
    """Starts an exam and types its first number."""
    name = bus.wait_for("the name box", lambda: bus.find(exam, "text", "考生姓名"))
    name.queryEditableText().setTextContents(CANDIDATE)
    bus.act(bus.find(exam, "push button", "开始考核"))
    line = bus.wait_for("the input line with the first number",
                        lambda: (lambda n: n if n is not None and n.name.startswith("第 1 条：")
                                 else None)(focused(app)))
    bus.type_keys(re.fullmatch(r"第 1 条：(\S+)", line.name).group(1))
    bus.wait_for("the second number", lambda: focused(app).name.startswith("第 2 条："))


def handed_in(app, exam):
    bus.act(bus.find(exam, "push button", "提前交卷"))
    bus.wait_for("the result", lambda: (lambda n: n is not None and n.name.startswith("评定："))(
        focused(app)))


def handed_in_while_locked(program, sent, lock_seconds):
    """An exam handed in while the journal is locked for `lock_seconds`;
    the signal right after. Gives the program's standard error, how long it
    took to end, and the exams in the journal."""
    with tempfile.TemporaryDirectory() as home:
        proc, app, exam = start(program, home)
        locker = None
        try:
            first_number_typed(app, exam)
            locker = lock(journal_path(home), lock_seconds)
            handed_in(app, exam)
            proc.send_signal(sent)
            err, took = finish(proc, sent)
            if lock_seconds == SHORT_LOCK and locker.poll() is None:
                fail("the program ended while the journal was still locked")
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
            unlock(locker)
        return err, took, exams_in(journal_path(home))


def recorded_after_the_lock(program, sent):
    err, _, exams = handed_in_while_locked(program, sent, SHORT_LOCK)
    name = signal.Signals(sent).name
    if "ended by %s once the journal was written" % name not in err or \
            "the exam that waited for the journal is recorded" not in err:
        fail("stderr does not say the exam is recorded: %r" % err)
    if exams != [CANDIDATE]:
        fail("the journal holds the exams %r, not the one handed in" % exams)
    note("%s right after the exam was handed in: it is recorded" % name)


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
            first_number_typed(app, exam)
            proc.send_signal(signal.SIGTERM)
            err, _ = finish(proc, signal.SIGTERM)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        exams = exams_in(journal_path(home))
    if "the exam under way is given up" not in err:
        fail("stderr does not say the exam under way is given up: %r" % err)
    if exams:
        fail("the journal holds the exam given up: %r" % exams)
    note("SIGTERM in the middle of an exam: ended, saying it is given up")


def main():
    program = sys.argv[1]
    for sent in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        recorded_after_the_lock(program, sent)
    given_up_within_the_writers_patience(program)
    under_way(program)
    note("PASS")


if __name__ == "__main__":
    main()
