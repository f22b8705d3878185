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

import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import pyatspi
from Xlib import X
from Xlib.ext import xtest

import atspi_run as bus
import orca_run
from orca_run import Keyboard, Speech, fault, faults

RUN_SECONDS = 30
WRONG_EVERY = 3
# A fast typist: nine keys a second within an entry, and a short reaction
# from hearing a number begin to its first key.
KEY_GAP = 0.11
REACTION = 0.15
# What is asked of the program, with no margin taken off: speech that comes
# later than this is late, however busy the machine.
FIRST_NUMBER_S = 1.0
WRONG_WORD_S = 0.5
RESULT_S = 1.0
QUIET_AFTER_S = 2.0
# How long the typist waits to hear a number before it gives up on it.
HEAR_TIMEOUT_S = 3.0
WRONG_WORD = "错误."


class Timeline:
    """What the speech server said, and when: each utterance's queuing,
    start, end or cut."""

    def __init__(self, path):
        self.path = path

    def events(self):
        """(time, kind, serial, text), in order; an utterance's begin is its
        first begin or index mark, and only that one is kept."""
        try:
            with open(self.path, encoding="utf-8", errors="replace") as f:
                lines = f.read().splitlines()
        except FileNotFoundError:
            return []
        events = []
        begun = set()
        for line in lines:
            parts = line.split(" ", 3)
            if len(parts) < 3:
                continue
            t, kind, serial = float(parts[0]), parts[1], int(parts[2])
            if kind in ("begin", "index_marks"):
                if serial in begun:
                    continue
                begun.add(serial)
                kind = "begin"
            events.append((t, kind, serial, parts[3] if len(parts) > 3 else ""))
        return events

    def begun(self, after):
        """The utterances begun after `after`, in order, key echoes left out:
        (time, text)."""
        return [(t, text) for t, kind, _, text in self.events()
                if kind == "begin" and t > after and not is_echo(text)]

    def wait_begun(self, after, wanted, timeout):
        """Waits for an utterance begun after `after` for which wanted(text);
        gives its time, or None."""
        end = time.monotonic() + timeout
        while True:
            for t, text in self.begun(after):
                if wanted(text):
                    return t
            if time.monotonic() > end:
                return None
            bus.pump(0.01)


def is_echo(text):
    """Orca's echo of a key the typist pressed: a digit, the point, Return."""
    word = text.strip().rstrip(".")
    return len(word) <= 1 or word in ("return", "enter", "dot", "left shift", "space")


def spoken_number(text):
    """The number an utterance begins with ("47 text." gives "47"), if any."""
    first = text.split(" ", 1)[0]
    return first if first and all(c.isdigit() or c == "." for c in first) else None


class Typist:
    def __init__(self, keys, timeline):
        self.keys = keys
        self.timeline = timeline
        self.digits = []  # (time sent, input box, character)

    def tap(self, name):
        code = self.keys.code(name)
        sent = time.monotonic()
        xtest.fake_input(self.keys.display, X.KeyPress, code)
        self.keys.display.sync()
        bus.pump(0.02)
        xtest.fake_input(self.keys.display, X.KeyRelease, code)
        self.keys.display.sync()
        return sent

    def entry(self, box, text):
        for char in text:
            self.digits.append((self.tap("KP_Decimal" if char == "." else "KP_" + char), box, char))
            bus.pump(KEY_GAP)
        return self.tap("KP_Enter")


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


def report(what, seconds):
    if seconds:
        print("%s: median %.3f s, worst %.3f s over %d" %
              (what, statistics.median(seconds), max(seconds), len(seconds)), flush=True)


def monitor_errors(home, env):
    """Every error reply on the accessibility bus, into home/a11y-errors.txt."""
    address = subprocess.run(
        ["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
         "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
        env=env, capture_output=True, text=True, timeout=10).stdout.strip()
    if not address:
        bus.fail("no accessibility bus")
    log = open(home + "/a11y-errors.txt", "w")
    monitor = subprocess.Popen(["dbus-monitor", "--address", address, "type='error'"],
                               env=env, stdout=log, stderr=subprocess.STDOUT)
    time.sleep(0.3)
    return monitor


def main():
    program = sys.argv[1]
    home = tempfile.mkdtemp(prefix="orca-pace-")
    env, procs = orca_run.start_services(home, "desktop", real_time=True)
    speech = Speech(home + "/orca-debug.txt")
    timeline = Timeline(home + "/timing.txt")
    proc = None
    try:
        if not speech.wait("that it runs", lambda u: "Screen reader on" in u, timeout=30):
            bus.fail("Orca did not start; see %s" % home)
        procs.append(monitor_errors(home, env))
        with open(home + "/program.err", "w") as err:
            proc = subprocess.Popen([program], env=env, stderr=err)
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
        check_hand_off(home, typist)
        del app
    finally:
        for p in ([proc] if proc else []) + list(reversed(procs)):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
    if faults:
        print("%d fault(s) heard by the clock:" % len(faults), flush=True)
        for f in faults:
            print("  - " + f, flush=True)
        print("Orca's debug file, the speech times and the services' log are kept in " + home,
              flush=True)
        sys.exit(1)
    shutil.rmtree(home, ignore_errors=True)
    print("PASS", flush=True)


if __name__ == "__main__":
    main()
