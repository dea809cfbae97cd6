#include "Preventivi.h"
#include "documenti/services/Documenti.h"
#include "documenti/services/Numerazione.h"
#include "RigheFattura.h"
#include "documenti/services/RigheComuni.h"

#include "common/LineArithmetic.h"
#include "common/Rounding.h"
#include "common/IntervalliRicerca.h"
#include "common/SqlText.h"
#include "core/Clock.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QStringList>

namespace vendite {

namespace {

const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

// The quotes' kind: headers' and rows' tables, link and key.
const documenti::TipoDocumento &preventivi() { return documenti::tipoDocumento(documenti::Documento::Preventivo); }

// The quote's header taken first, as every action on a document takes it; gone, nothing is written.
void controllaPreventivo(db::Connection &c, qint64 id)
{
    if (!documenti::prendiTestata(c, preventivi().testata, id))
        throw db::DbError(QStringLiteral("Il preventivo %1 non esiste più.").arg(id));
}

} // namespace

FiltroPreventivi filtroPreventivi(const CriteriPreventivi &k)
{
    FiltroPreventivi f;
    // A date box counts once it holds a whole day.
    documenti::NumeroEPeriodo n =
        documenti::condizioniNumeroEPeriodo(k.numero, k.daData, k.aData, documenti::Documento::Preventivo, common::DataDigitata::SoloIntera);
    if (!n.errore.isEmpty()) {
        f.errore = n.errore;
        f.casella = n.casella;
        return f;
    }
    QStringList &condizioni = n.condizioni;
    if (common::casellaConta(k.cliente))
        condizioni << QStringLiteral("Cliente like '") + common::RaddoppiaApici(k.cliente) + QStringLiteral("*'");
    if (common::casellaConta(k.targa))
        condizioni << QStringLiteral("Targa1 like '") + common::RaddoppiaApici(k.targa) + QStringLiteral("*'");
    f.filtro = condizioni.join(QStringLiteral(" and "));
    return f;
}

qint64 prossimoNumeroPreventivo(db::Connection &c)
{
    // max() rather than the highest row first: a row without a number never counts.
    return c.scalar(QStringLiteral("select max(Numero) from %1 where Storico = false").arg(preventivi().testata)).toLongLong() + 1;
}

PreventivoCreato nuovoPreventivo(db::Connection &c, const NuovoPreventivo &d)
{
    return db::inTransaction(c, db::Letture::PerChiave, [&] {
        // Another workstation numbering a quote now waits here until this one is stored.
        c.lockForNumbering(preventivi().testata);
        PreventivoCreato creato;
        creato.numero = prossimoNumeroPreventivo(c);

        db::Query q(&c);
        q.setSql(QStringLiteral("select * from %1 where ID = 0").arg(preventivi().testata));
        q.open();
        q.insert();
        auto campo = [&q](const char *nome) { return q.fieldByName(QLatin1String(nome)); };
        campo("Numero").setValue(creato.numero);
        campo("Data").setValue(QDateTime(d.oggi, QTime(0, 0)));
        campo("Storico").setValue(false);
        if (d.valoriPredefiniti) d.valoriPredefiniti(q);
        if (d.sequestro > 0) {
            // After the defaults: the seizure's vehicle wins over them.
            const documenti::VeicoloSequestrato v = documenti::veicoloSequestrato(c, d.sequestro);
            campo("Targa1").setValue(v.targa);
            campo("DataIngressoVeicolo").setValue(v.ingresso);
            campo("DataUscitaVeicolo").setValue(v.uscita);
        }
        if (!q.post()) throw db::DbError(q.lastError());
        creato.id = campo("ID").asLargeInt();
        creato.numero = campo("Numero").asLargeInt();
        if (d.sequestro > 0) {
            // The seizure shows which quote it has: the same label its own link writes.
            const QDateTime data = campo("Data").asDateTime();
            const QString etichetta =
                QString::number(creato.numero) + QStringLiteral(" - del ") + (data.isValid() ? data.toString(kFormatoData) : QString());
            c.execute(QStringLiteral("update Sequestri set Preventivo_Id = :preventivo, Preventivo_Descrizione = :etichetta where Id = :id"),
                      {{QStringLiteral(":preventivo"), creato.id},
                       {QStringLiteral(":etichetta"), etichetta},
                       {QStringLiteral(":id"), d.sequestro}});
        }
        return creato;
    });
}

EsitoEliminazionePreventivo eliminaPreventivo(db::Connection &c, qint64 id)
{
    EsitoEliminazionePreventivo e;
    const db::Params p = {{QStringLiteral(":id"), id}};
    return db::inTransaction(c, db::Letture::PerChiave, [&] {
        // The header first, as every action on a document takes it; then the rows, the header last.
        documenti::prendiTestata(c, preventivi().testata, id);
        e.righe = c.execute(QStringLiteral("delete from %1 where %2 = :id").arg(preventivi().righe.tabella, preventivi().righe.legame), p);
        // No seizure keeps pointing at the quote, nor showing its label.
        e.sequestriLiberati = c.execute(
            QStringLiteral("update Sequestri set Preventivo_Id = NULL, Preventivo_Descrizione = NULL where Preventivo_Id = :id"), p);
        e.eliminato = c.execute(QStringLiteral("delete from %1 where ID = :id").arg(preventivi().testata), p) > 0;
        c.ricordaSeIncerto(db::Query::azioneElimina(preventivi().testata), id);
        return e;
    });
}

int numeroNuovaRigaPreventivo(db::Connection &c, qint64 idPreventivo)
{
    return numeroNuovaRiga(c, documenti::Documento::Preventivo, idPreventivo);
}

QList<qint64> righeDaTariffePreventivo(db::Connection &c, const TestataPreventivo &testata, const QList<qint64> &tariffe)
{
    return db::inTransaction(c, db::Letture::PerChiave, [&] {
        controllaPreventivo(c, testata.id);
        documenti::comuni::Opzioni o(c);
        const bool incrementa = o.vero(QStringLiteral("IncrementaNumeroRigaArticoli"));
        const QVariant data = testata.data.isNull() ? documenti::comuni::oggi() : testata.data;

        // The customer's discount, read from the customer itself: a quote whose customer is not
        // stored yet, or a customer never quoted before, still gets it.
        const QVariant scontoDelCliente = scontoCliente(c, testata.cliente);

        db::Query tariffa(&c);
        tariffa.setSql(QStringLiteral("select * from prezziar where Id = :id"));
        db::Query riga(&c);
        documenti::comuni::apriPerInserire(riga, preventivi().righe);
        QList<qint64> scritte;
        for (const qint64 id : tariffe) {
            if (!rigaDaTariffa(tariffa, id, riga, scontoDelCliente, true)) continue;
            auto a = [&riga](const char *nome) { return riga.fieldByName(QLatin1String(nome)); };
            a("Data").setValue(data);
            riga.fieldByName(preventivi().righe.legame).setValue(testata.id);
            a("NumeroRiga").setValue(documenti::comuni::numeroRiga(c, preventivi().righe, testata.id, incrementa));
            // Net and gross from the same price, discount and rate: the customer's discount reaches
            // both (the tariff's own final price is before it).
            const double prezzo = a("ValoreUnitario").asFloat(), aliquota = a("AliquotaIva").asFloat(), sconto = a("Sconto").asFloat();
            a("TotaleImponibile").setAsFloat(common::TotaleRigaNetto(true, 1, prezzo, sconto, 0, 0, 0));
            if (!tariffa.fieldByName(QStringLiteral("PrezzoCompleto")).isNull() || !tariffa.fieldByName(QStringLiteral("Prezzo")).isNull())
                a("ValoreTotale").setAsFloat(common::TotaleRigaIvato(true, 1, prezzo, aliquota, sconto, 0, 0, 0));
            scritte << documenti::comuni::posta(riga, preventivi().righe);
        }
        return scritte;
    });
}

qint64 rigaLiberaPreventivo(db::Connection &c, const TestataPreventivo &testata)
{
    return db::inTransaction(c, db::Letture::PerChiave, [&] {
        controllaPreventivo(c, testata.id);
        documenti::comuni::Opzioni o(c);
        const QVariant aliquota = o.valore(QStringLiteral("AliquotaIva"));
        db::Query riga(&c);
        documenti::comuni::apriPerInserire(riga, preventivi().righe);
        riga.append();
        auto a = [&riga](const char *nome) { return riga.fieldByName(QLatin1String(nome)); };
        riga.fieldByName(preventivi().righe.legame).setValue(testata.id);
        a("Data").setValue(testata.data.isNull() ? documenti::comuni::oggi() : testata.data);
        a("Codice").setAsString(QStringLiteral("00000"));
        a("Descrizione").setAsString(QStringLiteral("Articolo da inserire"));
        a("Storico").setValue(false);
        a("ValoreUnitario").setAsFloat(1);
        a("TotaleImponibile").setAsFloat(1);
        a("AliquotaIva").setValue(aliquota);
        a("Iva_ID").setValue(o.valore(QStringLiteral("Iva_Id")));
        a("Um").setAsFloat(1);
        a("Sconto").setAsFloat(0);
        a("NumeroRiga").setValue(
            documenti::comuni::numeroRiga(c, preventivi().righe, testata.id, o.vero(QStringLiteral("IncrementaNumeroRigaArticoli"))));
        a("TipoRiga").setAsString(QStringLiteral("A"));
        // The gross follows the row's own rate, not a fixed 22%.
        a("ValoreTotale").setAsFloat(common::TotaleRigaIvato(true, 1, 1, aliquota.toDouble(), 0, 0, 0, 0));
        const qint64 id = documenti::comuni::posta(riga, preventivi().righe);
        return id;
    });
}

TotaliPreventivo calcolaTotaliPreventivo(db::Connection &c, qint64 id)
{
    return documenti::calcolaTotali(c, documenti::tipoDocumento(documenti::Documento::Preventivo).righe, id);
}

} // namespace vendite
