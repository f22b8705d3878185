#!/usr/bin/python3
"""A whole practice run on the keypad under Orca, typed faster than speech,
with speech played in real time and checked by the clock.

Orca runs with its default (desktop) layout and its default settings; its
speech goes through speech-dispatcher and espeak-ng into PulseAudio's null
sink, which plays it as long as a sound card would, and each utterance's
start, end and cut are read from the speech server by the monotonic clock
this script also reads. Keys are sent by keycode through XTEST, the keypad's
with NumLock on. The typist reacts to what it hears: it types each number
as soon as it hears the number begin, never waiting for the end of what is
said, and types every third entry wrong.

Checked, by the clock:
- the run's first number is the first thing said after the Return that
  starts the clock, and within 1 s of it;
- after each right entry's Enter the next number is the first thing said;
- after each wrong entry's Enter a short word is, within 0.5 s, and then
  the next number;
- the result is said within 1 s of the time-up, and 2 s after the time-up
  nothing but the result is still waiting to be said;
- the registry takes every key the program hands it (a refused call is a
  fault, not a key handed on), and Orca hears every keypad key typed.
Reported: each key's time from the X server to its input box, as the bus
tells of the box's new text (median and worst), and the times from Enter to
what is heard next.

Usage: orca_pace.py <program>
"""

import os
import sys
import time

import pyatspi

import orca_run

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from orca_session import (FIRST_NUMBER_S, HEAR_TIMEOUT_S, KEY_GAP, QUIET_AFTER_S,  # noqa: E402
                          REACTION, RESULT_S, WRONG_EVERY, Keyboard, Timeline, bus, fault,
                          report, run_under_orca, spoken_number)

RUN_SECONDS = 30
# The drill's own promise beside the shared ones: a wrong entry's word
# within this of its Enter.
WRONG_WORD_S = 0.5
WRONG_WORD = "错误."


class Typist:
    def __init__(self, keys, timeline):
        self.keys = keys
        self.timeline = timeline
        self.digits = []  # (time sent, input box, character)

    def entry(self, box, text):
        for char in text:
            self.digits.append((self.keys.tap("KP_Decimal" if char == "." else "KP_" + char), box, char))
            bus.pump(KEY_GAP)
        return self.keys.tap("KP_Enter")


class Inserts:
    """The input boxes' new text as the bus tells of it: (time, box, text)."""

    def __init__(self):
        self.seen = []
        pyatspi.Registry.registerEventListener(self.record, "object:text-changed:insert")

    def record(self, event):
        try:
            name = event.source.name
        except Exception:
            return
        if name.startswith("输入 "):
            self.seen.append((time.monotonic(), name, event.any_data))


def key_latencies(typist, inserts):
    """Each digit's time from XTEST to the text it put in its box."""
    latencies = []
    used = set()
    for sent, box, char in typist.digits:
        for index, (seen, name, text) in enumerate(inserts.seen):
            if index not in used and seen >= sent and name == box and text == char:
                used.add(index)
                latencies.append(seen - sent)
                break
    return latencies


def start_run(proc, speech, keys):
    """Through the start choice and the practice time dialog to the Return
    that starts the clock; gives the program, its targets and the Return's
    time."""
    keys.set_numlock(True)
    app = keys.shift_until(lambda: bus.application(proc.pid))
    if app is None:
        app = bus.wait_for("the program on the bus", lambda: bus.application(proc.pid))
    if keys.shift_until(lambda: bus.window_named(app, "Tallowpad", ("dialog",))) is None:
        bus.wait_for("the start choice", lambda: bus.window_named(app, "Tallowpad", ("dialog",)))
    speech.wait("how to choose", lambda u: "空格" in u, timeout=15)
    speech.set_mark()
    keys.press("space")
    bus.wait_for("the practice time dialog", lambda: bus.window_named(app, "时间设置"))
    orca_run.hear_time_box(speech, keys)
    keys.main_row(str(RUN_SECONDS))
    # Whatever is said of the typed seconds is over before the clock starts.
    bus.pump(1.5)
    returned = time.monotonic()
    keys.press("Return")
    main_window = bus.wait_for("the main window",
                               lambda: bus.window_named(app, "Tallowpad", ("frame", "window")))
    targets = [bus.find(main_window, "text", "目标 %d" % n) for n in range(1, 6)]
    return app, targets, returned


def read_row(targets, before=None):
    return bus.wait_for("a row of targets", lambda: all(bus.text_of(t) for t in targets) and
                        [bus.text_of(t) for t in targets] != before and
                        [bus.text_of(t) for t in targets])


def wrong_for(number):
    return "0" if number != "0" else "1"


def type_run(typist, targets, returned, timeline):
    """Types until shortly before the time-up; gives the entries as
    (Enter's time, whether wrong, the number that comes next)."""
    entries = []
    row = read_row(targets)
    print("row: %s" % row, flush=True)
    first = timeline.wait_begun(returned, lambda text: spoken_number(text) == row[0],
                                HEAR_TIMEOUT_S)
    check_first_number(timeline, returned, row[0], first)
    heard_at = first if first is not None else time.monotonic()
    position = 0
    count = 0
    # On to the time-up, which must cut whatever is still being said.
    stop = returned + RUN_SECONDS - 0.4
    while True:
        bus.pump(max(0.0, heard_at + REACTION - time.monotonic()))
        if time.monotonic() > stop:
            break
        count += 1
        wrong = count % WRONG_EVERY == 0
        number = row[position]
        enter = typist.entry("输入 %d" % (position + 1), wrong_for(number) if wrong else number)
        position = (position + 1) % 5
        if position == 0:
            if time.monotonic() > returned + RUN_SECONDS - 0.2:
                break
            row = read_row(targets, row)
            print("row: %s" % row, flush=True)
        entries.append((enter, wrong, row[position]))
        heard = timeline.wait_begun(enter, lambda text, n=row[position]: spoken_number(text) == n,
                                    min(HEAR_TIMEOUT_S, max(0.0, stop - time.monotonic())))
        if heard is None and time.monotonic() < stop:
            fault("the number %s was never heard after the Enter at %.2f s" %
                  (row[position], enter - returned))
        heard_at = heard if heard is not None else time.monotonic()
    return entries


def check_first_number(timeline, returned, number, heard):
    begun = timeline.begun(returned)
    said_first = begun[0][1] if begun else None
    if heard is None or spoken_number(said_first or "") != number:
        fault("the run's first number %s was not the first thing said after the Return: %r" %
              (number, [text for _, text in begun[:3]]))
    elif heard - returned > FIRST_NUMBER_S:
        fault("the run's first number was heard %.2f s after the Return" % (heard - returned))
    else:
        print("first number heard %.3f s after the Return" % (heard - returned), flush=True)


def check_entries(timeline, entries, returned):
    to_number = []
    after_wrong = []
    to_word = []
    time_up = returned + RUN_SECONDS
    for enter, wrong, number in entries:
        # What the time-up cuts is not asked for: the word of a wrong entry
        # takes a second before its number comes.
        if enter > time_up - (WRONG_WORD_S if wrong else FIRST_NUMBER_S):
            continue
        number_due = enter <= time_up - (FIRST_NUMBER_S + 1.5 if wrong else FIRST_NUMBER_S)
        begun = timeline.begun(enter)
        said = [text for _, text in begun[:2]]
        when = "the Enter at %.2f s" % (enter - returned)
        if wrong:
            if not begun or begun[0][1] != WRONG_WORD:
                fault("after the wrong entry's %s, %r was said first, not %r" %
                      (when, said, WRONG_WORD))
                continue
            to_word.append(begun[0][0] - enter)
            if begun[0][0] - enter > WRONG_WORD_S:
                fault("the wrong entry of %s was heard %.2f s after it" %
                      (when, begun[0][0] - enter))
            if not number_due:
                continue
            if len(begun) < 2 or spoken_number(begun[1][1]) != number:
                fault("after the wrong entry's %s came %r, not the number %s" % (when, said, number))
            else:
                after_wrong.append(begun[1][0] - enter)
        elif not begun or spoken_number(begun[0][1]) != number:
            fault("after %s, %r was said first, not the number %s" % (when, said, number))
        else:
            to_number.append(begun[0][0] - enter)
    report("Enter to the next number", to_number)
    report("wrong Enter to its word", to_word)
    report("wrong Enter to the next number, after the word", after_wrong)


def check_result(timeline, returned):
    time_up = returned + RUN_SECONDS
    result = timeline.wait_begun(returned, lambda text: text.startswith("测试结果 dialog"),
                                 RUN_SECONDS + 10 - (time.monotonic() - returned))
    if result is None:
        fault("the result was never said")
        return
    print("result heard %.3f s after the time-up" % (result - time_up), flush=True)
    if result - time_up > RESULT_S:
        fault("the result was heard %.2f s after the time-up" % (result - time_up))
    quiet = time_up + QUIET_AFTER_S
    bus.pump(max(0.0, quiet + 0.5 - time.monotonic()))
    # Each utterance queued by then: over, cut, or the result.
    state = {}
    for t, kind, serial, text in timeline.events():
        if t <= quiet:
            state.setdefault(serial, [text, set()])[1].add(kind)
    waiting = [text for text, kinds in state.values()
               if not text.startswith("测试结果 dialog") and not kinds & {"end", "cancel"}]
    if waiting:
        fault("%.0f s after the time-up still waiting to be said: %r" % (QUIET_AFTER_S, waiting))


def check_hand_off(home, typist):
    with open(home + "/a11y-errors.txt", encoding="utf-8", errors="replace") as f:
        refused = [line.strip() for line in f if "NotifyListenersSync" in line]
    if refused:
        fault("the registry refused %d key(s): %s" % (len(refused), refused[0]))
    with open(home + "/program.err", encoding="utf-8", errors="replace") as f:
        warned = [line.strip() for line in f if "refused a key" in line]
    if warned:
        fault("the program was refused %d key(s): %s" % (len(warned), warned[0]))
    with open(home + "/orca-debug.txt", encoding="utf-8", errors="replace") as f:
        heard = sum(1 for line in f if "PROCESS ATSPI_KEY_PRESSED_EVENT" in line and
                    ("'KP_Enter'" in line or any("'%s'" % d in line for d in "0123456789.")))
    sent = len(typist.digits)
    print("Orca heard %d keypad key presses; the typist pressed %d digits and their Enters" %
          (heard, sent), flush=True)
    if heard < sent:
        fault("Orca heard %d keypad keys of the %d digits typed" % (heard, sent))


def walk(proc, speech):
    timeline = Timeline(speech.home)
    keys = Keyboard()
    inserts = Inserts()
    typist = Typist(keys, timeline)
    app, targets, returned = start_run(proc, speech, keys)
    entries = type_run(typist, targets, returned, timeline)
    check_result(timeline, returned)
    check_entries(timeline, entries, returned)
    if sum(1 for _, wrong, _ in entries if wrong) < 3 or len(entries) < 15:
        fault("only %d entries typed in the run" % len(entries))
    report("a key from the X server to its box", key_latencies(typist, inserts))
    check_hand_off(speech.home, typist)
    del app


def main():
    run_under_orca([sys.argv[1]], walk, real_time=True)


if __name__ == "__main__":
    main()
