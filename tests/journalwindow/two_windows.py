#!/usr/bin/python3
"""Two journal windows, two programs, on one journal: a key one of them
chooses is never undone by the other's choice, and each window shows what
the journal keeps within its poll.

Both open on a journal with keys 7 and 9 chosen. The first chooses key 1;
the second, still showing 7 and 9, chooses key 2 straight after: the
journal keeps 1, 2, 7 and 9, and both windows come to show them. The second
then takes 7 away: 1, 2 and 9, in both. A goal set in one comes to the
other.

Usage (on a display with openbox, in a D-Bus session):
    two_windows.py <tallowpad-journal> <course_journal>
"""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_bus import (CHOSEN, GOAL_RATE, Window, bits, fail, journal_path,  # noqa: E402
                        keys_of, note, record_run, shown, store, stored, wait_for)


def both_show(windows, keys):
    shown("both windows showing %s chosen" % sorted(keys),
          lambda: all(w.chosen() == keys for w in windows))


def main():
    program, writer = sys.argv[1], sys.argv[2]
    home = tempfile.mkdtemp()
    journal = journal_path(home)
    record_run(writer, journal)
    store(journal, CHOSEN, bits({"7", "9"}))
    windows = []
    try:
        first = Window(program, home)
        windows.append(first)
        second = Window(program, home)
        windows.append(second)
        both_show(windows, {"7", "9"})

        first.toggle("1")
        wait_for("key 1 in the journal", lambda: stored(journal, CHOSEN) == bits({"1", "7", "9"}))
        second.toggle("2")
        wait_for("key 2 in the journal", lambda: stored(journal, CHOSEN) & bits({"2"}))
        kept = keys_of(stored(journal, CHOSEN))
        if kept != {"1", "2", "7", "9"}:
            fail("the journal keeps %s" % sorted(kept))
        both_show(windows, {"1", "2", "7", "9"})

        second.toggle("7")
        wait_for("key 7 taken away", lambda: stored(journal, CHOSEN) == bits({"1", "2", "9"}))
        both_show(windows, {"1", "2", "9"})

        # A goal set in one is the other's too.
        first.set_goal_rate(9500)
        wait_for("the goal in the journal", lambda: stored(journal, GOAL_RATE) == 9500)
        shown("the second window showing the goal", lambda: second.goal_rate() == 9500)
        kept = keys_of(stored(journal, CHOSEN))
        if kept != {"1", "2", "9"} or second.chosen() != kept:
            fail("the goal changed the keys chosen")
    finally:
        for w in windows:
            w.end()
        shutil.rmtree(home, ignore_errors=True)
    note("PASS")


if __name__ == "__main__":
    main()
