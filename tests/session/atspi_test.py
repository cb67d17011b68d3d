"""Meets driftdots as a screen reader does, over AT-SPI.

Starts the program (the first argument) in a desktop that assistive
technology is watching (run it through atspi_session.sh), finds it on the
accessibility bus, prints its tree of controls, checks each control's role,
name and description, that no label relation stands in for a name, the
speed slider's value, and presses "+" and "-" through their Action
interfaces, as a screen reader would, checking that the canvas's description
and the status bar's announcement count the dots that were added and removed.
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

import x_window

START_TIMEOUT = 10.0
CHANGE_TIMEOUT = 5.0
EXIT_TIMEOUT = 5.0

# The window's controls in the order assistive technology lists them: role,
# name, and the description, or a pattern for the canvas's, whose dot count
# is drawn at start-up. Last comes the status bar that announces presses.
EXPECTED_CONTROLS = [
    ("scroll bar", "Tick interval in milliseconds", "Fast at 50, slow at 1000"),
    ("animation", "Dots animation", re.compile(r"[234] dots, stopped")),
    ("label", "Fast", ""),
    ("label", "Slow", ""),
    ("push button", "Start/Stop", "Start the animation"),
    ("push button", "Add a dot", "Add a dot"),
    ("push button", "Remove a dot", "Remove a dot"),
    ("check box", "Tails", ""),
    ("status bar", "", ""),
]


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


def check_controls(window):
    controls = list(window)
    seen = [(c.getRoleName(), c.name) for c in controls]
    check(seen == [(role, name) for role, name, _ in EXPECTED_CONTROLS],
          f"the window's controls are {seen}")
    for control, (role, name, description) in zip(controls, EXPECTED_CONTROLS):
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
    return {name: control for control, (_, name, _) in zip(controls, EXPECTED_CONTROLS)}


def press(button):
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    check("Press" in names, f'"{button.name}" offers the actions {names}, no Press')
    check(action.doAction(names.index("Press")), f'"{button.name}" refused Press')


def dot_count(canvas):
    match = re.fullmatch(r"(\d+) dots?, stopped", canvas.description)
    check(match, f'the canvas is described as "{canvas.description}"')
    return int(match.group(1))


def announcement(status_bar):
    """The status bar's one child, a notification: its name, and whether it
    shows, which is when a screen reader speaks it."""
    children = list(status_bar)
    check([c.getRoleName() for c in children] == ["notification"],
          f"the status bar holds {[c.getRoleName() for c in children]}")
    notice = children[0]
    return notice.name, notice.getState().contains(pyatspi.STATE_SHOWING)


def wait_for_count(program, controls, count, after):
    dots = f"{count} dot{'s' if count != 1 else ''}"
    canvas = controls["Dots animation"]
    poll(f'the canvas to be described as "{dots}, stopped" after {after}',
         lambda: canvas.description == f"{dots}, stopped", CHANGE_TIMEOUT, program)
    said = announcement(controls[""])
    check(said == (dots, True), f"after {after}, the announcement is {said}")


def press_and_wait_for_count(program, button, controls, count):
    press(button)
    # Qt's press action clicks the button a little later, not during the call.
    wait_for_count(program, controls, count, f'pressing "{button.name}"')


def type_and_wait_for_count(program, button, key, controls, count):
    button.queryComponent().grabFocus()
    poll(f'"{button.name}" to have the focus',
         lambda: button.getState().contains(pyatspi.STATE_FOCUSED), CHANGE_TIMEOUT, program)
    subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True)
    wait_for_count(program, controls, count, f'{key} on "{button.name}"')


def run(program):
    app = poll("driftdots on the accessibility bus",
               lambda: find_application(program.pid), START_TIMEOUT, program)
    check(app.name == "driftdots", f'the application is called "{app.name}"')
    windows = list(app)
    check([(w.getRoleName(), w.name) for w in windows] == [("filler", "Form1")],
          f"the application shows {[(w.getRoleName(), w.name) for w in windows]}")

    print_tree("at start", app)
    controls = check_controls(windows[0])
    start = dot_count(controls["Dots animation"])
    said = announcement(controls[""])
    check(said == ("", False), f"before any press, the announcement is {said}")

    press_and_wait_for_count(program, controls["Add a dot"], controls, start + 1)
    print_tree('after "+"', app)
    press_and_wait_for_count(program, controls["Remove a dot"], controls, start)
    print_tree('after "-"', app)

    window = x_window.find(program.pid, START_TIMEOUT)
    poll("the window to be active", lambda: x_window.activate(window), START_TIMEOUT, program)
    count = start
    for name, step in (("Add a dot", 1), ("Remove a dot", -1)):
        for key in ("Return", "KP_Enter"):
            count += step
            type_and_wait_for_count(program, controls[name], key, controls, count)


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
