"""Times the launch of programs, interleaved, on the X server in DISPLAY:
from starting each to its window "Form1" drawn whole, that is, to the first
moment its pixels are those it settles on (read back from the X server every
millisecond or so), and to the moment its focus shows. A window is drawn
before the window manager gives it the keyboard focus, and a control that
marks its focus is drawn again once it has it: drawn whole counts either
picture, the focus shown only the second. The first launch of each only
takes the two pictures, settled with the focus and without, and warms the
caches the others find warm. Prints each program's medians and ranges and
the ratios of its medians to the last program's, the yardstick.

    measure_launch.py ROUNDS NAME=COMMAND... NAME=COMMAND

COMMAND is split on spaces: a program and its arguments, such as
"wine64 driftdots.exe".
"""

import os
import signal
import statistics
import subprocess
import sys
import time

from Xlib import X, display


def find_window(disp, title):
    """The viewable window titled `title` (a client, under its frame), or None.

    Looked for among the clients the window manager lists on the root window,
    not by walking the whole tree: a walk takes two round trips per window
    (about 9 ms here), and asked for in a loop it kept the X server busy
    while the program being timed waited for its own replies.
    """
    root = disp.screen().root
    clients = root.get_full_property(disp.intern_atom("_NET_CLIENT_LIST"), X.AnyPropertyType)
    for window_id in clients.value if clients else []:
        window = disp.create_resource_object("window", window_id)
        try:
            if window.get_wm_name() == title and window.get_attributes().map_state == X.IsViewable:
                return window
        except Exception:  # a window that went away while looked at
            continue
    return None


def pixels(window):
    geometry = window.get_geometry()
    return window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF).data


def settled_pictures(disp, window):
    """The window's settled pictures: (with the focus, without it).

    The focus goes to a window of our own, out of the way, as it would to
    another program's; given to no window, the window manager gives it back.
    """
    time.sleep(1.5)
    focused = pixels(window)
    screen = disp.screen()
    elsewhere = screen.root.create_window(screen.width_in_pixels - 1, screen.height_in_pixels - 1,
                                          1, 1, 0, screen.root_depth, override_redirect=True)
    elsewhere.map()
    disp.sync()
    elsewhere.set_input_focus(X.RevertToPointerRoot, X.CurrentTime)
    disp.sync()
    time.sleep(1.5)
    unfocused = pixels(window)
    elsewhere.destroy()
    disp.sync()
    return focused, unfocused


def launch(command, settled=None, timeout=30.0):
    """Starts command; returns (seconds to drawn whole, seconds to its focus
    shown, the pictures it settles on)."""
    disp = display.Display()
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    try:
        window = None
        while window is None:
            if time.perf_counter() - start > timeout or process.poll() is not None:
                raise RuntimeError(f"{' '.join(command)}: no window Form1")
            window = find_window(disp, "Form1")
        if settled is None:
            return None, None, settled_pictures(disp, window)
        focused, unfocused = settled
        drawn = None
        while True:
            try:
                picture = pixels(window)
            except Exception:  # not yet readable
                picture = None
            now = time.perf_counter()
            if drawn is None and picture in (focused, unfocused):
                drawn = now - start
            if picture == focused:
                return drawn, now - start, settled
            if now - start > timeout:
                raise RuntimeError(f"{' '.join(command)}: never drew what it settled on")
    finally:
        os.killpg(process.pid, signal.SIGTERM)
        process.wait()
        # Until it is gone, the next launch could find this window.
        while find_window(disp, "Form1") is not None:
            time.sleep(0.01)
        disp.close()


def main():
    rounds = int(sys.argv[1])
    programs = [arg.split("=", 1) for arg in sys.argv[2:]]
    settled = {}
    stages = ("drawn whole", "its focus shown")
    times = {(name, stage): [] for name, _ in programs for stage in stages}
    for name, command in programs:
        _, _, settled[name] = launch(command.split())
    for _ in range(rounds):
        for name, command in programs:
            *seconds, _ = launch(command.split(), settled[name])
            for stage, value in zip(stages, seconds):
                times[name, stage].append(value * 1000)
    for stage in stages:
        medians = {}
        for name, _ in programs:
            values = times[name, stage]
            medians[name] = statistics.median(values)
            print(f"launch to {stage}, {name}: median {medians[name]:.1f} ms "
                  f"(range {min(values):.1f}-{max(values):.1f} ms over {len(values)} launches)")
        # Launches within a round follow one another, so the ratio within
        # each round is spared most of what slows the machine for a while.
        yardstick = programs[-1][0]
        for name, _ in programs[:-1]:
            ratios = [a / b for a, b in zip(times[name, stage], times[yardstick, stage])]
            print(f"launch ratio to {stage}, {name} / {yardstick}: "
                  f"{medians[name] / medians[yardstick]:.2f} "
                  f"(median of the rounds' own ratios {statistics.median(ratios):.2f})")


if __name__ == "__main__":
    main()
