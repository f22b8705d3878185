#!/usr/bin/python3
"""Where the options dialog stands, as the X server has it, on the path a
user takes: 测试 in the start choice, 选项 on the main window, 确定, 测试 in
the fresh start choice, 选项 again, and once more. The real program under a
window manager, driven through the accessibility bus; the dialog's place is
read with xwininfo and xprop once it has stood still.

Usage (on a display with a window manager and a D-Bus session):
  atspi_options_place.py <program>
"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_run import act, application, fail, find, note, pump, wait_for, window_named  # noqa: E402

TITLE = "选项设置"
# The frame's top left corner, where the dialog is placed.
PLACE = (245, 177)
OPENINGS = 3


def window_info():
    info = subprocess.run(["xwininfo", "-name", TITLE], capture_output=True, text=True).stdout
    fields = dict(line.strip().split(": ", 1) for line in info.splitlines() if ": " in line)
    window = info.split("Window id: ", 1)[1].split()[0] if "Window id: " in info else None
    return window, fields


def client_place():
    """The dialog's client area's top left corner on the screen, or None
    while it is not on the screen."""
    _, fields = window_info()
    if fields.get("Map State") != "IsViewable":
        return None
    return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]))


def frame_extents():
    """The window manager's frame around the dialog: left, right, top, bottom."""
    window, _ = window_info()
    out = subprocess.run(["xprop", "-id", window or "0", "_NET_FRAME_EXTENTS"],
                         capture_output=True, text=True).stdout
    if "=" not in out:
        return None
    return tuple(int(v) for v in out.split("=", 1)[1].split(","))


def settled_place():
    """The client area's place once it has stood still for 300 ms (at most 5 s)."""
    place, still, end = client_place(), 0, time.monotonic() + 5
    while still < 6 and time.monotonic() < end:
        pump(0.05)
        now = client_place()
        still = still + 1 if now == place else 0
        place = now
    return place


def choose_test(app):
    decision = wait_for("the start choice",
                        lambda: find(window_named(app, "Tallowpad", ("dialog",)),
                                     "radio button", "测试") and
                        window_named(app, "Tallowpad", ("dialog",)))
    # The user takes a moment to choose.
    pump(0.5)
    act(find(decision, "radio button", "测试"))
    wait_for("the start choice to close",
             lambda: window_named(app, "Tallowpad", ("dialog",)) is None)


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        proc = subprocess.Popen([program], env=env)
        try:
            places = run(proc)
        finally:
            if proc.poll() is None:
                proc.kill()
            proc.wait()
    if len(set(places)) != 1:
        fail("the options dialog moved between openings: client area at %s" % places)
    note("PASS")


def run(proc):
    app = wait_for("the program on the bus", lambda: application(proc.pid))
    choose_test(app)
    main_window = wait_for("the main window",
                           lambda: window_named(app, "Tallowpad", ("frame", "window")))
    places = []
    for opening in range(OPENINGS):
        act(find(main_window, "push button", "选项"))
        options = wait_for("the options dialog", lambda: window_named(app, TITLE))
        wait_for("the options dialog on the screen", client_place)
        place = settled_place()
        extents = frame_extents()
        note("opening %d: client area at %s, frame extents %s" % (opening + 1, place, extents))
        if extents is None or extents[2] == 0:
            fail("the options dialog has no frame: is a window manager running?")
        frame = (place[0] - extents[0], place[1] - extents[2])
        if frame != PLACE:
            fail("opening %d: the frame stands at %s, not at %s" % (opening + 1, frame, PLACE))
        places.append(place)
        act(find(options, "push button", "确定"))
        choose_test(app)
    return places


if __name__ == "__main__":
    main()
