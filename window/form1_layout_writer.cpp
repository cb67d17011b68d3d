// Writes Form1's layout, as form1_layout.h states it, for the tests that
// drive the window from outside: one line for the client area, then one for
// each control in focus order, in pixels at 96 DPI.
#include <cstdio>

#include "form1_layout.h"

int main() {
    using namespace driftdots::form1_layout;
    std::printf(
        "# Form1's client area and controls in pixels at 96 DPI, in focus order:\n"
        "# control NAME LEFT TOP WIDTH HEIGHT, then tab where Tab reaches it.\n");
    std::printf("window Form1 %d %d\n", Px(kClientWidth), Px(kClientHeight));
    for (const Box& box : kFocusOrder) {
        std::printf("control %.*s %d %d %d %d %s\n", static_cast<int>(box.name.size()),
                    box.name.data(), Px(box.left), Px(box.top), Px(box.width), Px(box.height),
                    box.takesFocus ? "tab" : "-");
    }
    return std::ferror(stdout) ? 1 : 0;
}
