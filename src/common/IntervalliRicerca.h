// The lists' date and number boxes are read and checked together by `common::CaselleRicerca`
// (`IntervalliRicerca.h`: the first wrong box gives the message and names the box), and
// `condizioniDate` gives the range's conditions (the end day whole); `leggiIntervalli` reads the
// four range boxes of the document lists. The sales invoices, credit notes and quotes, the invoice
// finder and the seizure register use them, each with its own columns and its own rule for when a
// date box counts (a digit typed, or a whole date).
#pragma once
// The boxes of the lists' searches that must hold a date or a whole number. They are read and
// checked together before any filter is built, so a wrong box never half-filters; the conditions
// are in the filter language (dates day first, between #).
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace common {

// When a date box counts as filled.
enum class DataDigitata {
    ConCifre,   // it holds a digit (an empty mask shows only blanks and slashes)
    SoloIntera, // it holds a whole day/month/year of ten characters
};

// A number or text box counts when it holds something other than blanks or "*".
bool casellaConta(const QString &testo);

// Reads boxes one after the other; the first wrong one gives the message and its box, and the
// boxes read after it are not checked.
class CaselleRicerca {
public:
    explicit CaselleRicerca(DataDigitata regola = DataDigitata::ConCifre) : m_regola(regola) {}

    // The day typed; null when the box does not count or is wrong ("Attenzione data non valida: ...").
    QDate data(const QString &testo, const char *casella);
    // The whole number typed; none when the box does not count or is wrong
    // ("Attenzione numero non valido: ...").
    std::optional<qint64> numero(const QString &testo, const char *casella);

    bool valido() const { return m_errore.isEmpty(); }
    const QString &errore() const { return m_errore; }
    const QString &casella() const { return m_casella; }

private:
    void sbaglia(const QString &messaggio, const char *casella);
    DataDigitata m_regola;
    QString m_errore, m_casella;
};

// "colonna >= #da#" and "colonna < #the day after a#" (rows of the end day may carry a time),
// for the days that are not null.
QStringList condizioniDate(const QString &colonna, const QDate &da, const QDate &a);

// The four range boxes of the document lists: from/to date, from/to number.
struct TestiIntervalli {
    QString daData, aData, daNumero, aNumero;
};

struct Intervalli {
    QDate da, a;
    std::optional<qint64> daNumero, aNumero;
    QString errore;  // the first wrong box's message
    QString casella; // its box: "maskDaData", "maskAData", "txtDaNumero", "txtANumero"
    bool valido() const { return errore.isEmpty(); }

    // The dates' conditions, then "Numero >= n", "Numero <= n", for the boxes that count.
    QStringList condizioni(const QString &colonnaData, const QString &colonnaNumero) const;
};

Intervalli leggiIntervalli(const TestiIntervalli &t, DataDigitata regola = DataDigitata::ConCifre);

} // namespace common
