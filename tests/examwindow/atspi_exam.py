#!/usr/bin/python3
"""The keypad exam through the accessibility bus, as a screen reader user
takes it.

Starts `tallowpad --exam` and checks that its window (考核) comes alone,
without the drill's start choice or main window, and without making the
drill's settings store. Then: every control that takes the focus has a
name; the name is typed in through the bus, the start button pressed by
its action; the input line takes the focus with the number to type first
in its name; each number is read from that name and typed with synthetic
keys, and each confirmation is told on the bus as the focus coming to a
line named for the next number; the exam is handed in by its button's
action, the result comes in a dialog of its own, and behind it the result
page's summary, which takes the keyboard, is named with the whole result.

Usage: atspi_exam.py <program>
"""

import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app"))
import atspi_run as bus  # noqa: E402
import pyatspi  # noqa: E402

fail = bus.fail
note = bus.note


def main():
    program = sys.argv[1]
    home = tempfile.mkdtemp()
    env = dict(os.environ, XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    events = bus.Events()
    proc = subprocess.Popen([program, "--exam"], env=env)
    try:
        run(proc, events, home)
    finally:
        if proc.poll() is None:
            proc.kill()
        proc.wait()


def focused(app):
    for node in bus.walk(app):
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            return node
    return None


def focused_named(app, start):
    """The control that has the focus, once its name begins with `start`."""
    node = focused(app)
    return node if node is not None and node.name.startswith(start) else None


def focused_line(app, n):
    """The input line that has the focus, once it is named for number `n`
    ("04512，第 3 条": the number first)."""
    node = focused(app)
    return node if node is not None and node.name.endswith("，第 %d 条" % n) else None


def start_exam(app, exam, candidate):
    """Types the candidate's name and starts the exam through the bus;
    gives the input line once it has the focus with the first number."""
    name = bus.wait_for("the name box", lambda: bus.find(exam, "text", "考生姓名"))
    name.queryEditableText().setTextContents(candidate)
    bus.act(bus.find(exam, "push button", "开始考核"))
    return bus.wait_for("the input line with the first number", lambda: focused_line(app, 1))


def first_number_typed(app, exam, candidate):
    """Starts an exam and types its first number, so that it counts."""
    line = start_exam(app, exam, candidate)
    bus.type_keys(line.name.split("，")[0])
    bus.wait_for("the second number", lambda: focused_line(app, 2))


def hand_in(app, exam):
    """Hands the exam in early by its button's action; gives the result
    once it is shown: the result dialog while a screen reader listens, the
    result page's summary with the focus otherwise."""
    bus.act(bus.find(exam, "push button", "提前交卷"))
    return bus.wait_for("the result", lambda: bus.window_named(app, "考核结果", ("dialog",))
                        or focused_named(app, "评定："))


def run(proc, events, home):
    app = bus.wait_for("the program on the bus", lambda: bus.application(proc.pid))
    exam = bus.wait_for("the exam's window", lambda: bus.window_named(app, "考核", ("frame",)))
    bus.pump(1)
    for window in app:
        if window is not None and window.name == "Tallowpad" and bus.showing(window):
            fail("a drill window %s shows beside the exam" % window.getRoleName())
    if os.path.exists(home + "/config/tallowpad/registry.sqlite"):
        fail("the exam made the drill's settings store")
    checked = set()
    bus.check_names(exam, checked)

    line = start_exam(app, exam, "张小明")
    checked.clear()
    bus.check_names(exam, checked)
    for n in range(1, 4):
        match = re.fullmatch(r"(\S+)，第 %d 条" % n, line.name)
        if match is None:
            fail("the line does not name number %d: %r" % (n, line.name))
        number = match.group(1)
        note("number %d: %s" % (n, number))
        bus.type_keys(number)
        bus.wait_for("number %d to be told" % (n + 1),
                     lambda: events.any(lambda e: e[0] == "object:state-changed:focused"
                                        and e[3] == 1 and e[1] == "text"
                                        and e[2].endswith("，第 %d 条" % (n + 1))), timeout=10)
        line = bus.wait_for("the line with number %d" % (n + 1), lambda: focused_line(app, n + 1))

    bus.act(bus.find(exam, "push button", "提前交卷"))
    # The result comes first in a dialog of its own, over the result page,
    # which Return closes.
    box = bus.wait_for("the result dialog",
                       lambda: bus.window_named(app, "考核结果", ("dialog",)))
    said = box.description + "".join(node.name for node in bus.walk(box)
                                      if node.getRoleName() == "label")
    if "正确率 100.0%" not in said:
        fail("the result dialog does not say the result: %r" % said)
    # Nothing in it takes the focus: the dialog itself is told as the focus
    # once the exam's window has gone inactive, which cuts off a screen
    # reader's speech (a button taking the focus first had Orca queue the
    # result behind the last number).
    focusable = [node.getRoleName() for node in bus.walk(box)
                 if node != box and node.getState().contains(pyatspi.STATE_FOCUSABLE)]
    if focusable:
        fail("the result dialog has controls that take the focus: %s" % focusable)
    bus.pump(0.5)
    bus.type_keys("")
    bus.wait_for("the result dialog to close",
                 lambda: bus.window_named(app, "考核结果", ("dialog",)) is None)
    # Behind it, the summary a screen reader reads as the focus comes back
    # to it (no window manager here gives the window back its activation).
    result = bus.wait_for("the result's summary, reachable",
                          lambda: next((n for n in bus.walk(exam) if n.name.startswith("评定：")
                                        and n.getState().contains(pyatspi.STATE_FOCUSABLE)
                                        and bus.showing(n)), None))
    note("result: %s" % result.name)
    # Three numbers typed as the sheet had them, one a minute of five each.
    for piece in ("正确率 100.0%", "错误数 0 条", "每分钟条目数 0.6 条"):
        if piece not in result.name:
            fail("the result does not read %r: %r" % (piece, result.name))
    checked.clear()
    bus.check_names(exam, checked)
    note("PASS")


if __name__ == "__main__":
    main()
