/*
 * Writes the rows that the sales invoice and credit note editors add. The public entry points
 * `righeDaTariffe` and `rigaSpeciale` each run a writer from the unnamed namespace inside
 * `db::inTransaction`. Each writer reads the invoice first through `leggiFattura`, then the
 * options, then opens an empty insert query with `apriPerInserire`, fills one row per item and
 * stores it with `posta`. `rigaDaTariffa` and `scontoCliente` are also called by the quote service
 * to build its rows from tariffs. `importiRiga` holds the row arithmetic, and `ultimoPrezzo` only
 * reads.
 */
#include "RigheFattura.h"
#include "documenti/services/RigheComuni.h"
#include "documenti/services/Documenti.h"

#include "common/LineArithmetic.h"
#include "common/Rounding.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QString>
#include <QVariant>

namespace vendite {

namespace {

// What the rows take from their invoice.
struct Fattura {
    QVariant data;          // the invoice's date, today without one
    QVariant dataTrasporto; // its transport date, today without one
    qint64 cliente = 0;
};

// Runs before anything is written in every writer, so a missing invoice throws DbError and the
// transaction leaves the table unchanged. A null date becomes today at midnight, so rows always
// get a date.
Fattura leggiFattura(db::Connection &c, qint64 id)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("select Data, datatrasporto, Cliente_ID from fattura where ID = :id"));
    q.bind(QStringLiteral(":id"), id);
    q.open();
    if (q.isEmpty()) throw db::DbError(QStringLiteral("La fattura %1 non esiste più.").arg(id));
    Fattura f;
    const db::Field data = q.fieldByName(QStringLiteral("Data"));
    f.data = data.isNull() ? documenti::comuni::oggi() : data.value();
    const db::Field trasporto = q.fieldByName(QStringLiteral("datatrasporto"));
    f.dataTrasporto = trasporto.isNull() ? documenti::comuni::oggi() : trasporto.value();
    f.cliente = q.fieldByName(QStringLiteral("Cliente_ID")).asLargeInt();
    return f;
}

} // namespace

// Both amounts come from the same quantity, price, discount and rate, so they cannot disagree.
// Only the first flag differs: false for the net, true for the gross.
ImportiRiga importiRiga(double quantita, double prezzo, double sconto, double aliquota)
{
    ImportiRiga r;
    r.imponibile = common::TotaleRigaNetto(false, quantita, prezzo, sconto, 0, 0, 0);
    r.totale = common::TotaleRigaIvato(true, quantita, prezzo, aliquota, sconto, 0, 0, 0);
    return r;
}

int numeroNuovaRiga(db::Connection &c, qint64 idFattura) { return numeroNuovaRiga(c, documenti::Documento::FatturaVendita, idFattura); }

// The option is read again on every call, so a changed IncrementaNumeroRigaArticoli applies to the
// next row without a restart.
int numeroNuovaRiga(db::Connection &c, documenti::Documento righe, qint64 idDocumento)
{
    documenti::comuni::Opzioni o(c);
    return documenti::comuni::numeroRiga(c, documenti::tipoDocumento(righe).righe, idDocumento, o.vero(QStringLiteral("IncrementaNumeroRigaArticoli")));
}

QList<qint64> righeDaTariffe(db::Connection &c, qint64 idFattura, const QList<qint64> &tariffe)
{
    return righeDaTariffe(c, documenti::Documento::FatturaVendita, idFattura, tariffe);
}

QVariant scontoCliente(db::Connection &c, qint64 cliente)
{
    // A zero or negative customer returns a null QVariant without a query, and a null discount
    // leaves the tariff's own discount in place.
    if (cliente <= 0) return {};
    return c.scalar(QStringLiteral("select Sconto from Clienti where Id = :id"), {{QStringLiteral(":id"), cliente}});
}

bool rigaDaTariffa(db::Query &tariffa, qint64 id, db::Query &riga, const QVariant &scontoCliente, bool repartoEUnita)
{
    // The query is reused for each tariff in a loop, so it is closed before `:id` is bound again.
    tariffa.close();
    tariffa.bind(QStringLiteral(":id"), id);
    tariffa.open();
    // The check comes before `append()`, so a missing tariff leaves no half-filled row in `riga`.
    if (tariffa.isEmpty()) return false;
    auto da = [&tariffa](const char *nome) { return tariffa.fieldByName(QLatin1String(nome)); };
    riga.append();
    auto a = [&riga](const char *nome) { return riga.fieldByName(QLatin1String(nome)); };
    a("Descrizione").setValue(da("Descrizione").value());
    // An empty code is not copied, so the row keeps its default code.
    if (!da("Codice").asString().isEmpty()) a("Codice").setValue(da("Codice").value());
    a("Storico").setValue(false);
    a("Articolo_ID").setValue(id);
    if (!da("Prezzo").isNull()) a("ValoreUnitario").setValue(da("Prezzo").value());
    if (!da("AliquotaIva").isNull()) a("AliquotaIva").setValue(da("AliquotaIva").value());
    if (!da("Iva_Id").isNull()) a("Iva_ID").setValue(da("Iva_Id").value());
    // Example: tariff discount 10 and customer discount 5 give 5. With PrezzoImposto set they give
    // 10. A null customer discount gives 10, and a customer discount of 0 gives 0.
    double sconto = da("Sconto").isNull() ? 0 : da("Sconto").asFloat();
    if (!da("PrezzoImposto").asBoolean() && !scontoCliente.isNull()) sconto = scontoCliente.toDouble();
    a("Sconto").setAsFloat(sconto);
    // Invoices pass true here and credit notes pass false.
    if (repartoEUnita) {
        if (!da("Reparto").asString().isEmpty()) a("Reparto").setValue(da("Reparto").value());
        if (!da("Um_Id").isNull()) a("Um_ID").setValue(da("Um_Id").value());
    }
    a("Um").setAsFloat(1);
    a("TipoRiga").setAsString(QStringLiteral("N"));
    return true;
}

namespace {

QList<qint64> scriviRigheDaTariffe(db::Connection &c, documenti::Documento righe, qint64 idFattura, const QList<qint64> &tariffe)
{
    const documenti::TabellaRighe tr = documenti::tipoDocumento(righe).righe;
    const Fattura f = leggiFattura(c, idFattura);
    documenti::comuni::Opzioni o(c);
    const bool incrementa = o.vero(QStringLiteral("IncrementaNumeroRigaArticoli"));
    // Builds the option's column name from the kind's prefix plus "Generale". It is read once and
    // every row written in this call shares it.
    const QVariant conto = o.valore(tr.conti + QStringLiteral("Generale"));

    // The customer's discount, read from the customer itself: an invoice not stored yet, or a
    // customer never invoiced before, still gets it.
    const QVariant sconto = scontoCliente(c, f.cliente);

    db::Query tariffa(&c);
    tariffa.setSql(QStringLiteral("select * from prezziar where Id = :id"));
    db::Query riga(&c);
    documenti::comuni::apriPerInserire(riga, tr);
    QList<qint64> scritte;
    // Ids that are no tariff add nothing to `scritte`, so its order follows the tariffs that were
    // actually written.
    for (const qint64 id : tariffe) {
        // A credit note's row takes neither the tariff's department nor its unit.
        if (!rigaDaTariffa(tariffa, id, riga, sconto, righe == documenti::Documento::FatturaVendita)) continue;
        auto a = [&riga](const char *nome) { return riga.fieldByName(QLatin1String(nome)); };
        // `rigaDaTariffa` has already appended the row, so these fields complete that same pending
        // insert before `posta`.
        riga.fieldByName(tr.legame).setValue(idFattura);
        a("Data").setValue(f.data);
        a("ContabilitaConti_ID").setValue(conto);
        // The number is worked out anew for each row, after the previous row was posted in this
        // transaction.
        a("NumeroRiga").setValue(documenti::comuni::numeroRiga(c, tr, idFattura, incrementa));
        // Reads back the price, discount and rate just written, so the customer's discount is in
        // both the net and the gross.
        const ImportiRiga importi = importiRiga(1, a("ValoreUnitario").asFloat(), a("Sconto").asFloat(), a("AliquotaIva").asFloat());
        a("ValoreTotale").setAsFloat(importi.totale);
        a("TotaleImponibile").setAsFloat(importi.imponibile);
        scritte << documenti::comuni::posta(riga, tr);
    }
    return scritte;
}

} // namespace

QList<qint64> righeDaTariffe(db::Connection &c, documenti::Documento righe, qint64 idFattura, const QList<qint64> &tariffe)
{
    return db::inTransaction(c, db::Letture::PerChiave, [&] { return scriviRigheDaTariffe(c, righe, idFattura, tariffe); });
}

qint64 rigaSpeciale(db::Connection &c, qint64 idFattura, RigaSpeciale tipo)
{
    return rigaSpeciale(c, documenti::Documento::FatturaVendita, idFattura, tipo);
}

namespace {

qint64 scriviRigaSpeciale(db::Connection &c, documenti::Documento righe, qint64 idFattura, RigaSpeciale tipo)
{
    const documenti::TabellaRighe tr = documenti::tipoDocumento(righe).righe;
    const Fattura f = leggiFattura(c, idFattura);
    documenti::comuni::Opzioni o(c);
    // Used as a number in the arithmetic. The stored AliquotaIva below takes the option's raw
    // value.
    const double aliquota = o.numero(QStringLiteral("AliquotaIva"));

    QString descrizione, tipoRiga, conto;
    double prezzo = 1, totale = 0;
    switch (tipo) {
    case RigaSpeciale::SpeseTrasporto:
        descrizione = QStringLiteral("Spese di Trasporto");
        tipoRiga = QStringLiteral("T");
        conto = QStringLiteral("SpeseTrasporto");
        totale = o.numero(QStringLiteral("Spese_di_Trasporto"));
        break;
    case RigaSpeciale::SpeseIncasso:
        descrizione = QStringLiteral("Spese di Incasso");
        tipoRiga = QStringLiteral("S");
        conto = QStringLiteral("SpeseIncasso");
        totale = o.numero(QStringLiteral("Spese_di_Incasso"));
        break;
    case RigaSpeciale::Articolo:
        descrizione = QStringLiteral("Articolo da inserire");
        tipoRiga = QStringLiteral("A");
        conto = QStringLiteral("Generale");
        // The gross follows the row's own rate, not a fixed 22%.
        totale = importiRiga(1, 1, 0, aliquota).totale;
        break;
    }
    // The key becomes the kind's account prefix plus the suffix chosen above, for example the
    // prefix plus "SpeseTrasporto".
    conto.prepend(tr.conti);
    // An expense is the options' amount with VAT: its unit price is that amount without it.
    if (tipo != RigaSpeciale::Articolo) prezzo = common::PrezzoUnitarioDaTotale(1, totale, aliquota, 0, 0, 0, 0);

    db::Query riga(&c);
    documenti::comuni::apriPerInserire(riga, tr);
    riga.append();
    auto a = [&riga](const char *nome) { return riga.fieldByName(QLatin1String(nome)); };
    riga.fieldByName(tr.legame).setValue(idFattura);
    a("Data").setValue(f.data);
    // A credit note's transport row has no period.
    if (tipo == RigaSpeciale::SpeseTrasporto && righe == documenti::Documento::FatturaVendita) a("DataInizioPeriodo").setValue(f.dataTrasporto);
    a("Descrizione").setAsString(descrizione);
    a("Storico").setValue(false);
    a("NumeroRiga").setValue(documenti::comuni::numeroRiga(c, tr, idFattura, o.vero(QStringLiteral("IncrementaNumeroRigaArticoli"))));
    a("ValoreUnitario").setAsFloat(prezzo);
    // With quantity 1 and no discount, the net equals the unit price.
    a("TotaleImponibile").setAsFloat(prezzo);
    a("Sconto").setAsFloat(0);
    a("AliquotaIva").setValue(o.valore(QStringLiteral("AliquotaIva")));
    a("Iva_ID").setValue(o.valore(QStringLiteral("Iva_Id")));
    a("Um").setAsFloat(1);
    a("ContabilitaConti_ID").setValue(o.valore(conto));
    a("TipoRiga").setAsString(tipoRiga);
    // The gross is the option amount itself and is not recomputed from the derived price, so
    // rounding the price never changes it.
    a("ValoreTotale").setAsFloat(totale);
    return documenti::comuni::posta(riga, tr);
}

} // namespace

qint64 rigaSpeciale(db::Connection &c, documenti::Documento righe, qint64 idFattura, RigaSpeciale tipo)
{
    // Any DbError from the writer, including a missing invoice, leaves nothing stored.
    return db::inTransaction(c, db::Letture::PerChiave, [&] { return scriviRigaSpeciale(c, righe, idFattura, tipo); });
}

// Returns nullopt when no other invoice of this customer has a row for the article.
std::optional<UltimoPrezzo> ultimoPrezzo(db::Connection &c, qint64 idCliente, qint64 idFatturaEsclusa, qint64 idArticolo)
{
    db::Query q(&c);
    const documenti::TipoDocumento &fatture = documenti::tipoDocumento(documenti::Documento::FatturaVendita);
    const documenti::TabellaRighe &r = fatture.righe;
    // Table and column names come from the kind's declaration, never from a user.
    q.setSql(QStringLiteral("SELECT TOP 1 %1.Sconto, %1.ValoreUnitario, fattura.Data, fattura.Num FROM %1 INNER JOIN fattura "
                            "ON %1.%2 = fattura.ID WHERE %3 "
                            "AND fattura.Cliente_ID = :cliente AND fattura.ID <> :fattura AND %1.Articolo_ID = :articolo "
                            "ORDER BY fattura.Data DESC, fattura.ID DESC")
                 .arg(r.tabella, r.legame, fatture.filtro(QStringLiteral("fattura"))));
    q.bind(QStringLiteral(":cliente"), idCliente).bind(QStringLiteral(":fattura"), idFatturaEsclusa).bind(QStringLiteral(":articolo"), idArticolo);
    q.open();
    if (q.isEmpty()) return std::nullopt;
    UltimoPrezzo u;
    // The invoice number is selected but not read, so `UltimoPrezzo` has no number.
    u.data = q.fieldByName(QStringLiteral("Data")).asDateTime();
    u.valoreUnitario = q.fieldByName(QStringLiteral("ValoreUnitario")).asFloat();
    u.sconto = q.fieldByName(QStringLiteral("Sconto")).asFloat();
    return u;
}

} // namespace vendite
