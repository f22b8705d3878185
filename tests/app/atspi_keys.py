#!/usr/bin/python3
"""The keys the program hands to a screen reader through the accessibility
registry, checked against the real registry with a listener of this script's
own in the screen reader's place.

The listener takes keypad 5 for itself, as a screen reader takes a key for a
command, and answers slowly for keypad 7, as a busy screen reader does;
the keypad is typed by keycode through XTEST with NumLock on. Checked: the
registry takes every call (no refusal on the program's error output); the
listener hears each key with the NumLock state and its text; a key it takes
never reaches the box, every other key does, in the order typed; and while
the listener makes the program wait for its answer, the program goes on
answering the bus at once (its window's thread is not held up).

Runs on an X display of its own with a window manager of its own.

Usage: atspi_keys.py <program>
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

import pyatspi
from Xlib import X, XK, display
from Xlib.ext import xtest

import atspi_run as bus

NUMLOCK = 1 << pyatspi.MODIFIER_NUMLOCK
SLOW_ANSWER_S = 0.6
# The window's thread answers the bus within this while a key waits.
ANSWER_S = 0.15

faults = []


def fault(message):
    print("FAULT: " + message, flush=True)
    faults.append(message)


class Listener:
    def __init__(self):
        self.heard = []
        self.slowed = False
        pyatspi.Registry.registerKeystrokeListener(
            self.key, mask=pyatspi.allModifiers(),
            kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT),
            synchronous=True, preemptive=True)

    def key(self, event):
        self.heard.append((event.type, event.event_string, event.modifiers, event.is_text))
        if event.event_string == "7" and event.type == pyatspi.KEY_PRESSED_EVENT and \
                not self.slowed:
            self.slowed = True
            time.sleep(SLOW_ANSWER_S)
        return event.event_string == "5"


PROBE = r"""
import sys, time, pyatspi
pid, seconds = int(sys.argv[1]), float(sys.argv[2])
desktop = pyatspi.Registry.getDesktop(0)
app = next(a for a in desktop if a is not None and a.get_process_id() == pid)
def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)
box = next(n for n in walk(app) if n.getRoleName() == "text" and n.name == "目标 1")
print("ready", flush=True)
sys.stdin.readline()
times = []
end = time.monotonic() + seconds
while time.monotonic() < end:
    start = time.monotonic()
    box.queryText().characterCount
    times.append(time.monotonic() - start)
    time.sleep(0.02)
print(max(times), flush=True)
"""


def tap(disp, name):
    code = disp.keysym_to_keycode(XK.string_to_keysym(name))
    xtest.fake_input(disp, X.KeyPress, code)
    disp.sync()
    bus.pump(0.03)
    xtest.fake_input(disp, X.KeyRelease, code)
    disp.sync()


def start_run(app):
    """A practice run started through the bus, as atspi_run.py starts it."""
    decision = bus.wait_for("the start choice",
                            lambda: bus.find(bus.window_named(app, "Tallowpad", ("dialog",)),
                                             "radio button", "练习"))
    bus.act(decision)
    timebox = bus.wait_for("the practice time dialog", lambda: bus.window_named(app, "时间设置"))
    bus.find(bus.find(timebox, "combo box"), "text", "时间").queryEditableText() \
        .setTextContents("120")
    bus.act(bus.find(timebox, "push button", "确定"))
    main_window = bus.wait_for("the main window",
                               lambda: bus.window_named(app, "Tallowpad", ("frame", "window")))
    bus.wait_for("the practice time dialog to close",
                 lambda: bus.window_named(app, "时间设置") is None)
    box = bus.wait_for("the first input box", lambda: bus.find(main_window, "text", "输入 1"))
    bus.wait_for("the first box to take the focus",
                 lambda: box.getState().contains(pyatspi.STATE_FOCUSED))
    return box


def main():
    program = sys.argv[1]
    home = tempfile.mkdtemp()
    env = dict(os.environ, XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    # A window manager, which gives the windows the keyboard as they open.
    wm = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    disp = display.Display()
    if not disp.screen().root.query_pointer().mask & X.Mod2Mask:
        tap(disp, "Num_Lock")
    err = open(home + "/program.err", "w")
    proc = subprocess.Popen([program], env=env, stderr=err)
    try:
        app = bus.wait_for("the program on the bus", lambda: bus.application(proc.pid))
        box = start_run(app)
        listener = Listener()
        probe = subprocess.Popen([sys.executable, "-c", PROBE, str(proc.pid), "2.0"], env=env,
                                 stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        if probe.stdout.readline().strip() != "ready":
            bus.fail("the probe found no box")
        probe.stdin.write("go\n")
        probe.stdin.flush()
        typed = []
        for key in ("KP_4", "KP_5", "KP_6", "KP_7", "KP_8", "KP_9"):
            typed.append(time.monotonic())
            tap(disp, key)
            bus.pump(0.1)
        longest = float(probe.stdout.readline())
        probe.wait(10)
        bus.wait_for("the keys in the box", lambda: len(bus.text_of(box)) >= 5, timeout=10)
        bus.pump(0.5)
        check(listener, bus.text_of(box), longest)
    finally:
        if proc.poll() is None:
            proc.terminate()
        proc.wait(10)
        wm.terminate()
        wm.wait(10)
        err.close()
    with open(home + "/program.err", encoding="utf-8", errors="replace") as f:
        refused = [line.strip() for line in f if "refused a key" in line]
    if refused:
        fault("the registry refused %d key(s): %s" % (len(refused), refused[0]))
    if faults:
        print("%d fault(s)" % len(faults), flush=True)
        sys.exit(1)
    print("PASS", flush=True)


def check(listener, text, longest):
    print("the box holds %r; the bus was answered within %.3f s at worst while the "
          "listener took %.1f s over keypad 7" % (text, longest, SLOW_ANSWER_S), flush=True)
    if text != "46789":
        fault("the box holds %r, not 46789: a key taken reached it, or the order changed" % text)
    if longest > ANSWER_S:
        fault("the program answered the bus %.2f s late while a key waited" % longest)
    digits = [(kind, string, modifiers, is_text) for kind, string, modifiers, is_text
              in listener.heard if string in "456789" and len(string) == 1]
    presses = [string for kind, string, _, _ in digits if kind == pyatspi.KEY_PRESSED_EVENT]
    if presses != list("456789"):
        fault("the listener heard the presses %r" % presses)
    releases = [string for kind, string, _, _ in digits if kind == pyatspi.KEY_RELEASED_EVENT]
    if releases != list("456789"):
        fault("the listener heard the releases %r" % releases)
    for kind, string, modifiers, is_text in digits:
        if not modifiers & NUMLOCK or not is_text:
            fault("keypad %s came with modifiers %d, is_text %s" % (string, modifiers, is_text))
    print("heard: %s" % statistics.mode([m for _, _, m, _ in digits]) if digits else "nothing",
          flush=True)


if __name__ == "__main__":
    main()
