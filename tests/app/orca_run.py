#!/usr/bin/python3
"""A practice run under the Orca screen reader, driven from the keyboard.

Orca runs with its default (desktop) layout, in a session of its own
(orca_session): keys are sent by keycode as a keyboard sends them, the
keypad's with NumLock on, and what Orca spoke is read from its debug file.
The bus is used only to learn what the screen shows, never to act for the
user where a key does the job.

With "laptop", Orca runs with its laptop layout, which leaves the keypad to
the program, and the run checks what is heard when NumLock is off. Under
both layouts the run's figures are heard through Orca's own commands (Where
Am I, the status bar), and those keys are never counted as keystrokes.

Usage: orca_run.py <program> [desktop|laptop]
"""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from orca_session import Keyboard, bus, fault, run_under_orca  # noqa: E402

RUN_SECONDS = 40


def main():
    program = sys.argv[1]
    layout = sys.argv[2] if len(sys.argv) > 2 else "desktop"
    walk = run if layout == "desktop" else run_without_numlock
    run_under_orca([program], lambda proc, speech: walk(proc, speech, Keyboard()), layout)


def said(spoken):
    """What was said, one utterance a line, without Orca's echo of the keys
    typed (a digit, the point, "return")."""
    return [u for u in spoken.split("\n")
            if len(u.strip()) > 1 and u.strip() not in ("return", "dot", "left shift")]


def read_line(spoken, announced):
    """The line Orca read after it announced a box ("目标 2 read only text"),
    without its closing point; None when the box was not announced."""
    utterances = spoken.split("\n")
    for at, utterance in enumerate(utterances):
        if utterance.rstrip(".") == announced and at + 1 < len(utterances):
            return utterances[at + 1].rstrip(".")
    return None


def start_practice(proc, speech, keys):
    """Starts a practice run; gives the program, its main window, the
    targets and the input boxes."""
    keys.set_numlock(True)
    # A user who presses keys as the program comes up still hears the start
    # choice's line: Orca, finding the window active by the keys, no longer
    # takes its activation for news.
    app = keys.shift_until(lambda: bus.application(proc.pid))
    if app is None:
        app = bus.wait_for("the program on the bus", lambda: bus.application(proc.pid))
    decision = keys.shift_until(lambda: bus.window_named(app, "Tallowpad", ("dialog",)))
    if decision is None:
        decision = bus.wait_for("the start choice",
                                lambda: bus.window_named(app, "Tallowpad", ("dialog",)))
    speech.wait("the start choice's line and how to choose",
                lambda u: "Tallowpad dialog Tallowpad，请选择" in u and "空格" in u)
    # The focus starts on the first choice; the arrow keys move it from
    # choice to choice without choosing, the space bar chooses.
    keys.press("Down")
    speech.wait("the choice 测试 as it takes the focus",
                lambda u: "测试.\nnot selected radio button" in u)
    keys.press("Up")
    speech.wait("the choice 练习 as it takes the focus",
                lambda u: "练习.\nnot selected radio button" in u.split("测试.\n")[-1])
    speech.show("the start choice")
    del decision
    # The mark goes before the key: Orca may speak what the key opens
    # before the key press returns.
    speech.set_mark()
    keys.press("space")
    bus.wait_for("the practice time dialog", lambda: bus.window_named(app, "时间设置"))
    speech.wait("the practice time dialog", lambda u: "时间设置" in u)
    # The dialog opens on its button; the box comes next.
    hear_time_box(speech, keys)
    keys.main_row(str(RUN_SECONDS))
    speech.show("the practice time dialog")
    speech.set_mark()
    keys.press("Return")
    main_window = bus.wait_for("the main window",
                               lambda: bus.window_named(app, "Tallowpad", ("frame", "window")))
    targets = [bus.find(main_window, "text", "目标 %d" % n) for n in range(1, 6)]
    inputs = [bus.find(main_window, "text", "输入 %d" % n) for n in range(1, 6)]
    bus.wait_for("a first row", lambda: bus.text_of(targets[0]))
    row = [bus.text_of(t) for t in targets]
    print("row: %s" % row, flush=True)
    # The number first, then how to confirm, once a run.
    speech.wait("the first target %s as 输入 1 took the focus, then how to confirm" % row[0],
                lambda u: said(u)[:2] == ["%s text." % row[0], "输入后按回车确认."])
    speech.show("the start of the run")
    return app, targets, inputs


def run_without_numlock(proc, speech, keys):
    app, targets, inputs = start_practice(proc, speech, keys)
    speech.set_mark()
    keys.set_numlock(False)
    keys.press("KP_9")
    speech.wait("the NumLock hint", lambda u: "NumLock" in u)
    speech.show("keypad 9 with NumLock off")
    speech.set_mark()
    keys.set_numlock(True)
    row = [bus.text_of(t) for t in targets]
    for char in row[0]:
        keys.press("KP_" + char)
    if bus.text_of(inputs[0]) != row[0]:
        fault("keypad %s typed %r into 输入 1" % (row[0], bus.text_of(inputs[0])))
    keys.press("KP_Enter")
    speech.wait("the next target as 输入 2 took the focus", lambda u: "%s text" % row[1] in u)
    speech.show("typing target 1 with NumLock on")
    hear_status(app, speech, keys, "laptop")

    # Back from 输入 2 past 输入 3 to 5 onto 目标 2, then 目标 3: each box's
    # line is its whole number, read once, and no selection.
    speech.set_mark()
    for _ in range(4):
        keys.press("Shift_L", "Tab")
    for n, presses in ((2, 0), (3, 1)):
        for _ in range(presses):
            speech.set_mark()
            keys.press("Shift_L", "Tab")
        speech.wait("目标 %d with its number %s as its line" % (n, row[n - 1]),
                    lambda u, n=n: read_line(u, "目标 %d read only text" % n) == row[n - 1])
        if "selected" in "\n".join(speech.since_mark()):
            fault("a target box was read as a selection: %r" % speech.since_mark())
        speech.show("Shift+Tab onto 目标 %d" % n)


def run(proc, speech, keys):
    app, targets, inputs = start_practice(proc, speech, keys)
    row = [bus.text_of(t) for t in targets]

    for n, number in enumerate(row):
        speech.set_mark()
        for char in number:
            keys.press("KP_" + char)
        typed = bus.text_of(inputs[n])
        if typed != number:
            fault("keypad %s typed %r into 输入 %d" % (number, typed, n + 1))
            # Orca takes keypad Enter as well: the main row's keys instead.
            keys.press("Control_L", "a")
            keys.main_row(number)
            keys.press("Return")
        else:
            speech.set_mark()
            keys.press("KP_Enter")
        if n + 1 < len(row):
            # The number first, and nothing more of the box.
            speech.wait("the next target %s as 输入 %d took the focus" % (row[n + 1], n + 2),
                        lambda u, t=row[n + 1]: u.split("\n")[0] == "%s text." % t)
            if "输入后按回车确认" in "\n".join(speech.since_mark()):
                fault("how to confirm said again after entry %d" % (n + 1))
        speech.show("typing target %d" % (n + 1))
        if n == 1:
            hear_status(app, speech, keys, "desktop")
            hear_context_menu(speech, keys)
    new_row = bus.wait_for("a second row", lambda: bus.text_of(targets[0]) and
                           [bus.text_of(t) for t in targets] != row and
                           [bus.text_of(t) for t in targets])
    print("new row: %s" % new_row, flush=True)
    speech.wait("the new row's first target %s" % new_row[0], lambda u: new_row[0] in u)
    speech.show("the new row")

    speech.set_mark()
    wrong = "0" if new_row[0] != "0" else "1"
    for char in wrong:
        keys.press("KP_" + char)
    keys.press("KP_Enter")
    speech.wait("the wrong entry, first", lambda u: said(u)[:1] == ["错误."])
    speech.show("a wrong entry")

    speech.set_mark()
    result = bus.wait_for("the result dialog", lambda: bus.window_named(app, "测试结果"),
                          RUN_SECONDS + 20)
    speech.wait("the result and how to close it", lambda u: "正确率" in u and "Alt+F4" in u)
    speech.show("the result")
    del result
    speech.set_mark()
    keys.press("Alt_L", "F4")
    bus.wait_for("the result dialog to close", lambda: bus.window_named(app, "测试结果") is None)
    # The box the focus comes back to is read by its name: the run is over,
    # and its targets are not read as if it went on.
    speech.wait("the box the focus came back to", lambda u: re.search(r"输入 \d text", u))
    stale = [u for u in speech.since_mark() if re.match(r"[\d.]+ text", u)]
    if stale:
        fault("a target of the finished run was read after the result: %r" % stale)
    speech.show("back from the result")

    # The practice time dialog again, from the main window's button, each
    # time with its line and its box's name; a run long enough not to end
    # while the options are tried.
    for opening in (2, 3, 4):
        tab_to(speech, keys, "练习 push button")
        speech.set_mark()
        keys.press("Return")
        if keys.shift_until(lambda: bus.window_named(app, "时间设置")) is None:
            fault("the practice time dialog did not open")
            return
        speech.wait("the practice time dialog's line at its opening %d" % opening,
                    lambda u: "时间设置 dialog 时间，秒" in u)
        hear_time_box(speech, keys)
        keys.main_row("600")
        keys.press("Return")
        bus.wait_for("the practice time dialog to close",
                     lambda: bus.window_named(app, "时间设置") is None)
        speech.show("the practice time dialog, opening %d" % opening)

    # The options: its groups read whole, and each number box its number
    # once, with its name (the settings loaded again fill the boxes).
    main_window = bus.window_named(app, "Tallowpad", ("frame", "window"))
    speech.set_mark()
    bus.act(bus.find(main_window, "push button", "选项"))
    bus.wait_for("the 选项设置 dialog", lambda: bus.window_named(app, "选项设置"))
    speech.wait("the 选项设置 dialog with each group whole",
                lambda u: "输入数据，全部数字不带小数点，部分数字带有小数点，全部数字带有小数点，"
                "部分数字只带.5小数点，全部数字只带.5小数点，测试速度，击键速度，单词速度，其它属性" in u)
    speech.show("the 选项设置 dialog")
    for box, number in (("显示出错信息的延迟时间", "100"), ("测试时间", "600")):
        if not tab_to(speech, keys, box + " text"):
            continue
        speech.wait("%s with its number" % box,
                    lambda u, b=box: read_line(u, b + " text") is not None)
        spoken = speech.since_mark()
        if read_line("\n".join(spoken), box + " text") != number + " selected":
            fault("%s read as %r" % (box, spoken))
        if sum(number in u for u in spoken) != 1:
            fault("%s's number %s not read once: %r" % (box, number, spoken))
        speech.show("Tab onto %s" % box)
    close_dialog(app, keys, "选项设置")

    speech.set_mark()
    bus.act(bus.find(main_window, "push button", "关于"))
    bus.wait_for("the 关于 dialog", lambda: bus.window_named(app, "关于"))
    speech.wait("the 关于 dialog", lambda u: "关于" in u)
    speech.show("the 关于 dialog")
    close_dialog(app, keys, "关于")


def keystrokes(app):
    """The keystroke count the main window shows ("击键数:12")."""
    window = bus.window_named(app, "Tallowpad", ("frame", "window"))
    for node in bus.walk(window):
        if node.getRoleName() == "label" and node.name.startswith("击键数"):
            return node.name
    bus.fail("no keystroke count on the bus")


def hear_status(app, speech, keys, layout):
    """Right after an Enter (its box empty): Where Am I says the number and
    how to confirm, the status bar the run's figures, and neither key is
    counted. The desktop layout's commands are the keypad's with NumLock off;
    NumLock's own key, in an empty box, counts for nothing."""
    counted = keystrokes(app)
    if layout == "desktop":
        keys.set_numlock(False)
        where_am_i, status = ("KP_Enter",), ("Insert", "KP_Enter")
    else:
        where_am_i, status = ("Caps_Lock", "Return"), ("Caps_Lock", "slash")
    speech.set_mark()
    keys.press(*where_am_i)
    speech.wait("Where Am I with how to confirm", lambda u: "输入后按回车确认" in u)
    speech.show("Where Am I (%s)" % layout)
    speech.set_mark()
    keys.press(*status)
    keys.press(*status)
    speech.wait("the status bar with the run's figures",
                lambda u: "剩余时间" in u and "速度" in u and "正确率" in u)
    speech.show("the status bar (%s)" % layout)
    if layout == "desktop":
        keys.set_numlock(True)
    if keystrokes(app) != counted:
        fault("Orca's commands were counted: %s, then %s" % (counted, keystrokes(app)))


def hear_context_menu(speech, keys):
    """The input box's context menu opens in Chinese and is read; Esc closes
    it and the focus is back in the box. A digit first, so that some of its
    items can be chosen; it goes again after."""
    keys.press("KP_1")
    speech.set_mark()
    keys.press("Menu")
    speech.wait("the context menu's first item, in Chinese",
                lambda u: re.search(r"撤|重做|剪切|复制|粘贴|全选", said(u)[0] if said(u) else ""))
    speech.show("the context menu")
    speech.set_mark()
    keys.press("Escape")
    speech.wait("the box again", lambda u: " text" in u, quiet=True)
    keys.press("BackSpace")


def close_dialog(app, keys, title):
    keys.press("Alt_L", "F4")
    bus.wait_for("the %s dialog to close" % title, lambda: bus.window_named(app, title) is None)


def tab_to(speech, keys, announced, quiet=False):
    """Tabs through the window until Orca announces a control as `announced`
    ("练习 push button", "测试时间 text") or one that `announced` accepts;
    what it said on the way to it is since the mark. Unless quiet, a fault
    when it never does."""
    control = re.compile(r"(push button|radio button|text|combo box)\.?$", re.M)
    matches = announced if callable(announced) else lambda u: u.rstrip(".") == announced
    for _ in range(16):
        speech.set_mark()
        keys.press("Tab")
        speech.wait("a control", lambda u: control.search(u), quiet=True)
        bus.pump(0.3)  # the rest of what is said of it
        if any(matches(u) for u in speech.since_mark()):
            return True
    if not quiet:
        fault("Tab never reached %s" % announced)
    return False


def hear_time_box(speech, keys):
    """Tabs in the practice time dialog to its box, which is heard by its
    name, and selects its text."""
    if not tab_to(speech, keys, "时间 editable combo box"):
        # Whatever it is called, the run goes on with the box.
        tab_to(speech, keys, lambda u: u.endswith("editable combo box."), quiet=True)
    keys.press("Control_L", "a")


if __name__ == "__main__":
    main()
