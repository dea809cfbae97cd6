#include "Fatture.h"
#include "documenti/services/Documenti.h"

#include "common/IntervalliRicerca.h"
#include "common/SqlText.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QDate>
#include <QSet>
#include <QStringList>

#include <utility>

namespace vendite {

QList<qint64> fattureConOrdine(db::Connection &c, const QString &testo)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("Select Fattura_ID from OrdiniClienti where Numero like :testo"));
    q.bind(QStringLiteral(":testo"), QString(u'%' + testo + u'%'));
    q.open();
    QList<qint64> ids;
    QSet<qint64> visti;
    for (q.first(); !q.eof(); q.next()) {
        const qint64 id = q.field(0).asLargeInt();
        if (!visti.contains(id)) {
            visti.insert(id);
            ids << id;
        }
    }
    return ids;
}

documenti::FiltroDocumenti filtroRicerca(db::Connection &c, const CriteriFatture &k)
{
    documenti::FiltroDocumenti f;
    QStringList condizioni;
    common::Intervalli iv = common::leggiIntervalli({k.daData, k.aData, k.daNumero, k.aNumero});
    if (!iv.valido()) {
        f.errore = iv.errore;
        f.casella = iv.casella;
        return f;
    }
    // The upper number bound comes after the plate and the order: a search by order number
    // that finds nothing replaces the conditions before it.
    const std::optional<qint64> aNumero = std::exchange(iv.aNumero, std::nullopt);
    condizioni << iv.condizioni(QStringLiteral("Data"), QStringLiteral("Num"));
    if (common::casellaConta(k.targa))
        condizioni << QStringLiteral("Targa like '") + common::RaddoppiaApici(k.targa) + QStringLiteral("*'");
    if (common::casellaConta(k.ordine)) {
        const QList<qint64> ids = fattureConOrdine(c, k.ordine);
        if (ids.isEmpty()) {
            condizioni = {QStringLiteral("Id=0")};
        } else {
            QStringList uguali;
            for (qint64 id : ids) uguali << QStringLiteral("ID = %1").arg(id);
            condizioni << u'(' + uguali.join(QStringLiteral(" or ")) + u')';
        }
    }
    if (aNumero) condizioni << QStringLiteral("Num <= %1").arg(*aNumero);
    if (k.cliente > 0) condizioni << QStringLiteral("Cliente_ID = %1").arg(k.cliente);
    if (common::casellaConta(k.serie))
        condizioni << QStringLiteral("SerieFatturazione = '") + common::RaddoppiaApici(k.serie) + u'\'';
    if (k.banca > 0) condizioni << QStringLiteral("Banca_ID = %1").arg(k.banca);
    if (k.modPagamento > 0) condizioni << QStringLiteral("ModPagamento_Id = %1").arg(k.modPagamento);
    f.filtro = condizioni.join(QStringLiteral(" and "));
    return f;
}

std::optional<qint64> precedenteConDataSuccessiva(db::Connection &c, qint64 numero, const QDate &data, const QString &serie,
                                                  documenti::Documento documento)
{
    if (!data.isValid()) return std::nullopt;
    const documenti::TipoDocumento &tipo = documenti::tipoDocumento(documento);
    // Table and column names come from the kind's declaration, never from a user.
    QString sql = QStringLiteral("select top 1 %1 as Numero, Data from %2 where Data > #01/01/2000# and %1 < :num "
                                 "and Data >= :inizio and Data < :fine")
                      .arg(tipo.colonnaNumero, tipo.testata);
    db::Params p = {{QStringLiteral(":num"), numero},
                    {QStringLiteral(":inizio"), QDate(data.year(), 1, 1)},
                    {QStringLiteral(":fine"), QDate(data.year() + 1, 1, 1)}};
    if (!serie.isEmpty() && !tipo.colonnaSerie.isEmpty()
        && c.scalar(QStringLiteral("select max(FatturazioneMultipla) from ditta")).toLongLong() != 0) {
        sql += QStringLiteral(" and %1 = :serie").arg(tipo.colonnaSerie);
        p.append({QStringLiteral(":serie"), serie});
    }
    // The joint numbering is the one sequence of the sales invoices and credit notes.
    if (c.scalar(QStringLiteral("select max(NumerazioneUnicaNoteCredito) from opzioni")).toLongLong() != 0)
        sql += QStringLiteral(" and ") + tipo.filtroNumerazioneUnica();
    else
        sql += QStringLiteral(" and ") + tipo.filtro();
    sql += QStringLiteral(" order by %1 desc").arg(tipo.colonnaNumero);
    db::Query q(&c);
    q.setSql(sql);
    for (const auto &[nome, valore] : p) q.bind(nome, valore);
    q.open();
    if (q.isEmpty()) return std::nullopt;
    // The typed date is a day: a previous invoice of the same day is in order.
    if (q.fieldByName(QStringLiteral("Data")).asDateTime().date() > data) return q.fieldByName(QStringLiteral("Numero")).asLargeInt();
    return std::nullopt;
}

EsitoEliminazione eliminaFattura(db::Connection &c, qint64 id)
{
    const db::Params p = {{QStringLiteral(":id"), id}};
    return db::inTransaction(c, db::Letture::PerChiave, [&] {
        EsitoEliminazione e;
        // The invoice's header first, as every action on a document takes it.
        documenti::prendiTestata(c, documenti::tipoDocumento(documenti::Documento::FatturaVendita).testata, id);
        // A credit note keeps the number of the invoice it corrects and imports its rows: while
        // one names it the invoice stays (read in the same transaction as the delete, so a note
        // referring to it meanwhile cancels one of the two).
        // Table and column names come from the kinds' declarations, never from a user.
        const documenti::TipoDocumento &nota = documenti::tipoDocumento(*documenti::notaCreditoDi(documenti::Documento::FatturaVendita));
        db::Query note(&c);
        note.setSql(QStringLiteral("select %1 as Numero, %2 as Serie, Data from %3 where %4 and %5 = :id and ID <> :id "
                                   "order by Data, %1")
                        .arg(nota.colonnaNumero, nota.colonnaSerie, nota.testata, nota.filtro(), nota.riferimento->idNota));
        note.bind(QStringLiteral(":id"), id);
        note.open();
        for (note.first(); !note.eof(); note.next()) {
            QString numero = note.fieldByName(QStringLiteral("Numero")).asString();
            const QString serie = note.fieldByName(QStringLiteral("Serie")).asString().trimmed();
            if (!serie.isEmpty()) numero += u'/' + serie;
            e.noteCredito << QStringLiteral("n. %1 del %2").arg(numero, note.fieldByName(QStringLiteral("Data")).asDateTime().toString(QStringLiteral("dd/MM/yyyy")));
        }
        if (!e.noteCredito.isEmpty()) return e;
        // The quotes imported into the invoice count as not invoiced again.
        e.preventiviLiberati = c.execute(QStringLiteral("update %1 set Fatturato = false where ID in "
                                                        "(select Preventivo_Id from FatturaPreventiviRighe where Fattura_ID = :id)")
                                             .arg(documenti::tipoDocumento(documenti::Documento::Preventivo).testata),
                                         p);
        e.sequestriLiberati = c.execute(QStringLiteral("update Sequestri set Fatturato = false, Fattura_Id = 0 where Fattura_Id = :id"), p);
        const documenti::EsitoEliminazioneDocumento d = documenti::eliminaDocumento(c, documenti::tipoDocumento(documenti::Documento::FatturaVendita), id);
        e.ordini = d.dipendenti.value(0);
        e.collegamentiPreventivi = d.dipendenti.value(1);
        e.primaNota = d.primaNota;
        e.scadenze = d.scadenze;
        e.righe = d.righe;
        e.allegati = d.allegati;
        e.eliminata = d.eliminata;
        return e;
    });
}

QString messaggioNoteCollegate(const QStringList &noteCredito)
{
    return QStringLiteral("Impossibile eliminare la fattura: è richiamata dalle note di credito %1.\n"
                          "Eliminare prima le note di credito, oppure togliere da esse il riferimento alla fattura.")
        .arg(noteCredito.join(QStringLiteral(", ")));
}

} // namespace vendite
