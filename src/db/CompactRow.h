#pragma once
#include <QVariant>
#include <vector>

namespace db {

// One row of a dataset held in a single block: a tag and an offset per column, then the values
// packed (whole numbers in as few bytes as they need, text as Latin-1 when it fits, else UTF-16).
// A list of 200,000 customers of 57 columns holds about a quarter of what one QVariant per cell
// (32 bytes each, plus a separate allocation per text) would. Reading a cell builds its QVariant
// again with the same type and value: null, an empty text and a null text stay apart; a value of
// a type without a packed form is kept as it is.
class CompactRow {
public:
    CompactRow() = default;
    explicit CompactRow(int columns); // every cell null
    CompactRow(const QVariant *cells, int columns);
    explicit CompactRow(const std::vector<QVariant> &cells) : CompactRow(cells.data(), int(cells.size())) {}
    ~CompactRow();
    CompactRow(const CompactRow &other);
    CompactRow &operator=(const CompactRow &other);
    CompactRow(CompactRow &&other) noexcept : m_data(other.m_data) { other.m_data = nullptr; }
    CompactRow &operator=(CompactRow &&other) noexcept;

    int size() const;
    QVariant operator[](int col) const;
    bool isNull(int col) const; // as QVariant::isNull of the cell
    std::vector<QVariant> toVector() const;
    void assign(const QVariant *cells, int columns);
    void assign(const std::vector<QVariant> &cells) { assign(cells.data(), int(cells.size())); }
    // Bytes the row's block takes (for the benchmarks and tests).
    size_t bytes() const;

private:
    void release();
    char *m_data = nullptr;
};

} // namespace db
