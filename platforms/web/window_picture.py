"""Form1 read from a screenshot of it, for the tests that drive the page in a
browser: where the canvas's frame, its picture and the slider's track are,
from the layout the build wrote (tests/window_layout.py), and what a
screenshot shows there. Screenshots are in CSS pixels unless a ratio says
otherwise."""


def grey(pixel):
    return sum(pixel) / 3


class Form1Picture:
    def __init__(self, layout):
        self.width, self.height = layout.width, layout.height
        canvas = layout["Picture1"]
        # The canvas's sunken frame is 2 px wide: (left, top, right, bottom),
        # the right and bottom exclusive.
        self.frame = (canvas.left, canvas.top, canvas.left + canvas.width,
                      canvas.top + canvas.height)
        self.interior = (self.frame[0] + 2, self.frame[1] + 2, self.frame[2] - 2,
                         self.frame[3] - 2)
        slider = layout["HScroll1"]
        # The slider's track lies between its two square arrow buttons.
        self.track = (slider.left + slider.height, slider.left + slider.width - slider.height)
        self.track_row = slider.top + slider.height // 2

    def ink(self, shot):
        """How many pixels of the canvas's picture differ from its most
        common colour: the dots, and their trails while Tails is on."""
        picture = shot.crop(self.interior)
        colours = picture.getcolors(picture.width * picture.height)
        background = max(colours)[1]
        return sum(count for count, colour in colours if colour != background)

    def same_picture(self, a, b):
        return a.crop(self.interior).tobytes() == b.crop(self.interior).tobytes()

    def thumb(self, shot):
        """The middle of the slider's thumb, lighter than its track."""
        xs = [x for x in range(*self.track) if grey(shot.getpixel((x, self.track_row))) > 240]
        return sum(xs) / len(xs) if xs else None

    def problems(self, shot, ratio=1):
        """Where the canvas's sunken frame and the window's margins are not
        as laid out, read from a screenshot at the given device pixel
        ratio: the window is cut, moved or scaled, or black bars cover it."""
        s = ratio
        background = shot.getpixel((round((self.width - 3) * s), round((self.height - 3) * s)))
        problems = []

        def expect(name, box, test):
            # Whole device pixels inside the CSS box; at a ratio the browser
            # scales the picture to, a pixel in from its edges, which it
            # blends.
            inset = 0 if float(s).is_integer() else 1
            left, top = (int(v * s) + inset for v in box[:2])
            right, bottom = (int(v * s) - inset for v in box[2:])
            bad = [(x, y) for x in range(left, right) for y in range(top, bottom)
                   if not test(shot.getpixel((x, y)))]
            if bad:
                problems.append("%s: %d pixels, first at %s" % (name, len(bad), bad[0]))

        darker = lambda p: grey(p) < grey(background) - 40
        lighter = lambda p: grey(p) > grey(background) + 8
        plain = lambda p: max(abs(a - b) for a, b in zip(p, background)) <= 2
        left, top, right, bottom = self.frame
        expect("shadow, left", (left, top, left + 2, bottom - 2), darker)
        expect("shadow, top", (left, top, right - 2, top + 2), darker)
        expect("light, right", (right - 2, top + 2, right, bottom), lighter)
        expect("light, bottom", (left + 2, bottom - 2, right, bottom), lighter)
        expect("margin right of the canvas", (right + 1, top - 10, self.width, self.height),
               plain)
        expect("margin below the canvas", (0, bottom + 1, self.width, self.height), plain)
        return problems
