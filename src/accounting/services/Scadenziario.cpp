/*
 * Builds the due-date schedule's statements and filters, and saves one instalment. sqlVista joins
 * the shared select, a where clause chosen by the view and the due-date ordering. filtroRicerca
 * passes the boxes through the helpers data and prefisso, which append to one list of conditions
 * and stop at the first refused date or number. salvaScadenza runs inside db::inTransaction: it
 * locks the document header, calls the caller's posta, rereads the stored row, then sets Pagato
 * from its payment date and writes or deletes cash-book rows, throwing to roll everything back.
 */
#include "Scadenziario.h"

#include "common/SqlText.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "documenti/services/Documenti.h"
#include "documenti/services/Scadenze.h"

#include <QStringList>

namespace scadenziario {

namespace {

// Day first with a four-digit year, used both to parse a box and to write the filter's date
// literal, so a date is written back in the shape it was read.
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

// Every view shares this select. The joins are all LEFT, so an instalment with no supplier,
// customer, payment method, bank or document still shows, with null joined columns. The aliases
// Cliente, ModalitaPagamento and NumeroFattura are the names filtroRicerca's conditions use.
const char *const kSelect =
    "SELECT FatturaScadenze.Id, FatturaScadenze.Numero, FatturaScadenze.DataScadenza, FatturaScadenze.Operazione, "
    "FatturaScadenze.DataPagamento, FatturaScadenze.Dettagli, Fornitor.Fornitore, Clienti.NominativoVisualizzato as Cliente, "
    "ModPagamento.Descrizione AS ModalitaPagamento, FatturaScadenze.Tipo, FatturaScadenze.Importo, FatturaScadenze.Note, "
    "FatturaScadenze.Pagato, Bank.Iban, fattura.Data AS DataFattura, fattura.Num AS NumeroFattura, fattura.SerieFatturazione "
    "FROM ((((FatturaScadenze LEFT JOIN Fornitor ON FatturaScadenze.Fornitore_id = Fornitor.Id) LEFT JOIN Clienti ON "
    "FatturaScadenze.Cliente_id = Clienti.Id) LEFT JOIN ModPagamento ON FatturaScadenze.ModPagamento_Id = ModPagamento.id) "
    "LEFT JOIN Bank ON FatturaScadenze.Banca_ID = Bank.Id) LEFT JOIN fattura ON FatturaScadenze.Fattura_ID = fattura.ID";

// Appended after the view's where clause; instalments due the same day fall back to their Numero.
const char *const kOrdine = " order by FatturaScadenze.DataScadenza,FatturaScadenze.Numero";

// Returns true at the first digit. An empty string, or one of only spaces and slashes, gives
// false, which data reads as an untouched box.
bool haCifre(const QString &testo)
{
    for (const QChar c : testo)
        if (c.isDigit()) return true;
    return false;
}

// A date box: nothing when it holds no digit, else the day it names or the message.
bool data(const QString &testo, const QString &colonna, const QString &operatore, bool fineGiorno, QStringList &condizioni,
          QString &errore)
{
    const QString t = testo.trimmed();
    // A mask left blank, such as "  /  /    ", has no digit and adds no condition. A day that does
    // not exist, such as 31/02, has digits but parses invalid, so errore names the text and the
    // caller stops.
    if (!haCifre(t)) return true;
    const QDate d = QDate::fromString(t, kFormatoData);
    if (!d.isValid()) {
        errore = QStringLiteral("Attenzione data non valida: %1").arg(t);
        return false;
    }
    // The filter reads #dd/mm/yyyy# day first; the end day is whole, whatever time a row carries.
    const QDate limite = fineGiorno ? d.addDays(1) : d;
    condizioni << colonna + operatore + u'#' + limite.toString(kFormatoData) + u'#';
    return true;
}

void prefisso(QStringList &condizioni, const QString &colonna, const QString &testo)
{
    // Only an empty box or a lone "*" is skipped. The text is not trimmed here, so a box of spaces
    // still adds a condition.
    if (testo.isEmpty() || testo == QLatin1String("*")) return;
    // Apostrophes are doubled before quoting, so l'auto becomes like 'l''auto*' and cannot close
    // the literal early. The trailing * makes it a prefix match.
    condizioni << colonna + QStringLiteral(" like '") + common::RaddoppiaApici(testo) + QStringLiteral("*'");
}

} // namespace

// The four views split on whether DataPagamento is null (open or paid) and on Tipo: 'C' or 'B' for
// suppliers, neither for customers.
QString sqlVista(Vista v)
{
    QString condizione;
    switch (v) {
    case Vista::ScadenzeClienti:
        condizione = QStringLiteral(" where FatturaScadenze.DataPagamento is Null and (FatturaScadenze.Tipo<>'C' and "
                                    "FatturaScadenze.Tipo<>'B')");
        break;
    case Vista::PagamentiClienti:
        condizione = QStringLiteral(" where DataPagamento Is Not Null and (Tipo<>'C' and Tipo<>'B')");
        break;
    case Vista::ScadenzeFornitori:
        condizione = QStringLiteral(" where DataPagamento is null and (Tipo='C' or Tipo='B')");
        break;
    case Vista::PagamentiFornitori:
        condizione = QStringLiteral(" where DataPagamento Is Not Null and (Tipo='C' or Tipo='B')");
        break;
    }
    return QString::fromLatin1(kSelect) + condizione + QString::fromLatin1(kOrdine);
}

QString titoloVista(Vista v)
{
    switch (v) {
    case Vista::ScadenzeClienti: return QStringLiteral("Scadenziario Clienti");
    case Vista::PagamentiClienti: return QStringLiteral("Pagamenti Clienti");
    case Vista::ScadenzeFornitori: return QStringLiteral("Scadenziario Fornitori");
    case Vista::PagamentiFornitori: return QStringLiteral("Pagamenti Fornitori");
    }
    // Reached only by a value outside the four enumerators.
    return {};
}

bool vistaFornitori(Vista v) { return v == Vista::ScadenzeFornitori || v == Vista::PagamentiFornitori; }

// Conditions are collected in box order. A refused date or number returns at once with errore set
// and filtro empty, so later boxes are not read. When every box is empty, the result has an empty
// filtro and no errore.
FiltroRicerca filtroRicerca(const CriteriRicerca &c)
{
    FiltroRicerca f;
    QStringList condizioni;
    if (!data(c.daScadenza, QStringLiteral("DataScadenza"), QStringLiteral(" >= "), false, condizioni, f.errore)) return f;
    if (!data(c.aScadenza, QStringLiteral("DataScadenza"), QStringLiteral(" < "), true, condizioni, f.errore)) return f;
    prefisso(condizioni, QStringLiteral("Cliente"), c.cliente);
    prefisso(condizioni, QStringLiteral("Fornitore"), c.fornitore);
    prefisso(condizioni, QStringLiteral("ModalitaPagamento"), c.modPagamento);
    prefisso(condizioni, QStringLiteral("Dettagli"), c.dettagli);
    prefisso(condizioni, QStringLiteral("Iban"), c.iban);
    // Unlike the text boxes, the number is trimmed first. " 12 " filters NumeroFattura = 12, while
    // "12a" or "1.5" fails toLongLong and becomes the message.
    const QString numero = c.numeroDocumento.trimmed();
    if (!numero.isEmpty() && numero != QLatin1String("*")) {
        // Only a whole number reaches the filter, written back as a number.
        bool ok = false;
        const qint64 n = numero.toLongLong(&ok);
        if (!ok) {
            f.errore = QStringLiteral("Attenzione numero non valido: %1").arg(numero);
            return f;
        }
        condizioni << QStringLiteral("NumeroFattura = %1").arg(n);
    }
    prefisso(condizioni, QStringLiteral("SerieFatturazione"), c.serie);
    f.filtro = condizioni.join(QStringLiteral(" and "));
    return f;
}

bool scaduta(bool pagato, const QDate &scadenza, const QDate &oggi)
{
    // A null or invalid due date never counts as overdue. The comparison is strict: unpaid and due
    // yesterday gives true, due today gives false.
    return !pagato && scadenza.isValid() && scadenza < oggi;
}

EsitoSalvataggio salvaScadenza(db::Connection &c, qint64 id, const std::function<bool()> &posta)
{
    // Everything below shares one transaction on c. A thrown DbError or db::Annulla leaves the
    // lambda without returning, so the steps already run inside it are rolled back.
    return db::inTransaction(c, [&] {
        EsitoSalvataggio e;
        // Shared by the check before the post and the reread after it, since the row can vanish
        // between the two.
        const QString sparita = QStringLiteral("La scadenza non esiste più: è stata eliminata da un'altra postazione.");
        // Its document's header before the instalment, as every action on a document takes them:
        // a save of the document rewriting its schedule and cash book waits for this one, or this
        // one for it, never each holding a row the other needs.
        const QVariant documento =
            c.scalar(QStringLiteral("select coalesce(Fattura_ID, 0) from FatturaScadenze where Id = :id"), {{QStringLiteral(":id"), id}});
        // An invalid scalar means no row has this id. A null Fattura_ID reads 0 through coalesce
        // and takes no header lock.
        if (!documento.isValid()) throw db::DbError(sparita);
        if (documento.toLongLong() > 0) documenti::prendiTestata(c, QStringLiteral("fattura"), documento.toLongLong());
        if (!posta()) throw db::Annulla<EsitoSalvataggio>{e}; // rolled back: nothing of the save stays
        // Reread after posta, so every decision below uses what was stored rather than what the
        // form held.
        db::Query q(&c);
        q.setSql(QStringLiteral("select * from FatturaScadenze where Id = :id"));
        q.bind(QStringLiteral(":id"), id);
        q.open();
        if (q.eof()) throw db::DbError(sparita);
        // An instalment without a due date would vanish from every schedule and reminder.
        if (q.fieldByName(QStringLiteral("DataScadenza")).isNull())
            throw db::DbError(QStringLiteral("Attenzione manca la data della scadenza !!"));
        const db::Field dataPagamento = q.fieldByName(QStringLiteral("DataPagamento"));
        // A payment date counts only when the field is non-null and holds a valid date-time.
        e.pagata = !dataPagamento.isNull() && dataPagamento.asDateTime().isValid();
        const bool primaNota = scadenze::duplicaInPrimaNota(c);
        const db::Params chiave{{QStringLiteral(":id"), id}};
        if (!e.pagata) {
            // Unpaid: Pagato is cleared together with the Finanzia_id link. With the option on,
            // the finanzia rows pointing back at this instalment go too, so neither table keeps a
            // reference to the other.
            c.execute(QStringLiteral("update FatturaScadenze set Pagato = :pagato, DataPagamento = null, Finanzia_id = null "
                                     "where Id = :id"),
                      {{QStringLiteral(":pagato"), false}, {QStringLiteral(":id"), id}});
            if (primaNota)
                e.righeEliminate = c.execute(QStringLiteral("delete from finanzia where FatturaScadenze_Id = :id"), chiave);
        } else {
            c.execute(QStringLiteral("update FatturaScadenze set Pagato = :pagato where Id = :id"),
                      {{QStringLiteral(":pagato"), true}, {QStringLiteral(":id"), id}});
            if (primaNota) {
                // The payment row is built from the stored instalment's columns. partiNulle asks
                // the writer to store a missing customer or supplier as null.
                scadenze::RigaPagamento r;
                r.idScadenza = id;
                r.idDocumento = q.fieldByName(QStringLiteral("Fattura_ID")).asLargeInt();
                r.tipo = q.fieldByName(QStringLiteral("Tipo")).asString();
                r.data = dataPagamento.asDateTime().date();
                r.operazione = q.fieldByName(QStringLiteral("Operazione")).asString();
                r.importo = q.fieldByName(QStringLiteral("Importo")).asFloat();
                r.cliente = q.fieldByName(QStringLiteral("Cliente_id")).asLargeInt();
                r.fornitore = q.fieldByName(QStringLiteral("Fornitore_id")).asLargeInt();
                r.modPagamento = q.fieldByName(QStringLiteral("ModPagamento_Id")).asLargeInt();
                r.banca = q.fieldByName(QStringLiteral("Banca_ID")).asLargeInt();
                r.partiNulle = true;
                e.rigaPrimaNota = scadenze::scriviRigaPagamento(c, r);
            }
        }
        // Reached only after every statement has succeeded; the transaction then ends with this
        // result.
        e.salvato = true;
        return e;
    });
}

} // namespace scadenziario
