#pragma once
// How far each block of a document reached across when it was last laid out, by block number,
// and how many blocks reach each width: the widest is known at once when the widest block
// narrows or goes, where Qt's own layout looks through every block of the page for the next.
#include <cstddef>
#include <map>
#include <vector>

namespace kavrin {

class BlockWidths {
public:
    // `blocks` blocks, none laid out.
    void reset(int blocks);
    int size() const { return int(width_.size()); }
    float at(int block) const { return width_[std::size_t(block)]; }
    // 0: not laid out (it counts for nothing).
    void set(int block, float width);
    // Blocks [first, first + removed) gave way to `added` blocks not laid out.
    void splice(int first, int removed, int added);
    float widest() const { return count_.empty() ? 0.f : count_.rbegin()->first; }

private:
    void drop(float width);

    std::vector<float> width_;
    std::map<float, int> count_;
};

}  // namespace kavrin
