/*
 * Keeps one width per block and a count of blocks per positive width, so the widest is the largest
 * counted key; 0 marks a block not laid out and is never counted.
 */
#include "platform/richtext/blockwidths.h"

#include <algorithm>

namespace kavrin {

void BlockWidths::reset(int blocks) {
    width_.assign(std::size_t(blocks), 0.f);
    count_.clear();
}

void BlockWidths::drop(float width) {
    if (width <= 0) return;
    const auto it = count_.find(width);
    // A width never counted is not found and changes nothing; an entry goes once its count reaches
    // 0.
    if (it != count_.end() && --it->second == 0) count_.erase(it);
}

void BlockWidths::set(int block, float width) {
    float& slot = width_[std::size_t(block)];
    if (slot == width) return;
    drop(slot);
    slot = width;
    if (width > 0) ++count_[width];
}

// Example: first 2, removed 3, added 1 uncounts blocks 2 to 4, erases slots 3 and 4, and zeroes
// slot 2.
void BlockWidths::splice(int first, int removed, int added) {
    const auto at = width_.begin() + first;
    for (auto it = at; it != at + removed; ++it) drop(*it);
    if (removed > added) {
        width_.erase(at + added, at + removed);
    } else if (added > removed) {
        width_.insert(at + removed, std::size_t(added - removed), 0.f);
    }
    // What stays in place stands for new blocks, not laid out yet.
    std::fill(width_.begin() + first, width_.begin() + first + std::min(removed, added), 0.f);
}

}  // namespace kavrin
