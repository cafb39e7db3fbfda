/*
 * Reads cells by position, treating a missing column and SQL NULL alike: as 0 or an empty string.
 */
#include "SqlDb.h"

#include <charconv>

#include "Store.h"

int64_t SqlRow::Int(size_t i) const {
    if (i >= cells.size() || !cells[i]) return 0;
    int64_t v = 0;
    const std::string& s = *cells[i];
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // "12a" parses as 12 but stops before the end, so it throws.
    if (ec != std::errc{} || ptr != s.data() + s.size()) throw StoreError("integer column holds text");
    return v;
}

const std::string& SqlRow::Text(size_t i) const {
    // Static, because the method returns a reference that must outlive the call.
    static const std::string empty;
    if (i >= cells.size() || !cells[i]) return empty;
    return *cells[i];
}
