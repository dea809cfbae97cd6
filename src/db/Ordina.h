#pragma once
// The sort in memory of a dataset's view (QueryRighe.cpp), for values held otherwise too: a sort
// read by keys orders the list's keys with it (QueryChiavi.cpp), exactly as the view orders rows.
#include "FieldType.h"

#include <QVariant>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace db {

// The order of `n` items by `chiavi` (a column, descending), `valore(i, col)` giving item i's
// value of a column and `tipi` the columns' types: nulls first, numbers as numbers, texts by their
// letters' case folded; items that tie keep their order. The items' indices, in that order.
std::vector<int> ordineDeiValori(size_t n, const std::function<QVariant(size_t, int)> &valore, const std::vector<std::pair<int, bool>> &chiavi,
                                 const std::vector<FieldType> &tipi);

// Whether a column of this type is sorted as numbers.
bool ordinataComeNumeri(FieldType t);
// Two values of one column as the sort compares them: -1, 0, 1.
int confrontaPerOrdine(const QVariant &a, const QVariant &b, bool numeri);

// The values of a sort's first column gathered one by one, each with its item's index (its place
// in the order ties keep), then ordered as ordineDeiValori orders them: numbers as an
// order-keeping image, texts case-folded, their first eight units packed in the item and the rest
// in one buffer, nulls apart. A reader of many rows gives each value as it reads it, without a
// QVariant where the engine hands over a number or a text's bytes: a row costs a few dozen bytes.
class ValoriDaOrdinare {
public:
    // `attesi`: how many values are expected, 0 when unknown.
    ValoriDaOrdinare(bool numeri, size_t attesi);
    bool numeri() const { return m_numeri; }
    void nullo(int indice);
    void numero(int indice, double d);
    // A text as its UTF-8 bytes (what QString::fromUtf8 makes of them).
    void testoUtf8(int indice, const char *t, qsizetype len);
    // Any value, as the sort in memory takes it.
    void valore(int indice, const QVariant &v);
    size_t size() const { return m_voci.size() + m_nulli.size(); }
    // Each value's index replaced by the one `nuovi` gives at it: values gathered in the order
    // they were read, ordered by the places they hold elsewhere.
    void ponIndici(const std::vector<int> &nuovi);
    // The indices in the order; `altre(a, b)` compares two indices by the sort's further columns
    // (-1, 0, 1), null when there are none; ties then by index. Values given already in the order
    // (read through an index of the column) are only checked, their ties ordered. With `corse`
    // (one column sorted: no `altre`), the places in the order where each run of values the sort
    // takes for equal begins (the nulls one run).
    std::vector<int> ordina(bool discendente, const std::function<int(int, int)> &altre, std::vector<int> *corse = nullptr);
    // Before any `ordina`, the indices being 0 to size() - 1: each index's rank in the ascending
    // order, values the sort takes for equal sharing one rank, a null -1. Sorting items by their
    // values' ranks then orders them as sorting them by the values would, ties included.
    std::vector<int> ranghi() const;

    struct Voce {
        quint64 h0; // the first eight folded units of a text (or a number's image)
        quint64 h1;
        quint32 resto; // where the text's further units are in the buffer, kSenzaResto if none
        qint32 indice;
    };
    static constexpr quint32 kSenzaResto = 0xffffffffu;

private:
    void testo(int indice, const char16_t *u, size_t n);
    char16_t *spazio(size_t n);

    bool m_numeri;
    std::vector<Voce> m_voci;
    std::vector<int> m_nulli;
    // The units of the texts past their first eight, each run after its length (two units).
    std::unique_ptr<char16_t[]> m_resti;
    size_t m_usati = 0;
    size_t m_capienza = 0;
};

} // namespace db
