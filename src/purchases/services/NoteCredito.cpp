#include "NoteCredito.h"

#include "Righe.h"
#include "common/LineArithmetic.h"
#include "common/SqlText.h"
#include "core/Clock.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "sales/services/Documenti.h"

#include <QStringList>
#include <QVariant>

namespace acquisti {

namespace {

using scadenze::Genere;

const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

// A box counts when it holds something other than "*".
bool conta(const QString &testo) { return !testo.trimmed().isEmpty() && testo.trimmed() != QLatin1String("*"); }

// The options' row as values by column name (null without a row).
class Opzioni {
public:
    explicit Opzioni(db::Connection &c) : m_q(&c)
    {
        m_q.setSql(QStringLiteral("select top 1 * from opzioni"));
        m_q.open();
    }
    QVariant operator()(const QString &nome) { return m_q.eof() ? QVariant() : m_q.fieldByName(nome).value(); }

private:
    mutable db::Query m_q;
};

int righeDellaNota(db::Connection &c, qint64 idNota)
{
    return c.scalar(QStringLiteral("select count(*) from NotaCreditoCaricoRighe where NotaCredito_ID = :id"),
                    {{QStringLiteral(":id"), idNota}})
        .toInt();
}

} // namespace

vendite::TabellaRighe tabellaRigheNotaCredito()
{
    vendite::TabellaRighe t = vendite::tipoDocumento(Genere::NotaCreditoAcquisto).righe;
    t.quattroSconti = true;
    return t;
}

vendite::Totali aggiornaTotaliNotaCredito(db::Connection &c, qint64 id) { return aggiornaTotaliAcquisto(c, tabellaRigheNotaCredito(), id); }

vendite::EsitoRighe salvaRigheNotaCredito(db::Connection &c, qint64 id, const std::function<bool()> &scrivi)
{
    return vendite::salvaRighe(c, id, Genere::NotaCreditoAcquisto, [&] { return aggiornaTotaliNotaCredito(c, id); }, scrivi);
}

EsitoTestata salvaTestataNotaCredito(db::Connection &c, qint64 id, const std::function<bool()> &scrivi, bool ricostruisci,
                                     bool scartaPagamenti)
{
    return salvaTestata(c, Genere::NotaCreditoAcquisto, id, scrivi, ricostruisci, scartaPagamenti);
}

FiltroNoteCreditoFornitori filtroNoteCreditoFornitori(const CriteriNoteCreditoFornitori &k)
{
    FiltroNoteCreditoFornitori f;
    QStringList condizioni;
    if (conta(k.numero))
        condizioni << QStringLiteral("NumeroCarico like '") + common::RaddoppiaApici(k.numero) + QStringLiteral("*'");
    if (conta(k.progressivo)) {
        bool ok = false;
        const qint64 n = k.progressivo.trimmed().toLongLong(&ok);
        if (!ok) {
            f.errore = QStringLiteral("Attenzione numero non valido: %1").arg(k.progressivo.trimmed());
            f.casella = QStringLiteral("Edit2");
            return f;
        }
        condizioni << QStringLiteral("ProgressivoCarico = %1").arg(n);
    }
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
        if (t.size() != 10 || t.contains(u' ')) continue; // not typed whole yet
        const QDate giorno = QDate::fromString(t, kFormatoData);
        if (!giorno.isValid()) {
            f.errore = QStringLiteral("Attenzione data non valida: %1").arg(t);
            f.casella = QLatin1String(d.casella);
            return f;
        }
        // Dates in the filter language are day first; a row of the end day may carry a time,
        // so the bound is the next day's start.
        if (d.fine)
            condizioni << QStringLiteral("%1 < #%2#").arg(QLatin1String(d.colonna), giorno.addDays(1).toString(kFormatoData));
        else
            condizioni << QStringLiteral("%1 >= #%2#").arg(QLatin1String(d.colonna), giorno.toString(kFormatoData));
    }
    if (k.fornitore > 0) condizioni << QStringLiteral("Fornitore_ID = %1").arg(k.fornitore);
    f.filtro = condizioni.join(QStringLiteral(" and "));
    return f;
}

NotaCreditoCreata nuovaNotaCredito(db::Connection &c, const NuovaNotaCredito &d)
{
    return db::inTransaction(c, [&] {
        NotaCreditoCreata n;
        const FatturaCreata f =
            nuovaFattura(c, {.oggi = d.oggi, .valoriPredefiniti = d.valoriPredefiniti, .notaCredito = true, .storico = d.storico});
        n.id = f.id;
        n.progressivo = f.progressivo;
        n.scadenze = scadenze::generaScadenze(c, f.id, Genere::NotaCreditoAcquisto, false);
        return n;
    });
}

qint64 nuovaRigaNotaCredito(db::Connection &c, qint64 idNota, RigaNotaCredito tipo)
{
    return nuovaRigaNotaCredito(c, idNota,
                                tipo == RigaNotaCredito::SpeseTrasporto ? TipoRiga::SpeseTrasporto
                                : tipo == RigaNotaCredito::SpeseIncasso ? TipoRiga::SpeseIncasso
                                                                        : TipoRiga::Articolo);
}

qint64 nuovaRigaNotaCredito(db::Connection &c, qint64 idNota, TipoRiga tipo)
{
    static const RighePredefinite righe{
        .documento = QStringLiteral("Carico = true and FattNota = true"),
        .mancante = QStringLiteral("La nota di credito non esiste più nell'archivio: forse è stata eliminata da "
                                   "un'altra postazione."),
        .tabella = QStringLiteral("NotaCreditoCaricoRighe"),
        .colonnaDocumento = QStringLiteral("NotaCredito_ID"),
        .colonnaTotale = QStringLiteral("ValoreTotale"),
        .colonnaTipo = QStringLiteral("TipoRiga"),
        .tipi = {QStringLiteral("A"), QStringLiteral("T"), QStringLiteral("S")},
        .descrizioneArticolo = QStringLiteral("Articolo da inserire"),
        .conti = QStringLiteral("conto_ID_Predefinito_su_NoteCreditoAcquisto_"),
    };
    return nuovaRigaPredefinita(c, idNota, tipo, righe);
}

bool aggiornaImportiRigaNotaCredito(db::Connection &c, qint64 idx)
{
    return aggiornaImporti(c, QStringLiteral("NotaCreditoCaricoRighe"), QStringLiteral("IDX"), QStringLiteral("ValoreTotale"), idx);
}

bool scegliFatturaRiferimento(db::Connection &c, qint64 idNota, qint64 idFattura, const std::function<bool()> &postaTestata)
{
    return db::inTransaction(c, [&] {
        if (postaTestata && !postaTestata()) throw db::Annulla<bool>{false};
        db::Query f(&c);
        f.setSql(QStringLiteral("select NumeroCarico, Data from fattura where ID = :id and Carico = true and FattNota = false"));
        f.bind(QStringLiteral(":id"), idFattura);
        f.open();
        // A missing invoice writes nothing, the header included.
        if (idFattura <= 0 || f.eof()) throw db::Annulla<bool>{false};
        return c.execute(QStringLiteral("update fattura set NCFattNumRifCarico = :numero, NCFattDataRif = :data, NCFattIDRif = :fattura "
                                        "where ID = :id and Carico = true and FattNota = true"),
                         {{QStringLiteral(":numero"), f.fieldByName(QStringLiteral("NumeroCarico")).value()},
                          {QStringLiteral(":data"), f.fieldByName(QStringLiteral("Data")).value()},
                          {QStringLiteral(":fattura"), idFattura},
                          {QStringLiteral(":id"), idNota}}) > 0;
    });
}

int stessoProgressivoNotaCredito(db::Connection &c, qint64 id, qint64 progressivo, const QDate &dataRegistrazione)
{
    if (c.scalar(QStringLiteral("select max(NumerazioneUnicaNoteCredito) from opzioni")).toLongLong() != 0)
        return stessoProgressivo(c, id, progressivo, dataRegistrazione);
    const int anno = dataRegistrazione.isValid() ? dataRegistrazione.year() : 1899;
    return c.scalar(QStringLiteral("select count(*) from fattura where Carico = true and FattNota = true and "
                                   "ProgressivoCarico = :progressivo and DataRegistrazione >= :dal and DataRegistrazione < :al "
                                   "and ID <> :id"),
                    {{QStringLiteral(":progressivo"), progressivo},
                     {QStringLiteral(":dal"), QDate(anno, 1, 1)},
                     {QStringLiteral(":al"), QDate(anno + 1, 1, 1)},
                     {QStringLiteral(":id"), id}})
        .toInt();
}

Avviso avvisoProgressivoNotaCredito(qint64 progressivo, int quanti)
{
    return {avvisoProgressivo(progressivo, quanti).testo,
            QStringLiteral("Attenzione si è caricato un articolo già presente in archivio")};
}

QString notaRigaImportataAcquisto(const QString &numero, const QDate &data)
{
    return QStringLiteral(" Fattura numero: %1 Data: %2").arg(numero, data.isValid() ? data.toString(kFormatoData) : QString());
}

EsitoImportazioneAcquisto importaRigheFattura(db::Connection &c, qint64 idNota, const std::function<bool()> &postaTestata)
{
    return db::inTransaction(c, [&] {
        EsitoImportazioneAcquisto esito;
        if (postaTestata && !postaTestata()) {
            esito.testataRifiutata = true;
            throw db::Annulla<EsitoImportazioneAcquisto>{esito};
        }
        db::Query nota(&c);
        nota.setSql(QStringLiteral("select ID, DataRegistrazione, NCFattIDRif, NCFattNumRifCarico, NCFattDataRif from fattura "
                                   "where ID = :id and Carico = true and FattNota = true"));
        nota.bind(QStringLiteral(":id"), idNota);
        nota.open();
        if (nota.eof()) throw db::DbError(QStringLiteral("La nota di credito %1 non esiste più.").arg(idNota));
        const db::Field riferimento = nota.fieldByName(QStringLiteral("NCFattIDRif"));
        if (riferimento.isNull() || riferimento.asLargeInt() <= 0) {
            esito.senzaRiferimento = true;
            return esito;
        }
        const qint64 fattura = riferimento.asLargeInt();
        // Read in the transaction that copies it: an invoice deleted meanwhile leaves the note's
        // rows as they are (the earlier copy is not removed either).
        if (c.scalar(QStringLiteral("select count(*) from fattura where ID = :f and Carico = true and FattNota = false"),
                     {{QStringLiteral(":f"), fattura}})
                .toLongLong() == 0) {
            // The header's post goes too: the user is told that nothing changed.
            esito.fatturaMancante = true;
            throw db::Annulla<EsitoImportazioneAcquisto>{esito};
        }
        const db::Field dataRif = nota.fieldByName(QStringLiteral("NCFattDataRif"));
        const QString note = notaRigaImportataAcquisto(nota.fieldByName(QStringLiteral("NCFattNumRifCarico")).asString(),
                                                       dataRif.isNull() ? QDate() : dataRif.asDateTime().date());
        const QVariant data = nota.fieldByName(QStringLiteral("DataRegistrazione")).value();

        // One copy of the invoice's rows: the earlier copy goes first.
        esito.eliminate = c.execute(QStringLiteral("delete from NotaCreditoCaricoRighe where NotaCredito_ID = :nota and Fattura_ID = :f"),
                                    {{QStringLiteral(":nota"), idNota}, {QStringLiteral(":f"), fattura}});
        Opzioni opzione(c);
        int numero = righeDellaNota(c, idNota);

        db::Query origine(&c);
        origine.setSql(QStringLiteral("select * from Movimenti where Fattura_ID = :f order by ID"));
        origine.bind(QStringLiteral(":f"), fattura);
        origine.open();
        db::Query riga(&c);
        riga.setSql(QStringLiteral("select * from NotaCreditoCaricoRighe where IDX = 0"));
        riga.open();
        static const char *const uguali[] = {"Um",           "ValoreUnitario", "Sconto",      "TotaleImponibile", "AliquotaIva",
                                             "Descrizione",  "Articolo_ID",    "Codice",      "Iva_Id",           "Sconto2",
                                             "Sconto3",      "Sconto4"};
        for (origine.first(); !origine.eof(); origine.next()) {
            riga.append();
            auto a = [&riga](const char *nome) { return riga.fieldByName(QLatin1String(nome)); };
            for (const char *colonna : uguali) a(colonna).setValue(origine.fieldByName(QLatin1String(colonna)).value());
            a("ValoreTotale").setValue(origine.fieldByName(QStringLiteral("PrezzoCompleto")).value());
            a("NumeroRiga").setAsInteger(++numero);
            a("NotaCredito_ID").setValue(idNota);
            a("Fattura_ID").setValue(fattura);
            a("Data").setValue(data);
            a("ContabilitaConti_ID").setValue(opzione(QStringLiteral("conto_ID_Predefinito_su_NoteCreditoAcquisto_Generale")));
            a("Note").setAsString(note);
            if (!riga.post()) throw db::DbError(riga.lastError());
            esito.copiate << riga.fieldByName(QStringLiteral("IDX")).asLargeInt();
        }
        esito.totali = aggiornaTotaliNotaCredito(c, idNota);
        esito.scadenze = scadenze::generaScadenze(c, idNota, Genere::NotaCreditoAcquisto, true);
        return esito;
    });
}

EsitoEliminazioneNota eliminaNotaCredito(db::Connection &c, qint64 id)
{
    return eliminaAcquisto(c, Genere::NotaCreditoAcquisto, id);
}

} // namespace acquisti
