"""Listens to driftdots through Orca, Debian's screen reader.

Run it through atspi_session.sh, which provides a private X desktop whose
accessibility bus has the screen-reader flag set. It starts a speech server
whose only voice appends each sentence to a file, then Orca with its default
settings (braille off), then the program (the first argument). It works the
window with the keyboard alone, as a blind user would, and after each key
compares what Orca said with what it must say: every sentence, in order, and
nothing else, also over a quiet spell while the dots move. The words are
those of the Orca release that runs, Orca 43 (Debian 12) or 48 (Debian 13);
another release fails until its words are written down. Tab goes through
the controls in the order of the layout the build wrote beside the program.
The transcript is printed, key by key. Every process it starts it ends by
its PID.
"""

import fcntl
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import x_window

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import window_layout  # noqa: E402 (tests/, above this folder)

# Orca and a speech server take a few seconds to start; sentences come
# within a fraction of a second of their key.
START_TIMEOUT = 30.0
SPEECH_TIMEOUT = 10.0
# How long Orca must stay silent after the last expected sentence.
QUIET = 1.0
# How long the dots move with no key pressed, at the fastest ticks.
RUNNING_SILENCE = 2.0

SPEECHD_CONF = """\
DisableAutoSpawn
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "transcript" "sd_generic" "transcript.conf"
DefaultModule transcript
"""

# sd_generic runs this for each sentence, with $DATA replaced by its text.
TRANSCRIPT_CONF = """\
GenericExecuteSynth "printf '%%s\\\\n' \\"$DATA\\" >> %s"
AddVoice "en" "MALE1" "transcript"
DefaultVoice "transcript"
"""

# Orca's own defaults but for braille, which has no display here; a
# settings file also tells Orca that this is not its first start.
ORCA_SETTINGS = """\
{
    "general": {"enableBraille": false, "enableBrailleMonitor": false},
    "profiles": {"default": {"profile": ["Default", "default"],
                             "pronunciations": {}, "keybindings": {}}},
    "pronunciations": {},
    "keybindings": {}
}
"""


class Failure(Exception):
    pass


class Transcript:
    """The sentences the speech server was given, read as they arrive, and
    what was pressed before each."""

    def __init__(self, path):
        self.path = path
        self.seen = 0
        self.steps = []  # (what was pressed, the sentences that followed)

    def _all(self):
        try:
            with open(self.path, encoding="utf-8") as spoken:
                text = spoken.read()
        except FileNotFoundError:
            return []
        # Orca ends most sentences with a full stop; the voice adds a space.
        return [line.strip().rstrip(".") for line in text.splitlines() if line.strip()]

    def new(self):
        return self._all()[self.seen:]

    def take(self, pressed):
        fresh = self.new()
        self.seen += len(fresh)
        self.steps.append((pressed, fresh))
        return fresh

    def printed(self):
        return "\n".join(f"{pressed:>16} -> " + (" / ".join(repr(s) for s in said) or "(nothing)")
                         for pressed, said in self.steps)


class Maybe(str):
    """A sentence of Orca's own that it may leave out, such as a key's name
    or the mode it enters: it drops one when what the focus brings follows at
    once, and more often on a busy machine."""


def matches(said, expected):
    """Whether said is expected, in order, with or without each Maybe."""
    if not expected:
        return not said
    wanted, rest = expected[0], expected[1:]
    if isinstance(wanted, Maybe) and matches(said, rest):
        return True
    if not said:
        return False
    if isinstance(wanted, re.Pattern):
        if not wanted.fullmatch(said[0]):
            return False
    elif said[0] != wanted:
        return False
    return matches(said[1:], rest)


def shown(expected):
    return [w.pattern if isinstance(w, re.Pattern) else w for w in expected]


class Listener:
    def __init__(self, transcript, processes):
        self.transcript = transcript
        self.processes = processes

    def alive(self):
        for name, process in self.processes.items():
            if process.poll() is not None:
                raise Failure(f"{name} ended with {process.returncode}")

    def hear(self, pressed, expected, timeout=SPEECH_TIMEOUT, quiet=QUIET):
        """Waits until Orca has said exactly the expected sentences, then
        for a quiet spell in which it must say nothing more."""
        deadline = time.monotonic() + timeout
        while not matches(self.transcript.new(), expected):
            self.alive()
            said = self.transcript.new()
            if time.monotonic() > deadline or len(said) > len(expected):
                self.transcript.take(pressed)
                raise Failure(f"after {pressed}, Orca said {said}, not {shown(expected)}")
            time.sleep(0.05)
        time.sleep(quiet)
        said = self.transcript.take(pressed)
        if not matches(said, expected):
            raise Failure(f"after {pressed}, Orca said {said}, not {shown(expected)}")
        return said

    def press(self, key, expected, **wait):
        subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True)
        return self.hear(key, expected, **wait)


def wait_for(what, probe, timeout, listener):
    deadline = time.monotonic() + timeout
    while not probe():
        listener.alive()
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout} s waiting for {what}")
        time.sleep(0.05)


def dots(count):
    return "1 dot" if count == 1 else f"{count} dots"


class Window:
    """The window as the test has left it, and what Orca must say of each
    control that Tab reaches, by the control's name in the layout: Orca 43's
    words, Debian 12's."""

    # What Orca calls the slider's and the buttons' roles, and how it names the canvas.
    slider_role = "scroll bar"
    button_role = "push button"
    canvas_name = "Dots animation"

    def __init__(self, layout):
        self.order = layout.tab_order
        self.focus = self.order[0]  # the first in the chain has it as the window opens
        self.interval = 250
        self.count = None  # the dots it starts with, drawn at start-up, until heard
        self.moving = False
        self.tails = False

    def canvas(self):
        if self.count is None:
            return re.compile(r"[234] dots, stopped")
        return (f"{dots(self.count)}, {'moving' if self.moving else 'stopped'}"
                + (", tails on" if self.tails else ""))

    def start_stop_description(self):
        return "Stop the animation" if self.moving else "Start the animation"

    def slider_value(self):
        return str(self.interval)

    def spoken(self, name):
        sentences = {
            "HScroll1": [f"Tick interval in milliseconds {self.slider_role} {self.slider_value()}",
                         "Fast at 50, slow at 1000"],
            "Picture1": [self.canvas_name, self.canvas()],
            "cmdStartStop": [f"Start/Stop {self.button_role}", self.start_stop_description()],
            "cmdAdd": [f"Add a dot {self.button_role}"],
            "cmdRemove": [f"Remove a dot {self.button_role}"],
            "Check1": [f"Tails check box {'checked' if self.tails else 'not checked'}"],
        }
        if name not in sentences:
            raise Failure(f"the test does not know what Orca says of {name}")
        return sentences[name]

    def start_stop_pressed(self, key):
        """What Orca says after key pressed Start/Stop, which has set moving."""
        return [key, "Moving" if self.moving else "Stopped"]

    def heard(self, name, said):
        if name == "Picture1" and self.count is None:
            self.count = int(said[-1].split()[0])


class Orca48Window(Window):
    """Orca 48's words, Debian 13's: the buttons' role is "button", the
    canvas's role follows its name, the slider's value comes with a percent,
    and the focused button's new description is read after a press."""

    button_role = "button"
    canvas_name = "Dots animation animation"

    def slider_value(self):
        # Orca reckons the percent from 0, not from the minimum, and truncates.
        return f"{self.interval} {int(self.interval / (1000 - 50) * 100)} percent"

    def start_stop_pressed(self, key):
        return [key, self.start_stop_description(), "Moving" if self.moving else "Stopped"]


# The words each Orca release says, by its major version.
WINDOWS = {43: Window, 48: Orca48Window}


def orca_release():
    """Orca's major version: "43.1" (Debian 12), "Orca version 48.1, ..." (Debian 13)."""
    said = subprocess.run(["orca", "--version"], capture_output=True, text=True).stdout
    match = re.search(r"(\d+)\.\d+", said)
    if match is None:
        raise Failure(f"orca --version says {said!r}")
    return int(match.group(1))


def tab_to(listener, window, name):
    """Presses Tab until name has the focus, going through the focus chain
    in the layout's order, and hears each control it reaches on the way."""
    while window.focus != name:
        window.focus = window.order[(window.order.index(window.focus) + 1) % len(window.order)]
        said = listener.press("Tab", ["tab"] + window.spoken(window.focus))
        window.heard(window.focus, said)


def work_the_window(listener, program, window):
    found = x_window.find(program.pid, START_TIMEOUT)
    wait_for("the window to be active", lambda: x_window.activate(found), START_TIMEOUT,
             listener)

    said = listener.hear("(window)", ["Form1"] + window.spoken(window.focus),
                         timeout=START_TIMEOUT)
    window.heard(window.focus, said)
    tab_to(listener, window, "HScroll1")
    listener.press("Right", ["260"])
    listener.press("End", ["1000"])
    listener.press("Home", ["50"])
    window.interval = 50

    tab_to(listener, window, "Picture1")
    tab_to(listener, window, "cmdStartStop")
    window.moving = True
    listener.press("space", window.start_stop_pressed("space"))
    # Ticks every 50 ms now; none may be heard.
    listener.hear(f"({RUNNING_SILENCE:g} s moving)", [], timeout=0, quiet=RUNNING_SILENCE)
    window.moving = False
    listener.press("space", window.start_stop_pressed("space"))
    # Return presses a button as Space does. (Orca keeps keypad Enter for
    # its own "where am I"; atspi_test.py presses buttons with it.)
    for moving in (True, False):
        window.moving = moving
        listener.press("Return", window.start_stop_pressed("return"))

    tab_to(listener, window, "cmdAdd")
    for key in ("space", "Return"):
        window.count += 1
        listener.press(key, [key.lower(), dots(window.count)])

    tab_to(listener, window, "cmdRemove")
    while window.count > 1:
        window.count -= 1
        key = "Return" if window.count % 2 else "space"
        listener.press(key, [key.lower(), dots(window.count)])
    listener.press("Return", ["return", "Still 1 dot"])

    tab_to(listener, window, "Check1")
    listener.press("space", ["space", "checked"])
    window.tails = True
    # Round the chain again: the slider and the canvas tell what was changed.
    tab_to(listener, window, "HScroll1")
    tab_to(listener, window, "Picture1")


def end(name, process, timeout=10):
    """Ends a process by its PID; returns what went wrong."""
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            return [f"{name} outlived SIGTERM by {timeout} s"]
    return []


def listening(work, what="orca_test"):
    """Orca, listening: waits for any other of these tests of this user to
    end, starts a speech server whose voice writes each sentence down, then
    Orca, and hands work a Listener and start(name, command), which starts a
    process in Orca's environment that is ended with the rest. Prints the
    transcript; returns the exit status. The page's test in the browser
    (platforms/web/orca_test.py) listens through this too."""
    for tool in ("orca", "speech-dispatcher", "xdotool"):
        if shutil.which(tool) is None:
            sys.exit(f"{what}: {tool} is missing")
    # Orca runs once per user: a second Orca of the same user ends the first.
    # These tests, in this build or another, of the desktop or of the page,
    # wait for each other; any other Orca is the user's own, and is left
    # alone. The lock goes with the process.
    lock = open(os.path.join(tempfile.gettempdir(), f"driftdots-orca-{os.getuid()}.lock"), "w")
    try:
        fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        print(f"{what}: waiting for another Orca test of this user to end", flush=True)
        fcntl.flock(lock, fcntl.LOCK_EX)
    if subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                      capture_output=True).returncode == 0:
        sys.exit(f"{what}: an Orca of this user is running; Orca runs once per user")

    scratch = tempfile.mkdtemp(prefix="orca-test-")
    config = os.path.join(scratch, "config")
    os.makedirs(os.path.join(config, "speech-dispatcher", "modules"))
    spoken = os.path.join(scratch, "spoken.txt")
    with open(os.path.join(config, "speech-dispatcher", "speechd.conf"), "w") as conf:
        conf.write(SPEECHD_CONF)
    with open(os.path.join(config, "speech-dispatcher", "modules", "transcript.conf"),
              "w") as conf:
        conf.write(TRANSCRIPT_CONF % spoken)
    prefs = os.path.join(scratch, "orca")
    os.makedirs(prefs)
    with open(os.path.join(prefs, "user-settings.conf"), "w") as settings:
        settings.write(ORCA_SETTINGS)
    env = dict(os.environ, XDG_CONFIG_HOME=config, XDG_DATA_HOME=os.path.join(scratch, "data"))

    transcript = Transcript(spoken)
    processes = {}
    listener = Listener(transcript, processes)
    problems = []
    started = []
    try:
        def start(name, command, **options):
            log = open(os.path.join(scratch, f"{name}.log"), "w")
            process = subprocess.Popen(command, env=options.pop("env", env), stdout=log,
                                       stderr=subprocess.STDOUT, **options)
            processes[name] = process
            started.append((name, process))
            return process

        start("speech-dispatcher", ["speech-dispatcher", "--run-single", "--timeout", "0"])
        socket = os.path.join(os.environ["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
        wait_for("the speech server's socket", lambda: os.path.exists(socket), START_TIMEOUT,
                 listener)
        start("orca", ["orca", f"--user-prefs={prefs}",
                       f"--debug-file={os.path.join(scratch, 'orca-debug.txt')}"])
        listener.hear("(orca)", ["Screen reader on"], timeout=START_TIMEOUT)
        work(listener, start)
    except (Failure, subprocess.SubprocessError) as failure:
        problems.append(str(failure))
    finally:
        for name, process in reversed(started):
            problems += end(name, process)
        transcript.take("(end)")
    print(transcript.printed())
    for problem in problems:
        print(f"FAIL: {problem}", file=sys.stderr)
    if problems:
        print(f"Orca's log and debug output are in {scratch}", file=sys.stderr)
        return 1
    shutil.rmtree(scratch)
    return 0


def main():
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} PROGRAM")
    release = orca_release()
    if release not in WINDOWS:
        sys.exit(f"orca_test: what Orca {release} says is not known here, only what Orca "
                 f"{' and '.join(map(str, WINDOWS))} say")
    window = WINDOWS[release](window_layout.load(
        os.path.join(os.path.dirname(sys.argv[1]), "window-layout.txt")))
    status = listening(lambda listener, start: work_the_window(
        listener, start("driftdots", [sys.argv[1]]), window))
    if status == 0:
        print("PASS: Orca said what each key changed, and nothing while the dots moved")
    return status


if __name__ == "__main__":
    sys.exit(main())
