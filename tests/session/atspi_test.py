"""Meets driftdots as a screen reader does, over AT-SPI.

Starts the program (the first argument) in a desktop that assistive
technology is watching (run it through atspi_session.sh), finds it on the
accessibility bus, prints its tree of controls, checks each control's role,
name and description, that no label relation stands in for a name, the
speed slider's value, and presses "+" and "-" through their Action
interfaces, as a screen reader would, checking that the canvas's description
and the announcement count the dots that were added and removed. Qt from 6.8
sends announcements as events of their own; an older Qt shows them in a
notification inside a status bar, the window's last child.
Then it presses them with Return and keypad Enter, typed with xdotool as a
keyboard user would, and checks the same. Last it closes the window and
expects the program to end with 0.
"""

import re
import shutil
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

import x_window

START_TIMEOUT = 10.0
CHANGE_TIMEOUT = 5.0
EXIT_TIMEOUT = 5.0

# The window's controls in the order assistive technology lists them: role,
# name, and the description, or a pattern for the canvas's, whose dot count
# is drawn at start-up. Roles are compared as AT-SPI's numbers: at-spi2-core
# 2.56 calls ROLE_PUSH_BUTTON "button", where 2.46 said "push button".
EXPECTED_CONTROLS = [
    (pyatspi.ROLE_SCROLL_BAR, "Tick interval in milliseconds", "Fast at 50, slow at 1000"),
    (pyatspi.ROLE_ANIMATION, "Dots animation", re.compile(r"[234] dots, stopped")),
    (pyatspi.ROLE_LABEL, "Fast", ""),
    (pyatspi.ROLE_LABEL, "Slow", ""),
    (pyatspi.ROLE_PUSH_BUTTON, "Start/Stop", "Start the animation"),
    (pyatspi.ROLE_PUSH_BUTTON, "Add a dot", "Add a dot"),
    (pyatspi.ROLE_PUSH_BUTTON, "Remove a dot", "Remove a dot"),
    (pyatspi.ROLE_CHECK_BOX, "Tails", ""),
]
# Where Qt has no announcement events: the status bar that announces presses.
STATUS_BAR = (pyatspi.ROLE_STATUS_BAR, "", "")


class Failure(Exception):
    pass


def poll(what, probe, timeout, program):
    """Calls probe until it returns something true, for at most timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        if program.poll() is not None:
            raise Failure(f"the program exited with {program.returncode} while waiting for {what}")
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout} s waiting for {what}")
        time.sleep(0.02)


def find_application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == pid and app.childCount > 0:
            return app
    return None


def targets(accessible, relation_type):
    names = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == relation_type:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return sorted(names)


def value_of(accessible):
    try:
        value = accessible.queryValue()
    except NotImplementedError:
        return None
    return value.currentValue, value.minimumValue, value.maximumValue


def describe(accessible, depth=0):
    """One line per accessible, indented by depth: role, name and description."""
    line = "  " * depth + f'{accessible.getRoleName()} "{accessible.name}"'
    if accessible.description:
        line += f": {accessible.description}"
    extras = []
    value = value_of(accessible)
    if value is not None:
        extras.append("value %g in %g..%g" % value)
    labels = targets(accessible, pyatspi.RELATION_LABELLED_BY)
    if labels:
        extras.append("labelled by " + ", ".join(f'"{name}"' for name in labels))
    labelled = targets(accessible, pyatspi.RELATION_LABEL_FOR)
    if labelled:
        extras.append("label for " + ", ".join(f'"{name}"' for name in labelled))
    if extras:
        line += "  [" + "; ".join(extras) + "]"
    lines = [line]
    for child in accessible:
        lines += describe(child, depth + 1)
    return lines


def print_tree(title, app):
    print(f"--- {title}")
    print("\n".join(describe(app)))
    sys.stdout.flush()


def check(condition, message):
    if not condition:
        raise Failure(message)


def qt_announces(app):
    """Whether the program's Qt sends announcements as events (6.8 on)."""
    version = app.get_toolkit_version()
    match = re.match(r"(\d+)\.(\d+)", version)
    check(match, f'the toolkit version is "{version}"')
    return (int(match.group(1)), int(match.group(2))) >= (6, 8)


def check_controls(window, announces):
    controls = list(window)
    expected = EXPECTED_CONTROLS + ([] if announces else [STATUS_BAR])
    seen = [(c.getRole(), c.name) for c in controls]
    check(seen == [(role, name) for role, name, _ in expected],
          f"the window's controls are {[(c.getRoleName(), c.name) for c in controls]}")
    for control, (_, name, description) in zip(controls, expected):
        role = control.getRoleName()
        if isinstance(description, re.Pattern):
            check(description.fullmatch(control.description),
                  f'{role} "{name}" is described as "{control.description}"')
        else:
            check(control.description == description,
                  f'{role} "{name}" is described as "{control.description}", '
                  f'not "{description}"')
    # A screen reader speaks a control's label in place of its name.
    for control in controls:
        for relation in (pyatspi.RELATION_LABELLED_BY, pyatspi.RELATION_LABEL_FOR):
            check(not targets(control, relation),
                  f'"{control.name}" has a label relation with {targets(control, relation)}')
    slider = controls[0]
    check(value_of(slider) == (250, 50, 1000),
          "the slider's value is %s, not 250 in 50..1000" % (value_of(slider),))
    return {name: control for control, (_, name, _) in zip(controls, expected)}


def press(button):
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    check("Press" in names, f'"{button.name}" offers the actions {names}, no Press')
    check(action.doAction(names.index("Press")), f'"{button.name}" refused Press')


def dot_count(canvas):
    match = re.fullmatch(r"(\d+) dots?, stopped", canvas.description)
    check(match, f'the canvas is described as "{canvas.description}"')
    return int(match.group(1))


class Announcements:
    """What the program last announced. Qt from 6.8 sends each announcement
    as an event, heard here as a screen reader hears it; an older Qt shows a
    notification in the status bar, read from there."""

    def __init__(self, status_bar):
        self.status_bar = status_bar
        self.heard = []
        if status_bar is None:
            pyatspi.Registry.registerEventListener(self._hear, "object:announcement")

    def _hear(self, event):
        self.heard.append(event.any_data)

    def pump(self):
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass

    def last(self):
        """The last sentence, and whether a screen reader was told it."""
        if self.status_bar is None:
            self.pump()
            return (self.heard[-1], True) if self.heard else ("", False)
        children = list(self.status_bar)
        check([c.getRole() for c in children] == [pyatspi.ROLE_NOTIFICATION],
              f"the status bar holds {[c.getRoleName() for c in children]}")
        notice = children[0]
        return notice.name, notice.getState().contains(pyatspi.STATE_SHOWING)

    def forget(self):
        self.pump()
        self.heard.clear()


def wait_for_count(program, controls, announcements, count, after):
    dots = f"{count} dot{'s' if count != 1 else ''}"
    canvas = controls["Dots animation"]
    poll(f'the canvas to be described as "{dots}, stopped" after {after}',
         lambda: canvas.description == f"{dots}, stopped", CHANGE_TIMEOUT, program)
    poll(f'the announcement "{dots}" after {after}',
         lambda: announcements.last() == (dots, True), CHANGE_TIMEOUT, program)
    # One press, one sentence.
    check(announcements.status_bar is not None or announcements.heard == [dots],
          f"after {after}, the announcements were {announcements.heard}")
    announcements.forget()


def press_and_wait_for_count(program, button, controls, announcements, count):
    press(button)
    # Qt's press action clicks the button a little later, not during the call.
    wait_for_count(program, controls, announcements, count, f'pressing "{button.name}"')


def type_and_wait_for_count(program, button, key, controls, announcements, count):
    button.queryComponent().grabFocus()
    poll(f'"{button.name}" to have the focus',
         lambda: button.getState().contains(pyatspi.STATE_FOCUSED), CHANGE_TIMEOUT, program)
    subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True)
    wait_for_count(program, controls, announcements, count, f'{key} on "{button.name}"')


def run(program):
    app = poll("driftdots on the accessibility bus",
               lambda: find_application(program.pid), START_TIMEOUT, program)
    check(app.name == "driftdots", f'the application is called "{app.name}"')
    windows = list(app)
    check([(w.getRole(), w.name) for w in windows] == [(pyatspi.ROLE_FILLER, "Form1")],
          f"the application shows {[(w.getRoleName(), w.name) for w in windows]}")

    print_tree("at start", app)
    announces = qt_announces(app)
    controls = check_controls(windows[0], announces)
    start = dot_count(controls["Dots animation"])
    announcements = Announcements(None if announces else controls[""])
    said = announcements.last()
    check(said == ("", False), f"before any press, the announcement is {said}")

    press_and_wait_for_count(program, controls["Add a dot"], controls, announcements, start + 1)
    print_tree('after "+"', app)
    press_and_wait_for_count(program, controls["Remove a dot"], controls, announcements, start)
    print_tree('after "-"', app)

    window = x_window.find(program.pid, START_TIMEOUT)
    poll("the window to be active", lambda: x_window.activate(window), START_TIMEOUT, program)
    count = start
    for name, step in (("Add a dot", 1), ("Remove a dot", -1)):
        for key in ("Return", "KP_Enter"):
            count += step
            type_and_wait_for_count(program, controls[name], key, controls, announcements,
                                    count)


def close(program):
    """Closes the window through the window manager, as a user would, and
    expects the program to end with 0; returns what went wrong."""
    if program.poll() is None:
        subprocess.run(["wmctrl", "-c", "Form1"], check=False)
        try:
            program.wait(EXIT_TIMEOUT)
        except subprocess.TimeoutExpired:
            program.kill()
            program.wait()
            return [f"the program was still running {EXIT_TIMEOUT} s after its window was closed"]
    if program.returncode != 0:
        return [f"the program ended with {program.returncode}"]
    return []


def main():
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} PROGRAM")
    for tool in ("wmctrl", "xdotool"):
        if shutil.which(tool) is None:
            sys.exit(f"atspi_test: {tool} is missing")
    program = subprocess.Popen([sys.argv[1]])
    problems = []
    try:
        run(program)
    except Failure as failure:
        problems.append(str(failure))
    finally:
        problems += close(program)
    for problem in problems:
        print(f"FAIL: {problem}", file=sys.stderr)
    if problems:
        return 1
    print("PASS: names, descriptions and value as expected; + and - counted and announced, "
          "pressed by action, Return and keypad Enter")
    return 0


if __name__ == "__main__":
    sys.exit(main())
