// Form1's designed layout: its client area and each control's box, in twips,
// in focus order. Form1 places its controls from it, and form1_layout_writer
// writes it out at build time for the tests that drive the window from
// outside, in a browser, under Wine or on a fresh Debian, so that the layout
// is stated once. Standard library only, so that the writer builds for the
// machine that runs those tests whatever the program is built for.
#pragma once

#include <array>
#include <string_view>

namespace driftdots::form1_layout {

struct Box {
    std::string_view name;  // the control's name, as Form1's member is called
    int left, top, width, height;
    bool takesFocus;  // reached by Tab
};

// The window was laid out in twips; at 96 dots per inch 15 twips make one
// pixel, and Qt scales these device-independent pixels on high-DPI screens.
constexpr int Px(int twips) {
    return twips / 15;
}

inline constexpr int kClientWidth = 6735;
inline constexpr int kClientHeight = 4200;

inline constexpr Box kHScroll1{"HScroll1", 0, 0, 3495, 255, true};
inline constexpr Box kPicture1{"Picture1", 120, 600, 6255, 3375, true};
inline constexpr Box kFast{"Label1(0)", 0, 240, 375, 195, false};
inline constexpr Box kSlow{"Label1(1)", 3075, 240, 420, 195, false};
inline constexpr Box kStartStop{"cmdStartStop", 3600, 0, 975, 375, true};
inline constexpr Box kAdd{"cmdAdd", 4560, 120, 375, 255, true};
inline constexpr Box kRemove{"cmdRemove", 5040, 120, 375, 255, true};
inline constexpr Box kCheck1{"Check1", 5520, 120, 975, 255, true};

inline constexpr std::array kFocusOrder{kHScroll1,  kPicture1, kFast,   kSlow,
                                        kStartStop, kAdd,      kRemove, kCheck1};

}  // namespace driftdots::form1_layout
