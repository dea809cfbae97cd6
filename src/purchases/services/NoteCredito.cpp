/*
 * Supplier credit notes built on the purchase-invoice and shared document services. Totals, rows
 * save, header save and delete forward with Documento::NotaCreditoAcquisto. The list's boxes
 * become a dataset filter. Creation reuses nuovaFattura and then builds the schedule. New rows
 * come from one preset table. The progressive check picks its scope from the joint-numbering
 * option.
 */
#include "NoteCredito.h"
#include "Elenco.h"

#include "Righe.h"
#include "common/LineArithmetic.h"
#include "common/IntervalliRicerca.h"
#include "common/SqlText.h"
#include "core/Clock.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "documenti/services/Documenti.h"

#include <QStringList>
#include <QVariant>

namespace acquisti {

namespace {

using documenti::Documento;

} // namespace

documenti::TabellaRighe tabellaRigheNotaCredito() { return documenti::tipoDocumento(Documento::NotaCreditoAcquisto).righe; }

documenti::Totali aggiornaTotaliNotaCredito(db::Connection &c, qint64 id)
{
    return documenti::aggiornaTotali(c, documenti::tipoDocumento(Documento::NotaCreditoAcquisto), id);
}

documenti::EsitoRighe salvaRigheNotaCredito(db::Connection &c, qint64 id, const std::function<bool()> &scrivi)
{
    // The totals callback recomputes this note's totals under the credit-note kind, and salvaRighe
    // decides when it runs.
    return documenti::salvaRighe(c, id, Documento::NotaCreditoAcquisto, [&] { return aggiornaTotaliNotaCredito(c, id); }, scrivi);
}

EsitoTestata salvaTestataNotaCredito(db::Connection &c, qint64 id, const std::function<bool()> &scrivi, bool ricostruisci,
                                     bool scartaPagamenti)
{
    return salvaTestata(c, Documento::NotaCreditoAcquisto, id, scrivi, ricostruisci, scartaPagamenti);
}

FiltroNoteCreditoFornitori filtroNoteCreditoFornitori(const CriteriNoteCreditoFornitori &k)
{
    FiltroNoteCreditoFornitori f;
    QStringList condizioni;
    if (common::casellaConta(k.numero))
        condizioni << QStringLiteral("NumeroCarico like '") + common::RaddoppiaApici(k.numero) + QStringLiteral("*'");
    // The progressive must read as a whole number once trimmed: " 12 " gives ProgressivoCarico =
    // 12, while "12a" gives the error on box Edit2. It is checked before the dates, so its error
    // is reported first.
    if (common::casellaConta(k.progressivo)) {
        bool ok = false;
        const qint64 n = k.progressivo.trimmed().toLongLong(&ok);
        if (!ok) {
            f.errore = QStringLiteral("Attenzione numero non valido: %1").arg(k.progressivo.trimmed());
            f.casella = QStringLiteral("Edit2");
            return f;
        }
        condizioni << QStringLiteral("ProgressivoCarico = %1").arg(n);
    }
    // One table drives the four date boxes. Each entry gives the box to name on error, the column,
    // and whether the date is an end bound.
    const struct {
        const QString &testo;
        const char *casella;
        const char *colonna;
        bool fine;
    } date[] = {{k.daData, "maskDaData", "Data", false},
                {k.aData, "maskAData", "Data", true},
                {k.daDataRegistrazione, "maskDaDataRegistrazione", "DataRegistrazione", false},
                {k.aDataRegistrazione, "maskADataRegistrazione", "DataRegistrazione", true}};
    for (const auto &d : date) {
        const QString t = d.testo.trimmed();
        // A box that is shorter than ten characters, or still holds a blank, is skipped rather
        // than reported, so a partly typed date adds no condition.
        if (t.size() != 10 || t.contains(u' ')) continue; // not typed whole yet
        const QDate giorno = QDate::fromString(t, kFormatoDataRicerca);
        if (!giorno.isValid()) {
            f.errore = QStringLiteral("Attenzione data non valida: %1").arg(t);
            f.casella = QLatin1String(d.casella);
            return f;
        }
        // Dates in the filter language are day first; a row of the end day may carry a time,
        // so the bound is the next day's start.
        if (d.fine)
            condizioni << QStringLiteral("%1 < #%2#").arg(QLatin1String(d.colonna), giorno.addDays(1).toString(kFormatoDataRicerca));
        else
            condizioni << QStringLiteral("%1 >= #%2#").arg(QLatin1String(d.colonna), giorno.toString(kFormatoDataRicerca));
    }
    // A supplier key of 0 or less adds nothing.
    if (k.fornitore > 0) condizioni << QStringLiteral("Fornitore_ID = %1").arg(k.fornitore);
    f.filtro = condizioni.join(QStringLiteral(" and "));
    return f;
}

NotaCreditoCreata nuovaNotaCredito(db::Connection &c, const NuovaNotaCredito &d)
{
    // The header and the schedule are written in one transaction. conScadenze is left at its
    // default, and the schedule is built here so that its result can be returned in n.scadenze.
    return db::inTransaction(c, db::Letture::PerChiave, [&] {
        NotaCreditoCreata n;
        const FatturaCreata f =
            nuovaFattura(c, {.oggi = d.oggi, .valoriPredefiniti = d.valoriPredefiniti, .documento = documenti::Documento::NotaCreditoAcquisto, .storico = d.storico});
        n.id = f.id;
        n.progressivo = f.progressivo;
        n.scadenze = scadenze::generaScadenze(c, f.id, Documento::NotaCreditoAcquisto, false);
        return n;
    });
}

qint64 nuovaRigaNotaCredito(db::Connection &c, qint64 idNota, RigaNotaCredito tipo)
{
    // Both expense kinds keep their meaning; any other value becomes an article row.
    return nuovaRigaNotaCredito(c, idNota,
                                tipo == RigaNotaCredito::SpeseTrasporto ? TipoRiga::SpeseTrasporto
                                : tipo == RigaNotaCredito::SpeseIncasso ? TipoRiga::SpeseIncasso
                                                                        : TipoRiga::Articolo);
}

qint64 nuovaRigaNotaCredito(db::Connection &c, qint64 idNota, TipoRiga tipo)
{
    // Built once, on the first call, and shared afterwards. It holds the note kind, the message
    // used when the note is gone, the column that holds the row kind, the codes of each kind, and
    // the article row's description.
    static const RighePredefinite righe{
        .documento = documenti::Documento::NotaCreditoAcquisto,
        .mancante = QStringLiteral("La nota di credito non esiste più nell'archivio: forse è stata eliminata da "
                                   "un'altra postazione."),
        .colonnaTipo = QStringLiteral("TipoRiga"),
        .tipi = {QStringLiteral("A"), QStringLiteral("T"), QStringLiteral("S")},
        .descrizioneArticolo = QStringLiteral("Articolo da inserire"),
    };
    return nuovaRigaPredefinita(c, idNota, tipo, righe);
}

bool aggiornaImportiRigaNotaCredito(db::Connection &c, qint64 idx)
{
    return aggiornaImporti(c, tabellaRigheNotaCredito(), idx);
}

int stessoProgressivoNotaCredito(db::Connection &c, qint64 id, qint64 progressivo, const QDate &dataRegistrazione)
{
    // A nonzero maximum of NumerazioneUnicaNoteCredito switches to the joint series, where
    // stessoProgressivo counts both purchase kinds. Otherwise only supplier credit notes are
    // counted below.
    if (c.scalar(QStringLiteral("select max(NumerazioneUnicaNoteCredito) from opzioni")).toLongLong() != 0)
        return stessoProgressivo(c, id, progressivo, dataRegistrazione);
    // An invalid date counts as the year 1899. The year runs from its first day up to, but not
    // including, the next year's first day, so a registration on the last day counts whatever its
    // time. ID <> :id keeps the note being edited out of the count.
    const int anno = dataRegistrazione.isValid() ? dataRegistrazione.year() : 1899;
    const documenti::TipoDocumento &nota = documenti::tipoDocumento(Documento::NotaCreditoAcquisto);
    return c.scalar(QStringLiteral("select count(*) from %1 where %2 and "
                                   "ProgressivoCarico = :progressivo and DataRegistrazione >= :dal and DataRegistrazione < :al "
                                   "and ID <> :id")
                        .arg(nota.testata, nota.filtro()),
                    {{QStringLiteral(":progressivo"), progressivo},
                     {QStringLiteral(":dal"), QDate(anno, 1, 1)},
                     {QStringLiteral(":al"), QDate(anno + 1, 1, 1)},
                     {QStringLiteral(":id"), id}})
        .toInt();
}

Avviso avvisoProgressivoNotaCredito(qint64 progressivo, int quanti)
{
    // The message is the purchase invoices' progressive warning; only the caption is specific to
    // the note.
    return {avvisoProgressivo(progressivo, quanti).testo,
            QStringLiteral("Attenzione si è caricato un articolo già presente in archivio")};
}

EsitoEliminazioneNota eliminaNotaCredito(db::Connection &c, qint64 id)
{
    // Because eliminaAcquisto checks the kind, the id of a purchase invoice deletes nothing here.
    return eliminaAcquisto(c, Documento::NotaCreditoAcquisto, id);
}

} // namespace acquisti
