"""Form1's layout as the build writes it out (window-layout.txt, beside the
program): the client area and each control's box in pixels at 96 DPI, in
focus order. Tests that drive the window from outside find its controls
here, so that the layout is stated once, in window/form1_layout.h."""

from dataclasses import dataclass


@dataclass(frozen=True)
class Box:
    name: str
    left: int
    top: int
    width: int
    height: int
    takes_focus: bool

    @property
    def centre(self):
        return self.left + self.width // 2, self.top + self.height // 2


@dataclass(frozen=True)
class Layout:
    width: int
    height: int
    boxes: dict  # name -> Box, in focus order

    def __getitem__(self, name):
        return self.boxes[name]

    @property
    def tab_order(self):
        """The names of the controls Tab reaches, in the order it reaches them."""
        return [box.name for box in self.boxes.values() if box.takes_focus]


def load(path):
    width = height = None
    boxes = {}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            if words[0] == "window":
                width, height = int(words[2]), int(words[3])
            elif words[0] == "control":
                name, numbers, focus = words[1], map(int, words[2:6]), words[6] == "tab"
                boxes[name] = Box(name, *numbers, focus)
            else:
                raise ValueError(f"{path}: unknown line {line!r}")
    if width is None or not boxes:
        raise ValueError(f"{path}: no window or no controls")
    return Layout(width, height, boxes)
