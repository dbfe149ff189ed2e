/*
 * Times typed integer lookups in three INI libraries on one generated file. MeasureTypedLookups
 * writes the file, draws a fixed-seed query list and loads the file once per library. It then
 * passes a lookup lambda for each library to Rate, which times the whole list per rep and keeps
 * the median rate. The sums of each library's answers in the last rep are compared across
 * libraries as a correctness check.
 */
#include "document_bench.h"

#include <INIReader.h>
#define SI_CONVERT_ICU
#include <SimpleIni.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>

#include "dizevar/ini_document.h"
#include "measure.h"

namespace bench {

namespace {

struct TQuery {
    std::string section;
    std::string ident;
};

// The rate of `lookup` over the queries, median of `reps` runs; `sum` gets what the last run summed.
template <class Lookup>
double Rate(const std::vector<TQuery>& queries, int reps, long& sum, Lookup&& lookup) {
    // One rate per rep: the number of queries divided by the seconds the whole list took. Adding
    // each answer into total gives the sum that is checked afterwards.
    std::vector<double> rates;
    for (int r = 0; r < reps; ++r) {
        long total = 0;
        const auto t0 = std::chrono::steady_clock::now();
        for (const TQuery& q : queries) total += lookup(q);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        rates.push_back(static_cast<double>(queries.size()) / s);
        sum = total;
    }
    return Median(rates);
}

}  // namespace

std::vector<TTypedLookupRow> MeasureTypedLookups(const std::filesystem::path& folder, int reps, size_t queries,
                                                 const std::function<void(bool, const std::string&)>& check) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "typed.ini";
    {
        // Scoped so the stream is closed and flushed before any library reads the file. Section s,
        // key k holds s * 20 + k, so section7/key3 holds 143.
        std::ofstream out(file, std::ios::binary);
        for (int s = 0; s < 1000; ++s) {
            out << "[section" << s << "]\n";
            for (int k = 0; k < 20; ++k) out << "key" << k << "=" << (s * 20 + k) << "\n";
        }
    }
    // A fixed seed gives the same queries on every run. Every queried section exists, but about
    // one query in eight asks for an absent "nokey" ident, so its answer is the default -1.
    std::mt19937 random(42);
    std::vector<TQuery> qs(queries);
    for (TQuery& q : qs) {
        const unsigned s = random() % 1000, k = random() % 20;
        const bool missing = random() % 8 == 0;
        q = {"section" + std::to_string(s), (missing ? "nokey" : "key") + std::to_string(k)};
    }

    std::vector<TTypedLookupRow> rows;
    long sumDocument = 0, sumInih = 0, sumSimpleIni = 0;
    const dizevar::TIniDocument doc = dizevar::TIniDocument::Load(file);
    rows.push_back({kTypedDocument,
                    Rate(qs, reps, sumDocument, [&](const TQuery& q) { return doc.GetOr(q.section, q.ident, -1L); })});
    const INIReader reader(file.string());
    check(reader.ParseError() == 0, "inih reads " + file.string());
    rows.push_back({kTypedInih, Rate(qs, reps, sumInih,
                                     [&](const TQuery& q) { return reader.GetInteger(q.section, q.ident, -1L); })});
    CSimpleIniA simple;
    check(simple.LoadFile(file.string().c_str()) >= 0, "SimpleIni reads " + file.string());
    rows.push_back({kTypedSimpleIni, Rate(qs, reps, sumSimpleIni, [&](const TQuery& q) {
                        return simple.GetLongValue(q.section.c_str(), q.ident.c_str(), -1L);
                    })});
    // All three must agree, counting each -1 default the same way. A library that misreads a value
    // or a missing key changes its sum.
    check(sumDocument == sumInih && sumDocument == sumSimpleIni,
          "typed lookups: every contender sums the same values (" + std::to_string(sumDocument) + ")");
    return rows;
}

}  // namespace bench
