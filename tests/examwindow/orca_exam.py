#!/usr/bin/python3
"""The keypad exam under Orca, taken from the keyboard as a blind candidate
takes it, with speech played in real time and checked by the clock.

Orca runs with its default (desktop) layout (orca_session, in real time);
keys are sent by keycode, the keypad's with NumLock on. The candidate types
each number as soon as it hears it begin, never waiting for the end of what
is said. The bus tells the test only which number is current, so that it
knows what is right to type and what Orca should have said.

Two exams, one after the other in one window:
- 编号, 3 minutes, waited out in real time: the name box, the kind and the
  length chosen and the exam started by keys; every third entry typed wrong.
- 加总, again by keys from the result page: two columns, each amount added
  with the keypad's + and the column closed with Enter (once straight after
  the tenth amount, once after its +), one amount wrong; then handed in
  early from its button, by Tab and Return.

Checked, by the clock:
- the first number is the first thing said after the Return that starts
  the exam, and within FIRST_NUMBER_S of it;
- after every confirmation (Enter, or + in 加总) the next number is the
  first thing said, within NEXT_NUMBER_S; a wrong entry is not told: no
  word comes before the next number, and nothing said tells of an error;
- the result (in its dialog, "考核结果 dialog" and the sentence) is the
  first thing said after the time-up (or the key that hands in), within
  RESULT_S, and QUIET_AFTER_S after it nothing said before the end is still
  waiting to be said; Return closes the dialog onto the result page, whose
  summary is read;
- the result counts the wrong entries typed, so they were recorded.
Reported: the times from the start, from each confirmation and from the
end to what is heard next (median and worst).

Usage: orca_exam.py <tallowpad>
"""

import os
import re
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from orca_session import (FIRST_NUMBER_S, HEAR_TIMEOUT_S, KEY_GAP, QUIET_AFTER_S,  # noqa: E402
                          REACTION, RESULT_S, WRONG_EVERY, Keyboard, Timeline, bus, fault,
                          report, run_under_orca, spoken_number)

EXAM_SECONDS = 180
# The next number after a confirmation, beside the promises shared with the
# drill: it comes about 0.1 s after the key (0.75 s at worst, behind a key
# echo) on a quiet machine, and 1 s leaves a busy one (load 12) its margin.
NEXT_NUMBER_S = 1.0
# Keys stop this long before the time-up, so that none is still on its way
# when the exam ends and the count of wrong entries is the typist's own.
LAST_KEY_BEFORE_END_S = 1.0
# A place in the sheet, as the line's name may have it around its number.
PLACE = re.compile(r"第 \d+ [条列笔]|第 \d+ 列第 \d+ 笔")


def number_in(name):
    """The number a line's name gives to type ("04512，第 3 条" gives
    "04512"), or None (a column's ten amounts all added)."""
    found = re.search(r"-?[0-9][0-9.]*", PLACE.sub("", name or ""))
    return found.group(0) if found else None


def wrong_for(number):
    """The number with its last digit another: a slip of one key."""
    return number[:-1] + ("1" if number[-1] != "1" else "2")


def is_result(text):
    """The result, or the dialog it comes in ("考核结果 dialog")."""
    return text.startswith(("评定：", "考核结果 dialog"))


class Candidate:
    def __init__(self, proc, speech):
        self.proc = proc
        self.speech = speech
        self.keys = Keyboard()
        self.timeline = Timeline(speech.home)
        self.app = None
        self.window = None
        self.to_first = []
        self.to_next = []
        self.to_result = []
        self.latest = {}  # the slowest of each list of times: (seconds, after what)

    # What the bus shows, to know what is right.

    def focused(self):
        for node in bus.walk(self.window):
            try:
                node.clearCache()
                if node.getState().contains(pyatspi.STATE_FOCUSED) and bus.showing(node):
                    return node
            except Exception:  # replaced meanwhile
                continue
        return None

    def line_name(self):
        node = self.focused()
        if node is None or node.getRoleName() != "text":
            return None
        return node.name

    def wait_line(self, what, accepts=lambda name: True):
        return bus.wait_for(what, lambda: (lambda n: n if n and accepts(n) else None)(
            self.line_name()), timeout=10)

    # What is heard.

    def first_said(self, after, timeout=HEAR_TIMEOUT_S):
        """The first utterance begun after `after` (key echoes left out),
        waiting for it up to `timeout`: (time, text), or None."""
        end = time.monotonic() + timeout
        while True:
            begun = self.timeline.begun(after)
            if begun:
                return begun[0]
            if time.monotonic() > end:
                return None
            bus.pump(0.01)

    def hear(self, what, after, number, times, limit):
        """The number as the first thing said after `after`, within `limit`;
        its time, the time it is measured into `times`."""
        first = self.first_said(after)
        if first is None:
            fault("nothing was said after %s; the number %s was due" % (what, number))
            return None
        heard, text = first
        if spoken_number(text) != number:
            fault("after %s, %r was said first, not the number %s" % (what, text, number))
            # The candidate waits for the number all the same.
            later = self.timeline.wait_begun(after, lambda t: spoken_number(t) == number,
                                             HEAR_TIMEOUT_S)
            return later
        times.append(heard - after)
        self.latest[id(times)] = max(self.latest.get(id(times), (0.0, "")), (heard - after, what))
        if heard - after > limit:
            fault("the number %s came %.2f s after %s" % (number, heard - after, what))
        return heard

    def hear_result(self, what, ended):
        """The result as the first thing said after `ended`, within RESULT_S,
        and QUIET_AFTER_S after it nothing said before it still waiting to
        be said; gives the result's sentence. The box it comes in is closed
        with Return, back to the result page."""
        first = self.first_said(ended)
        if first is None or not is_result(first[1]):
            fault("after %s, %r was said first, not the result" % (what, first and first[1]))
            return None
        heard = first[0]
        self.to_result.append(heard - ended)
        print("result heard %.3f s after %s: %s" % (heard - ended, what, first[1]), flush=True)
        if heard - ended > RESULT_S:
            fault("the result came %.2f s after %s" % (heard - ended, what))
        bus.pump(max(0.0, ended + QUIET_AFTER_S + 0.3 - time.monotonic()))
        state = {}
        for t, kind, serial, said in self.timeline.events():
            if t <= ended + QUIET_AFTER_S:
                state.setdefault(serial, [said, {}])[1].setdefault(kind, t)
        waiting = [said for said, kinds in state.values()
                   if kinds.get("queued", ended) < ended and not {"end", "cancel"} & kinds.keys()]
        if waiting:
            fault("%.0f s after %s still waiting to be said: %r" % (QUIET_AFTER_S, what, waiting))
        sentence = next((text for _, text in self.timeline.begun(ended) if "评定：" in text), "")
        if bus.window_named(self.app, "考核结果", ("dialog",)) is None:
            fault("no result box after %s" % what)
        else:
            self.speech.set_mark()
            self.keys.press("Return")
            bus.wait_for("the result box to close",
                         lambda: bus.window_named(self.app, "考核结果", ("dialog",)) is None)
            self.wait_said("the result page's summary", lambda u: u.startswith("评定："))
        return sentence

    def check_untold(self, since, until):
        """Nothing said between `since` and `until` tells of an error."""
        told = [text for t, text in self.timeline.begun(since) if t < until and "错" in text]
        if told:
            fault("a wrong entry was told: %r" % told)

    def wait_said(self, what, wanted, timeout=8, quiet=False):
        """Waits for Orca to say something since the mark that wanted(text)
        accepts, one utterance at a time."""
        return self.speech.wait(what, lambda said: any(wanted(u) for u in said.split("\n")),
                                timeout, quiet)

    # Keys.

    def type_entry(self, text, confirm):
        for char in text:
            self.keys.tap({".": "KP_Decimal", "-": "KP_Subtract"}.get(char, "KP_" + char))
            bus.pump(KEY_GAP)
        return self.keys.tap(confirm)

    def tab_to(self, what, wanted, limit=12):
        """Tabs until Orca says something wanted(text) accepts."""
        for _ in range(limit):
            self.speech.set_mark()
            self.keys.press("Tab")
            if self.wait_said(what, wanted, timeout=2, quiet=True):
                return True
        fault("Tab never reached %s; Orca said %r" % (what, self.speech.since_mark()))
        return False

    # The exam.

    def open(self):
        self.keys.set_numlock(True)
        self.app = self.keys.shift_until(lambda: bus.application(self.proc.pid))
        if self.app is None:
            self.app = bus.wait_for("the program on the bus",
                                    lambda: bus.application(self.proc.pid))
        self.window = self.keys.shift_until(lambda: bus.window_named(self.app, "考核", ("frame",)))
        if self.window is None:
            bus.fail("the exam window never came")
        # The window opens with the focus in the name box.
        self.speech.wait("the name box", lambda u: "考生姓名" in u, timeout=15)
        self.speech.show("the exam window opens")

    def choose(self, kind_steps, kind, length_steps, length):
        """From the name box: the kind `kind_steps` arrows down, the length
        `length_steps` arrows left, Tab to the start button and Return; gives
        the Return's time."""
        self.tab_to("the kinds", lambda u: u.startswith(("编号", "金额", "混合", "加总")))
        for _ in range(kind_steps):
            self.speech.set_mark()
            self.keys.press("Down")
        self.wait_said("the kind %s chosen" % kind, lambda u: u.startswith(kind))
        self.tab_to("the lengths", lambda u: u.startswith(("3 分钟", "5 分钟")))
        for _ in range(length_steps):
            self.speech.set_mark()
            self.keys.press("Left")
        if length_steps:
            self.wait_said("the length %s chosen" % length, lambda u: u.startswith(length))
        chosen = [n for n in bus.walk(self.window) if n.getRoleName() == "radio button" and
                  n.getState().contains(pyatspi.STATE_CHECKED)]
        if sorted(n.name for n in chosen) != sorted([kind, length]):
            fault("chosen by keys: %r, not %s and %s" % ([n.name for n in chosen], kind, length))
        self.tab_to("the start button", lambda u: u.startswith("开始考核 push button"))
        self.speech.show("the choices")
        # Whatever is said of the button is cut by the Return, as a user
        # who knows the page does not wait for it.
        bus.pump(0.5)
        self.speech.set_mark()
        return self.keys.tap("Return")

    def first_number(self, returned):
        name = self.wait_line("the input line with the first number",
                              lambda n: number_in(n) is not None)
        number = number_in(name)
        print("first number: %s (%s)" % (number, name), flush=True)
        return number, self.hear("the Return that starts the exam", returned, number,
                                 self.to_first, FIRST_NUMBER_S)

    def next_number(self, before, confirmed_at, what):
        """The line's next number, once the bus shows it, and when it was
        heard."""
        name = self.wait_line("the next number after %s" % what, lambda n: n != before)
        number = number_in(name)
        if number is None:
            return name, None, None
        return name, number, self.hear(what, confirmed_at, number, self.to_next, NEXT_NUMBER_S)

    def plain_exam(self):
        returned = self.choose(0, "编号", 1, "3 分钟")
        number, heard = self.first_number(returned)
        name = self.line_name()
        wrong = 0
        count = 0
        started = None
        while True:
            bus.pump(max(0.0, (heard or time.monotonic()) + REACTION - time.monotonic()))
            if started is not None and \
                    time.monotonic() > started + EXAM_SECONDS - LAST_KEY_BEFORE_END_S - 1.5:
                break
            count += 1
            typed = number
            if count % WRONG_EVERY == 0:
                typed = wrong_for(number)
                wrong += 1
            first_key = time.monotonic()
            enter = self.type_entry(typed, "KP_Enter")
            started = started or first_key
            what = "the %s Enter of entry %d" % ("wrong" if typed != number else "right", count)
            name, number, heard = self.next_number(name, enter, what)
            if number is None:
                fault("no next number after entry %d: %r" % (count, name))
                return
        print("typed %d entries, %d wrong, the last %.1f s into the exam" %
              (count, wrong, time.monotonic() - started), flush=True)
        time_up = started + EXAM_SECONDS
        bus.pump(max(0.0, time_up - 0.5 - time.monotonic()))
        self.check_untold(returned, time_up)
        self.speech.set_mark()
        result = self.hear_result("the time-up", time_up)
        if result is not None and "错误数 %d 条" % wrong not in result:
            fault("the result does not count the %d wrong entries: %r" % (wrong, result))
        self.speech.show("the end of the 编号 exam")

    def again(self):
        """From the result, 再考一次 by Tab and Return, back to the name box."""
        self.tab_to("再考一次", lambda u: u.startswith("再考一次 push button"))
        self.speech.set_mark()
        self.keys.press("Return")
        self.wait_said("the name box again", lambda u: "考生姓名" in u)

    def adding_exam(self):
        returned = self.choose(3, "加总", 0, "3 分钟")
        number, heard = self.first_number(returned)
        name = self.line_name()
        for column in (1, 2):
            for amount in range(1, 11):
                bus.pump(max(0.0, (heard or time.monotonic()) + REACTION - time.monotonic()))
                typed = number if column == 2 or amount != 4 else wrong_for(number)
                closes = column == 1 and amount == 10
                key = self.type_entry(typed, "KP_Enter" if closes else "KP_Add")
                what = "the %s of column %d, amount %d%s" % (
                    "Enter" if closes else "+", column, amount,
                    " (wrong)" if typed != number else "")
                name, number, heard = self.next_number(name, key, what)
                if number is None and not (column == 2 and amount == 10):
                    fault("no next number after %s: %r" % (what, name))
                    return
            if column == 2:
                # The ten amounts are in: the line says to close the column.
                self.first_said(key)
                bus.pump(REACTION)
                close = self.keys.tap("KP_Enter")
                name, number, heard = self.next_number(name, close, "the Enter of column 2")
        self.speech.show("two columns added")
        # Handed in early: Tab to the button, which Orca names, and Return.
        self.tab_to("提前交卷", lambda u: u.startswith("提前交卷 push button"))
        self.speech.set_mark()
        handed_in = self.keys.tap("Return")
        self.check_untold(returned, handed_in)
        result = self.hear_result("handing in", handed_in)
        if result is not None and "错误数 1 列" not in result:
            fault("the result does not count the wrong column: %r" % result)
        self.speech.show("the 加总 exam handed in")

    def run(self):
        self.open()
        # The name, typed on the main row as a blind candidate types it.
        self.speech.set_mark()
        self.keys.main_row("li")
        self.plain_exam()
        self.again()
        self.adding_exam()
        report("the Return that starts an exam to its first number", self.to_first)
        report("a confirmation to the next number", self.to_next)
        if self.to_next:
            print("the slowest next number came %.3f s after %s" % self.latest[id(self.to_next)],
                  flush=True)
        report("the end to the result", self.to_result)


def main():
    run_under_orca([sys.argv[1], "--exam"], lambda proc, speech: Candidate(proc, speech).run(),
                   real_time=True)


if __name__ == "__main__":
    main()
