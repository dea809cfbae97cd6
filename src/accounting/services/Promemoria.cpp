/*
 * Builds the start-up reminder lists from four queries. Each query runs with :domani bound to the
 * day after the reminders' day. Its columns are looked up by name, in the order of a list of
 * column descriptions, and each value becomes cell text according to its Tipo. leggi fixes that
 * order for each list, so the id and letter positions declared in the header depend on it.
 */
#include "Promemoria.h"

#include "core/Clock.h"
#include "db/Cifre.h"
#include "db/DateTimeText.h"
#include "db/Query.h"

namespace promemoria {

namespace {

// How a column's value becomes its cell's text.
enum class Tipo {
    Data,   // the date alone, or date and time when it has a time; empty when null
    Testo,  // the text; empty when null
    Numero, // an amount with the decimal comma
    Id,     // the id in decimal when above 0, else empty
    // The method's description, shown only when testoModPagamento accepts it.
    ModPagamento
};

// One cell of a list: the title shown, the query field it is read from by name, and how its value
// becomes text.
struct Colonna {
    const char *titolo;
    const char *campo;
    Tipo tipo;
};

// Null gives empty text for every kind, before the switch. Testo breaks out to the plain toString
// at the end.
QString testoCella(const QVariant &v, Tipo tipo)
{
    if (v.isNull()) return QString();
    switch (tipo) {
    case Tipo::Data: {
        const db::DateTimeValue d = db::readCanonical(v.toString());
        // A text that does not read as a canonical date is shown as it is, not blanked.
        return d.isValid() ? db::displayText(d) : v.toString();
    }
    case Tipo::Numero:
        return db::testoImporto(v.toDouble());
    case Tipo::Id: {
        const qint64 id = v.toLongLong();
        return id > 0 ? QString::number(id) : QString();
    }
    case Tipo::ModPagamento:
        return testoModPagamento(v.toString());
    case Tipo::Testo:
        break;
    }
    return v.toString();
}

// Binds :domani to the day after oggi. If oggi is 10 March, the bound is 11 March, so a row dated
// 10 March 23:59 still counts. Field positions are resolved once, before the rows are read.
Elenco leggiElenco(db::Connection &c, const QString &sql, const QDate &oggi, std::initializer_list<Colonna> colonne)
{
    db::Query q(&c);
    q.setSql(sql);
    q.bind(QStringLiteral(":domani"), oggi.addDays(1));
    q.open();
    Elenco e;
    QList<int> posizioni;
    for (const Colonna &col : colonne) {
        e.titoli << QString::fromUtf8(col.titolo);
        posizioni << q.fieldByName(QString::fromLatin1(col.campo)).index(); // throws when missing
    }
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList celle;
        int i = 0;
        // The counter i pairs each column with the position resolved for it above, so the cells
        // keep the column order.
        for (const Colonna &col : colonne) celle << testoCella(q.valueAt(r, posizioni[i++]), col.tipo);
        e.righe << celle;
    }
    return e;
}

} // namespace

bool Promemoria::isEmpty() const
{
    return pagamenti.isEmpty() && vetture.isEmpty() && personale.isEmpty() && calendario.isEmpty();
}

// Left joins keep an instalment that has no payment method, customer or supplier; those cells come
// out empty. Only unpaid rows are read.
QString sqlPagamenti()
{
    return QStringLiteral(
        "SELECT FatturaScadenze.Operazione,FatturaScadenze.Tipo, FatturaScadenze.DataScadenza, FatturaScadenze.Id as "
        "IdeScadenza, FatturaScadenze.Importo, FatturaScadenze.Note,  Fornitor.Fornitore, ModPagamento.Descrizione as "
        "ModoPagamento, Clienti.NominativoVisualizzato as Cliente FROM ((FatturaScadenze LEFT JOIN ModPagamento ON "
        "FatturaScadenze.ModPagamento_Id = ModPagamento.id) LEFT JOIN Clienti ON FatturaScadenze.Cliente_id = Clienti.Id) "
        "LEFT JOIN Fornitor ON FatturaScadenze.Fornitore_id = Fornitor.Id Where DataPagamento is null and DataScadenza < "
        ":domani ORDER BY FatturaScadenze.DataScadenza, FatturaScadenze.Operazione");
}

// The inner join drops a deadline whose vehicle row does not exist. The model is left joined, so a
// missing model leaves Veicolo empty. Rows are chosen by notice date but sorted by due date.
QString sqlVetture()
{
    return QStringLiteral(
        "SELECT Vetture.Targa, Veicoli.Descrizione as Veicolo,VettureScadenze.Note, VettureScadenze.DataScadenza, "
        "VettureScadenze.Descrizione as Operazione, VettureScadenze.Id as IdeScadenza FROM VettureScadenze INNER JOIN "
        "(Vetture LEFT JOIN Veicoli ON Vetture.Veicolo_ID = Veicoli.Id) ON VettureScadenze.Vettura_ID = Vetture.ID Where "
        "VettureScadenze.Validato = false and VettureScadenze.DataAvviso < :domani ORDER BY DataScadenza, "
        "VettureScadenze.Descrizione");
}

// The inner join drops a deadline whose staff row does not exist. Rows are selected by notice
// date.
QString sqlPersonale()
{
    return QStringLiteral(
        "SELECT Personale.Personale, PersonaleScadenze.Note, PersonaleScadenze.DataScadenza, PersonaleScadenze.Descrizione "
        "as Operazione, PersonaleScadenze.Id as IdeScadenza FROM PersonaleScadenze INNER JOIN Personale ON "
        "PersonaleScadenze.Personale_ID = Personale.ID Where PersonaleScadenze.Validato = false and "
        "PersonaleScadenze.DataAvviso < :domani ORDER BY DataScadenza, PersonaleScadenze.Descrizione");
}

// Unlike the other three, entries are ordered by notice date, not by the Data column they show.
QString sqlCalendario()
{
    return QStringLiteral(
        "SELECT Calendario.Data, Calendario.Personale, Calendario.Cliente, Calendario.TipologiaCalendario, Calendario.Note, "
        "Calendario.Id FROM Calendario  Where Conclusa=false and DataAvviso < :domani ORDER BY Calendario.DataAvviso");
}

Promemoria leggi(db::Connection &c, const QDate &oggi)
{
    Promemoria p;
    // This order places id_scad at index 7 and Tipo at index 8, which matches kColonnaIdPagamenti
    // and kColonnaTipoPagamenti.
    p.pagamenti = leggiElenco(c, sqlPagamenti(), oggi,
                              {{"Data Scadenza", "DataScadenza", Tipo::Data},
                               {"Operazione", "Operazione", Tipo::Testo},
                               {"Cliente", "Cliente", Tipo::Testo},
                               {"Fornitore", "Fornitore", Tipo::Testo},
                               {"Importo", "Importo", Tipo::Numero},
                               {"Mod.Pagamento", "ModoPagamento", Tipo::ModPagamento},
                               {"Note", "Note", Tipo::Testo},
                               {"id_scad", "IdeScadenza", Tipo::Id},
                               {"Tipo", "Tipo", Tipo::Testo}});
    // Id at index 5, as kColonnaIdVetture requires.
    p.vetture = leggiElenco(c, sqlVetture(), oggi,
                            {{"Data Scadenza", "DataScadenza", Tipo::Data},
                             {"Operazione", "Operazione", Tipo::Testo},
                             {"Veicolo", "Veicolo", Tipo::Testo},
                             {"Targa", "Targa", Tipo::Testo},
                             {"Note", "Note", Tipo::Testo},
                             {"id_scad", "IdeScadenza", Tipo::Id}});
    // Id at index 4, as kColonnaIdPersonale requires.
    p.personale = leggiElenco(c, sqlPersonale(), oggi,
                              {{"Data Scadenza", "DataScadenza", Tipo::Data},
                               {"Operazione", "Operazione", Tipo::Testo},
                               {"Personale", "Personale", Tipo::Testo},
                               {"Note", "Note", Tipo::Testo},
                               {"id_scad", "IdeScadenza", Tipo::Id}});
    // Id at index 5, as kColonnaIdCalendario requires.
    p.calendario = leggiElenco(c, sqlCalendario(), oggi,
                               {{"Data", "Data", Tipo::Data},
                                {"Tipologia", "TipologiaCalendario", Tipo::Testo},
                                {"Cliente", "Cliente", Tipo::Testo},
                                {"Personale", "Personale", Tipo::Testo},
                                {"Note", "Note", Tipo::Testo},
                                {"Id", "Id", Tipo::Id}});
    return p;
}

// The day comes from core::Clock, so a clock set by tests fixes the day the lists are read for.
Promemoria leggi(db::Connection &c) { return leggi(c, core::Clock::instance().today()); }

QString testoModPagamento(const QString &descrizione)
{
    // Compares by character code. "10" sorts after "0" and is shown; "0" and the empty text are
    // not.
    return descrizione > QLatin1String("0") ? descrizione : QString();
}

} // namespace promemoria
