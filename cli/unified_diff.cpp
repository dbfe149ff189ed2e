#include "unified_diff.h"

#include <algorithm>
#include <span>
#include <vector>

namespace dizevar::cli {

namespace {

constexpr size_t kContext = 3;

// The lines of `text`, each with its LF when it has one, so that a last
// line without one differs from the same line with it.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t lf = text.find('\n');
        const size_t size = lf == std::string_view::npos ? text.size() : lf + 1;
        lines.push_back(text.substr(0, size));
        text.remove_prefix(size);
    }
    return lines;
}

enum class TOpKind : char { Same = ' ', Gone = '-', Added = '+' };

// One line of the script: kept, deleted from `before` or added from `after`;
// a and b are the positions in each text where it stands.
struct TOp {
    TOpKind kind;
    size_t a;
    size_t b;
};

// The shortest script from a to b (Myers' greedy algorithm); `trace` keeps,
// for each number of changes d, the furthest points reached before step d,
// on the diagonals -d-1 .. d+1, to walk back from the end.
std::vector<TOp> ShortestScript(std::span<const std::string_view> a, std::span<const std::string_view> b, size_t aBase,
                                size_t bBase) {
    const long n = static_cast<long>(a.size());
    const long m = static_cast<long>(b.size());
    const long max = n + m;
    std::vector<long> v(static_cast<size_t>(2 * max + 3), 0);
    const auto at = [&](long k) -> long& { return v[static_cast<size_t>(k + max + 1)]; };
    std::vector<std::vector<long>> trace;
    long d = 0;
    for (;; ++d) {
        trace.emplace_back(v.begin() + (max + 1 - d - 1), v.begin() + (max + 1 + d + 2));
        bool done = false;
        for (long k = -d; k <= d; k += 2) {
            long x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
            long y = x - k;
            while (x < n && y < m && a[static_cast<size_t>(x)] == b[static_cast<size_t>(y)]) ++x, ++y;
            at(k) = x;
            if (x >= n && y >= m) {
                done = true;
                break;
            }
        }
        if (done) break;
    }
    std::vector<TOp> ops;
    long x = n, y = m;
    for (; d >= 0; --d) {
        const std::vector<long>& saved = trace[static_cast<size_t>(d)];
        const auto was = [&](long k) { return saved[static_cast<size_t>(k + d + 1)]; };
        const long k = x - y;
        const long prevK = (k == -d || (k != d && was(k - 1) < was(k + 1))) ? k + 1 : k - 1;
        const long prevX = was(prevK);
        const long prevY = prevX - prevK;
        while (x > prevX && y > prevY) {
            --x, --y;
            ops.push_back({TOpKind::Same, aBase + static_cast<size_t>(x), bBase + static_cast<size_t>(y)});
        }
        if (d == 0) break;
        if (x == prevX)
            ops.push_back({TOpKind::Added, aBase + static_cast<size_t>(x), bBase + static_cast<size_t>(prevY)});
        else
            ops.push_back({TOpKind::Gone, aBase + static_cast<size_t>(prevX), bBase + static_cast<size_t>(y)});
        x = prevX, y = prevY;
    }
    std::reverse(ops.begin(), ops.end());
    return ops;
}

// "START" or "START,COUNT" of a hunk's range, as diff numbers it: an empty
// range names the line before it.
std::string Range(size_t first, size_t count) {
    const size_t start = count == 0 ? first : first + 1;
    return count == 1 ? std::to_string(start) : std::to_string(start) + "," + std::to_string(count);
}

void AppendLine(std::string& out, char mark, std::string_view line) {
    out += mark;
    out += line;
    if (!line.ends_with('\n')) out += "\n\\ No newline at end of file\n";
}

}  // namespace

// Only the part between the lines both texts begin and end with goes
// through the search, so that a change in a large file costs little more
// than reading it.
std::string UnifiedDiff(std::string_view label, std::string_view before, std::string_view after) {
    const std::vector<std::string_view> a = SplitLines(before);
    const std::vector<std::string_view> b = SplitLines(after);
    size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
    if (head == a.size() && head == b.size()) return {};

    std::vector<TOp> ops;
    for (size_t i = head - std::min(head, kContext); i < head; ++i) ops.push_back({TOpKind::Same, i, i});
    const std::span<const std::string_view> aMiddle(a.data() + head, a.size() - head - tail);
    const std::span<const std::string_view> bMiddle(b.data() + head, b.size() - head - tail);
    for (const TOp& op : ShortestScript(aMiddle, bMiddle, head, head)) ops.push_back(op);
    for (size_t i = 0; i < std::min(tail, kContext); ++i)
        ops.push_back({TOpKind::Same, a.size() - tail + i, b.size() - tail + i});

    std::string out = "--- " + std::string(label) + "\n+++ " + std::string(label) + "\n";
    size_t i = 0;
    while (i < ops.size()) {
        while (i < ops.size() && ops[i].kind == TOpKind::Same) ++i;
        if (i == ops.size()) break;
        // A hunk runs from 3 lines before its first change to 3 lines after
        // its last, taking in every change less than 7 kept lines away.
        const size_t first = i - std::min(i, kContext);
        size_t last = i;  // the last change
        for (size_t j = i + 1; j < ops.size() && j <= last + 2 * kContext + 1; ++j)
            if (ops[j].kind != TOpKind::Same) last = j;
        const size_t end = std::min(ops.size(), last + 1 + kContext);
        size_t aCount = 0, bCount = 0;
        for (size_t j = first; j < end; ++j) {
            aCount += ops[j].kind != TOpKind::Added;
            bCount += ops[j].kind != TOpKind::Gone;
        }
        out += "@@ -" + Range(ops[first].a, aCount) + " +" + Range(ops[first].b, bCount) + " @@\n";
        for (size_t j = first; j < end; ++j)
            AppendLine(out, static_cast<char>(ops[j].kind), ops[j].kind == TOpKind::Added ? b[ops[j].b] : a[ops[j].a]);
        i = end;
    }
    return out;
}

}  // namespace dizevar::cli
