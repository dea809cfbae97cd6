/*
 * Packs a row of QVariant cells into one malloc'd block and reads them back as QVariants. assign
 * first describes each cell (a tag and a byte count), then sizes the block and writes the header,
 * the tags, each cell's end offset and the values; operator[] finds a cell through Layout, which
 * points into that block. Integers keep only the bytes their value needs, texts of Latin-1
 * characters one byte each, other texts UTF-16; a typed null or a value of any other type is kept
 * as a pointer to a heap QVariant the row owns, cloned on copy and deleted by release.
 */
#include "CompactRow.h"

#include <QByteArray>
#include <QString>
#include <QtCore/qstringalgorithms.h>
#include <cstdlib>
#include <cstring>
#include <new>

namespace db {

namespace {

// The block: a header (column count, width of the offsets), a tag per column, the end offset of
// each cell's bytes (from the start of the values; two bytes each while the values are short,
// else four), then the values.
enum Tag : unsigned char { Null, Int, Double, Latin1, Utf16, EmptyText, NullText, Blob, Other };

// Copied with memcpy to the start of the block; the column count is held in 16 bits.
struct Header {
    quint16 columns;
    quint8 wide; // offsets of four bytes
    quint8 unused;
};

// Examples: 0 needs 0 bytes, 127 needs 1, 128 needs 2 (one byte 0x80 would extend to -128), -1
// needs 1; the loop stops at 8, which holds any value.
int intBytes(qint64 v)
{
    // The fewest bytes whose sign extension gives the value back.
    int n = 0;
    while (n < 8) {
        const int bits = 8 * n;
        // With n == 0 the shift would be by 64 bits, so zero bytes stand for the value 0.
        const qint64 back = n == 0 ? 0 : qint64(quint64(v) << (64 - bits)) >> (64 - bits);
        if (back == v) break;
        ++n;
    }
    return n;
}

struct Cell {
    Tag tag = Null;
    size_t size = 0;
};

Cell describe(const QVariant &v)
{
    // An invalid QVariant is Null with no bytes; a null of a type goes to Other so that its type
    // comes back when read.
    if (!v.isValid()) return {Null, 0};
    if (v.isNull()) return {Other, sizeof(QVariant *)}; // a typed null keeps its type
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return {Int, size_t(intBytes(v.toLongLong()))};
    case QMetaType::Double:
        return {Double, sizeof(double)};
    case QMetaType::QString: {
        const QString &s = *static_cast<const QString *>(v.constData());
        if (s.isNull()) return {NullText, 0};
        if (s.isEmpty()) return {EmptyText, 0};
        if (QtPrivate::isLatin1(QStringView(s))) return {Latin1, size_t(s.size())};
        return {Utf16, size_t(s.size()) * 2};
    }
    case QMetaType::QByteArray: {
        const QByteArray &b = *static_cast<const QByteArray *>(v.constData());
        // A null byte array is kept whole, so it reads back null rather than empty.
        if (b.isNull()) return {Other, sizeof(QVariant *)};
        return {Blob, size_t(b.size())};
    }
    default:
        return {Other, sizeof(QVariant *)};
    }
}

// Writes exactly the size describe chose; integers go low byte first, so the reader sign-extends
// from the highest byte kept.
void write(char *to, Tag tag, const QVariant &v, size_t size)
{
    switch (tag) {
    case Int: {
        const quint64 u = quint64(v.toLongLong());
        for (size_t i = 0; i < size; ++i) to[i] = char((u >> (8 * i)) & 0xff);
        break;
    }
    case Double: {
        const double d = v.toDouble();
        std::memcpy(to, &d, sizeof d);
        break;
    }
    case Latin1: {
        const QChar *s = static_cast<const QString *>(v.constData())->constData();
        for (size_t i = 0; i < size; ++i) to[i] = char(s[i].unicode());
        break;
    }
    case Utf16:
        std::memcpy(to, static_cast<const QString *>(v.constData())->constData(), size);
        break;
    case Blob:
        std::memcpy(to, static_cast<const QByteArray *>(v.constData())->constData(), size);
        break;
    case Other: {
        // The row owns this copy; only its pointer's bytes go into the block.
        auto *kept = new QVariant(v);
        std::memcpy(to, &kept, sizeof kept);
        break;
    }
    default:
        break;
    }
}

// Rebuilt from m_data at each use: header, one tag byte per column, offsets of 2 or 4 bytes each,
// then the values.
struct Layout {
    const Header *h;
    const unsigned char *tags;
    const char *offsets;
    const char *values;

    explicit Layout(const char *data)
        : h(reinterpret_cast<const Header *>(data)), tags(reinterpret_cast<const unsigned char *>(data + sizeof(Header))),
          offsets(data + sizeof(Header) + h->columns), values(offsets + h->columns * (h->wide ? 4 : 2))
    {
    }
    size_t end(int i) const
    {
        if (h->wide) {
            quint32 o;
            // Offsets sit at any byte position, so they are read with memcpy rather than through a
            // cast pointer.
            std::memcpy(&o, offsets + 4 * i, 4);
            return o;
        }
        quint16 o;
        std::memcpy(&o, offsets + 2 * i, 2);
        return o;
    }
    // A cell starts where the one before it ends: a 2-byte Int then a Double end at 2 and 10, so
    // the Double spans bytes 2 to 10.
    size_t begin(int i) const { return i == 0 ? 0 : end(i - 1); }
};

QVariant *otherAt(const char *p)
{
    QVariant *kept;
    std::memcpy(&kept, p, sizeof kept);
    return kept;
}

} // namespace

CompactRow::CompactRow(int columns)
{
    // Invalid QVariants give all-Null tags; a negative count gives a block of no columns.
    const std::vector<QVariant> nulls(size_t(columns > 0 ? columns : 0));
    assign(nulls.data(), int(nulls.size()));
}

CompactRow::CompactRow(const QVariant *cells, int columns) { assign(cells, columns); }

CompactRow::~CompactRow() { release(); }

CompactRow::CompactRow(const CompactRow &other)
{
    // Copying a row with no block leaves this one with none.
    if (!other.m_data) return;
    const size_t n = other.bytes();
    m_data = static_cast<char *>(std::malloc(n));
    if (!m_data) throw std::bad_alloc();
    std::memcpy(m_data, other.m_data, n);
    // A value kept as it is belongs to one row only.
    const Layout l(m_data);
    for (int i = 0; i < l.h->columns; ++i) {
        if (l.tags[i] != Other) continue;
        auto *copy = new QVariant(*otherAt(l.values + l.begin(i)));
        std::memcpy(const_cast<char *>(l.values) + l.begin(i), &copy, sizeof copy);
    }
}

CompactRow &CompactRow::operator=(const CompactRow &other)
{
    if (this != &other) {
        // Copying first means a failed allocation leaves this row untouched.
        CompactRow copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CompactRow &CompactRow::operator=(CompactRow &&other) noexcept
{
    if (this != &other) {
        release();
        m_data = other.m_data;
        other.m_data = nullptr;
    }
    return *this;
}

void CompactRow::release()
{
    if (!m_data) return;
    const Layout l(m_data);
    for (int i = 0; i < l.h->columns; ++i)
        if (l.tags[i] == Other) delete otherAt(l.values + l.begin(i));
    std::free(m_data);
    m_data = nullptr;
}

void CompactRow::assign(const QVariant *cells, int columns)
{
    // Up to 64 columns are described without a heap allocation.
    Cell stack[64];
    std::vector<Cell> heap;
    Cell *described = stack;
    if (columns > 64) {
        heap.resize(size_t(columns));
        described = heap.data();
    }
    size_t values = 0;
    for (int i = 0; i < columns; ++i) {
        described[i] = describe(cells[i]);
        values += described[i].size;
    }
    // Two-byte offsets reach 65535: values totalling 70000 bytes switch every offset to four
    // bytes.
    const bool wide = values > 0xffff;
    const size_t head = sizeof(Header) + size_t(columns) + size_t(columns) * (wide ? 4 : 2);
    char *data = static_cast<char *>(std::malloc(head + values));
    if (!data) throw std::bad_alloc();
    Header h{quint16(columns), quint8(wide ? 1 : 0), 0};
    std::memcpy(data, &h, sizeof h);
    auto *tags = reinterpret_cast<unsigned char *>(data + sizeof(Header));
    char *offsets = data + sizeof(Header) + columns;
    char *out = data + head;
    size_t at = 0;
    for (int i = 0; i < columns; ++i) {
        tags[i] = described[i].tag;
        write(out + at, described[i].tag, cells[i], described[i].size);
        at += described[i].size;
        if (wide) {
            const quint32 o = quint32(at);
            std::memcpy(offsets + 4 * i, &o, 4);
        } else {
            const quint16 o = quint16(at);
            std::memcpy(offsets + 2 * i, &o, 2);
        }
    }
    // The old block is freed only after the new one is complete, so a failed malloc leaves the row
    // as it was.
    release();
    m_data = data;
}

int CompactRow::size() const { return m_data ? Layout(m_data).h->columns : 0; }

size_t CompactRow::bytes() const
{
    if (!m_data) return 0;
    const Layout l(m_data);
    // The last cell's end offset is the total length of the values.
    return size_t(l.values - m_data) + (l.h->columns ? l.end(l.h->columns - 1) : 0);
}

bool CompactRow::isNull(int col) const
{
    if (!m_data || col < 0 || col >= size()) return true;
    const Layout l(m_data);
    if (l.tags[col] == Null) return true;
    // Whether an Other cell is null is decided by the QVariant it keeps.
    if (l.tags[col] == Other) return otherAt(l.values + l.begin(col))->isNull();
    return false;
}

QVariant CompactRow::operator[](int col) const
{
    if (!m_data || col < 0 || col >= size()) return QVariant();
    const Layout l(m_data);
    const size_t from = l.begin(col);
    const size_t n = l.end(col) - from;
    const char *p = l.values + from;
    switch (l.tags[col]) {
    case Int: {
        quint64 u = 0;
        for (size_t i = 0; i < n; ++i) u |= quint64(quint8(p[i])) << (8 * i);
        // Sign extension from the top byte kept: one byte 0xff reads back as -1.
        const qint64 v = n == 0 ? 0 : n == 8 ? qint64(u) : qint64(u << (64 - 8 * n)) >> (64 - 8 * n);
        return QVariant(v);
    }
    case Double: {
        double d;
        std::memcpy(&d, p, sizeof d);
        return QVariant(d);
    }
    case Latin1:
        return QVariant(QString::fromLatin1(p, qsizetype(n)));
    case Utf16: {
        // Two bytes per UTF-16 unit, so n / 2 characters.
        QString s(qsizetype(n / 2), Qt::Uninitialized);
        std::memcpy(s.data(), p, n);
        return QVariant(s);
    }
    case EmptyText:
        // A non-null empty string, unlike NullText's null QString.
        return QVariant(QStringLiteral(""));
    case NullText:
        return QVariant(QString());
    case Blob:
        return QVariant(QByteArray(p, qsizetype(n)));
    case Other:
        return *otherAt(p);
    default:
        return QVariant();
    }
}

std::vector<QVariant> CompactRow::toVector() const
{
    // Each cell is decoded through operator[], so texts and blobs come back as new copies.
    std::vector<QVariant> out(static_cast<size_t>(size()));
    for (int i = 0; i < int(out.size()); ++i) out[i] = (*this)[i];
    return out;
}

} // namespace db
