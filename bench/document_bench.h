// Typed lookups on a loaded file: the document's Get<int> against inih's
// INIReader::GetInteger and SimpleIni's GetLongValue, on the same queries.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct TTypedLookupRow {
    std::string contender;
    double perSecond = 0;  // median
};

// Writes a file of 1,000 sections of 20 integer entries into `folder`, loads
// it in each contender and times `queries` lookups of random entries (7 in 8
// present, each missing one answered by its default), `reps` times. Checks
// that every contender sums the same values; `check(ok, what)` reports it.
std::vector<TTypedLookupRow> MeasureTypedLookups(const std::filesystem::path& folder, int reps, size_t queries,
                                                 const std::function<void(bool, const std::string&)>& check);

inline const std::string kTypedDocument = "DIZEvar TIniDocument::GetOr<long>";
inline const std::string kTypedInih = "inih INIReader::GetInteger";
inline const std::string kTypedSimpleIni = "SimpleIni (CSimpleIniA) GetLongValue";

}  // namespace bench
