"""A session of the Orca screen reader, headless, for the walks of the
program's windows under it.

Starts the accessibility bus, a window manager, speech-dispatcher (espeak-ng
through libao's null driver) and Orca, all in a home folder of their own,
then the program. Keys are sent by keycode through XTEST as a keyboard sends
them, the keypad's with NumLock on; what Orca spoke is read from its debug
file's "SPEECH OUTPUT" lines. The bus is used only to learn what the screen
shows, never to act for the user where a key does the job.

Run under an X display of its own and a private D-Bus session (see
app/orca_xvfb.sh).
"""

import os
import re
import shutil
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
import orca.settings
orca.settings.keyboardLayout = int(sys.argv[2])
sys.argv = ["orca", "--debug", "--debug-file=" + debug_file]
# Orca will not start while another Orca of this user runs (the user's own
# on their desktop, or another test's); this one has a bus of its own and
# disturbs none of them.
launcher = runpy.run_path("/usr/bin/orca", run_name="orca_launcher")
launcher["main"].__globals__["otherOrcas"] = lambda: []
sys.exit(launcher["main"]())
"""

SPEECHD_CONF = """
AudioOutputMethod "libao"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "zh"
"""

faults = []


def fault(message):
    print("FAULT: " + message, flush=True)
    faults.append(message)


class Speech:
    """What Orca has spoken, read from its debug file."""

    def __init__(self, path):
        self.path = path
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


def start_services(home, layout):
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/config",
               XDG_DATA_HOME=home + "/data", XDG_CACHE_HOME=home + "/cache",
               XDG_STATE_HOME=home + "/state", XDG_RUNTIME_DIR=home + "/runtime")
    for folder in ("config/speech-dispatcher", "data", "cache", "state", "runtime"):
        os.makedirs(os.path.join(home, folder), mode=0o700, exist_ok=True)
    with open(home + "/config/speech-dispatcher/speechd.conf", "w") as f:
        f.write(SPEECHD_CONF)
    with open(home + "/.libao", "w") as f:
        f.write("default_driver=null\n")
    log = open(home + "/services.log", "w")
    procs = []

    def start(*command):
        procs.append(subprocess.Popen(list(command), env=env, stdout=log, stderr=log))

    start("/usr/libexec/at-spi-bus-launcher", "--launch-immediately")
    time.sleep(0.5)
    start("openbox")
    start("speech-dispatcher", "-s", "-t", "0")
    time.sleep(0.5)
    start("/usr/bin/python3", "-c", ORCA_WRAPPER, home + "/orca-debug.txt", str(LAYOUTS[layout]))
    return env, procs


def run_under_orca(command, walk, layout="desktop", prepare=None):
    """Starts Orca with `layout`, then `command` in the session's home (its
    working folder too), and walks it: walk(proc, speech). prepare(env), if
    given, runs before the program starts (to put its files in the session's
    folders). Exits with 1 after every fault heard, keeping the session's
    folder to look into."""
    home = tempfile.mkdtemp(prefix="orca-home-")
    env, procs = start_services(home, layout)
    speech = Speech(home + "/orca-debug.txt")
    proc = None
    try:
        if not speech.wait("that it runs", lambda u: "Screen reader on" in u, timeout=30):
            bus.fail("Orca did not start; see %s" % home)
        if prepare is not None:
            prepare(env)
        speech.set_mark()
        proc = subprocess.Popen(command, env=env, cwd=home)
        walk(proc, speech)
    finally:
        for p in ([proc] if proc else []) + list(reversed(procs)):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
    if faults:
        print("%d fault(s) heard under Orca:" % len(faults), flush=True)
        for f in faults:
            print("  - " + f, flush=True)
        print("Orca's debug file and the services' log are kept in " + home, flush=True)
        sys.exit(1)
    shutil.rmtree(home, ignore_errors=True)
    print("PASS", flush=True)
