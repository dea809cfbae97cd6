#pragma once

#include <QVariant>

namespace db {

// A key as the whole number it holds: an integer of any width, a yes/no, a fraction-free
// double within the doubles' exact integers (7.0), or a text that is such a number written
// plainly ("7", "-3"; not "07", "7.0" or " 7", which stay texts as a text key would). False for
// anything else (null, a fraction, any other text). The datasets index their rows by it and the
// lookups match a field's value to their rows by it: one rule, so that a key found in one is
// found in the other.
bool chiaveIntera(const QVariant &v, qint64 &out);

} // namespace db
