/*
 * Holds the calendar's logic without windows. It turns the search boxes into a filter text, checks
 * an entry's two dates, and reads the rows a query shows into Voce values. Those values become the
 * iCalendar text through the shared ICal writer, and single entries are deleted by their bound id.
 * The functions share no state: a caller builds the filter, applies it to its query, and passes
 * that query to voci and the result to testoICal.
 */
#include "Calendario.h"

#include "common/ICal.h"
#include "common/SqlText.h"
#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QStringList>

namespace calendario {

namespace {

const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

// A box holding only "*" means any value, the same as an empty box, so it adds no condition.
bool conta(const QString &testo) { return !testo.isEmpty() && testo != QLatin1String("*"); }

QString prefisso(const QString &colonna, const QString &testo)
{
    // The text's apostrophes are doubled so they cannot close the literal, and the trailing "*"
    // makes it a prefix match: "D'A" gives Personale like 'D''A*'.
    return colonna + QStringLiteral(" like '") + common::RaddoppiaApici(testo) + QStringLiteral("*'");
}

// The filter language wants dates between '#' signs, written day first.
QString giornoFiltro(const QDate &d) { return u'#' + d.toString(kFormatoData) + u'#'; }

QString riga(const QString &testo) { return testo + QStringLiteral("\r\n"); }

} // namespace

FiltroCalendario filtroRicerca(const CriteriCalendario &k)
{
    FiltroCalendario f;
    QStringList condizioni;
    if (conta(k.personale)) condizioni << prefisso(QStringLiteral("Personale"), k.personale);
    if (conta(k.tipologia)) condizioni << prefisso(QStringLiteral("TipologiaCalendario"), k.tipologia);
    if (conta(k.cliente)) condizioni << prefisso(QStringLiteral("Cliente"), k.cliente);
    if (conta(k.note)) condizioni << prefisso(QStringLiteral("Note"), k.note);
    // A clicked day replaces the two boxes. Day d gives "Data >= #d#" and "Data < #d+1#", so
    // entries at any time of d match.
    if (k.giornoAttivo && k.giorno.isValid()) {
        condizioni << QStringLiteral("Data >= ") + giornoFiltro(k.giorno);
        condizioni << QStringLiteral("Data < ") + giornoFiltro(k.giorno.addDays(1));
    } else {
        // A date counts only when complete; a complete text that is no date is refused.
        const auto data = [&f](const QString &testo, const char *casella) {
            const QString t = testo.trimmed();
            // An incomplete text is simply no date, with no message. The empty mask "  /  /    "
            // trims to "/  /", four characters.
            if (t.size() != 10) return QDate();
            const QDate d = QDate::fromString(t, kFormatoData);
            // Only the first bad box is reported: with both boxes wrong, casella names maskDaData.
            if (!d.isValid() && f.valido()) {
                f.errore = QStringLiteral("Attenzione data non valida: %1").arg(t);
                f.casella = QLatin1String(casella);
            }
            return d;
        };
        const QDate da = data(k.daData, "maskDaData");
        const QDate a = data(k.aData, "maskAData");
        // With a bad date the function returns before joining, so filtro stays empty.
        if (!f.valido()) return f;
        if (da.isValid()) condizioni << QStringLiteral("Data >= ") + giornoFiltro(da);
        // Entries of the end day may carry a time: the bound is the next day's start.
        if (a.isValid()) condizioni << QStringLiteral("Data < ") + giornoFiltro(a.addDays(1));
    }
    f.filtro = condizioni.join(QStringLiteral(" and "));
    return f;
}

EsitoDate controllaDate(const QDateTime &data, const QDateTime &dataAvviso)
{
    // Only the day parts are compared, so a notice later on the same day as the entry still
    // passes.
    if (!data.isValid()) return EsitoDate::MancaData;
    if (dataAvviso.isValid() && data.date() < dataAvviso.date()) return EsitoDate::AvvisoDopoData;
    return EsitoDate::Valide;
}

QList<Voce> voci(const db::Query &q)
{
    QList<Voce> r;
    // A column the query lacks gives index -1; it then reads as empty text, and the id as 0.
    const int id = q.fieldIndex(QStringLiteral("Id"));
    const int data = q.fieldIndex(QStringLiteral("Data"));
    const int personale = q.fieldIndex(QStringLiteral("Personale"));
    const int tipologia = q.fieldIndex(QStringLiteral("TipologiaCalendario"));
    const int cliente = q.fieldIndex(QStringLiteral("Cliente"));
    const int note = q.fieldIndex(QStringLiteral("Note"));
    const auto testo = [&q](int riga, int col) { return col < 0 ? QString() : q.valueAt(riga, col).toString(); };
    for (int i = 0; i < q.recordCount(); ++i) {
        Voce v;
        v.id = id < 0 ? 0 : q.valueAt(i, id).toLongLong();
        // Data is read as text in the stored canonical form and converted, so an empty value gives
        // an invalid date.
        v.data = db::readCanonical(testo(i, data)).toDateTime();
        v.personale = testo(i, personale);
        v.tipologia = testo(i, tipologia);
        v.cliente = testo(i, cliente);
        v.note = testo(i, note);
        r << v;
    }
    return r;
}

QString sommario(const Voce &v)
{
    QString s;
    // Parts are added only when given: staff "A", no type, customer "C", note "N" give "A - C :
    // N".
    if (!v.personale.isEmpty()) s += v.personale + QStringLiteral(" - ");
    if (!v.tipologia.isEmpty()) s += v.tipologia + QStringLiteral(" / ");
    if (!v.cliente.isEmpty()) s += v.cliente + QStringLiteral(" : ");
    s += v.note;
    return s;
}

QString testoICal(const QList<Voce> &voci, const QDate &oggi, const QDateTime &adesso)
{
    QString t = riga(QStringLiteral("BEGIN:VCALENDAR")) + riga(QStringLiteral("VERSION:2.0"))
                + riga(QStringLiteral("PRODID:Calendario-Pellavantoria"));
    // CREATED is the same for every event: midnight of oggi.
    const QString creato = common::DataOraICal(QDateTime(oggi, QTime(0, 0)));
    const QString timbro = common::DataOraICal(adesso);
    for (const Voce &v : voci) {
        common::iCal e;
        e.campi[0] = creato;
        // An entry without a valid date gets no DTSTART or DTEND value.
        if (v.data.isValid()) e.campi[2] = e.campi[3] = common::DataOraICal(v.data);
        e.campi[4] = timbro;
        e.campi[9] = sommario(v);
        // The standard asks for a time stamp and a unique identifier: the same entry exported
        // again replaces itself in a calendar program instead of doubling.
        e.campi[11] = QStringLiteral("Calendario-%1@Pellavantoria").arg(v.id);
        t += common::ScriviEventoICal(e);
    }
    t += riga(QStringLiteral("END:VCALENDAR"));
    return t;
}

bool elimina(db::Connection &c, qint64 id)
{
    // In a transaction: a delete sent alone could not be recalled, and with its answer lost the
    // user would be told nothing went while it lands afterwards.
    return db::inTransaction(c, [&] {
        // The result is true when at least one row was deleted; false when no row has this id.
        return c.execute(QStringLiteral("delete from Calendario where Id = :id"), {{QStringLiteral(":id"), id}}) > 0;
    });
}

} // namespace calendario
