#include "Riferimento.h"
#include "RigheComuni.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/FieldType.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QDateTime>
#include <QVariant>

#include <algorithm>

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

// The header the editor shows stored first (`postaTestata`), then the kind of credit note
// `idNota`: a refused post, or a document that is no credit note, writes nothing.
template <typename Esito>
const TipoDocumento &notaCredito(db::Connection &c, qint64 idNota, const std::function<bool()> &postaTestata, Esito &esito)
{
    if (postaTestata && !postaTestata()) {
        esito.testataRifiutata = true;
        throw db::Annulla<Esito>{esito};
    }
    // The note's header first, as every action on a document takes it (both kinds of credit note
    // are kept in fattura).
    const TipoDocumento *nota = prendiTestata(c, QStringLiteral("fattura"), idNota) ? tipoDi(c, idNota) : nullptr;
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

        // One copy of the reference's rows: the earlier copy goes first. Table and column names
        // come from the kinds' declarations, never from a user.
        const db::Params p{{QStringLiteral(":nota"), idNota}, {QStringLiteral(":riferimento"), idRiferimento}};
        esito.eliminate = c.execute(
            QStringLiteral("delete from %1 where %2 = :nota and Fattura_ID = :riferimento").arg(righe.tabella, righe.legame), p);

        comuni::Opzioni opzioni(c);
        const bool incrementa = !r.numeroConOpzione || opzioni.vero(QStringLiteral("IncrementaNumeroRigaArticoli"));
        const int numero = comuni::numeroRiga(c, righe, idNota, incrementa);

        // Every row of the reference copied by one statement, in its key order (the keys given in
        // that order), whatever their number: on the server a row at a time cost a round trip or
        // three each. A column the reference leaves empty takes the note's default, as a row typed
        // by hand does: a number 0, a text or a date nothing. Column names come from the kinds'
        // declarations, never from a user.
        const QStringList nomi = c.columnNames(righe.tabella);
        const QStringList tipi = c.columnTypes(righe.tabella);
        const auto copia = [&](const QString &colonna, const QString &daOrigine) {
            // Names in any case: the server keeps them in lower case.
            const qsizetype i = std::find_if(nomi.begin(), nomi.end(), [&](const QString &n) { return n.compare(colonna, Qt::CaseInsensitive) == 0; })
                                - nomi.begin();
            const db::FieldType t = i < tipi.size() ? db::fieldTypeFromDeclared(tipi[i]) : db::FieldType::Unknown;
            return t == db::FieldType::Integer || t == db::FieldType::Float ? QStringLiteral("coalesce(o.%1, 0)").arg(daOrigine)
                                                                            : QStringLiteral("o.%1").arg(daOrigine);
        };
        // The options' account of a row's type, 0 (the column's default) where none is set.
        const auto conto = [&](const QString &tipoRiga) { return QString::number(opzioni.valore(contoPerTipo(righe.conti, tipoRiga)).toLongLong()); };
        // Numbers are written into the statement (the server gives a bare parameter in a select
        // list no type, and one of them in a CASE would be text): keys and counts, never a user's text.
        QStringList colonne, valori;
        for (const QString &colonna : r.uguali) {
            colonne << colonna;
            valori << copia(colonna, colonna);
        }
        colonne << righe.totale << QStringLiteral("NumeroRiga") << righe.legame << QStringLiteral("Fattura_ID") << QStringLiteral("Data")
                << QStringLiteral("ContabilitaConti_ID") << QStringLiteral("Note");
        valori << copia(righe.totale, origine.totale)
               << (incrementa ? QStringLiteral("%1 + row_number() over (order by o.%2)").arg(numero - 1).arg(origine.chiave) : QString::number(numero))
               << QString::number(idNota) << QString::number(idRiferimento)
               << QStringLiteral("(select %1 from %2 where ID = %3)").arg(r.dataRighe, tipoNota.testata).arg(idNota)
               << (r.tipiRiga ? QStringLiteral("case upper(o.TipoRiga) when 'S' then %1 when 'T' then %2 else %3 end")
                                    .arg(conto(QStringLiteral("S")), conto(QStringLiteral("T")), conto(QString()))
                              : conto(QString()))
               << QStringLiteral(":note");
        if (r.tipiRiga) {
            // Only an upper-case "D" or "C" becomes "N": a function's result compares letter case
            // on both engines, the column itself would not.
            colonne << QStringLiteral("TipoRiga");
            valori << QStringLiteral("case when substr(o.TipoRiga, 1) in ('D', 'C') then 'N' else o.TipoRiga end");
        }
        c.execute(QStringLiteral("insert into %1 (%2) select %3 from %4 o where o.%5 = :riferimento order by o.%6")
                      .arg(righe.tabella, colonne.join(QStringLiteral(", ")), valori.join(QStringLiteral(", ")), origine.tabella,
                           origine.legame, origine.chiave),
                  {{QStringLiteral(":riferimento"), idRiferimento}, {QStringLiteral(":note"), note}});
        // The keys of the copies, in the order they were given.
        db::Query copiate(&c);
        copiate.setSql(QStringLiteral("select %1 from %2 where %3 = :nota and Fattura_ID = :riferimento order by %1")
                           .arg(righe.chiave, righe.tabella, righe.legame));
        copiate.bind(QStringLiteral(":nota"), idNota);
        copiate.bind(QStringLiteral(":riferimento"), idRiferimento);
        copiate.open();
        for (copiate.first(); !copiate.eof(); copiate.next()) esito.copiate << copiate.fieldByName(righe.chiave).asLargeInt();
        // The totals of copied rows are those of the same rows typed by hand.
        esito.totali = aggiornaTotali(c, tipoNota, idNota);
        esito.scadenze = scadenze::generaScadenze(c, idNota, tipoNota.documento, true);
        return esito;
    });
}

} // namespace documenti
