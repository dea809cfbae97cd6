/*
 * Works out the next document number and the next transmission progressive from the highest stored
 * values, reads a seized vehicle, and stores a new sales document header. nuovoDocumento does all
 * of its work inside one transaction. It takes the numbering lock first, then calls prossimoNumero
 * and prossimoProgressivo, then inserts the header with defaults from opzioni. After the row is
 * posted it can mark the seizure billed and build the schedule. The lock has to come before the
 * max() reads, or two connections could read the same highest number.
 */
#include "Numerazione.h"

#include "db/Command.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "Scadenze.h"

namespace documenti {

namespace {

// True when the scalar is non-zero; a null result converts to 0, so an empty table reads as false.
bool siNo(db::Connection &c, const QString &sql) { return c.scalar(sql).toLongLong() != 0; }

} // namespace

// Example: filtered rows numbered 7 and 12 give max 12 and return 13; no matching rows gives a
// null max, toLongLong 0, result 1.
qint64 prossimoNumero(db::Connection &c, Documento documento, const QString &serie)
{
    const TipoDocumento &tipo = tipoDocumento(documento);
    // Table and column names come from the kind's declaration, never from a user.
    QString sql = QStringLiteral("select max(%1) from %2 where Storico = false and NonNumerare = false").arg(tipo.colonnaNumero, tipo.testata);
    db::Params p;
    // The series filter needs both a given series and the company flag: series "A" with
    // FatturazioneMultipla 0 is numbered over every series.
    const bool perSerie = !serie.isEmpty() && siNo(c, QStringLiteral("select max(FatturazioneMultipla) from ditta"));
    if (perSerie) {
        sql += QStringLiteral(" and SerieFatturazione = :serie");
        p.append({QStringLiteral(":serie"), serie});
    }
    // The joint numbering is the one sequence of the sales invoices and credit notes.
    if (siNo(c, QStringLiteral("select max(NumerazioneUnicaNoteCredito) from opzioni")))
        sql += QStringLiteral(" and ") + tipo.filtroNumerazioneUnica();
    else
        sql += QStringLiteral(" and ") + tipo.filtro();
    // max() rather than the highest row first: a row without a number never counts.
    return c.scalar(sql, p).toLongLong() + 1;
}

qint64 prossimoProgressivo(db::Connection &c)
{
    // No Storico, NonNumerare or kind filter, so the progressive is one sequence over every row of
    // fattura.
    return c.scalar(QStringLiteral("select max(DatiTrasmissione_NumeroInterno) from fattura")).toLongLong() + 1;
}

VeicoloSequestrato veicoloSequestrato(db::Connection &c, qint64 id)
{
    db::Query s(&c);
    s.setSql(QStringLiteral("select AutoTarga, Data, DataDissequestro from Sequestri where Id = :id"));
    s.bind(QStringLiteral(":id"), id);
    s.open();
    // A missing seizure throws instead of returning null fields, which aborts the caller's
    // transaction work.
    if (s.isEmpty()) throw db::DbError(QStringLiteral("Il sequestro %1 non esiste più.").arg(id));
    return {.targa = s.fieldByName(QStringLiteral("AutoTarga")).value(),
            .ingresso = s.fieldByName(QStringLiteral("Data")).value(),
            .uscita = s.fieldByName(QStringLiteral("DataDissequestro")).value()};
}

DocumentoCreato nuovoDocumento(db::Connection &c, const NuovoDocumento &d)
{
    return db::inTransaction(c, db::Letture::PerChiave, [&] {
        // Another workstation numbering now waits here until this document is stored.
        c.lockForNumbering(QStringLiteral("fattura"));
        // Both values are read after the lock is taken, so no other numbering transaction can post
        // between the read and this insert.
        DocumentoCreato creato;
        const TipoDocumento &tipo = tipoDocumento(d.documento);
        creato.numero = prossimoNumero(c, d.documento, d.serie);
        creato.progressivo = prossimoProgressivo(c);

        db::Query q(&c);
        // The filter on ID 0 is meant to match no row; the open query only supplies the table's
        // columns for the insert buffer.
        q.setSql(QStringLiteral("select * from %1 where ID = 0").arg(tipo.testata));
        q.open();
        q.insert();
        auto campo = [&q](const char *nome) { return q.fieldByName(QLatin1String(nome)); };
        campo("Storico").setValue(false);
        if (!d.serie.isEmpty()) q.fieldByName(tipo.colonnaSerie).setAsString(d.serie);
        q.fieldByName(tipo.colonnaNumero).setValue(creato.numero);
        // The flags that tell the kind in its table.
        for (const auto &[colonna, valore] : tipo.segni) q.fieldByName(colonna).setValue(valore);
        campo("NonNumerare").setValue(false);
        campo("EsportatoXml").setValue(false);
        campo("Data").setValue(d.oggi);
        campo("DatiTrasmissione_NumeroInterno").setValue(creato.progressivo);
        campo("DatiTrasmissione_ProgressivoInvio").setValue(creato.progressivo);
        campo("DatiGenerali_Divisa").setAsString(QStringLiteral("EUR"));
        db::Query opzioni(&c);
        // There is no order by, so top 1 takes whichever options row the server returns first.
        opzioni.setSql(QStringLiteral("select top 1 Bank_ID, ModPagamento_Id from opzioni"));
        opzioni.open();
        campo("Banca_ID").setValue(opzioni.fieldByName(QStringLiteral("Bank_ID")).value());
        campo("ModPagamento_Id").setValue(opzioni.fieldByName(QStringLiteral("ModPagamento_Id")).value());
        if (d.sequestro > 0) {
            const VeicoloSequestrato v = veicoloSequestrato(c, d.sequestro);
            campo("Targa").setValue(v.targa);
            campo("DataIngressoVeicolo").setValue(v.ingresso);
            campo("DataUscitaVeicolo").setValue(v.uscita);
            campo("Sequestro_ID").setValue(d.sequestro);
        }
        // The hook runs after every default above, so it can overwrite any of them, the number
        // included.
        if (d.valoriPredefiniti) d.valoriPredefiniti(q);
        if (!q.post()) throw db::DbError(q.lastError());
        creato.id = campo("ID").value().toLongLong();
        // Number and progressive are read back from the posted row, so the returned values match
        // what was stored even if the hook changed them.
        creato.numero = q.fieldByName(tipo.colonnaNumero).value().toLongLong();
        creato.progressivo = campo("DatiTrasmissione_NumeroInterno").value().toLongLong();
        // This runs after post because it needs the new header's id.
        if (d.sequestro > 0)
            db::Command::execute(&c, QStringLiteral("update Sequestri set Fatturato = true, Fattura_Id = :fattura where Id = :id"),
                                 {{QStringLiteral(":fattura"), creato.id}, {QStringLiteral(":id"), d.sequestro}});
        // The schedule is built from the stored header, so it must follow post and use the new id.
        if (d.conScadenze)
            scadenze::generaScadenze(c, creato.id, d.documento, false);
        return creato;
    });
}

} // namespace documenti
