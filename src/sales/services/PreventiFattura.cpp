/*
 * Copies a quote's rows into a sales invoice, undoes that copy, and gives the query that lists
 * quotes still to invoice. importaPreventivo, in one transaction, checks that both documents
 * exist, marks the quote invoiced, replaces any earlier link and copied rows for the same invoice
 * and quote, then inserts one invoice row per quote row, with a ledger account picked from opzioni
 * by row type. annullaPreventivo starts from the link id that importaPreventivo returns: it clears
 * the invoiced mark, deletes that invoice's rows carrying the quote's Prev_ID and deletes the
 * link. Prev_ID on the invoice rows is what ties both operations to the quote.
 */
#include "PreventiFattura.h"
#include "RigheFattura.h"
#include "documenti/services/Documenti.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QStringList>
#include <stdexcept>

namespace vendite {

namespace {

// The quote row's columns an invoice row takes only when the quote row holds a value.
const QStringList kSeNonVuoti = {
    QStringLiteral("Descrizione"),  QStringLiteral("Um"),       QStringLiteral("TotaleImponibile"),
    QStringLiteral("Reparto"),      QStringLiteral("Scaffale"), QStringLiteral("ValoreTotale"),
    QStringLiteral("Articolo_ID"),  QStringLiteral("Data"),     QStringLiteral("Codice"),
    QStringLiteral("TipoRiga"),     QStringLiteral("ValoreUnitario"), QStringLiteral("Sconto"),
    QStringLiteral("AliquotaIva"),  QStringLiteral("Iva_ID")};
// ... and those it takes empty or not.
const QStringList kSempre = {QStringLiteral("DataInizioPeriodo"), QStringLiteral("DataFinePeriodo"),
                             QStringLiteral("RiferimentoAmministrazione")};

// Default ledger accounts for invoice rows; each stays 0 when opzioni has no row.
struct Opzioni {
    qint64 contoGenerale = 0;
    qint64 contoIncasso = 0;
    qint64 contoTrasporto = 0;
};

// Reads only the current row of opzioni after open; an empty table leaves all three accounts at 0.
Opzioni leggiOpzioni(db::Connection &c)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("select conto_ID_Predefinito_su_FattureVendita_Generale, "
                            "conto_ID_Predefinito_su_FattureVendita_SpeseIncasso, "
                            "conto_ID_Predefinito_su_FattureVendita_SpeseTrasporto from opzioni"));
    q.open();
    Opzioni o;
    if (q.isEmpty()) return o;
    o.contoGenerale = q.fieldByName(QStringLiteral("conto_ID_Predefinito_su_FattureVendita_Generale")).asLargeInt();
    o.contoIncasso = q.fieldByName(QStringLiteral("conto_ID_Predefinito_su_FattureVendita_SpeseIncasso")).asLargeInt();
    o.contoTrasporto = q.fieldByName(QStringLiteral("conto_ID_Predefinito_su_FattureVendita_SpeseTrasporto")).asLargeInt();
    return o;
}

// "S" (trimmed, any case) takes the collection-charges account and "T" the transport one; anything
// else, empty included, takes the general account. For example " t" becomes "T" and gives
// contoTrasporto.
qint64 contoDellaRiga(const Opzioni &o, const QString &tipoRiga)
{
    const QString t = tipoRiga.trimmed().toUpper();
    if (t == QLatin1String("S")) return o.contoIncasso;
    if (t == QLatin1String("T")) return o.contoTrasporto;
    return o.contoGenerale;
}

} // namespace

QString sqlPreventiDaFatturare(qint64 idCliente)
{
    // Quotes without a customer carry 0: an invoice without one must not be offered them.
    const documenti::TipoDocumento &p = documenti::tipoDocumento(documenti::Documento::Preventivo);
    // The first arg fills %1, then %2 to %4. With idCliente 12 the condition is "Cliente_ID = 12";
    // with 0 it is "Cliente_ID = 0 and Cliente_ID > 0", which no row meets.
    return QStringLiteral("SELECT %3.Id, 'numero ' & [%4]  & ' Data: ' & [Data] as Scelta,%4 as Numero,Data,"
                          "Cliente_Id FROM %3 Where Fatturato = false and Cliente_ID = %1%2")
        .arg(idCliente)
        .arg(idCliente > 0 ? QString() : QStringLiteral(" and Cliente_ID > 0"), p.testata, p.colonnaNumero);
}

ImportazionePreventivo importaPreventivo(db::Connection &c, qint64 idFattura, qint64 idPreventivo, bool storico)
{
    return db::inTransaction(c, db::Letture::PerChiave, [&] {
        const documenti::TipoDocumento &fatture = documenti::tipoDocumento(documenti::Documento::FatturaVendita);
        const documenti::TipoDocumento &preventivi = documenti::tipoDocumento(documenti::Documento::Preventivo);
        // Both existence checks throw before anything is written.
        if (c.scalar(QStringLiteral("select count(*) from %1 where ID = :f").arg(fatture.testata), {{QStringLiteral(":f"), idFattura}}).toInt() < 1)
            throw std::invalid_argument("fattura inesistente");
        db::Query preventivo(&c);
        preventivo.setSql(QStringLiteral("select %1 as Numero, Data from %2 where ID = :q").arg(preventivi.colonnaNumero, preventivi.testata));
        preventivo.bind(QStringLiteral(":q"), idPreventivo);
        preventivo.open();
        if (preventivo.isEmpty()) throw std::invalid_argument("preventivo inesistente");
        // Kept as QVariant so that a null number or date reaches the link row as null, and a null
        // number skips the row note below.
        const QVariant numero = preventivo.fieldByName(QStringLiteral("Numero")).value();
        const QVariant data = preventivo.fieldByName(QStringLiteral("Data")).value();
        const Opzioni opzioni = leggiOpzioni(c);
        const db::Params fq = {{QStringLiteral(":f"), idFattura}, {QStringLiteral(":q"), idPreventivo}};

        ImportazionePreventivo esito;
        // The quote is marked invoiced in the same transaction as the copy, so the mark and the
        // rows change together.
        c.execute(QStringLiteral("UPDATE %1 SET Fatturato = True where id = :q").arg(preventivi.testata), {{QStringLiteral(":q"), idPreventivo}});
        // Importing the same quote again replaces its link and the rows it copied.
        c.execute(QStringLiteral("delete from FatturaPreventiviRighe where Fattura_ID = :f and Preventivo_Id = :q"), fq);
        // fq[0] and fq[1] supply the :f and :q bindings again.
        c.execute(QStringLiteral("insert into FatturaPreventiviRighe (Numero, Data, Preventivo_Id, Fattura_ID) "
                                 "values (:numero, :data, :q, :f)"),
                  {{QStringLiteral(":numero"), numero}, {QStringLiteral(":data"), data}, fq[0], fq[1]});
        // This id is what annullaPreventivo takes to undo the import.
        esito.idCollegamento = c.lastInsertId();
        const documenti::TabellaRighe &fattura = documenti::tipoDocumento(documenti::Documento::FatturaVendita).righe;
        const documenti::TabellaRighe &righePreventivo = documenti::tipoDocumento(documenti::Documento::Preventivo).righe;
        // Table and column names come from the kinds' declarations, never from a user.
        esito.righeSostituite = c.execute(QStringLiteral("delete from %1 where Prev_ID = :q and %2 = :f").arg(fattura.tabella, fattura.legame), fq);

        db::Query righe(&c);
        righe.setSql(
            QStringLiteral("select * from %1 where %2 = :q order by %3").arg(righePreventivo.tabella, righePreventivo.legame, righePreventivo.ordine));
        righe.bind(QStringLiteral(":q"), idPreventivo);
        righe.open();
        for (righe.first(); !righe.eof(); righe.next()) {
            QStringList colonne;
            db::Params valori;
            // Each value is bound as ":v" plus the count so far (":v0", ":v1", ...), which keeps
            // the column list and the placeholder list in step.
            auto metti = [&](const QString &colonna, const QVariant &valore) {
                colonne << colonna;
                valori.append({QStringLiteral(":v%1").arg(valori.size()), valore});
            };
            // Numbered as every new row of an invoice, after the rows copied so far.
            metti(QStringLiteral("NumeroRiga"), numeroNuovaRiga(c, idFattura));
            metti(QStringLiteral("ContabilitaConti_ID"),
                  contoDellaRiga(opzioni, righe.fieldByName(QStringLiteral("TipoRiga")).asString()));
            metti(fattura.legame, idFattura);
            metti(QStringLiteral("Prev_ID"), idPreventivo);
            // These columns are copied even when null.
            for (const QString &colonna : kSempre) metti(colonna, righe.fieldByName(colonna).value());
            // A row with a quantity gets its net and gross from its own quantity, price, discount and
            // rate, as a row typed on the invoice: a quote row may carry a tariff's gross that its
            // customer's discount does not match.
            const bool conQuantita = !righe.fieldByName(QStringLiteral("Um")).isNull();
            for (const QString &colonna : kSeNonVuoti) {
                // The two totals are skipped here because they are recomputed below; copying them
                // as well would name the same column twice in the insert.
                if (conQuantita && (colonna == QLatin1String("TotaleImponibile") || colonna == QLatin1String("ValoreTotale"))) continue;
                const QVariant v = righe.fieldByName(colonna).value();
                if (!v.isNull()) metti(colonna, v);
            }
            if (conQuantita) {
                auto f = [&righe](const char *nome) { return righe.fieldByName(QLatin1String(nome)).asFloat(); };
                // The four fields are read as floats, and a null presumably comes through as
                // whatever asFloat gives for it.
                const ImportiRiga importi = importiRiga(f("Um"), f("ValoreUnitario"), f("Sconto"), f("AliquotaIva"));
                metti(QStringLiteral("TotaleImponibile"), importi.imponibile);
                metti(QStringLiteral("ValoreTotale"), importi.totale);
            }
            // Every copied row takes the caller's history flag.
            metti(QStringLiteral("Storico"), storico);
            // For example, quote number 7 gives the note "Preventivo numero 7".
            if (!numero.isNull()) metti(QStringLiteral("Note"), QString(QStringLiteral("Preventivo numero ") + numero.toString()));
            QStringList segnaposti;
            for (const db::Param &p : valori) segnaposti << p.name;
            // Column names come from the constant lists and the kind's declaration; every value
            // goes in bound.
            c.execute(QStringLiteral("insert into %1 (%2) values (%3)").arg(fattura.tabella, colonne.join(u','), segnaposti.join(u',')), valori);
            // Counts the rows inserted, one per quote row read.
            ++esito.righeCopiate;
        }
        return esito;
    });
}

AnnullamentoPreventivo annullaPreventivo(db::Connection &c, qint64 idCollegamento)
{
    return db::inTransaction(c, db::Letture::PerChiave, [&] {
        db::Query link(&c);
        link.setSql(QStringLiteral("select Preventivo_Id, Fattura_ID from FatturaPreventiviRighe where Id = :id"));
        link.bind(QStringLiteral(":id"), idCollegamento);
        link.open();
        AnnullamentoPreventivo esito;
        // An unknown link id returns a default result, and nothing is changed.
        if (link.isEmpty()) return esito;
        esito.idPreventivo = link.fieldByName(QStringLiteral("Preventivo_Id")).asLargeInt();
        const qint64 idFattura = link.fieldByName(QStringLiteral("Fattura_ID")).asLargeInt();
        c.execute(QStringLiteral("UPDATE %1 SET Fatturato = false where id = :q").arg(documenti::tipoDocumento(documenti::Documento::Preventivo).testata),
                  {{QStringLiteral(":q"), esito.idPreventivo}});
        const documenti::TabellaRighe &fattura = documenti::tipoDocumento(documenti::Documento::FatturaVendita).righe;
        // Deletes only the rows of the linked invoice that carry this quote's Prev_ID, so another
        // quote's rows on the same invoice stay.
        esito.righeEliminate = c.execute(QStringLiteral("delete from %1 where Prev_ID = :q and %2 = :f").arg(fattura.tabella, fattura.legame),
                                         {{QStringLiteral(":q"), esito.idPreventivo}, {QStringLiteral(":f"), idFattura}});
        // The link goes last, after its quote and rows are released.
        c.execute(QStringLiteral("delete from FatturaPreventiviRighe where Id = :id"), {{QStringLiteral(":id"), idCollegamento}});
        return esito;
    });
}

} // namespace vendite
