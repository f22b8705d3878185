#!/usr/bin/python3
"""The journal window under the Orca screen reader, walked from the keyboard.

Opens the window on a journal of three runs (walk_journal) at 1024×768 and
walks it as a blind user does, checking what Orca speaks: the summary's
sentences as the window opens, a filter's name and each new value, every
cell of a row of the runs in words, the run's detail opened with Return and
its lines, the keypad map's keys as the arrows, Home, End and a digit reach
them and 已选 as the space bar chooses one, the goal's new forecast as a goal
is typed, the course's text, and the line an export writes; Return presses
the window's buttons, and the summary, reached by Tab from the buttons
below, is scrolled into view. The harness is orca_session's; the bus is used
to learn where the focus is and what the window shows.

Usage: orca_journal.py <tallowpad-journal> <walk_journal>
"""

import os
import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from orca_session import Keyboard, bus, fault, run_under_orca  # noqa: E402

# The newest run of walk_journal as its row reads, after its date: a
# targeted run on 5 with one wrong entry of 76, the best keys per hour and
# the best keystroke speed.
NEWEST_ROW = ["针对练习", "13680 最佳", "98%", "120 击键/分 最佳", "全部数字不带小数点",
              "击键速度", "60", "228", "240", "76", "1", "5"]
# The run before it, from its mode on: no focus key.
MIDDLE_ROW_PARTS = ["练习", "230", "75", "0", "无"]


def utterances(speech):
    """What Orca said since the mark, each without its closing point."""
    return [u.strip().rstrip(".").strip() for u in speech.since_mark()]


def in_order(said, wanted):
    """Whether each of `wanted` was said, whole, in its order."""
    at = 0
    for utterance in said:
        if at < len(wanted) and utterance == wanted[at]:
            at += 1
    return at == len(wanted)


def heard(speech, what, predicate, timeout=6):
    return speech.wait(what, lambda _: predicate(utterances(speech)), timeout)


def focused(window):
    """The deepest object under `window` with the focus, or None. Qt's own
    table (6.4) says its current cell is focused whether the table is or
    not: a cell counts only in a focused table."""
    found = None
    for node in bus.walk(window):
        try:
            # As the program has it now: this process follows no events.
            node.clearCache()
            if not node.getState().contains(pyatspi.STATE_FOCUSED):
                continue
            if node.getRoleName() == "table cell" and \
                    not node.parent.getState().contains(pyatspi.STATE_FOCUSED):
                continue
            found = node
        except Exception:  # gone meanwhile
            continue
    return found


def role_and_name(node):
    try:
        return node.getRoleName(), node.name
    except Exception:
        return None, ""


def press_until(keys, speech, window, key, what, reached, stop=None, limit=24):
    """Presses `key` until the focus is on an object `reached` accepts, with
    the mark before the last press; None, and a fault, when it never is or
    `stop` accepts where it went first."""
    for _ in range(limit):
        speech.set_mark()
        keys.press(*key.split("+"))
        bus.pump(0.4)
        node = focused(window)
        if node is not None and reached(node):
            return node
        if node is not None and stop is not None and stop(node):
            break
    fault("%s never reached %s; the focus is on %r" % (key, what, role_and_name(focused(window))))
    return None


def named(role, name=None):
    def accepts(node):
        r, n = role_and_name(node)
        return r == role and (name is None or n == name)
    return accepts


def within(node, role, name):
    """Whether `node` lies in an ancestor of `role` named `name`."""
    up = node
    while up is not None:
        if role_and_name(up) == (role, name):
            return True
        up = up.parent
    return False


def fresh_name(node):
    """The name as the program gives it now, not as this process kept it."""
    node.clearCache()
    return node.name


def waited(find, timeout):
    """What find() gives within `timeout` seconds, or None."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            found = find()
        except Exception:
            found = None
        if found:
            return found
        bus.pump(0.1)
    return None


def hidden(node):
    """Whether the object no longer shows, or is gone."""
    try:
        node.clearCache()
        return not bus.showing(node)
    except Exception:
        return True


def is_summary(node):
    role, name = role_and_name(node)
    return role == "label" and name.startswith("概况")


def extents(node):
    return node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def type_text(keys, text):
    names = {".": "period", "/": "slash", "-": "minus", "_": "underscore"}
    for char in text:
        keys.press(names.get(char, char))


class Walk:
    def __init__(self, proc, speech, home):
        self.proc, self.speech, self.home = proc, speech, home
        self.keys = Keyboard()

    def tab(self, what, reached, stop=None):
        return press_until(self.keys, self.speech, self.window, "Tab", what, reached, stop)

    def press(self, key):
        self.speech.set_mark()
        self.keys.press(*key.split("+"))

    def run(self):
        app = self.keys.shift_until(lambda: bus.application(self.proc.pid))
        if app is None:
            app = bus.wait_for("the window's program on the bus",
                               lambda: bus.application(self.proc.pid))
        self.app = app
        self.window = bus.wait_for("the journal window", lambda: bus.window_named(
            app, "练习记录", ("frame", "window", "filler")))
        self.summary()
        self.filters()
        self.table()
        self.detail()
        self.keypad()
        self.goal()
        self.course()
        self.export()
        self.summary_in_view()

    def summary(self):
        # The label shows the sentences, one a line; its description has
        # them as shown.
        label = bus.wait_for("the summary", lambda: next(
            (n for n in bus.walk(self.window) if is_summary(n) and n.description), None))
        sentences = [s for s in label.description.split("\n") if s]
        print("summary: %r" % sentences, flush=True)
        self.speech.wait("the summary's sentences as the window opened",
                         lambda u: all(s in u for s in sentences), timeout=15)
        self.speech.show("the window opening")

    def filters(self):
        box = self.tab("the first filter", named("combo box"))
        if box is None:
            return
        heard(self.speech, "the filter by its name and its value",
              lambda u: "按方式筛选 combo box" in u and "全部方式" in u)
        self.speech.show("Tab onto the first filter")
        for key, value in (("Down", "练习"), ("Up", "全部方式")):
            self.press(key)
            heard(self.speech, "the filter's new value %s after %s" % (value, key),
                  lambda u, value=value: value in u)
            self.speech.show("%s in the filter" % key)

    def table(self):
        cell = self.tab("the runs' table", lambda n: within(n, "table", "各次练习"))
        if cell is None:
            return
        table = next(n for n in bus.walk(self.window) if role_and_name(n) == ("table", "各次练习"))
        date = table.queryTable().getAccessibleAt(0, 0).name
        row = [date] + NEWEST_ROW
        heard(self.speech, "the newest run's row, every cell in words: %r" % row,
              lambda u: in_order(u, row))
        self.speech.show("Tab onto the table")
        self.press("Down")
        heard(self.speech, "the run before it on the first Down: %r" % MIDDLE_ROW_PARTS,
              lambda u: in_order(u, MIDDLE_ROW_PARTS) and "针对练习" not in u)
        self.speech.show("Down in the table")
        self.press("Up")
        heard(self.speech, "the newest run again on Up", lambda u: in_order(u, row))
        self.speech.show("Up in the table")

    def detail(self):
        self.press("Return")
        dialog = bus.wait_for("the run's detail", lambda: bus.window_named(
            self.app, "练习详情", ("dialog",)))
        heard(self.speech, "the detail's header as it opens",
              lambda u: any("针对练习 · 全部数字不带小数点 · 击键速度" in x for x in u), timeout=10)
        self.speech.show("the run's detail opening")
        window, self.window = self.window, dialog
        lines = (("stFigures", "its figures",
                  lambda u: any("每小时按键 13680，" in x and "重点键 5" in x for x in u)),
                 ("tblEntries", "the first entry", lambda u: "对" in u),
                 ("stKeys", "its keys' lines",
                  lambda u: any("5：应按 51 次，错 1 次，最常误打为 6（1 次）" in x for x in u)),
                 ("stTransitions", "its slowest steps", lambda u: any("5 → 5" in x for x in u)))
        for part, what, said in lines:
            if self.tab(what, lambda n, part=part: self.is_part(n, part),
                        stop=named("push button", "关闭")) is None:
                break
            heard(self.speech, "%s on Tab" % what, said)
            self.speech.show("Tab onto %s" % what)
        self.window = window
        self.keys.press("Escape")
        bus.wait_for("the detail to close",
                     lambda: bus.window_named(self.app, "练习详情", ("dialog",)) is None)

    def is_part(self, node, part):
        """Whether `node` is the detail's part: a label by its place among
        the labels, the table by its role."""
        role, name = role_and_name(node)
        if part == "tblEntries":
            return role == "table cell" or role == "table"
        if role != "label":
            return False
        if part == "stKeys":
            return within(node, "panel", "各键")
        if part == "stTransitions":
            return within(node, "panel", "最慢的数字衔接")
        return "每小时按键" in name or name == "成绩"

    def keypad(self):
        keypad = next((n for n in bus.walk(self.window)
                       if role_and_name(n) == ("list", "键位图") and n.childCount == 11), None)
        if keypad is None:
            fault("the keypad map is not a list of its keys")
            return
        items = [keypad[i].name for i in range(keypad.childCount)]
        key = {name.split("：")[0]: name for name in items}
        print("keys: %r" % items, flush=True)
        if self.tab("the keypad map",
                    lambda n: role_and_name(n)[0] == "list item" or
                    role_and_name(n) == ("list", "键位图")) is None:
            return
        heard(self.speech, "the map and its current key %s" % key["7"],
              lambda u: key["7"] in u)
        self.speech.show("Tab onto the keypad map")
        for press, label in (("Down", "4"), ("Right", "5"), ("End", "6"), ("Home", "4"),
                             ("8", "8")):
            self.press(press)
            heard(self.speech, "key %s after %s" % (label, press), lambda u, k=key[label]: k in u)
            self.speech.show("%s on the keypad map" % press)
        self.press("space")
        heard(self.speech, "8 chosen: 已选", lambda u: any(x.startswith("8（已选）") for x in u))
        self.speech.show("space on the keypad map")

    def goal(self):
        # The first of the goal's boxes, keys per hour.
        if self.tab("the goal's keys per hour", lambda n: role_and_name(n)[0] == "spin button" and
                    within(n, "panel", "目标")) is None:
            return
        forecast = next(n for n in bus.walk(self.window)
                        if role_and_name(n)[0] == "label" and within(n, "panel", "目标") and
                        n.name not in ("每小时按键", "正确率"))
        before = fresh_name(forecast)
        self.keys.press("Control_L", "a")
        self.speech.set_mark()
        type_text(self.keys, "14000")
        after = bus.wait_for("a new forecast for 14000 keys an hour",
                             lambda: fresh_name(forecast) != before and forecast.name)
        print("forecast: %r, then %r" % (before, after), flush=True)
        heard(self.speech, "the new forecast %r" % after,
              lambda u: any(after.replace("\n", " ") in x for x in u))
        self.speech.show("typing a goal of 14000")

    def course(self):
        label = self.tab("the course's text", lambda n: role_and_name(n)[0] == "label" and
                         within(n, "panel", "课程"),
                         stop=named("push button", "针对练习"))
        if label is not None:
            heard(self.speech, "the course's text %r" % label.name,
                  lambda u: any(label.name in x for x in u))
            self.speech.show("Tab onto the course")
        # 按课程练习, shown while keys are chosen, by Return: the chosen keys
        # go and the focus to the course brought back.
        if self.tab("按课程练习", named("push button", "按课程练习"),
                    stop=named("push button", "导出 CSV…")) is None:
            return
        self.press("Return")
        course = next(n for n in bus.walk(self.window) if role_and_name(n) == ("panel", "课程"))
        button = bus.find(course, "push button", "按课程练习")
        if not waited(lambda: hidden(button), 5):
            fault("Return on 按课程练习 did nothing")
            self.press("space")
        keys_line = next(n for n in bus.walk(course) if role_and_name(n)[0] == "label")
        brought = waited(lambda: not fresh_name(keys_line).startswith("针对练习按自选的键") and
                         keys_line.name.replace("\n", " "), 5)
        heard(self.speech, "the course brought back, %r" % brought,
              lambda u: brought and any(brought in x for x in u))
        self.speech.show("按课程练习")

    def export(self):
        if self.tab("导出 CSV…", named("push button", "导出 CSV…")) is None:
            return
        self.press("Return")

        def dialog():
            return bus.window_named(self.app, "导出练习记录", ("dialog",))
        if not waited(dialog, 5):
            fault("Return on 导出 CSV… did not open the file dialog")
            self.press("space")
            bus.wait_for("the export's file dialog", dialog)
        self.keys.press("Control_L", "a")
        type_text(self.keys, "walk.csv")
        self.press("Return")
        bus.wait_for("the file dialog to close", lambda: dialog() is None)
        heard(self.speech, "the export's line",
              lambda u: any("已把 3 次练习导出到" in x and "walk.csv" in x for x in u), timeout=8)
        self.speech.show("exporting to walk.csv")
        if not os.path.exists(os.path.join(self.home, "walk.csv")):
            fault("no walk.csv was written in %s" % self.home)

    def summary_in_view(self):
        pane = next(n for n in bus.walk(self.window) if role_and_name(n)[0] == "layered pane")
        label = next(n for n in bus.walk(self.window) if is_summary(n))
        top = extents(pane).y
        if extents(label).y >= top:
            fault("the panels did not scroll at this screen size: the summary shows anyway")
        if self.tab("the summary", is_summary) is None:
            return
        bus.pump(0.5)
        where = extents(label)
        if where.y < top:
            fault("the summary has the focus %d px above the panels' view" % (top - where.y))
        self.speech.show("Tab onto the summary")


def main():
    program, writer = sys.argv[1], sys.argv[2]
    homes = []

    def prepare(env):
        journal = env["XDG_DATA_HOME"] + "/tallowpad/journal.sqlite"
        os.makedirs(os.path.dirname(journal))
        subprocess.run([writer, journal], check=True)
        homes.append(env["HOME"])

    run_under_orca([program], lambda proc, speech: Walk(proc, speech, homes[0]).run(),
                   prepare=prepare)


if __name__ == "__main__":
    main()
