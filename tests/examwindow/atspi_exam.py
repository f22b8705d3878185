#!/usr/bin/python3
"""The keypad exam through the accessibility bus, as a screen reader user
takes it.

Starts `tallowpad --exam` and checks that its window (考核) comes alone,
without the drill's start choice or main window, and without making the
drill's settings store. Then: every control that takes the focus has a
name; the name is typed in through the bus, the start button pressed by
its action; the input line takes the focus with the number to type in its
name; each number is read from that name and typed with synthetic keys,
and each confirmation is told on the bus as a change of the line's name to
the next number; the exam is handed in by its button's action and the
result takes the focus, its name the whole result.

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


def start_exam(app, exam, candidate):
    """Types the candidate's name and starts the exam through the bus;
    gives the input line once it has the focus with the first number."""
    name = bus.wait_for("the name box", lambda: bus.find(exam, "text", "考生姓名"))
    name.queryEditableText().setTextContents(candidate)
    bus.act(bus.find(exam, "push button", "开始考核"))
    return bus.wait_for("the input line with the first number",
                        lambda: focused_named(app, "第 1 条："))


def first_number_typed(app, exam, candidate):
    """Starts an exam and types its first number, so that it counts."""
    line = start_exam(app, exam, candidate)
    bus.type_keys(re.fullmatch(r"第 1 条：(\S+)", line.name).group(1))
    bus.wait_for("the second number", lambda: focused_named(app, "第 2 条："))


def hand_in(app, exam):
    """Hands the exam in early by its button's action; gives the result
    once it has the focus."""
    bus.act(bus.find(exam, "push button", "提前交卷"))
    return bus.wait_for("the result to take the focus", lambda: focused_named(app, "评定："))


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
        match = re.fullmatch(r"第 %d 条：(\S+)" % n, line.name)
        if match is None:
            fail("the line does not name number %d: %r" % (n, line.name))
        number = match.group(1)
        note("number %d: %s" % (n, number))
        bus.type_keys(number)
        bus.wait_for("number %d to be told" % (n + 1),
                     lambda: events.any(lambda e: e[0] == "object:property-change:accessible-name"
                                        and e[1] == "text"
                                        and e[2].startswith("第 %d 条：" % (n + 1))), timeout=10)

    result = hand_in(app, exam)
    note("result: %s" % result.name)
    # Three numbers typed as the sheet had them, one a minute of five each.
    for piece in ("正确率 100.0%", "错误 0 条", "每分钟 0.6 条"):
        if piece not in result.name:
            fail("the result does not read %r: %r" % (piece, result.name))
    checked.clear()
    bus.check_names(exam, checked)
    note("PASS")


if __name__ == "__main__":
    main()
