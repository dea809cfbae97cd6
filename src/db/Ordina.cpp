// The sort in memory: one order for the rows a view holds and for the keys a sort by keys reads.

#include "Ordina.h"
#include "SqliteFunctions.h"

#include <QVarLengthArray>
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

// The number of a text's units past its first eight.
size_t lunghezzaResto(const char16_t *resti, const Voce &v)
{
    return v.resto == ValoriDaOrdinare::kSenzaResto ? 0 : size_t(resti[v.resto]) | (size_t(resti[v.resto + 1]) << 16);
}

// Eight folded units packed into two integers, so that comparing the integers compares the units.
void ponTesta(const char16_t *u, size_t n, quint64 &h0, quint64 &h1)
{
    quint64 k[2] = {0, 0};
    for (size_t c = 0; c < 8; ++c) {
        const quint64 unita = c < n ? u[c] : 0;
        k[c / 4] |= unita << (16 * (3 - c % 4));
    }
    h0 = k[0];
    h1 = k[1];
}

// Two values as the order compares them (-1, 0, 1): the packed units, then the rest of two texts
// that tie on them, a shorter text as if followed by zeros (as the sort by eights takes it).
int confrontaVoci(const char16_t *resti, const Voce &a, const Voce &b)
{
    if (a.h0 != b.h0) return a.h0 < b.h0 ? -1 : 1;
    if (a.h1 != b.h1) return a.h1 < b.h1 ? -1 : 1;
    const size_t la = lunghezzaResto(resti, a), lb = lunghezzaResto(resti, b);
    for (size_t i = 0; i < std::max(la, lb); ++i) {
        const char16_t x = i < la ? resti[a.resto + 2 + i] : 0, y = i < lb ? resti[b.resto + 2 + i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// Texts are sorted eight folded units at a time (packed into two integers, compared on contiguous
// memory); only runs that tie on those eight go on to the next eight.
struct TextSorter {
    const char16_t *resti;
    bool desc;
    std::function<bool(const Voce &, const Voce &)> tieBreak; // further keys, then index
    // Where each run of equal values begins, as places from `inizio` (none: not asked).
    std::vector<int> *corse = nullptr;
    const Voce *inizio = nullptr;

    static bool sameHead(const Voce &a, const Voce &b) { return a.h0 == b.h0 && a.h1 == b.h1; }
    // The units 8 * depth to 8 * depth + 7 (depth 0 is packed as the value is read).
    void fillHead(Voce &it, size_t depth) const
    {
        const size_t n = lunghezzaResto(resti, it), da = (depth - 1) * 8;
        if (n <= da) {
            it.h0 = it.h1 = 0;
            return;
        }
        ponTesta(resti + it.resto + 2 + da, n - da, it.h0, it.h1);
    }
    void sort(Voce *begin, Voce *end, size_t depth, bool text) const
    {
        if (depth > 0)
            for (Voce *it = begin; it != end; ++it) fillHead(*it, depth);
        const bool d = desc;
        std::sort(begin, end, [d](const Voce &a, const Voce &b) {
            if (a.h0 != b.h0) return d ? a.h0 > b.h0 : a.h0 < b.h0;
            if (a.h1 != b.h1) return d ? a.h1 > b.h1 : a.h1 < b.h1;
            return a.indice < b.indice;
        });
        for (Voce *run = begin; run != end;) {
            Voce *next = run + 1;
            while (next != end && sameHead(*next, *run)) ++next;
            bool longer = false;
            for (Voce *it = run; text && next - run > 1 && it != next; ++it) longer = longer || lunghezzaResto(resti, *it) > depth * 8;
            if (longer) {
                sort(run, next, depth + 1, true);
            } else {
                // Equal on every unit: one run of equal values.
                if (corse) corse->push_back(int(run - inizio));
                if (tieBreak && next - run > 1) std::sort(run, next, tieBreak);
            }
            run = next;
        }
    }
};

// The case of one unit folded as the sort compares texts.
inline char16_t piega(char16_t u)
{
    if (u < 128) return (u >= 'A' && u <= 'Z') ? char16_t(u + 32) : u;
    return QChar(u).toCaseFolded().unicode();
}

} // namespace

ValoriDaOrdinare::ValoriDaOrdinare(bool numeri, size_t attesi) : m_numeri(numeri)
{
    // Room set aside is only touched as it is written: a generous guess where none is given
    // costs nothing, a growth a copy.
    m_voci.reserve(attesi > 0 ? attesi : size_t(1) << 16);
}

char16_t *ValoriDaOrdinare::spazio(size_t n)
{
    if (m_usati + n > m_capienza) {
        // Grown without filling: only the units written are ever touched.
        const size_t capienza = std::max({m_capienza * 2, m_usati + n, m_voci.capacity() * 8});
        std::unique_ptr<char16_t[]> nuovo(new char16_t[capienza]);
        if (m_usati) std::memcpy(nuovo.get(), m_resti.get(), m_usati * sizeof(char16_t));
        m_resti = std::move(nuovo);
        m_capienza = capienza;
    }
    char16_t *at = m_resti.get() + m_usati;
    m_usati += n;
    return at;
}

void ValoriDaOrdinare::nullo(int indice) { m_nulli.push_back(indice); }

void ValoriDaOrdinare::numero(int indice, double d)
{
    if (!m_numeri) {
        valore(indice, QVariant(d));
        return;
    }
    quint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    m_voci.push_back(Voce{(bits & (quint64(1) << 63)) ? ~bits : (bits | (quint64(1) << 63)), 0, kSenzaResto, indice});
}

void ValoriDaOrdinare::testo(int indice, const char16_t *u, size_t n)
{
    Voce v{0, 0, kSenzaResto, indice};
    ponTesta(u, n, v.h0, v.h1);
    if (n > 8) {
        const size_t resto = n - 8;
        char16_t *r = spazio(resto + 2);
        v.resto = quint32(r - m_resti.get());
        r[0] = char16_t(resto & 0xffff);
        r[1] = char16_t(resto >> 16);
        std::memcpy(r + 2, u + 8, resto * sizeof(char16_t));
    }
    m_voci.push_back(v);
}

void ValoriDaOrdinare::testoUtf8(int indice, const char *t, qsizetype len)
{
    if (m_numeri) {
        valore(indice, QVariant(QString::fromUtf8(t, len)));
        return;
    }
    // ASCII folded here byte by byte; any other text as a QString, as every value is.
    QVarLengthArray<char16_t, 64> u(len);
    for (qsizetype i = 0; i < len; ++i) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        if (c >= 0x80) {
            valore(indice, QVariant(QString::fromUtf8(t, len)));
            return;
        }
        u[i] = (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : char16_t(c);
    }
    testo(indice, u.data(), size_t(len));
}

void ValoriDaOrdinare::valore(int indice, const QVariant &v)
{
    if (v.isNull()) {
        nullo(indice);
    } else if (m_numeri) {
        numero(indice, v.toDouble());
    } else {
        const QString s = v.toString();
        QVarLengthArray<char16_t, 64> u(s.size());
        for (qsizetype i = 0; i < s.size(); ++i) u[i] = piega(s[i].unicode());
        testo(indice, u.data(), size_t(s.size()));
    }
}

void ValoriDaOrdinare::ponIndici(const std::vector<int> &nuovi)
{
    for (Voce &v : m_voci) v.indice = nuovi[size_t(v.indice)];
    for (int &i : m_nulli) i = nuovi[size_t(i)];
}

std::vector<int> ValoriDaOrdinare::ordina(bool discendente, const std::function<int(int, int)> &altre, std::vector<int> *corse)
{
    // Equal values by the further columns, then as they came: the list's order.
    const auto prima = [&altre](int a, int b) {
        if (altre) {
            const int c = altre(a, b);
            if (c != 0) return c < 0;
        }
        return a < b;
    };
    std::vector<int> ordine;
    ordine.reserve(size());
    // Nulls first, last when descending.
    std::sort(m_nulli.begin(), m_nulli.end(), prima);
    const auto nulli = [&] {
        if (m_nulli.empty()) return;
        if (corse) corse->push_back(int(ordine.size()));
        ordine.insert(ordine.end(), m_nulli.begin(), m_nulli.end());
    };
    if (corse) corse->clear();
    if (!discendente) nulli();
    const char16_t *resti = m_resti.get();
    const size_t n = m_voci.size();
    const auto inOrdine = [&](int verso) {
        size_t i = 1;
        while (i < n && confrontaVoci(resti, m_voci[i - 1], m_voci[i]) * verso <= 0) ++i;
        return n > 0 && i >= n;
    };
    const bool crescenti = inOrdine(1);
    if (crescenti || inOrdine(-1)) {
        // Read in the order already or backwards (an index of the column, the list's own order):
        // each run of equal values by its ties, the runs from the last where the order asked is
        // the other way.
        const auto corsa = [&](size_t inizio, size_t fine) {
            const size_t da = ordine.size();
            if (corse) corse->push_back(int(da));
            for (size_t i = inizio; i < fine; ++i) ordine.push_back(m_voci[i].indice);
            if (fine - inizio > 1) std::sort(ordine.begin() + qsizetype(da), ordine.end(), prima);
        };
        if (crescenti != discendente) {
            for (size_t inizio = 0, fine = 0; inizio < n; inizio = fine) {
                fine = inizio + 1;
                while (fine < n && confrontaVoci(resti, m_voci[inizio], m_voci[fine]) == 0) ++fine;
                corsa(inizio, fine);
            }
        } else {
            for (size_t fine = n, inizio = n; fine > 0; fine = inizio) {
                inizio = fine - 1;
                while (inizio > 0 && confrontaVoci(resti, m_voci[inizio - 1], m_voci[fine - 1]) == 0) --inizio;
                corsa(inizio, fine);
            }
        }
    } else if (n > 0) {
        TextSorter sorter{resti, discendente, {}};
        if (altre) sorter.tieBreak = [&prima](const Voce &a, const Voce &b) { return prima(a.indice, b.indice); };
        std::vector<int> sue;
        if (corse) {
            sorter.corse = &sue;
            sorter.inizio = m_voci.data();
        }
        sorter.sort(m_voci.data(), m_voci.data() + n, 0, !m_numeri);
        for (const int at : sue) corse->push_back(int(ordine.size()) + at);
        for (const Voce &v : m_voci) ordine.push_back(v.indice);
    }
    if (discendente) nulli();
    return ordine;
}

std::vector<int> ValoriDaOrdinare::ranghi() const
{
    std::vector<int> rango(size(), -1);
    const char16_t *resti = m_resti.get();
    // Sorted as `ordina` sorts (eight units at a time, which rewrites the copies' heads), unless
    // given in the order already; equal values told on the values as gathered.
    std::vector<Voce> voci(m_voci);
    const auto prima = [resti](const Voce &a, const Voce &b) { return confrontaVoci(resti, a, b) < 0; };
    if (!std::is_sorted(voci.begin(), voci.end(), prima)) TextSorter{resti, false, {}}.sort(voci.data(), voci.data() + voci.size(), 0, !m_numeri);
    std::vector<int> posto(size(), -1);
    for (size_t i = 0; i < m_voci.size(); ++i) posto[size_t(m_voci[i].indice)] = int(i);
    const auto valore = [&](const Voce &v) -> const Voce & { return m_voci[size_t(posto[size_t(v.indice)])]; };
    int r = -1;
    for (size_t i = 0; i < voci.size(); ++i) {
        if (i == 0 || confrontaVoci(resti, valore(voci[i - 1]), valore(voci[i])) != 0) ++r;
        rango[size_t(voci[i].indice)] = r;
    }
    return rango;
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
