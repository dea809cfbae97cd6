#include "Riferimento.h"
#include "RigheComuni.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QDateTime>
#include <QVariant>

namespace documenti {

namespace {

// The kind of fattura row `id` (nullptr when there is none).
const TipoDocumento *tipoDi(db::Connection &c, qint64 id)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("select Carico, FattNota from fattura where ID = :id"));
    q.bind(QStringLiteral(":id"), id);
    q.open();
    if (q.eof()) return nullptr;
    return &tipoDocumento(documentoDi(q.fieldByName(QStringLiteral("Carico")).asBoolean(),
                                      q.fieldByName(QStringLiteral("FattNota")).asBoolean()));
}

QString nonNota(const TipoDocumento &tipo)
{
    return QStringLiteral("Attenzione il documento è una %1, non una nota di credito: la fattura di riferimento si sceglie e "
                          "si importa solo su una nota di credito. Apri la nota di credito da correggere e ripeti da lì.")
        .arg(tipo.descrizione);
}

QString tipoErrato(const TipoDocumento &nota, const TipoDocumento &scelto)
{
    const TipoDocumento &giusto = tipoDocumento(nota.riferimento->tipo);
    return QStringLiteral("Attenzione il documento di riferimento è una %1, ma una %2 corregge solo una %3: nulla è stato "
                          "salvato. Premi \"Trova Fattura\" e scegli una %3.")
        .arg(scelto.descrizione, nota.descrizione, giusto.descrizione);
}

// The text a copied row carries in Note, in the words the kind declares.
QString notaRiga(const Riferimento &r, db::Query &nota)
{
    const db::Field numero = nota.fieldByName(r.numeroNota);
    QString testo = QStringLiteral(" Fattura numero: ")
                    + (r.numeroIntero ? QString::number(numero.isNull() ? 0 : numero.asLargeInt()) : numero.asString());
    if (!r.serieNota.isEmpty()) testo += QStringLiteral(" Serie: ") + nota.fieldByName(r.serieNota).asString();
    testo += QStringLiteral(" Data: ");
    const db::Field data = nota.fieldByName(r.dataNota);
    if (!data.isNull()) {
        const QDateTime d = data.asDateTime();
        testo += d.date().toString(QStringLiteral("dd/MM/yyyy"));
        if (r.dataConOra && d.time() != QTime(0, 0)) testo += u' ' + d.time().toString(QStringLiteral("HH:mm:ss"));
    }
    return testo;
}

// The options' account of a copied row: by its type (empty where the kind copies no types).
QString contoPerTipo(const QString &prefisso, const QString &tipoRiga)
{
    const QString t = tipoRiga.toUpper();
    if (t == QLatin1String("S")) return prefisso + QStringLiteral("SpeseIncasso");
    if (t == QLatin1String("T")) return prefisso + QStringLiteral("SpeseTrasporto");
    return prefisso + QStringLiteral("Generale");
}

QString tipoRigaCopiata(const QString &tipo)
{
    // Only the upper-case letters: a "d" stays as it is.
    if (tipo == QLatin1String("D") || tipo == QLatin1String("C")) return QStringLiteral("N");
    return tipo;
}

// The header the editor shows stored first (`postaTestata`), then the kind of credit note
// `idNota`: a refused post, or a document that is no credit note, writes nothing.
template <typename Esito>
const TipoDocumento &notaCredito(db::Connection &c, qint64 idNota, const std::function<bool()> &postaTestata, Esito &esito)
{
    if (postaTestata && !postaTestata()) {
        esito.testataRifiutata = true;
        throw db::Annulla<Esito>{esito};
    }
    const TipoDocumento *nota = tipoDi(c, idNota);
    if (!nota) throw db::DbError(QStringLiteral("La nota di credito %1 non esiste più.").arg(idNota));
    if (!nota->riferimento) {
        esito.errore = nonNota(*nota);
        throw db::Annulla<Esito>{esito};
    }
    return *nota;
}

// Document `id` as the reference of a note of kind `nota`, read in the transaction that writes
// it: one gone meanwhile (here or by another workstation), or of the wrong kind, writes nothing.
template <typename Esito>
void controllaRiferimento(db::Connection &c, const TipoDocumento &nota, qint64 id, Esito &esito)
{
    const TipoDocumento *scelto = id > 0 ? tipoDi(c, id) : nullptr;
    if (!scelto) {
        esito.documentoMancante = true;
        throw db::Annulla<Esito>{esito};
    }
    if (scelto->documento != nota.riferimento->tipo) {
        esito.errore = tipoErrato(nota, *scelto);
        throw db::Annulla<Esito>{esito};
    }
}

} // namespace

EsitoRiferimento scegliRiferimento(db::Connection &c, qint64 idNota, qint64 idRiferimento, const std::function<bool()> &postaTestata)
{
    return db::inTransaction(c, db::Letture::PerChiave, [&] {
        EsitoRiferimento esito;
        const TipoDocumento &nota = notaCredito(c, idNota, postaTestata, esito);
        const Riferimento &r = *nota.riferimento;
        const TipoDocumento &scelto = tipoDocumento(r.tipo);
        controllaRiferimento(c, nota, idRiferimento, esito);
        db::Query f(&c);
        f.setSql(QStringLiteral("select * from %1 where ID = :id").arg(scelto.testata));
        f.bind(QStringLiteral(":id"), idRiferimento);
        f.open();
        // Column names come from the kinds' declarations, never from a user.
        QString sql = QStringLiteral("update %1 set %2 = :numero, %3 = :data, %4 = :riferimento")
                          .arg(nota.testata, r.numeroNota, r.dataNota, r.idNota);
        db::Params valori{{QStringLiteral(":numero"), f.fieldByName(scelto.colonnaNumero).value()},
                          {QStringLiteral(":data"), f.fieldByName(QStringLiteral("Data")).value()},
                          {QStringLiteral(":riferimento"), idRiferimento},
                          {QStringLiteral(":id"), idNota}};
        if (!r.serieNota.isEmpty()) {
            sql += QStringLiteral(", %1 = :serie").arg(r.serieNota);
            valori.append({QStringLiteral(":serie"), f.fieldByName(scelto.colonnaSerie).value()});
        }
        c.execute(sql + QStringLiteral(" where ID = :id"), valori);
        esito.salvato = true;
        return esito;
    });
}

EsitoImportazione importaRigheRiferimento(db::Connection &c, qint64 idNota, const std::function<bool()> &postaTestata)
{
    return db::inTransaction(c, db::Letture::PerChiave, [&] {
        EsitoImportazione esito;
        const TipoDocumento &tipoNota = notaCredito(c, idNota, postaTestata, esito);
        const Riferimento &r = *tipoNota.riferimento;
        db::Query nota(&c);
        nota.setSql(QStringLiteral("select * from %1 where ID = :id").arg(tipoNota.testata));
        nota.bind(QStringLiteral(":id"), idNota);
        nota.open();
        const db::Field riferimento = nota.fieldByName(r.idNota);
        // A new credit note names no document with 0 (the column's default) as well as with nothing.
        if (riferimento.isNull() || riferimento.asLargeInt() <= 0) {
            esito.senzaRiferimento = true;
            return esito;
        }
        const qint64 idRiferimento = riferimento.asLargeInt();
        controllaRiferimento(c, tipoNota, idRiferimento, esito);
        const TabellaRighe &righe = tipoNota.righe;
        const TabellaRighe &origine = tipoDocumento(r.tipo).righe;
        const QString note = notaRiga(r, nota);
        const QVariant data = nota.fieldByName(r.dataRighe).value();

        // One copy of the reference's rows: the earlier copy goes first. Table and column names
        // come from the kinds' declarations, never from a user.
        const db::Params p{{QStringLiteral(":nota"), idNota}, {QStringLiteral(":riferimento"), idRiferimento}};
        esito.eliminate = c.execute(
            QStringLiteral("delete from %1 where %2 = :nota and Fattura_ID = :riferimento").arg(righe.tabella, righe.legame), p);

        comuni::Opzioni opzioni(c);
        const bool incrementa = !r.numeroConOpzione || opzioni.vero(QStringLiteral("IncrementaNumeroRigaArticoli"));
        int numero = comuni::numeroRiga(c, righe, idNota, incrementa);

        db::Query sorgente(&c);
        sorgente.setSql(QStringLiteral("select * from %1 where %2 = :riferimento order by %3").arg(origine.tabella, origine.legame, origine.chiave));
        sorgente.bind(QStringLiteral(":riferimento"), idRiferimento);
        sorgente.open();
        db::Query riga(&c);
        comuni::apriPerInserire(riga, righe);
        for (sorgente.first(); !sorgente.eof(); sorgente.next()) {
            riga.append();
            for (const QString &colonna : r.uguali) riga.fieldByName(colonna).setValue(sorgente.fieldByName(colonna).value());
            riga.fieldByName(righe.totale).setValue(sorgente.fieldByName(origine.totale).value());
            riga.fieldByName(QStringLiteral("NumeroRiga")).setAsInteger(numero);
            riga.fieldByName(righe.legame).setValue(idNota);
            riga.fieldByName(QStringLiteral("Fattura_ID")).setValue(idRiferimento);
            riga.fieldByName(QStringLiteral("Data")).setValue(data);
            // Only the kinds that copy row types read them: the others' rows may have none.
            QString tipoRiga;
            if (r.tipiRiga) {
                const db::Field tipo = sorgente.fieldByName(QStringLiteral("TipoRiga"));
                tipoRiga = tipo.asString();
                if (!tipo.isNull()) riga.fieldByName(QStringLiteral("TipoRiga")).setAsString(tipoRigaCopiata(tipoRiga));
            }
            riga.fieldByName(QStringLiteral("ContabilitaConti_ID")).setValue(opzioni.valore(contoPerTipo(righe.conti, tipoRiga)));
            riga.fieldByName(QStringLiteral("Note")).setAsString(note);
            esito.copiate << comuni::posta(riga, righe);
            if (incrementa) ++numero;
        }
        // The totals of copied rows are those of the same rows typed by hand.
        esito.totali = aggiornaTotali(c, tipoNota, idNota);
        esito.scadenze = scadenze::generaScadenze(c, idNota, tipoNota.documento, true);
        return esito;
    });
}

} // namespace documenti
