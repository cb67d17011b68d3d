// DevicePixels: which pixels of its window a control owns at the ratio the
// window runs at. Qt scales a widget's box by the ratio and rounds each edge
// to the nearest pixel boundary when it clips the widget's painting, so at a
// fractional ratio two controls of the same size may own different numbers of
// pixels, and a caption fitted to one may be clipped in the other. Whatever
// must show whole, or must not overlap, is measured in these pixels.
#pragma once

#include <QRect>
#include <QTransform>

class QWidget;

namespace driftdots {

// The pixels that logical, mapped by toDevice (a scale and a translation, as
// a widget's painter has), covers.
QRect DevicePixels(const QRect& logical, const QTransform& toDevice);

// The pixels of its window that control owns, in the window's pixels.
QRect DevicePixels(const QWidget& control);

// The transform from control's logical pixels to its window's device pixels.
QTransform ToWindowPixels(const QWidget& control);

}  // namespace driftdots
