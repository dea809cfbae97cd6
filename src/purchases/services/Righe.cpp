/*
 * Works out a purchase row's net and final price in exact decimals, goes back from a final price
 * to a unit price, writes the preset rows of a purchase document and rewrites a stored row's
 * amounts. importiRiga is the single rule behind both the row calculator and aggiornaImporti, so
 * the two always store the same figures. nuovaRiga is nuovaRigaPredefinita driven by the
 * kRigheFattura table, and other purchase kinds can pass their own RighePredefinite. The preset
 * row is written inside a transaction that first reads its header; aggiornaImporti runs in
 * whatever transaction the caller holds.
 */
#include "Righe.h"
#include "documenti/services/RigheComuni.h"

#include "common/LineArithmetic.h"
#include "core/Clock.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QDate>
#include <QVariant>

namespace acquisti {

using common::Decimale;

ImportiRiga importiRiga(const ValoriRiga &v)
{
    // Every typed double becomes an exact Decimale before the cascade, so the net has no binary
    // rounding left in it; the net itself is not rounded to the cent.
    const Decimale netto = common::NettoRiga(Decimale::daDouble(v.quantita), Decimale::daDouble(v.prezzo),
                                       Decimale::daDouble(v.sconti[0]), Decimale::daDouble(v.sconti[1]),
                                       Decimale::daDouble(v.sconti[2]), Decimale::daDouble(v.sconti[3]));
    ImportiRiga r;
    r.imponibile = netto.toDouble();
    // Net plus VAT is rounded to the cent, and the adjustment is rounded to the cent on its own
    // and then added, so the adjustment never moves the VAT's rounding. For example, a net of 10
    // at 22% with an adjustment of 0.5 gives 12.20 + 0.50 = 12.70.
    r.totale = ((netto + common::ImpostaSu(netto, Decimale::daDouble(v.aliquota))).centesimi()
                + Decimale::daDouble(v.rettificaIva).centesimi())
                   .toDouble();
    return r;
}

double prezzoDaTotale(const ValoriRiga &v, double totale)
{
    // The VAT the row adds beyond its rate is no part of its price.
    const double senzaRettifica = (Decimale::daDouble(totale) - Decimale::daDouble(v.rettificaIva).centesimi()).toDouble();
    // Removing the adjustment first keeps it out of the reversal. Otherwise it would be spread
    // into the unit price and counted again when importiRiga adds it back.
    return common::PrezzoUnitarioDaTotale(v.quantita, senzaRettifica, v.aliquota, v.sconti[0], v.sconti[1], v.sconti[2], v.sconti[3]);
}

namespace {

// The purchase invoice's preset rows: they are told apart by the Codice column with three values
// in TipoRiga order, the free row's total carries VAT, and the table gets Scarico written false.
const RighePredefinite kRigheFattura{
    .documento = documenti::Documento::FatturaAcquisto,
    .mancante = QStringLiteral("La fattura di acquisto non esiste più nell'archivio: forse è stata eliminata da "
                               "un'altra postazione."),
    .colonnaTipo = QStringLiteral("Codice"),
    .tipi = {QStringLiteral("Codice Art"), QStringLiteral("spsTrasp"), QStringLiteral("spsIncasso")},
    .descrizioneArticolo = QStringLiteral("Descrizione Articolo"),
    .articoloIvato = true,
    .scarico = true,
};

} // namespace

// Reads the header, picks the description, account suffix, price and total for the kind, numbers
// the row, decides the split-VAT flag and inserts, all inside one transaction whose result is the
// new row's ID.
qint64 nuovaRigaPredefinita(db::Connection &c, qint64 idDocumento, TipoRiga tipo, const RighePredefinite &k)
{
    const documenti::TipoDocumento &documento = documenti::tipoDocumento(k.documento);
    const documenti::TabellaRighe &t = documento.righe;
    return db::inTransaction(c, db::Letture::PerChiave, [&] {
        db::Query f(&c);
        // documento.filtro() limits the lookup to this kind of document, so an ID belonging to
        // another kind is reported as missing. The throw then leaves the transaction without
        // writing anything.
        f.setSql(QStringLiteral("select Data, ScissionePagamenti from fattura where ID = :id and ") + documento.filtro());
        f.bind(QStringLiteral(":id"), idDocumento);
        f.open();
        if (f.eof()) throw db::DbError(k.mancante);
        const db::Field data = f.fieldByName(QStringLiteral("Data"));
        // A header without a date dates the row with core::Clock's today.
        const QDate giorno = data.isNull() ? core::Clock::instance().today() : data.asDateTime().date();

        documenti::comuni::Opzioni o(c);
        const auto opzione = [&o](const QString &nome) { return o.valore(nome); };
        const Decimale aliquota = Decimale::daVariant(opzione(QStringLiteral("AliquotaIva")));

        // The amounts stay exact decimals until they are bound.
        QString descrizione, conto;
        // Both start at 1, so a free row without articoloIvato keeps a price and a total of 1.
        Decimale prezzo(1), totale(1);
        switch (tipo) {
        case TipoRiga::Articolo:
            descrizione = k.descrizioneArticolo;
            conto = QStringLiteral("Generale");
            // For example, at a 22% rate the free row's total becomes 1 + 0.22 = 1.22, rounded to
            // the cent.
            if (k.articoloIvato) totale = (prezzo + common::ImpostaSu(prezzo, aliquota)).centesimi();
            break;
        case TipoRiga::SpeseTrasporto:
        case TipoRiga::SpeseIncasso: {
            const bool trasporto = tipo == TipoRiga::SpeseTrasporto;
            descrizione = trasporto ? QStringLiteral("Spese di Trasporto") : QStringLiteral("Spese di Incasso");
            conto = trasporto ? QStringLiteral("SpeseTrasporto") : QStringLiteral("SpeseIncasso");
            // The cost option is taken as the VAT-included final price, and the unit price is
            // worked back from it with quantity 1 and no discounts.
            totale = Decimale::daVariant(opzione(trasporto ? QStringLiteral("Spese_di_Trasporto") : QStringLiteral("Spese_di_Incasso")));
            prezzo = Decimale::daDouble(common::PrezzoUnitarioDaTotale(1, totale.toDouble(), aliquota.toDouble(), 0, 0, 0, 0));
            break;
        }
        }
        // The preset rows are numbered on whatever the options say.
        const int numero = documenti::comuni::numeroRiga(c, t, idDocumento, true);
        // A row typed into a document whose VAT is all split is split too; into an ordinary or
        // mixed one it is not, until the user marks it.
        QString scissa, valoreScissa;
        db::Params p;
        // The split flag is part of the insert only when the kind declares a split-VAT column;
        // otherwise both the column and its parameter are left out.
        if (!t.ivaScissa.isEmpty()) {
            db::Query r(&c);
            r.setSql(QStringLiteral("select count(*), sum(case when %1 = true then 1 else 0 end) from %2 where %3 = :id")
                         .arg(t.ivaScissa, t.tabella, t.legame));
            r.bind(QStringLiteral(":id"), idDocumento);
            r.open();
            const qint64 righe = r.field(0).asLargeInt(), scisse = r.field(1).asLargeInt();
            // With rows present, the new row is split only if every row is (3 rows with 2 split
            // gives false). With no rows yet, the header's ScissionePagamenti decides.
            const bool tutta = righe > 0 ? scisse == righe : f.fieldByName(QStringLiteral("ScissionePagamenti")).asBoolean();
            scissa = u", " + t.ivaScissa;
            valoreScissa = QStringLiteral(", :scissa");
            p << db::Param{QStringLiteral(":scissa"), tutta};
        }
        // %1 to %8 are the table, link, kind column, total column, the Scarico column with its
        // false value, and the split column with its placeholder. Um is bound to 1,
        // TotaleImponibile to the price, Sconto to 0 and Storico to false.
        c.execute(QStringLiteral("insert into %1 (%2, NumeroRiga, Data, Descrizione, %3, Um, ValoreUnitario, TotaleImponibile, Sconto, "
                                 "AliquotaIva, Iva_ID, %4, ContabilitaConti_ID, Storico%5%7) values (:id, :numero, :data, :descrizione, "
                                 ":tipo, 1, :prezzo, :prezzo, 0, :aliquota, :iva, :totale, :conto, false%6%8)")
                      .arg(t.tabella, t.legame, k.colonnaTipo, t.totale,
                           k.scarico ? QStringLiteral(", Scarico") : QString(), k.scarico ? QStringLiteral(", false") : QString(),
                           scissa, valoreScissa),
                  p + db::Params{{QStringLiteral(":id"), idDocumento},
                   {QStringLiteral(":numero"), numero},
                   {QStringLiteral(":data"), giorno},
                   {QStringLiteral(":descrizione"), descrizione},
                   {QStringLiteral(":tipo"), k.tipi[int(tipo)]},
                   {QStringLiteral(":prezzo"), prezzo.toDouble()},
                   {QStringLiteral(":aliquota"), opzione(QStringLiteral("AliquotaIva"))},
                   {QStringLiteral(":iva"), opzione(QStringLiteral("Iva_ID"))},
                   {QStringLiteral(":totale"), totale.toDouble()},
                   {QStringLiteral(":conto"), opzione(t.conti + conto)}});
        // The ID is read inside the transaction, before the commit.
        return c.lastInsertId();
    });
}

qint64 nuovaRiga(db::Connection &c, qint64 idFattura, TipoRiga tipo) { return nuovaRigaPredefinita(c, idFattura, tipo, kRigheFattura); }

// Reads the row by its key, with the adjustment column only when the kind has one. A null Um
// returns false, but a quantity of 0 still rewrites the amounts (to 0).
bool aggiornaImporti(db::Connection &c, const documenti::TabellaRighe &righe, qint64 idRiga)
{
    db::Query r(&c);
    r.setSql(QStringLiteral("select Um, ValoreUnitario, Sconto, Sconto2, Sconto3, Sconto4, AliquotaIva%3 from %1 where %2 = :id")
                 .arg(righe.tabella, righe.chiave, righe.rettificaIva.isEmpty() ? QString() : u", " + righe.rettificaIva));
    r.bind(QStringLiteral(":id"), idRiga);
    r.open();
    if (r.eof() || r.fieldByName(QStringLiteral("Um")).isNull()) return false;
    const auto numero = [&r](const char *nome) { return r.fieldByName(QLatin1String(nome)).asFloat(); };
    const ImportiRiga i = importiRiga({.quantita = numero("Um"),
                                       .prezzo = numero("ValoreUnitario"),
                                       .sconti = {numero("Sconto"), numero("Sconto2"), numero("Sconto3"), numero("Sconto4")},
                                       .aliquota = numero("AliquotaIva"),
                                       .rettificaIva = righe.rettificaIva.isEmpty() ? 0 : r.fieldByName(righe.rettificaIva).asFloat()});
    // Writes the net into TotaleImponibile and the final price into the kind's own total column.
    c.execute(QStringLiteral("update %1 set TotaleImponibile = :netto, %2 = :totale where %3 = :id").arg(righe.tabella, righe.totale, righe.chiave),
              {{QStringLiteral(":netto"), i.imponibile}, {QStringLiteral(":totale"), i.totale}, {QStringLiteral(":id"), idRiga}});
    return true;
}

bool aggiornaImportiRiga(db::Connection &c, qint64 idRiga)
{
    // The purchase invoice's row table (its key, total and adjustment column) taken from the
    // document declaration.
    return aggiornaImporti(c, documenti::tipoDocumento(documenti::Documento::FatturaAcquisto).righe, idRiga);
}

} // namespace acquisti
