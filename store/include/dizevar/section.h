// The store's content as it hands it out: one section with its entries.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace dizevar {

// One entry: element 0 the ident, element 1 the value.
using TIdentPair = std::array<std::u16string, 2>;

// One section: its name and its entries in order.
struct TSection {
    std::u16string name;
    std::vector<TIdentPair> idents;

    friend bool operator==(const TSection&, const TSection&) = default;
};

}  // namespace dizevar
