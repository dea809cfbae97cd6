/*
 * Turns the text of the lists' range boxes into days and whole numbers, then into filter
 * conditions. CaselleRicerca keeps the first error: once one is set, every later data or numero
 * call returns null without parsing. So leggiIntervalli's fixed order (from date, to date, from
 * number, to number) decides which box is reported. Intervalli::condizioni adds the number bounds
 * after condizioniDate's date bounds.
 */
#include "IntervalliRicerca.h"

namespace common {

namespace {

const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

bool haCifre(const QString &testo)
{
    for (const QChar c : testo)
        if (c.isDigit()) return true;
    return false;
}

} // namespace

bool casellaConta(const QString &testo)
{
    const QString t = testo.trimmed();
    return !t.isEmpty() && t != QLatin1String("*");
}

void CaselleRicerca::sbaglia(const QString &messaggio, const char *casella)
{
    m_errore = messaggio;
    m_casella = QLatin1String(casella);
}

QDate CaselleRicerca::data(const QString &testo, const char *casella)
{
    if (!valido()) return {};
    const QString s = testo.trimmed();
    // A box that does not count is null with no error. Under ConCifre, an untouched mask of blanks
    // and slashes has no digit. Under SoloIntera, a half-typed date that is not ten characters
    // long is skipped, whereas under ConCifre it reaches the parse and is reported.
    if (m_regola == DataDigitata::ConCifre ? !haCifre(s) : s.size() != 10) return {};
    const QDate d = QDate::fromString(s, kFormatoData);
    if (!d.isValid()) sbaglia(QStringLiteral("Attenzione data non valida: %1").arg(s), casella);
    return d;
}

std::optional<qint64> CaselleRicerca::numero(const QString &testo, const char *casella)
{
    // Blanks or a lone "*" mean no bound, and raise no error.
    if (!valido() || !casellaConta(testo)) return std::nullopt;
    bool ok = false;
    const qint64 n = testo.trimmed().toLongLong(&ok);
    if (ok) return n;
    sbaglia(QStringLiteral("Attenzione numero non valido: %1").arg(testo.trimmed()), casella);
    return std::nullopt;
}

QStringList condizioniDate(const QString &colonna, const QDate &da, const QDate &a)
{
    QStringList c;
    if (da.isValid()) c << QStringLiteral("%1 >= #%2#").arg(colonna, da.toString(kFormatoData));
    if (a.isValid()) c << QStringLiteral("%1 < #%2#").arg(colonna, a.addDays(1).toString(kFormatoData));
    return c;
}

Intervalli leggiIntervalli(const TestiIntervalli &t, DataDigitata regola)
{
    CaselleRicerca caselle(regola);
    Intervalli r;
    r.da = caselle.data(t.daData, "maskDaData");
    r.a = caselle.data(t.aData, "maskAData");
    r.daNumero = caselle.numero(t.daNumero, "txtDaNumero");
    r.aNumero = caselle.numero(t.aNumero, "txtANumero");
    r.errore = caselle.errore();
    r.casella = caselle.casella();
    return r;
}

QStringList Intervalli::condizioni(const QString &colonnaData, const QString &colonnaNumero) const
{
    QStringList c = condizioniDate(colonnaData, da, a);
    if (daNumero) c << QStringLiteral("%1 >= %2").arg(colonnaNumero).arg(*daNumero);
    if (aNumero) c << QStringLiteral("%1 <= %2").arg(colonnaNumero).arg(*aNumero);
    return c;
}

} // namespace common
