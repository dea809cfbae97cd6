/*
 * Numbers purchase documents and counts the duplicates that the editors warn about.
 * prossimoProgressivo finds the year's highest progressive in the kind's series and adds one.
 * nuovaFattura takes the numbering lock, then inserts the header in one transaction with the
 * kind's flags, today's dates, the options' payment method and bank, the caller's defaults and, if
 * asked, the schedule. The stesso functions count other documents that share a number, date or
 * progressive. The avviso functions turn such a count into a message and a caption.
 */
#include "Numerazione.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "documenti/services/Scadenze.h"

namespace acquisti {

// Only non-history rows count, and only those registered on or after the first day of oggi's year
// or with no registration date. With no such row the maximum is null, which reads as 0, so the
// year's first document gets 1; a maximum of 41 gives 42.
qint64 prossimoProgressivo(db::Connection &c, documenti::Documento documento, const QDate &oggi)
{
    const documenti::TipoDocumento &tipo = documenti::tipoDocumento(documento);
    // The joint numbering is the one sequence of the purchase invoices and supplier credit notes.
    // Table names come from the kind's declaration, never from a user.
    QString sql = QStringLiteral("select max(ProgressivoCarico) from %1 where ProgressivoCarico is not null and "
                                 "Storico = false and (DataRegistrazione is null or DataRegistrazione >= :inizio) and ")
                      .arg(tipo.testata);
    // With a nonzero joint option, filtroNumerazioneUnica spans both purchase kinds; otherwise the
    // kind's own filter keeps its series separate.
    if (c.scalar(QStringLiteral("select max(NumerazioneUnicaNoteCredito) from opzioni")).toLongLong() != 0)
        sql += tipo.filtroNumerazioneUnica();
    else
        sql += tipo.filtro();
    return c.scalar(sql, {{QStringLiteral(":inizio"), QDate(oggi.year(), 1, 1)}}).toLongLong() + 1;
}

FatturaCreata nuovaFattura(db::Connection &c, const NuovaFattura &d)
{
    return db::inTransaction(c, db::Letture::PerChiave, [&] {
        // The same lock as the sales numbering: one document numbered at a time on the server.
        c.lockForNumbering(QStringLiteral("fattura"));
        FatturaCreata creata;
        creata.progressivo = prossimoProgressivo(c, d.documento, d.oggi);
        const documenti::TipoDocumento &tipo = documenti::tipoDocumento(d.documento);
        db::Query q(&c);
        // This query only supplies the table's fields; insert appends the new row to it.
        q.setSql(QStringLiteral("select * from fattura where ID = 0"));
        q.open();
        q.insert();
        auto campo = [&q](const char *nome) { return q.fieldByName(QLatin1String(nome)); };
        campo("Num").setValue(1);
        campo("ProgressivoCarico").setValue(creata.progressivo);
        campo("Storico").setValue(d.storico);
        // The flags that tell the kind in its table.
        for (const auto &[colonna, valore] : tipo.segni) q.fieldByName(colonna).setValue(valore);
        campo("Data").setValue(d.oggi);
        campo("DataRegistrazione").setValue(d.oggi);
        db::Query opzioni(&c);
        opzioni.setSql(QStringLiteral("select top 1 Carico_ModPagamento_Id, Bank_ID from opzioni"));
        opzioni.open();
        campo("ModPagamento_Id").setValue(opzioni.fieldByName(QStringLiteral("Carico_ModPagamento_Id")).value());
        campo("Banca_ID").setValue(opzioni.fieldByName(QStringLiteral("Bank_ID")).value());
        // The caller's defaults are applied after the options' values and may overwrite any field,
        // including the progressive.
        if (d.valoriPredefiniti) d.valoriPredefiniti(q);
        if (!q.post()) throw db::DbError(q.lastError());
        creata.id = campo("ID").value().toLongLong();
        // The ID and the progressive are read back after post, so the result reflects what was
        // stored even if valoriPredefiniti changed the number.
        creata.progressivo = campo("ProgressivoCarico").value().toLongLong();
        if (d.conScadenze)
            scadenze::generaScadenze(c, creata.id, d.documento, false);
        return creata;
    });
}

namespace {

int conta(db::Connection &c, const QString &sql, const db::Params &p) { return c.scalar(sql, p).toInt(); }

// The purchase documents of either kind (the invoices' joint numbering's condition), as their
// table and flag declare them.
QString acquistiDiOgniTipo()
{
    // Returns the table plus a where clause covering both purchase kinds, so callers append their
    // own conditions with " and ".
    const documenti::TipoDocumento &tipo = documenti::tipoDocumento(documenti::Documento::FatturaAcquisto);
    return QStringLiteral("%1 where %2").arg(tipo.testata, tipo.filtroNumerazioneUnica());
}

} // namespace

int stessoNumeroDelFornitore(db::Connection &c, qint64 id, const QString &numero, const QDate &data, qint64 fornitore)
{
    // Without a number, a valid date and a supplier key above 0, no query runs and the count is 0,
    // so no warning follows.
    if (numero.isEmpty() || !data.isValid() || fornitore <= 0) return 0;
    // Table and column names come from the kind's declaration, never from a user.
    const documenti::TipoDocumento &tipo = documenti::tipoDocumento(documenti::Documento::FatturaAcquisto);
    // Counts rows of the same kind with the same number, exact Data and supplier; ID <> :id leaves
    // the edited invoice out.
    return conta(c,
                 QStringLiteral("select count(*) from %1 where %2 and %3 = :numero and Data = :data and %4 = :fornitore and ID <> :id")
                     .arg(tipo.testata, tipo.filtro(), tipo.colonnaNumero, tipo.colonnaParte),
                 {{QStringLiteral(":numero"), numero},
                  {QStringLiteral(":data"), data},
                  {QStringLiteral(":fornitore"), fornitore},
                  {QStringLiteral(":id"), id}});
}

int stessoProgressivo(db::Connection &c, qint64 id, qint64 progressivo, const QDate &dataRegistrazione)
{
    // An invalid date counts as 1899, and the range stops before the next year's first day. Both
    // purchase kinds are counted whatever the joint option says.
    const int anno = dataRegistrazione.isValid() ? dataRegistrazione.year() : 1899;
    // The whole last day of the year counts, whatever time a registration date carries.
    return conta(c,
                 QStringLiteral("select count(*) from %1 and ProgressivoCarico = :progressivo and "
                                "DataRegistrazione >= :dal and DataRegistrazione < :al and ID <> :id")
                     .arg(acquistiDiOgniTipo()),
                 {{QStringLiteral(":progressivo"), progressivo},
                  {QStringLiteral(":dal"), QDate(anno, 1, 1)},
                  {QStringLiteral(":al"), QDate(anno + 1, 1, 1)},
                  {QStringLiteral(":id"), id}});
}

int stessoNumeroEData(db::Connection &c, qint64 id, const QString &numero, const QDate &data)
{
    // Counts across any supplier and both purchase kinds; an empty number or an invalid date
    // returns 0 without a query.
    if (numero.isEmpty() || !data.isValid()) return 0;
    return conta(c,
                 QStringLiteral("select count(*) from %1 and %2 = :numero and Data = :data and ID <> :id")
                     .arg(acquistiDiOgniTipo(), documenti::tipoDocumento(documenti::Documento::FatturaAcquisto).colonnaNumero),
                 {{QStringLiteral(":numero"), numero}, {QStringLiteral(":data"), data}, {QStringLiteral(":id"), id}});
}

Avviso avvisoNumeroDelFornitore(const QString &numero, int quanti)
{
    return {QStringLiteral("Attenzione la fattura %1 è già presente in altri %2 Record.").arg(numero).arg(quanti),
            QStringLiteral("Attenzione si è caricato una fattura fornitore già presente in archivio")};
}

Avviso avvisoProgressivo(qint64 progressivo, int quanti)
{
    return {QStringLiteral("Attenzione il Numero Progressivo (Numero:%1) è già presente in altri %2 Record.").arg(progressivo).arg(quanti),
            QStringLiteral("Attenzione si è inserito un numero progressivo già presente in archivio")};
}

Avviso avvisoNumeroEData(const QString &numero, int quanti)
{
    // The caption is the same as the progressive warning's.
    return {QStringLiteral("Attenzione la data ed il Numero di Fattura:%1 è già presente in altri %2 Record.").arg(numero).arg(quanti),
            QStringLiteral("Attenzione si è inserito un numero progressivo già presente in archivio")};
}

} // namespace acquisti
