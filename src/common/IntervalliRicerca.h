#pragma once
// The range boxes of the lists' searches: from/to date and from/to number. They are read and
// checked together before any filter is built, so a wrong box never half-filters; the conditions
// are in the filter language (dates day first, between #).
#include <QDate>
#include <QString>
#include <QStringList>

namespace common {

// When a date box counts as filled.
enum class DataDigitata {
    ConCifre,   // it holds a digit (an empty mask shows only blanks and slashes)
    SoloIntera, // it holds a whole day/month/year of ten characters
};

struct TestiIntervalli {
    QString daData, aData, daNumero, aNumero;
};

struct Intervalli {
    QDate da, a;              // null when the box does not count
    qint64 daNumero = 0, aNumero = 0;
    bool conDaNumero = false, conANumero = false;
    QString errore;  // "Attenzione data non valida: ..." or "Attenzione numero non valido: ..."
    QString casella; // the box it names: "maskDaData", "maskAData", "txtDaNumero", "txtANumero"
    bool valido() const { return errore.isEmpty(); }

    // "Data >= #d#", "Data < #the day after the end#" (rows of the end day may carry a time),
    // "Numero >= n", "Numero <= n", for the boxes that count.
    QStringList condizioni(const QString &colonnaData, const QString &colonnaNumero) const;
};

// A number or text box counts when it holds something other than blanks or "*".
bool casellaConta(const QString &testo);

Intervalli leggiIntervalli(const TestiIntervalli &t, DataDigitata regola = DataDigitata::ConCifre);

} // namespace common
