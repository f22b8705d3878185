"""A session of the Orca screen reader, headless, for the walks of the
program's windows under it, by what Orca says and, in real time, by the
clock.

Starts the accessibility bus, a window manager, speech-dispatcher (espeak-ng,
its Mandarin voice) and Orca with the layout asked for, all in a home folder
of their own, then the program. Keys are sent by keycode through XTEST as a
keyboard sends them, the keypad's with NumLock on; what Orca spoke is read
from its debug file's "SPEECH OUTPUT" lines. The bus is used only to learn
what the screen shows, never to act for the user where a key does the job.

In real time, speech plays into PulseAudio's null sink, which takes it as
fast as a sound card would, and each utterance's queuing, start, end and cut
come from the speech server by the monotonic clock (Timeline).

Run under an X display of its own and a private D-Bus session (see
app/orca_xvfb.sh).
"""

import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, XK, display
from Xlib.ext import xtest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "app"))
import atspi_run as bus  # noqa: E402

# "SPEECH OUTPUT: 'text'" and then the voice, a dict or a list of dicts; a
# text of several lines (a label's) runs over as many lines of the file.
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)'[ \t]*(?:\[?\{'established|$)", re.S | re.M)

# Orca's debug file is buffered by Python: this wrapper line-buffers it.
ORCA_WRAPPER = """
import builtins, runpy, sys
debug_file = sys.argv[1]
real_open = builtins.open
def line_buffered_open(file, mode="r", buffering=-1, *args, **kwargs):
    if file == debug_file and "w" in mode:
        buffering = 1
    return real_open(file, mode, buffering, *args, **kwargs)
builtins.open = line_buffered_open
# Every level of detail makes Orca too slow to answer the program's key
# events in time: only what it says and its warnings are written.
import orca.debug as debug
every_line = debug.println
def println(level, text="", timestamp=False):
    if level >= debug.LEVEL_INFO:
        every_line(level, text, timestamp)
debug.println = println
# With a third argument, each utterance's start, end and cut as the speech
# server reports them, by the monotonic clock, a line each:
# "TIME KIND SERIAL TEXT", the serial telling one utterance from another of
# the same text. The server at times leaves out an utterance's begin: the
# first of its index marks (one a word, as played) stands in for it.
if len(sys.argv) > 3:
    import itertools
    import time
    import speechd
    import orca.speechdispatcherfactory as factory
    timing = open(sys.argv[3], "w", buffering=1)
    serials = itertools.count()
    speak = factory.SpeechServer._speak
    def timed_speak(self, text, acss, **kwargs):
        if "callback" not in kwargs:
            said = " ".join(str(text).split())
            serial = next(serials)
            def heard(kind, index_mark=None):
                timing.write("%.4f %s %d %s\\n" % (time.monotonic(), kind, serial, said))
            kwargs["callback"] = heard
            kwargs["event_types"] = [speechd.CallbackType.BEGIN, speechd.CallbackType.END,
                                     speechd.CallbackType.CANCEL,
                                     speechd.CallbackType.INDEX_MARK]
            timing.write("%.4f queued %d %s\\n" % (time.monotonic(), serial, said))
        return speak(self, text, acss, **kwargs)
    factory.SpeechServer._speak = timed_speak
import orca.settings
orca.settings.keyboardLayout = int(sys.argv[2])
if orca.settings.keyboardLayout == orca.settings.GENERAL_KEYBOARD_LAYOUT_LAPTOP:
    orca.settings.orcaModifierKeys = orca.settings.LAPTOP_MODIFIER_KEYS
# Chinese speech, as a user of this program has it: Orca otherwise takes the
# voice's language from the locale (English here) and spells each Chinese
# character out in English.
from orca.acss import ACSS
from orca.speechserver import VoiceFamily
for voice in orca.settings.voices.values():
    voice[ACSS.FAMILY] = VoiceFamily({VoiceFamily.LANG: "zh"})
sys.argv = ["orca", "--debug", "--debug-file=" + debug_file]
# Orca will not start while another Orca of this user runs (the user's own
# on their desktop, or another test's); this one has a bus of its own and
# disturbs none of them.
launcher = runpy.run_path("/usr/bin/orca", run_name="orca_launcher")
launcher["main"].__globals__["otherOrcas"] = lambda: []
sys.exit(launcher["main"]())
"""

SPEECHD_CONF = """
AudioOutputMethod "%s"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "zh"
"""

# A fast typist, by the clock: nine keys a second within an entry, a short
# reaction from hearing a number begin to its first key, how long it waits
# to hear a number before it gives up on it, and every third entry typed
# wrong on purpose.
WRONG_EVERY = 3
KEY_GAP = 0.11
REACTION = 0.15
HEAR_TIMEOUT_S = 3.0
# What the windows promise a typist of speech, with no margin taken off:
# speech later than this is late, however busy the machine. The first number
# within FIRST_NUMBER_S of the key that starts the clock, the result within
# RESULT_S of the end, and QUIET_AFTER_S after the end nothing but the result
# still waiting to be said.
FIRST_NUMBER_S = 1.0
RESULT_S = 1.0
QUIET_AFTER_S = 2.0

faults = []


def fault(message):
    print("FAULT: " + message, flush=True)
    faults.append(message)


class Speech:
    """What Orca has spoken, read from its debug file in the session's home."""

    def __init__(self, home):
        self.home = home
        self.path = home + "/orca-debug.txt"
        self.mark = 0

    def all(self):
        """Every utterance so far, a text of several lines as one line (the
        file indents the lines after the first)."""
        try:
            with open(self.path, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except FileNotFoundError:
            return []
        return [re.sub(r"\n\s*", " ", m.group(1)) for m in SPOKEN.finditer(text)]

    def since_mark(self):
        return self.all()[self.mark:]

    def set_mark(self):
        self.mark = len(self.all())

    def wait(self, what, predicate, timeout=5, quiet=False):
        """Waits until what was spoken since the mark, one utterance a line,
        satisfies predicate; unless quiet, a fault when it never does."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if predicate("\n".join(self.since_mark())):
                return True
            bus.pump(0.1)
        if not quiet:
            fault("Orca never said %s; it said %r" % (what, self.since_mark()))
        return False

    def show(self, title):
        print("--- Orca, %s:" % title, flush=True)
        for utterance in self.since_mark():
            print("    " + utterance, flush=True)


class Keyboard:
    """Keys pressed by keycode through XTEST, as a keyboard presses them."""

    def __init__(self):
        self.display = display.Display()

    def code(self, name):
        code = self.display.keysym_to_keycode(XK.string_to_keysym(name))
        if not code:
            bus.fail("no keycode for " + name)
        return code

    def press(self, *names):
        codes = [self.code(n) for n in names]
        for code in codes:
            xtest.fake_input(self.display, X.KeyPress, code)
            self.display.sync()
        time.sleep(0.03)
        for code in reversed(codes):
            xtest.fake_input(self.display, X.KeyRelease, code)
            self.display.sync()
        bus.pump(0.2)

    def tap(self, name):
        """A key pressed and let go at once, the loop turning between, as a
        fast typist does; gives the time it was sent."""
        code = self.code(name)
        sent = time.monotonic()
        xtest.fake_input(self.display, X.KeyPress, code)
        self.display.sync()
        bus.pump(0.02)
        xtest.fake_input(self.display, X.KeyRelease, code)
        self.display.sync()
        return sent

    def numlock(self):
        return bool(self.display.screen().root.query_pointer().mask & X.Mod2Mask)

    def set_numlock(self, on):
        if self.numlock() != on:
            self.press("Num_Lock")
        if self.numlock() != on:
            bus.fail("NumLock did not follow")

    def keypad(self, digits):
        names = {".": "KP_Decimal"}
        for char in digits:
            self.press(names.get(char, "KP_" + char))
        self.press("KP_Enter")

    def main_row(self, text):
        for char in text:
            self.press(char)

    def shift_until(self, found, timeout=30):
        """Presses Shift, as a user may while a window comes up, until found()
        gives something, and a few times more; gives it, or None."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            self.press("Shift_L")
            try:
                result = found()
            except Exception:  # not on the bus yet
                result = None
            if result:
                for _ in range(3):
                    self.press("Shift_L")
                return result
        return None


LAYOUTS = {"desktop": 1, "laptop": 2}


def start_services(home, layout, real_time=False):
    """Starts the desktop's services in `home`. In real time, speech plays
    into PulseAudio's null sink, which takes it as fast as a sound card
    would, and each utterance's times go to home/timing.txt."""
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/config",
               XDG_DATA_HOME=home + "/data", XDG_CACHE_HOME=home + "/cache",
               XDG_STATE_HOME=home + "/state", XDG_RUNTIME_DIR=home + "/runtime")
    for folder in ("config/speech-dispatcher", "data", "cache", "state", "runtime"):
        os.makedirs(os.path.join(home, folder), mode=0o700, exist_ok=True)
    with open(home + "/config/speech-dispatcher/speechd.conf", "w") as f:
        f.write(SPEECHD_CONF % ("pulse" if real_time else "libao"))
    with open(home + "/.libao", "w") as f:
        f.write("default_driver=null\n")
    log = open(home + "/services.log", "w")
    procs = []

    def start(*command):
        procs.append(subprocess.Popen(list(command), env=env, stdout=log, stderr=log))

    if real_time:
        start("pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "-n",
              "-L", "module-null-sink sink_name=silence", "-L", "module-native-protocol-unix")
    start("/usr/libexec/at-spi-bus-launcher", "--launch-immediately")
    time.sleep(0.5)
    start("openbox")
    start("speech-dispatcher", "-s", "-t", "0")
    time.sleep(0.5)
    start("/usr/bin/python3", "-c", ORCA_WRAPPER, home + "/orca-debug.txt", str(LAYOUTS[layout]),
          *([home + "/timing.txt"] if real_time else []))
    return env, procs


class Timeline:
    """What the speech server said, and when: each utterance's queuing,
    start, end or cut, from the session's home/timing.txt."""

    def __init__(self, home):
        self.path = home + "/timing.txt"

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
    """Orca's echo of a key the typist pressed: a digit, the point, Return,
    the keypad's plus and minus."""
    word = text.strip().rstrip(".")
    return len(word) <= 1 or word in ("return", "enter", "dot", "left shift", "space", "plus",
                                      "minus")


# A number said first, before a space or a comma: "47 text.", "0.05，第 2 笔".
LEADING_NUMBER = re.compile(r"(-?[0-9][0-9.]*)(?=[ ,，]|$)")


def spoken_number(text):
    """The number an utterance begins with ("47 text." gives "47"), if any."""
    found = LEADING_NUMBER.match(text)
    return found.group(1) if found else None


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


def stop(procs):
    for p in procs:
        if p is not None and p.poll() is None:
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()


def run_under_orca(command, walk, layout="desktop", prepare=None, real_time=False):
    """Starts Orca with `layout`, then `command` in the session's home (its
    working folder too), its error output to home/program.err, and walks it:
    walk(proc, speech), the session's home being speech.home. prepare(env),
    if given, runs before the program starts (to put its files in the
    session's folders). In real time, every error reply on the accessibility
    bus goes to home/a11y-errors.txt. Exits with 1 after every fault heard,
    keeping the session's folder to look into."""
    command = [os.path.abspath(command[0]) if os.sep in command[0] else command[0]] + command[1:]
    home = tempfile.mkdtemp(prefix="orca-home-")
    env, procs = start_services(home, layout, real_time)
    speech = Speech(home)
    proc = None
    try:
        if not speech.wait("that it runs", lambda u: "Screen reader on" in u, timeout=30):
            bus.fail("Orca did not start; see %s" % home)
        if real_time:
            procs.append(monitor_errors(home, env))
        if prepare is not None:
            prepare(env)
        speech.set_mark()
        with open(home + "/program.err", "w") as err:
            proc = subprocess.Popen(command, env=env, cwd=home, stderr=err)
        walk(proc, speech)
    finally:
        stop([proc] + list(reversed(procs)))
    if faults:
        print("%d fault(s) heard under Orca:" % len(faults), flush=True)
        for f in faults:
            print("  - " + f, flush=True)
        print("Orca's debug file, the speech times and the services' log are kept in " + home,
              flush=True)
        sys.exit(1)
    shutil.rmtree(home, ignore_errors=True)
    print("PASS", flush=True)
