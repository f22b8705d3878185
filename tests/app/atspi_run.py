#!/usr/bin/python3
"""A whole short run of the program through the accessibility bus.

Starts the program, then acts as a screen reader user would: every window's
tree is walked and an unnamed control that can take the focus fails the
test; the start choice is made by the radio button's action, the practice
time is entered into its box and confirmed by the button's action, the
targets are read from the bus and typed with synthetic keys, the About box
is opened and closed by actions, and the result is read back from the bus.
The events the bus carries on the way are checked for the announcements of
the dialogs, of a new row and of the error banner.

Usage: atspi_run.py <program>
"""

import os
import subprocess
import sys
import tempfile
import threading
import time

import pyatspi
from gi.repository import GLib

RUN_SECONDS = 10
TIMEOUT = 30


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def note(message):
    print(message, flush=True)


class Events:
    """Records the bus's events in the background (the registry delivers them
    only while a GLib main loop runs)."""

    def __init__(self):
        self.seen = []
        self.lock = threading.Lock()
        for kind in ("object:", "window:", "focus:"):
            pyatspi.Registry.registerEventListener(self.record, kind)

    def record(self, event):
        try:
            source = event.source
            entry = (event.type, source.getRoleName(), source.name, event.detail1)
        except Exception:  # the object may be gone already
            return
        with self.lock:
            self.seen.append(entry)

    def any(self, predicate):
        with self.lock:
            return any(predicate(e) for e in self.seen)


def pump(seconds):
    """Runs the GLib loop for a while so that events and replies come in."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        context.iteration(False)
        time.sleep(0.01)


def wait_for(what, find, timeout=TIMEOUT):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            found = find()
        except Exception:
            found = None
        if found:
            return found
        pump(0.1)
    fail("timed out waiting for " + what)


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    # The desktop's list of programs is cached from its first reading and
    # follows only the events this process listens to: read it afresh, or a
    # program slower to come than the first look (under the sanitizers) is
    # never seen.
    desktop.clear_cache()
    for app in desktop:
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            # A program that has just ended (the command-line run before the
            # window, slow to leave under the sanitizers) stays listed for a
            # while and no longer answers; the others are still asked.
            continue
    return None


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def window_named(app, name, roles=("dialog", "frame", "window")):
    for window in app:
        if window is not None and window.getRoleName() in roles and showing(window):
            if name is None or window.name == name:
                return window
    return None


def find(root, role, name=None):
    for node in walk(root):
        if node.getRoleName() == role and (name is None or node.name == name):
            return node
    return None


def unnamed_focusable(window):
    """Every control under the window that takes the focus and has no name."""
    unnamed = []
    for node in walk(window):
        if node.getState().contains(pyatspi.STATE_FOCUSABLE) and not node.name.strip():
            unnamed.append(node.getRoleName())
    return unnamed


def check_names(window, checked):
    key = (window.getRoleName(), window.name)
    if key in checked:
        return
    checked.add(key)
    unnamed = unnamed_focusable(window)
    if unnamed:
        fail("unnamed focusable controls in %r: %s" % (window.name, unnamed))
    note("named: every focusable control of %r" % window.name)


def act(node, wanted=None):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if not names:
        fail("%s %r offers no action" % (node.getRoleName(), node.name))
    index = names.index(wanted) if wanted in names else 0
    action.doAction(index)


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def type_keys(text):
    # The main row's keys: the keypad's digits depend on the NumLock state of
    # the display, which no one has set.
    for char in text:
        pyatspi.Registry.generateKeyboardEvent(ord(char), None, pyatspi.KEY_SYM)
        pump(0.03)
    pyatspi.Registry.generateKeyboardEvent(0xFF0D, None, pyatspi.KEY_SYM)  # Return
    pump(0.1)


def main():
    program = sys.argv[1]
    home = tempfile.mkdtemp()
    env = dict(os.environ, XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    events = Events()
    proc = subprocess.Popen([program], env=env)
    try:
        run(proc, events)
    finally:
        if proc.poll() is None:
            proc.kill()
        proc.wait()


def run(proc, events):
    checked = set()
    app = wait_for("the program on the bus", lambda: application(proc.pid))

    # Start choice: a frameless dialog whose choices take no keyboard focus.
    decision = wait_for("the start choice", lambda: find(window_named(app, "Tallowpad", ("dialog",)),
                                                        "radio button", "练习") and
                        window_named(app, "Tallowpad", ("dialog",)))
    check_names(decision, checked)
    wait_for("the start choice to be announced",
             lambda: "请选择" in decision.description)
    # The main window is on the bus already, but the start choice blocks it:
    # its buttons refuse their actions as they refuse clicks.
    blocked = wait_for("the main window's 退出 under the start choice",
                       lambda: find(window_named(app, "Tallowpad", ("frame", "window")),
                                    "push button", "退出"))
    act(blocked)
    pump(0.5)
    if proc.poll() is not None or not showing(decision):
        fail("the main window's 退出 acted through the modal start choice")
    act(find(decision, "radio button", "练习"))

    # Practice time: a few seconds typed into its box, then confirmed.
    timebox = wait_for("the practice time dialog", lambda: window_named(app, "时间设置"))
    check_names(timebox, checked)
    # Qt names a combo box by its text; its edit box carries the name.
    combo = find(timebox, "combo box")
    edit = combo and find(combo, "text", "时间")
    if edit is None:
        fail("no edit box named 时间 in the practice time dialog")
    edit.queryEditableText().setTextContents(str(RUN_SECONDS))
    act(find(timebox, "push button", "确定"))

    main_window = wait_for("the main window",
                           lambda: window_named(app, "Tallowpad", ("frame", "window")))
    check_names(main_window, checked)
    wait_for("the practice time dialog to close", lambda: window_named(app, "时间设置") is None)

    # One row typed right, then one entry typed wrong.
    targets = [find(main_window, "text", "目标 %d" % n) for n in range(1, 6)]
    if None in targets:
        fail("the targets are not all on the bus")
    wait_for("a first row", lambda: text_of(targets[0]))
    row = [text_of(t) for t in targets]
    note("row: %s" % row)
    for number in row:
        type_keys(number)
    wait_for("a second row", lambda: text_of(targets[0]) and [text_of(t) for t in targets] != row)
    type_keys("0.0")
    # A notification is read out as it comes up, wherever the focus is, by
    # its name alone, a short word, when it is one of a status bar.
    wait_for("the banner to be announced",
             lambda: events.any(lambda e: e[0] == "object:state-changed:showing" and
                                e[1] == "notification" and e[2] == "错误" and e[3] == 1), timeout=5)
    banner = find(main_window, "notification", "错误")
    if banner is None or banner.parent.getRoleName() != "status bar":
        fail("the banner is not a notification of the status bar")
    # A new row: the first target's new text.
    if not events.any(lambda e: e[0] == "object:text-changed:insert" and e[2] == "目标 1"):
        fail("no new row was told on the bus")

    # The About box, opened and closed by the buttons' actions while the run
    # goes on.
    act(find(main_window, "push button", "关于"))
    about = wait_for("the About box", lambda: window_named(app, "关于"))
    check_names(about, checked)
    picture = find(about, "image", "程序图标")
    if picture is None or not picture.description:
        fail("the About box's picture is not described")
    act(find(about, "push button", "确定"))
    wait_for("the About box to close", lambda: window_named(app, "关于") is None)

    result = wait_for("the result dialog", lambda: window_named(app, "测试结果"), RUN_SECONDS + 20)
    check_names(result, checked)
    description = wait_for("the result's text", lambda: result.description)
    note("result: %s" % description)
    for piece in ("速度", "正确率", "时间: %d秒" % RUN_SECONDS):
        if piece not in description:
            fail("the result does not read %r: %r" % (piece, description))
    order = [description.index(p) for p in ("速度:", "正确率:", "时间:")]
    if order != sorted(order):
        fail("the result is out of order: %r" % description)
    # Five right entries of a row and one wrong: accuracy 83 %.
    if "正确率: 83%" not in description:
        fail("unexpected accuracy in %r" % description)
    # A dialog is read out with its description as it becomes active.
    for dialog in ("时间设置", "测试结果"):
        for kind in ("object:property-change:accessible-description", "window:activate"):
            if not events.any(lambda e: e[0] == kind and e[1] == "dialog" and e[2] == dialog):
                fail("no %s for the dialog %r" % (kind, dialog))
    if os.environ.get("ATSPI_DUMP"):
        for entry in events.seen:
            note(repr(entry))
    note("PASS")


if __name__ == "__main__":
    main()
