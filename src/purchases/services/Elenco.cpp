#include "Elenco.h"

#include "common/IntervalliRicerca.h"
#include "common/SqlText.h"

#include <QDate>
#include <QStringList>

namespace acquisti {

namespace {

QString prefisso(const QString &colonna, const QString &testo)
{
    return colonna + QStringLiteral(" like '") + common::RaddoppiaApici(testo) + QStringLiteral("*'");
}

} // namespace

documenti::FiltroDocumenti filtroElenco(const CriteriElenco &k)
{
    documenti::FiltroDocumenti f;
    // A date counts once typed whole (ten characters, no blank left by the mask).
    const auto data = [&f](const QString &testo, const char *casella, QDate &d) {
        const QString t = testo.trimmed();
        if (t.size() != 10 || t.contains(u' ') || t.contains(u'_')) return false;
        d = QDate::fromString(t, kFormatoDataRicerca);
        if (!d.isValid()) {
            f.errore = QStringLiteral("Attenzione data non valida: %1").arg(t);
            f.casella = QLatin1String(casella);
        }
        return true;
    };
    QDate da, a;
    const bool conDa = data(k.daData, "maskDaData", da);
    if (!f.valido()) return f;
    const bool conA = data(k.aData, "maskAData", a);
    if (!f.valido()) return f;

    QStringList condizioni;
    if (common::casellaConta(k.numero)) condizioni << prefisso(QStringLiteral("NumeroCarico"), k.numero);
    // Dates in the filter language are day first.
    if (conDa) condizioni << QStringLiteral("Data >= #%1#").arg(da.toString(kFormatoDataRicerca));
    // An invoice date may carry a time: the bound is the next day's start.
    if (conA) condizioni << QStringLiteral("Data < #%1#").arg(a.addDays(1).toString(kFormatoDataRicerca));
    if (common::casellaConta(k.fornitore)) condizioni << prefisso(QStringLiteral("Fornitore"), k.fornitore);
    f.filtro = condizioni.join(QStringLiteral(" and "));
    return f;
}

} // namespace acquisti
