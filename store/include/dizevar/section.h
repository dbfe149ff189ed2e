/// \file
/// The store's content as it hands it out: one section with its entries.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace dizevar {

/// One entry: element 0 the ident, element 1 the value.
using TIdentPair = std::array<std::u16string, 2>;

/// One section: its name and its entries in order.
struct TSection {
    std::u16string name;             ///< the name between the brackets of its header
    std::vector<TIdentPair> idents;  ///< its entries, in order

    friend bool operator==(const TSection&, const TSection&) = default;
};

}  // namespace dizevar
