// The window icon: at each small size the picture drawn for it on its pixel
// grid, at the larger sizes window managers ask for the scalable picture,
// each rendered at build time.
#pragma once

#include <QIcon>

namespace driftdots {

QIcon ApplicationIcon();

}  // namespace driftdots
