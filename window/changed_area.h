// Where a picture changed since some moment: the boxes of a few dots, or,
// past that many, the whole picture, which then costs less to repaint than
// a region of many boxes.
#pragma once

#include <QRect>
#include <QRegion>

#include <array>
#include <cstddef>
#include <span>

namespace driftdots {

class ChangedArea {
  public:
    static constexpr std::size_t kMostBoxes = 32;

    bool Whole() const { return whole_; }
    bool Empty() const { return !whole_ && count_ == 0; }

    void Add(const QRect& box) {
        if (count_ == kMostBoxes) {
            whole_ = true;
        } else {
            boxes_[count_++] = box;
        }
    }
    void Add(const ChangedArea& other);
    void MakeWhole() { whole_ = true; }
    void Reset() {
        whole_ = false;
        count_ = 0;
    }

    // The boxes, and the same as one region; meaningless when Whole().
    std::span<const QRect> Boxes() const { return {boxes_.data(), count_}; }
    QRegion Region() const;

  private:
    std::array<QRect, kMostBoxes> boxes_{};
    std::size_t count_ = 0;
    bool whole_ = false;
};

}  // namespace driftdots
