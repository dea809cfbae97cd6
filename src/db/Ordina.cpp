// The sort in memory: one order for the rows a view holds and for the keys a sort by keys reads.

#include "Ordina.h"
#include "SqliteFunctions.h"

#include <algorithm>
#include <cstring>

namespace db {

bool ordinataComeNumeri(FieldType t) { return t == FieldType::Integer || t == FieldType::Float || t == FieldType::Boolean; }

// Nulls first, numbers as numbers, text ignoring case.
int confrontaPerOrdine(const QVariant &a, const QVariant &b, bool numeri)
{
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (numeri) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    return compareNoCase(a.toString(), b.toString());
}

namespace {

using Voce = ValoriDaOrdinare::Voce;

// Texts are sorted eight folded units at a time (packed into two integers, compared on contiguous
// memory); only runs that tie on those eight go on to the next eight.
struct TextSorter {
    const char16_t *buf;
    bool desc;
    std::function<bool(const Voce &, const Voce &)> tieBreak; // further keys, then index

    static bool sameHead(const Voce &a, const Voce &b) { return a.presente == b.presente && a.h0 == b.h0 && a.h1 == b.h1; }
    void fillHead(Voce &it, size_t from) const
    {
        quint64 k[2] = {0, 0};
        for (size_t c = 0; c < 8; ++c) {
            const size_t p = from + c;
            const quint64 u = p < it.lunghezza ? buf[it.inizio + p] : 0;
            k[c / 4] |= u << (16 * (3 - c % 4));
        }
        it.h0 = k[0];
        it.h1 = k[1];
    }
    void sort(Voce *begin, Voce *end, size_t depth, bool text) const
    {
        if (text)
            for (Voce *it = begin; it != end; ++it) fillHead(*it, depth * 8);
        const bool d = desc;
        std::sort(begin, end, [d](const Voce &a, const Voce &b) {
            if (a.presente != b.presente) return d ? a.presente : b.presente;
            if (a.h0 != b.h0) return d ? a.h0 > b.h0 : a.h0 < b.h0;
            if (a.h1 != b.h1) return d ? a.h1 > b.h1 : a.h1 < b.h1;
            return a.indice < b.indice;
        });
        for (Voce *run = begin; run != end;) {
            Voce *next = run + 1;
            while (next != end && sameHead(*next, *run)) ++next;
            if (next - run > 1) {
                bool longer = false;
                for (Voce *it = run; text && it != next; ++it) longer = longer || it->lunghezza > (depth + 1) * 8;
                if (longer) sort(run, next, depth + 1, true);
                else if (tieBreak) std::sort(run, next, tieBreak);
            }
            run = next;
        }
    }
};

} // namespace

ValoriDaOrdinare::ValoriDaOrdinare(bool numeri, size_t attesi) : m_numeri(numeri)
{
    m_voci.reserve(attesi);
    if (!numeri) m_piegati.reserve(attesi * 16);
}

void ValoriDaOrdinare::nullo(int indice) { m_voci.push_back(Voce{0, 0, 0, 0, indice, false}); }

void ValoriDaOrdinare::numero(int indice, double d)
{
    if (!m_numeri) {
        valore(indice, QVariant(d));
        return;
    }
    quint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    m_voci.push_back(Voce{(bits & (quint64(1) << 63)) ? ~bits : (bits | (quint64(1) << 63)), 0, 0, 0, indice, true});
}

void ValoriDaOrdinare::testoUtf8(int indice, const char *t, qsizetype len)
{
    if (m_numeri) {
        valore(indice, QVariant(QString::fromUtf8(t, len)));
        return;
    }
    // ASCII folded here byte by byte; any other text as a QString, as every value is.
    for (qsizetype i = 0; i < len; ++i) {
        if (static_cast<unsigned char>(t[i]) >= 0x80) {
            testo(indice, QString::fromUtf8(t, len));
            return;
        }
    }
    const size_t inizio = m_piegati.size();
    m_piegati.resize(inizio + size_t(len));
    char16_t *out = m_piegati.data() + inizio;
    for (qsizetype i = 0; i < len; ++i) {
        const char16_t u = char16_t(static_cast<unsigned char>(t[i]));
        out[i] = (u >= 'A' && u <= 'Z') ? char16_t(u + 32) : u;
    }
    m_voci.push_back(Voce{0, 0, quint32(inizio), quint32(len), indice, true});
}

void ValoriDaOrdinare::testo(int indice, const QString &text)
{
    const size_t inizio = m_piegati.size();
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        m_piegati.push_back(u < 128 ? ((u >= 'A' && u <= 'Z') ? char16_t(u + 32) : u) : ch.toCaseFolded().unicode());
    }
    m_voci.push_back(Voce{0, 0, quint32(inizio), quint32(text.size()), indice, true});
}

void ValoriDaOrdinare::valore(int indice, const QVariant &v)
{
    if (v.isNull()) nullo(indice);
    else if (m_numeri) numero(indice, v.toDouble());
    else testo(indice, v.toString());
}

void ValoriDaOrdinare::ponIndici(const std::vector<int> &nuovi)
{
    for (Voce &v : m_voci) v.indice = nuovi[size_t(v.indice)];
}

std::vector<int> ValoriDaOrdinare::ordina(bool discendente, const std::function<int(int, int)> &altre)
{
    TextSorter sorter{m_piegati.data(), discendente, {}};
    if (altre) {
        sorter.tieBreak = [&altre](const Voce &a, const Voce &b) {
            const int c = altre(a.indice, b.indice);
            if (c != 0) return c < 0;
            return a.indice < b.indice; // equal keys keep the order they had
        };
    }
    if (m_voci.size() > 1) sorter.sort(m_voci.data(), m_voci.data() + m_voci.size(), 0, !m_numeri);
    std::vector<int> ordine(m_voci.size());
    for (size_t i = 0; i < m_voci.size(); ++i) ordine[i] = m_voci[i].indice;
    return ordine;
}

std::vector<int> ordineDeiValori(size_t n, const std::function<QVariant(size_t, int)> &valore, const std::vector<std::pair<int, bool>> &chiavi,
                                 const std::vector<FieldType> &tipi)
{
    if (chiavi.empty() || n < 2) {
        std::vector<int> ordine(n);
        for (size_t i = 0; i < n; ++i) ordine[i] = int(i);
        return ordine;
    }
    const int firstCol = chiavi.front().first;
    ValoriDaOrdinare valori(ordinataComeNumeri(tipi[size_t(firstCol)]), n);
    for (size_t i = 0; i < n; ++i) valori.valore(int(i), valore(i, firstCol));
    std::function<int(int, int)> altre;
    if (chiavi.size() > 1) {
        altre = [&chiavi, &tipi, &valore](int a, int b) {
            for (size_t k = 1; k < chiavi.size(); ++k) {
                const auto [col, desc] = chiavi[k];
                const int c = confrontaPerOrdine(valore(size_t(a), col), valore(size_t(b), col), ordinataComeNumeri(tipi[size_t(col)]));
                if (c != 0) return desc ? -c : c;
            }
            return 0;
        };
    }
    return valori.ordina(chiavi.front().second, altre);
}

} // namespace db
