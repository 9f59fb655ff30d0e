// Faces of a mesh counted by their corner keys in one pass over the elements, which
// tells the faces met once (outer) from those two elements share, without sorting all
// faces.
//
// A key holds the corner nodes of a face ascending (key[0] to key[3], unused ones 0);
// equal keys are one face. Each face has a number below 2^30 - 1 (the caller's, e.g.
// 8 element + face) by which the table asks for its key again (key_of) instead of
// storing it: five bytes a face. The faces keyed by one lowest node land near each
// other, and a node's faces near those of the nodes numbered next to it, so that the
// table is walked in about the order the nodes are, not at random. The faces are spread
// by the place of their lowest node among the corner nodes (corner_places), not by its
// number: a quadratic mesh numbers its corners first and its mid-side nodes after them,
// and spread by number its faces crowded into the front part of the table, whose runs
// of taken slots then grew with the model (over a minute for 100,000 ten-node
// tetrahedra).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// The place of every node 0 to `largest_node` among the corner nodes of the faces, in
// node order, and their count behind them: visit(mark) calls mark(node) for every corner
// node of every face (repeats do no harm; nodes outside 0 to largest_node are passed over).
template <class Visit>
std::vector<std::int32_t> corner_places(std::int32_t largest_node, Visit visit) {
    std::vector<std::int32_t> places(static_cast<std::size_t>(std::max(largest_node, 0)) + 2, 0);
    const std::size_t last = places.size() - 2;
    visit([&places, last](std::int32_t node) {
        if (node >= 0 && static_cast<std::size_t>(node) <= last) places[static_cast<std::size_t>(node)] = 1;
    });
    std::int32_t next = 0;
    for (std::size_t node = 0; node <= last; ++node) {
        const bool corner = places[node] != 0;
        places[node] = next;
        next += corner ? 1 : 0;
    }
    places.back() = next;
    return places;
}

template <class Key, class KeyOf>
class FaceTable {
public:
    // Room for `faces` faces whose lowest nodes have their places in `places`
    // (corner_places).
    FaceTable(std::size_t faces, std::vector<std::int32_t> places, KeyOf key_of)
        : slots_(faces + faces / 2 + 16, 0), tags_(slots_.size(), 0), key_of_(key_of), places_(std::move(places)) {
        if (places_.empty()) places_.assign(2, 0);
        per_node_ = static_cast<double>(slots_.size()) / (static_cast<double>(std::max(places_.back(), 1)) + 1.0);
        spread_ = std::max<std::size_t>(1, static_cast<std::size_t>(per_node_));
    }

    // Counts face `number` with key `key`. Returns the slot of its key and how often
    // the key was met with this face: 1, 2, or 3 for three times and more.
    std::size_t add(std::uint32_t number, const Key& key, int& meetings) {
        const std::uint32_t mix = mixed(key);
        // A byte of the key beside each slot: a face of another key is passed over
        // without making its key again, but for one in 255.
        const std::uint8_t tag = static_cast<std::uint8_t>(mix >> 24 | 1);
        std::size_t at = home(key, mix);
        for (;;) {
            std::uint32_t& slot = slots_[at];
            if (slot == 0) {
                slot = number + 1;
                tags_[at] = tag;
                meetings = 1;
                return at;
            }
            if (tags_[at] == tag && key_of_(first(at)) == key) {
                meetings = slot & twice ? 3 : 2;
                slot |= slot & twice ? crowded : twice;
                return at;
            }
            if (++at == slots_.size()) at = 0;
        }
    }

    // The number of the face met first with the key of slot `at`, and how often the
    // key was met (1, 2, or 3 for more).
    std::uint32_t first(std::size_t at) const { return (slots_[at] & ~(twice | crowded)) - 1; }
    int meetings(std::size_t at) const { return slots_[at] & crowded ? 3 : slots_[at] & twice ? 2 : 1; }

    // Calls visit(number) for every face whose key was met once, in table order.
    template <class Visit>
    void for_each_single(Visit visit) const {
        for (std::uint32_t slot : slots_)
            if (slot != 0 && !(slot & twice)) visit(slot - 1);
    }

private:
    static constexpr std::uint32_t twice = 0x80000000u;
    static constexpr std::uint32_t crowded = 0x40000000u;

    static std::uint32_t mixed(const Key& key) {
        std::uint32_t h = static_cast<std::uint32_t>(key[0]) * 0x27d4eb2du;
        h = (h ^ static_cast<std::uint32_t>(key[1])) * 0x9e3779b1u;
        h = (h ^ static_cast<std::uint32_t>(key[2])) * 0x85ebca77u;
        h = (h ^ static_cast<std::uint32_t>(key[3])) * 0xc2b2ae3du;
        return h ^ (h >> 15);
    }

    // The faces of one lowest node spread over that node's share of the table.
    std::size_t home(const Key& key, std::uint32_t mix) const {
        const std::size_t lowest =
            std::min(static_cast<std::size_t>(std::max<std::int64_t>(0, key[0])), places_.size() - 2);
        const double base = static_cast<double>(places_[lowest]) * per_node_;
        const std::size_t at = static_cast<std::size_t>(std::min(base, static_cast<double>(slots_.size() - 1)));
        return std::min(at + mix % spread_, slots_.size() - 1);
    }

    std::vector<std::uint32_t> slots_;
    std::vector<std::uint8_t> tags_;
    KeyOf key_of_;
    std::vector<std::int32_t> places_;
    double per_node_ = 1.0;
    std::size_t spread_ = 1;
};

template <class Key, class KeyOf>
FaceTable<Key, KeyOf> make_face_table(std::size_t faces, std::vector<std::int32_t> places, KeyOf key_of) {
    return FaceTable<Key, KeyOf>(faces, std::move(places), key_of);
}
