#pragma once
// The sort in memory of a dataset's view (QueryRighe.cpp), for values held otherwise too: a sort
// read by keys orders the list's keys with it (QueryChiavi.cpp), exactly as the view orders rows.
#include "FieldType.h"

#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

namespace db {

// The order of `n` items by `chiavi` (a column, descending), `valore(i, col)` giving item i's
// value of a column and `tipi` the columns' types: nulls first, numbers as numbers, texts by their
// letters' case folded; items that tie keep their order. The items' indices, in that order.
std::vector<int> ordineDeiValori(size_t n, const std::function<QVariant(size_t, int)> &valore, const std::vector<std::pair<int, bool>> &chiavi,
                                 const std::vector<FieldType> &tipi);

} // namespace db
