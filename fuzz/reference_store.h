// The store's meaning in its plainest form: a vector of sections, every
// lookup a full walk in position order where a later match overwrites an
// earlier one. A faster store must answer every query exactly as this does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dizevar/zem_dizevar.h"

namespace ref {

using dizevar::TIdentPair;
using dizevar::TSection;

struct Store {
    std::vector<TSection> sections;
    std::u16string filePath;

    int32_t SectionCount() const { return static_cast<int32_t>(sections.size()); }

    // The last section of the name, or -1.
    int32_t SectionExists(const std::u16string& name) const {
        int32_t found = -1;
        for (size_t i = 0; i < sections.size(); ++i)
            if (sections[i].name == name) found = static_cast<int32_t>(i);
        return found;
    }

    int32_t IdentCount(const std::u16string& name) const {
        int32_t c = SectionExists(name);
        return c < 0 ? 0 : static_cast<int32_t>(sections[static_cast<size_t>(c)].idents.size());
    }

    // The last entry of the ident in the last section of the name, or -1:
    // an earlier section of the same name is never looked at.
    int32_t IdentExists(const std::u16string& name, const std::u16string& ident) const {
        int32_t c = SectionExists(name);
        if (c < 0) return -1;
        int32_t found = -1;
        const TSection& s = sections[static_cast<size_t>(c)];
        for (size_t j = 0; j < s.idents.size(); ++j)
            if (s.idents[j][0] == ident) found = static_cast<int32_t>(j);
        return found;
    }

    std::u16string SectionsToString() const {
        std::u16string out;
        for (size_t i = 0; i < sections.size(); ++i) {
            if (i > 0) out += u'\r';
            out += sections[i].name;
        }
        return out;
    }

    std::u16string IdentsToString(const std::u16string& name) const {
        int32_t c = SectionExists(name);
        if (c < 0) return u"";
        std::u16string out;
        const TSection& s = sections[static_cast<size_t>(c)];
        for (size_t j = 0; j < s.idents.size(); ++j) {
            if (j > 0) out += u'\r';
            out += s.idents[j][0];
        }
        return out;
    }

    std::u16string ReadString(const std::u16string& name, const std::u16string& ident) const {
        int32_t c = SectionExists(name);
        int32_t j = IdentExists(name, ident);
        return j < 0 ? u"" : sections[static_cast<size_t>(c)].idents[static_cast<size_t>(j)][1];
    }

    // Appends the section and the entry where they are missing, then sets the value.
    void WriteString(const std::u16string& name, const std::u16string& ident, const std::u16string& value) {
        int32_t c = SectionExists(name);
        if (c < 0) {
            sections.push_back({name, {}});
            c = SectionCount() - 1;
        }
        TSection& s = sections[static_cast<size_t>(c)];
        int32_t j = IdentExists(name, ident);
        if (j < 0) {
            s.idents.push_back({ident, u""});
            j = static_cast<int32_t>(s.idents.size()) - 1;
        }
        s.idents[static_cast<size_t>(j)][1] = value;
    }

    bool ValidIndex(int32_t index) const { return index >= 0 && index < SectionCount(); }
};

}  // namespace ref
