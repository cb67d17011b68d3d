// The window icon's pictures, one per size, rendered from data/'s SVG files
// and written out as pixels at build time (icon_pictures.cpp, made by
// cmake/icon_pixels.py), so that showing the icon decodes nothing.
#pragma once

#include <cstdint>
#include <span>

namespace driftdots {

struct IconPicture {
    int size;  // width and height, in pixels
    // size * size pixels, row by row, each 0xAARRGGBB, not premultiplied.
    const std::uint32_t* pixels;
};

std::span<const IconPicture> IconPictures();

}  // namespace driftdots
