/*
 * Computes a document's totals from its stored rows. `calcolaTotali(TabellaRighe)` reads each row,
 * including the optional columns the kind declares, and feeds it to a `Riepilogo`, which groups
 * rows by rate and nature. `Riepilogo::totali` rounds each block once and sums the blocks into the
 * totals. The `TipoDocumento` overload then subtracts the header's withholding for kinds that have
 * one, and `aggiornaTotali` writes the figures back in one transaction. `dovuto` turns a header's
 * stored figures into what the party is owed, by the kind's rule.
 */
#include "Totali.h"

#include "common/LineArithmetic.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QString>
#include <algorithm>
#include <vector>

namespace documenti {

using common::Decimale;

Totali calcolaTotaliFattura(db::Connection &c, qint64 idFattura) { return calcolaTotali(c, Documento::FatturaVendita, idFattura); }

Totali calcolaTotali(db::Connection &c, Documento documento, qint64 idDocumento)
{
    return calcolaTotali(c, tipoDocumento(documento), idDocumento);
}

Totali calcolaTotali(db::Connection &c, const TabellaRighe &tr, qint64 idDocumento)
{
    db::Query righe(&c);
    // Each optional column ends in ", " and is spliced in before AliquotaIva, so the select list
    // stays well formed whether none or all of them are present.
    QString altre;
    if (tr.quattroSconti) altre += QStringLiteral("%1.Sconto2, %1.Sconto3, %1.Sconto4, ").arg(tr.tabella);
    if (!tr.rettificaIva.isEmpty()) altre += QStringLiteral("%1.%2, ").arg(tr.tabella, tr.rettificaIva);
    if (!tr.ivaScissa.isEmpty()) altre += QStringLiteral("%1.%2, ").arg(tr.tabella, tr.ivaScissa);
    righe.setSql(QStringLiteral("select %1.Um, %1.ValoreUnitario, %1.Sconto, %3%1.AliquotaIva, %1.Iva_ID, Iva.Pa_Natura_Codice "
                                "from %1 left join Iva on Iva.Id = %1.Iva_ID where %1.%2 = :id")
                     .arg(tr.tabella, tr.legame, altre));
    righe.bind(QStringLiteral(":id"), idDocumento);
    righe.open();
    Riepilogo riepilogo;
    const db::Field um = righe.fieldByName(QStringLiteral("Um")), prezzo = righe.fieldByName(QStringLiteral("ValoreUnitario")),
                    sconto = righe.fieldByName(QStringLiteral("Sconto")), aliquota = righe.fieldByName(QStringLiteral("AliquotaIva")),
                    iva = righe.fieldByName(QStringLiteral("Iva_ID")), natura = righe.fieldByName(QStringLiteral("Pa_Natura_Codice"));
    // The further discounts of rows that have them; a missing column reads as no discount.
    const auto altroSconto = [&](const char *nome) {
        return tr.quattroSconti ? Decimale::daVariant(righe.fieldByName(QLatin1String(nome)).value()) : Decimale();
    };
    for (righe.first(); !righe.eof(); righe.next()) {
        // Only a null quantity skips a row. A quantity of 0 is still added: it contributes a zero
        // net and can create a block of its own in the summary.
        if (um.isNull()) continue;
        riepilogo.aggiungi(Decimale::daVariant(aliquota.value()), natura.asString(), iva.asLargeInt(),
                           common::NettoRiga(Decimale::daVariant(um.value()), Decimale::daVariant(prezzo.value()),
                                             Decimale::daVariant(sconto.value()), altroSconto("Sconto2"), altroSconto("Sconto3"),
                                             altroSconto("Sconto4")),
                           tr.rettificaIva.isEmpty() ? Decimale() : Decimale::daVariant(righe.fieldByName(tr.rettificaIva).value()),
                           !tr.ivaScissa.isEmpty() && righe.fieldByName(tr.ivaScissa).asBoolean());
    }
    return riepilogo.totali();
}

CifreBlocco cifreBlocco(const Decimale &aliquota, const Decimale &netto)
{
    return {netto.centesimi(), common::ImpostaSu(netto, aliquota).centesimi()};
}

void Riepilogo::aggiungi(const Decimale &aliquota, const QString &natura, qint64 ivaId, const Decimale &netto,
                         const Decimale &rettificaIva, bool scissa)
{
    // The nature is trimmed and upper-cased, so " n4" and "N4" join one block. The rate must match
    // exactly as a Decimale.
    const QString n = natura.trimmed().toUpper();
    auto b = std::find_if(m_blocchi.begin(), m_blocchi.end(), [&](const Blocco &x) { return x.aliquota == aliquota && x.natura == n; });
    if (b == m_blocchi.end()) b = m_blocchi.insert(m_blocchi.end(), Blocco{aliquota, n, 0, {}, {}, {}, {}});
    // The block keeps the lowest positive Iva_ID among its rows. Rows naming 7, 0 and 3 give 3; a
    // 0 or negative id never replaces a stored one.
    if (ivaId > 0 && (b->ivaId == 0 || ivaId < b->ivaId)) b->ivaId = ivaId;
    // A row beyond what the database and the e-invoice hold is refused, never wrapped.
    b->netto += netto.importoAmmesso();
    b->rettifica += rettificaIva.centesimi();
    // A split row is also counted in the split parts, so `nettoScisso` and `rettificaScissa` are
    // always portions of `netto` and `rettifica`.
    if (!scissa) return;
    b->nettoScisso += netto.importoAmmesso();
    b->rettificaScissa += rettificaIva.centesimi();
}

Totali Riepilogo::totali() const
{
    // The blocks are sorted on a copy, so `totali()` stays const and `aggiungi` keeps finding
    // blocks in their insertion order.
    std::vector<Blocco> blocchi = m_blocchi;
    std::sort(blocchi.begin(), blocchi.end(),
              [](const Blocco &x, const Blocco &y) { return x.aliquota != y.aliquota ? x.aliquota < y.aliquota : x.natura < y.natura; });
    Totali t;
    Decimale imponibile, imposta, scissa;
    for (const Blocco &b : blocchi) {
        RiepilogoIva r;
        r.aliquota = b.aliquota.toDouble();
        r.natura = b.natura;
        r.ivaId = b.ivaId;
        // Rounding happens once per block, on the exact sum. For example, three rows of 0.333 at
        // 22% give an exact net of 0.999: the block's net is 1.00 and its VAT is 0.21978 rounded
        // to 0.22. The row adjustment is added after that rounding.
        CifreBlocco cifre = cifreBlocco(b.aliquota, b.netto);
        cifre.imposta += b.rettifica;
        r.imponibile = cifre.imponibile.toDouble();
        r.imposta = cifre.imposta.toDouble();
        imponibile += cifre.imponibile;
        imposta += cifre.imposta;
        // The same rule on the split rows alone: a block all split gives its whole VAT.
        if (!b.nettoScisso.isZero() || !b.rettificaScissa.isZero())
            scissa += cifreBlocco(b.aliquota, b.nettoScisso).imposta + b.rettificaScissa;
        t.riepilogo << r;
    }
    t.imponibile = imponibile.toDouble();
    t.imposta = imposta.toDouble();
    t.ivaScissa = scissa.toDouble();
    // The total is the sum of the rounded block figures, so the summary adds up to it exactly. It
    // passes through `importoAmmesso` like each row's net.
    t.totale = (imponibile + imposta).importoAmmesso().toDouble();
    return t;
}

Totali aggiornaTotaliFattura(db::Connection &c, qint64 idFattura) { return aggiornaTotali(c, Documento::FatturaVendita, idFattura); }

Totali calcolaTotali(db::Connection &c, const TipoDocumento &tipo, qint64 id)
{
    Totali t = calcolaTotali(c, tipo.righe, id);
    // Kinds without withholding return the row totals unchanged.
    if (!tipo.ritenuta) return t;
    const Decimale ritenuta = Decimale::daVariant(
        c.scalar(QStringLiteral("select RitenutaAcconto from %1 where ID = :id").arg(tipo.testata), {{QStringLiteral(":id"), id}}));
    // Only the total is reduced; `imponibile` and `imposta` keep the row figures. For example,
    // 100.00 + 22.00 − 20.00 gives 102.00. `daDouble` restores the exact cents the doubles hold.
    t.totale = (Decimale::daDouble(t.imponibile) + Decimale::daDouble(t.imposta) - ritenuta).toDouble();
    return t;
}

Totali aggiornaTotali(db::Connection &c, Documento documento, qint64 idDocumento)
{
    return aggiornaTotali(c, tipoDocumento(documento), idDocumento);
}

Totali aggiornaTotali(db::Connection &c, const TipoDocumento &tipo, qint64 idDocumento)
{
    // The computation and the update share one transaction, so the header receives figures from
    // the same rows that were read.
    return db::inTransaction(c, db::Letture::PerChiave, [&] {
        const Totali t = calcolaTotali(c, tipo, idDocumento);
        // Table and column names come from the kind's declaration, never from a user.
        const ColonneTotali &k = tipo.totali;
        db::Params p{{QStringLiteral(":imponibile"), t.imponibile},
                     {QStringLiteral(":imposta"), t.imposta},
                     {QStringLiteral(":totale"), t.totale},
                     {QStringLiteral(":id"), idDocumento}};
        // The split VAT follows the rows as the totals do.
        QString scissa;
        // For a kind without a split-VAT column, `%5` stays empty and the column is not written.
        if (!k.ivaScissa.isEmpty()) {
            scissa = QStringLiteral(", %1 = :scissa").arg(k.ivaScissa);
            p << db::Param{QStringLiteral(":scissa"), t.ivaScissa};
        }
        c.execute(QStringLiteral("update %1 set %2 = :imponibile, %3 = :imposta, %4 = :totale%5 where ID = :id")
                      .arg(tipo.testata, k.imponibile, k.imposta, k.totale, scissa),
                  p);
        return t;
    });
}

CifreTestata cifreTestata(db::Query &testata, const TipoDocumento &tipo)
{
    CifreTestata t;
    t.totale = Decimale::daVariant(testata.fieldByName(tipo.totali.totale).value());
    t.imponibile = Decimale::daVariant(testata.fieldByName(tipo.totali.imponibile).value());
    if (!tipo.totali.ivaScissa.isEmpty()) t.ivaScissa = Decimale::daVariant(testata.fieldByName(tipo.totali.ivaScissa).value());
    // ScissionePagamenti is read only for the rule that uses it; otherwise `scissione` stays
    // false.
    if (tipo.dovuto == Dovuto::ImponibileInScissione) t.scissione = testata.fieldByName(QStringLiteral("ScissionePagamenti")).asBoolean();
    return t;
}

Decimale dovuto(const TipoDocumento &tipo, const CifreTestata &cifre)
{
    // No default: a rule added to the enum is named by the compiler here.
    switch (tipo.dovuto) {
    case Dovuto::Totale: return cifre.totale;
    // Under split payment a document with net 100.00 and total 122.00 owes 100.00; without it,
    // 122.00.
    case Dovuto::ImponibileInScissione: return cifre.scissione ? cifre.imponibile : cifre.totale;
    case Dovuto::TotaleMenoIvaScissa: return cifre.totale - cifre.ivaScissa;
    }
    // This is reached only if `tipo.dovuto` holds a value outside the enum's named rules.
    Q_UNREACHABLE();
    return cifre.totale;
}

Decimale dovuto(db::Connection &c, const TipoDocumento &tipo, qint64 id)
{
    db::Query q(&c);
    // The table comes from the kind's declaration, never from a user.
    q.setSql(QStringLiteral("select * from %1 where ID = :id").arg(tipo.testata));
    q.bind(QStringLiteral(":id"), id);
    q.open();
    // A document whose header is missing owes zero.
    if (q.eof()) return {};
    return dovuto(tipo, cifreTestata(q, tipo));
}

} // namespace documenti
