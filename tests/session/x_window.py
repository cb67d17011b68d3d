"""The program's window as a user's keyboard meets it, through xdotool: the
session tests find it and make it the active window, so that the keys they
type reach it."""

import subprocess


def find(pid, timeout):
    """The X id of the visible "Form1" window of process pid, waiting for it
    to map for at most timeout seconds."""
    return subprocess.run(
        ["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid), "--name", "^Form1$"],
        check=True, capture_output=True, text=True, timeout=timeout).stdout.split()[0]


def activate(window):
    """Asks for window to be the active one, and says whether it is. Poll it:
    the window manager may still be starting, and refuses until it runs."""
    subprocess.run(["xdotool", "windowactivate", window], capture_output=True)
    return subprocess.run(["xdotool", "getactivewindow"], capture_output=True,
                          text=True).stdout.strip() == window
