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

Intervalli leggiIntervalli(const TestiIntervalli &t, DataDigitata regola)
{
    Intervalli r;
    const auto data = [&r, regola](const QString &testo, const char *casella, QDate &d) {
        const QString s = testo.trimmed();
        if (regola == DataDigitata::ConCifre ? !haCifre(s) : s.size() != 10) return;
        d = QDate::fromString(s, kFormatoData);
        if (!d.isValid()) {
            r.errore = QStringLiteral("Attenzione data non valida: %1").arg(s);
            r.casella = QLatin1String(casella);
        }
    };
    const auto numero = [&r](const QString &testo, const char *casella, qint64 &n, bool &con) {
        if (!casellaConta(testo)) return;
        bool ok = false;
        n = testo.trimmed().toLongLong(&ok);
        con = ok;
        if (!ok) {
            r.errore = QStringLiteral("Attenzione numero non valido: %1").arg(testo.trimmed());
            r.casella = QLatin1String(casella);
        }
    };
    data(t.daData, "maskDaData", r.da);
    if (r.valido()) data(t.aData, "maskAData", r.a);
    if (r.valido()) numero(t.daNumero, "txtDaNumero", r.daNumero, r.conDaNumero);
    if (r.valido()) numero(t.aNumero, "txtANumero", r.aNumero, r.conANumero);
    return r;
}

QStringList Intervalli::condizioni(const QString &colonnaData, const QString &colonnaNumero) const
{
    QStringList c;
    if (da.isValid()) c << QStringLiteral("%1 >= #%2#").arg(colonnaData, da.toString(kFormatoData));
    if (a.isValid()) c << QStringLiteral("%1 < #%2#").arg(colonnaData, a.addDays(1).toString(kFormatoData));
    if (conDaNumero) c << QStringLiteral("%1 >= %2").arg(colonnaNumero).arg(daNumero);
    if (conANumero) c << QStringLiteral("%1 <= %2").arg(colonnaNumero).arg(aNumero);
    return c;
}

} // namespace common
