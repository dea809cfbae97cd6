#include "PagamentoScadenze.h"

#include "documenti/services/ChiaviScadenze.h"
#include "documenti/services/Scadenze.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <optional>

namespace pagamenti {

namespace {

QString colonnaParte(Parte p) { return p == Parte::Cliente ? QStringLiteral("Cliente_id") : QStringLiteral("Fornitore_id"); }

// The instalments (FatturaScadenze.Id) the workstation has selected, in the order chosen.
QList<qint64> selezionate(db::Connection &c, const QString &postazione)
{
    QList<qint64> scelte;
    db::Query q(&c);
    q.setSql(QStringLiteral("select Scadenza_Id from TempFatturaScadenzeCumulativo where NomeComputer = :postazione order by id"));
    q.bind(QStringLiteral(":postazione"), postazione);
    q.open();
    for (q.first(); !q.eof(); q.next()) scelte.append(q.field(0).asLargeInt());
    return scelte;
}

// Takes the headers of `documenti` in the order of their keys, before any of their instalments is
// written, as every action that writes a document takes them (`documenti::prendiTestata`): a save
// of one of them rewriting its schedule or its bank waits for this action, or this action for it,
// never each for the other. Two statements that each write several instalments of one document
// lock them in the order each one reads them, which is not the same: taken without the header, the
// server found a deadlock between them.
void prendiTestate(db::Connection &c, QList<qint64> documenti)
{
    documenti.removeAll(0);
    std::sort(documenti.begin(), documenti.end());
    documenti.erase(std::unique(documenti.begin(), documenti.end()), documenti.end());
    if (documenti.isEmpty()) return;
    db::Params testate;
    const QString dove = scadenze::condizioneChiavi(c, QStringLiteral("ID"), QStringLiteral(":documenti"), documenti, testate);
    c.takeRows(QStringLiteral("select ID from fattura where ") + dove + QStringLiteral(" order by ID"), testate);
}

// Of the instalments `scadenze`, read by their keys: those still marked, and their documents.
struct Marcate {
    QList<qint64> scadenze, documenti;
};
Marcate marcateTra(db::Connection &c, const QList<qint64> &scadenze)
{
    Marcate m;
    if (scadenze.isEmpty()) return m;
    db::Params valori;
    const QString dove = scadenze::condizioneChiavi(c, QStringLiteral("Id"), QStringLiteral(":scadenze"), scadenze, valori);
    db::Query q(&c);
    q.setSql(QStringLiteral("select Id, Fattura_ID, TemporaneaSelezionata from FatturaScadenze where ") + dove);
    for (const db::Param &v : std::as_const(valori)) q.bind(v.name, v.value);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        if (!q.field(2).asBoolean()) continue;
        m.scadenze.append(q.field(0).asLargeInt());
        m.documenti.append(q.field(1).asLargeInt());
    }
    return m;
}

// Clears the marks of `marcate` (instalments read marked), by their keys, in one statement, their
// documents' headers already taken: the other instalments of the party, and the marks other
// workstations set, are neither read nor written, so a document saved meanwhile for the same party
// does not collide with it on the server. The keys alone in the condition: with the mark beside
// them the server reads every marked row through the marks' index.
void smarca(db::Connection &c, const QList<qint64> &marcate)
{
    if (marcate.isEmpty()) return;
    db::Params valori;
    const QString dove = scadenze::condizioneChiavi(c, QStringLiteral("Id"), QStringLiteral(":scelte"), marcate, valori);
    c.execute(QStringLiteral("update FatturaScadenze set TemporaneaSelezionata = 0 where ") + dove, valori);
}

// A payment of the workstation's selection whose COMMIT went unanswered (db::Connection).
const QString kAzionePagamento = QStringLiteral("pagamento scadenze");

// The payment of `pagate` left of unknown outcome was stored: each of them paid, and the
// selection it emptied gone (a payment not stored leaves its selection as it was).
bool pagamentoRegistrato(db::Connection &c, const QString &postazione, const QList<qint64> &pagate)
{
    if (pagate.isEmpty()) return false;
    if (!selezionate(c, postazione).isEmpty()) return false;
    db::Params valori;
    const QString dove = scadenze::condizioneChiavi(c, QStringLiteral("Id"), QStringLiteral(":pagate"), pagate, valori);
    return c.scalar(QStringLiteral("select count(*) from FatturaScadenze where ") + dove + QStringLiteral(" and Pagato <> 0"), valori)
               .toInt()
        == int(pagate.size());
}

// Those of `scadenze` that are not paid (an instalment deleted since is not counted).
QList<qint64> nonPagate(db::Connection &c, const QList<qint64> &scadenze)
{
    db::Params valori;
    const QString dove = scadenze::condizioneChiavi(c, QStringLiteral("Id"), QStringLiteral(":scadenze"), scadenze, valori);
    db::Query q(&c);
    q.setSql(QStringLiteral("select Id from FatturaScadenze where ") + dove + QStringLiteral(" and Pagato = 0"));
    for (const db::Param &v : std::as_const(valori)) q.bind(v.name, v.value);
    q.open();
    QSet<qint64> aperte;
    for (q.first(); !q.eof(); q.next()) aperte.insert(q.field(0).asLargeInt());
    QList<qint64> l;
    for (qint64 id : scadenze)
        if (aperte.contains(id)) l.append(id);
    return l;
}

// Rows by the hundred to a statement.
constexpr int kRighePerIstruzione = 100;

} // namespace

QString sqlScadenzeAperte(Parte parte)
{
    return QStringLiteral("SELECT FatturaScadenze.*, fattura.Data as DataFattura, fattura.Num as NumeroFattura, "
                          "fattura.DataRegistrazione as FatturaDataRegistrazione, fattura.ProgressivoCarico as "
                          "FatturaProgressivoCarico FROM FatturaScadenze INNER JOIN fattura ON FatturaScadenze.Fattura_ID = "
                          "fattura.ID Where fattura.%1 = :parte AND FatturaScadenze.Pagato = 0 AND fattura.FattNota = 0 AND "
                          "fattura.Carico = %2 ORDER BY FatturaScadenze.DataScadenza")
        .arg(colonnaParte(parte), parte == Parte::Cliente ? QStringLiteral("0") : QStringLiteral("1"));
}

void preparaSelezione(db::Connection &c, const QString &postazione, Parte parte, qint64 idParte)
{
    return db::inTransaction(c, db::Letture::PerChiave, [&] {
        const Marcate scelte = marcateTra(c, selezionate(c, postazione));
        // A mark that no workstation's selection holds any more (its rows removed without it)
        // would hide the instalment from every workstation for good: the party's are cleared too.
        // Only marked rows are read, through the index of the marked ones.
        QList<qint64> orfane, documenti = scelte.documenti;
        {
            db::Query q(&c);
            q.setSql(QStringLiteral("select Id, Fattura_ID from FatturaScadenze where %1 = :parte and TemporaneaSelezionata <> 0 "
                                    "and not exists (select 1 from TempFatturaScadenzeCumulativo where "
                                    "TempFatturaScadenzeCumulativo.Scadenza_Id = FatturaScadenze.Id)")
                         .arg(colonnaParte(parte)));
            q.bind(QStringLiteral(":parte"), idParte);
            q.open();
            for (q.first(); !q.eof(); q.next()) {
                orfane.append(q.field(0).asLargeInt());
                documenti.append(q.field(1).asLargeInt());
            }
        }
        // Every header at once, in one order: taken in two rounds they could cross another's.
        prendiTestate(c, documenti);
        smarca(c, scelte.scadenze);
        c.execute(QStringLiteral("delete from TempFatturaScadenzeCumulativo where NomeComputer = :postazione"),
                  {{QStringLiteral(":postazione"), postazione}});
        smarca(c, orfane);
    });
}

int aggiungi(db::Connection &c, const QString &postazione, const QList<qint64> &scadenze)
{
    // Each instalment once, in the order given: the selection keeps that order.
    QList<qint64> chieste;
    for (qint64 id : scadenze)
        if (!chieste.contains(id)) chieste.append(id);
    if (chieste.isEmpty()) return 0;
    return db::inTransaction(c, db::Letture::PerChiave, [&] {
        // Which of them are still open and not yet selected here: one read by their keys.
        db::Params valori{{QStringLiteral(":postazione"), postazione}};
        const QString dove = scadenze::condizioneChiavi(c, QStringLiteral("Id"), QStringLiteral(":chieste"), chieste, valori);
        db::Query q(&c);
        q.setSql(QStringLiteral("select Id, Fattura_ID from FatturaScadenze where ") + dove
                 + QStringLiteral(" and Pagato = 0 and not exists (select 1 from TempFatturaScadenzeCumulativo where "
                                  "TempFatturaScadenzeCumulativo.NomeComputer = :postazione and "
                                  "TempFatturaScadenzeCumulativo.Scadenza_Id = FatturaScadenze.Id)"));
        for (const db::Param &v : std::as_const(valori)) q.bind(v.name, v.value);
        q.open();
        QSet<qint64> libere;
        QList<qint64> documenti;
        for (q.first(); !q.eof(); q.next()) {
            libere.insert(q.field(0).asLargeInt());
            documenti.append(q.field(1).asLargeInt());
        }
        QList<qint64> aggiunte;
        for (qint64 id : std::as_const(chieste))
            if (libere.contains(id)) aggiunte.append(id);
        if (aggiunte.isEmpty()) return 0;
        prendiTestate(c, documenti);
        for (qsizetype inizio = 0; inizio < aggiunte.size(); inizio += kRighePerIstruzione) {
            const qsizetype fine = std::min(aggiunte.size(), inizio + kRighePerIstruzione);
            QStringList tuple;
            db::Params valori{{QStringLiteral(":postazione"), postazione}};
            for (qsizetype i = inizio; i < fine; ++i) {
                tuple << QStringLiteral("(:postazione, :s%1)").arg(i);
                valori.append({QStringLiteral(":s%1").arg(i), aggiunte[i]});
            }
            c.execute(QStringLiteral("insert into TempFatturaScadenzeCumulativo (NomeComputer, Scadenza_Id) values ")
                          + tuple.join(QStringLiteral(", ")),
                      valori);
        }
        db::Params marcate;
        const QString marca = scadenze::condizioneChiavi(c, QStringLiteral("Id"), QStringLiteral(":aggiunte"), aggiunte, marcate);
        c.execute(QStringLiteral("update FatturaScadenze set TemporaneaSelezionata = 1 where ") + marca, marcate);
        return int(aggiunte.size());
    });
}

bool togli(db::Connection &c, const QString &postazione, qint64 idRiga)
{
    return db::inTransaction(c, db::Letture::PerChiave, [&] {
        const db::Params chiave{{QStringLiteral(":postazione"), postazione}, {QStringLiteral(":id"), idRiga}};
        const QVariant scadenza = c.scalar(
            QStringLiteral("select Scadenza_Id from TempFatturaScadenzeCumulativo where id = :id and NomeComputer = :postazione"), chiave);
        if (scadenza.isNull()) return false;
        c.execute(QStringLiteral("update FatturaScadenze set TemporaneaSelezionata = 0 where Id = :id"),
                  {{QStringLiteral(":id"), scadenza.toLongLong()}});
        c.execute(QStringLiteral("delete from TempFatturaScadenzeCumulativo where id = :id and NomeComputer = :postazione"), chiave);
        return true;
    });
}

int togliTutte(db::Connection &c, const QString &postazione)
{
    return db::inTransaction(c, db::Letture::PerChiave, [&] {
        const Marcate scelte = marcateTra(c, selezionate(c, postazione));
        prendiTestate(c, scelte.documenti);
        smarca(c, scelte.scadenze);
        const int tolte = c.execute(QStringLiteral("delete from TempFatturaScadenzeCumulativo where NomeComputer = :postazione"),
                                    {{QStringLiteral(":postazione"), postazione}});
        return tolte;
    });
}

Esito paga(db::Connection &c, const QString &postazione, const Pagamento &p)
{
    if (!p.data.isValid()) {
        Esito e;
        e.dataNonValida = true;
        return e;
    }
    // This workstation's payment whose COMMIT went unanswered: read first whether it was stored.
    const std::optional<QVariant> incerto = c.esitoIncerto(kAzionePagamento, postazione);
    Esito esito = db::inTransaction(c, db::Letture::PerChiave, [&] {
        Esito e;
        if (incerto) {
            QList<qint64> pagate;
            for (const QVariant &v : incerto->toList()) pagate.append(v.toLongLong());
            if (pagamentoRegistrato(c, postazione, pagate)) {
                e.eseguito = true;
                e.ritrovato = true;
                e.scadenzePagate = pagate;
                return e;
            }
            // Its selection emptied says it was stored; those of its instalments not paid now
            // were taken out of payment since.
            if (!pagate.isEmpty() && selezionate(c, postazione).isEmpty()) {
                e.pagamentoPrecedente = pagate;
                e.pagamentoTolto = nonPagate(c, pagate);
                if (e.pagamentoTolto.isEmpty()) e.nienteDaPagare = true;
                return e;
            }
        }
        // The selection, then its instalments by their own keys: a join would read them through
        // the ordered key's index, whose page the other desk paying the same customer writes.
        const QList<qint64> scelte = selezionate(c, postazione);
        if (scelte.isEmpty()) {
            e.nienteDaPagare = true;
            return e;
        }
        QList<qint64> uniche;
        for (qint64 id : scelte)
            if (!uniche.contains(id)) uniche.append(id);
        struct Letta {
            scadenze::RigaPagamento riga;
            qint64 modPagamento = 0, banca = 0;
            bool pagata = false;
        };
        QHash<qint64, Letta> lette;
        {
            db::Params chiave;
            const QString dove = scadenze::condizioneChiavi(c, QStringLiteral("Id"), QStringLiteral(":scelte"), uniche, chiave);
            db::Query q(&c);
            q.setSql(QStringLiteral("select Id, Fattura_ID, Tipo, Importo, Operazione, Cliente_id, Fornitore_id, ModPagamento_Id, Banca_ID, "
                                    "Pagato from FatturaScadenze where ")
                     + dove);
            for (const db::Param &v : std::as_const(chiave)) q.bind(v.name, v.value);
            q.open();
            for (q.first(); !q.eof(); q.next()) {
                Letta l;
                l.riga.idScadenza = q.fieldByName(QStringLiteral("Id")).asLargeInt();
                l.riga.idDocumento = q.fieldByName(QStringLiteral("Fattura_ID")).asLargeInt();
                l.riga.tipo = q.fieldByName(QStringLiteral("Tipo")).asString();
                l.riga.data = p.data;
                l.riga.operazione = q.fieldByName(QStringLiteral("Operazione")).asString();
                l.riga.importo = q.fieldByName(QStringLiteral("Importo")).asFloat();
                l.riga.cliente = q.fieldByName(QStringLiteral("Cliente_id")).asLargeInt();
                l.riga.fornitore = q.fieldByName(QStringLiteral("Fornitore_id")).asLargeInt();
                l.modPagamento = q.fieldByName(QStringLiteral("ModPagamento_Id")).asLargeInt();
                l.banca = q.fieldByName(QStringLiteral("Banca_ID")).asLargeInt();
                l.pagata = q.fieldByName(QStringLiteral("Pagato")).asBoolean();
                lette.insert(l.riga.idScadenza, l);
            }
        }
        if (lette.isEmpty()) {
            e.nienteDaPagare = true;
            return e;
        }
        // Read in the transaction that writes: an instalment another workstation paid since it
        // was chosen is not paid twice, and nothing of this payment is written.
        for (qint64 id : scelte)
            if (lette.value(id).pagata) e.giaPagate.append(id);
        if (!e.giaPagate.isEmpty()) return e;
        // The documents' headers before their instalments.
        {
            QList<qint64> documenti;
            for (const Letta &l : std::as_const(lette)) documenti.append(l.riga.idDocumento);
            prendiTestate(c, documenti);
        }
        const bool primaNota = scadenze::duplicaInPrimaNota(c);
        QList<qint64> chiavi;
        QList<scadenze::RigaPagamento> righe;
        for (qint64 id : std::as_const(uniche)) {
            if (!lette.contains(id)) continue;
            chiavi.append(id);
            if (!primaNota) continue;
            const Letta l = lette.value(id);
            scadenze::RigaPagamento riga = l.riga;
            // What the instalment holds once paid: the method and bank given, else its own.
            riga.modPagamento = p.modPagamento > 0 ? p.modPagamento : l.modPagamento;
            riga.banca = p.banca > 0 ? p.banca : l.banca;
            righe.append(riga);
        }
        QString facoltativi;
        db::Params valori{{QStringLiteral(":data"), p.data}, {QStringLiteral(":dettagli"), p.dettagli}};
        if (p.modPagamento > 0) {
            facoltativi += QStringLiteral(", ModPagamento_Id = :modpag");
            valori.append({QStringLiteral(":modpag"), p.modPagamento});
        }
        if (p.banca > 0) {
            facoltativi += QStringLiteral(", Banca_ID = :banca");
            valori.append({QStringLiteral(":banca"), p.banca});
        }
        // Every instalment of the selection in one statement, each by its key.
        const QString dove = scadenze::condizioneChiavi(c, QStringLiteral("Id"), QStringLiteral(":chiavi"), chiavi, valori);
        c.execute(QStringLiteral("update FatturaScadenze set DataPagamento = :data, Pagato = 1, Dettagli = :dettagli, "
                                 "TemporaneaSelezionata = 0%1 where ")
                          .arg(facoltativi)
                      + dove,
                  valori);
        e.scadenzePagate = chiavi;
        if (primaNota) e.righePrimaNota = scadenze::scriviRighePagamento(c, righe);
        c.execute(QStringLiteral("delete from TempFatturaScadenzeCumulativo where NomeComputer = :postazione"),
                  {{QStringLiteral(":postazione"), postazione}});
        QVariantList pagate;
        for (qint64 id : std::as_const(chiavi)) pagate.append(id);
        c.ricordaSeIncerto(kAzionePagamento, postazione, pagate);
        e.eseguito = true;
        return e;
    });
    if (incerto) c.dimenticaEsitoIncerto(kAzionePagamento, postazione);
    return esito;
}

QString messaggioPagamentoRitrovato()
{
    return QStringLiteral("Il collegamento con il server dell'archivio si era interrotto mentre il pagamento veniva registrato "
                          "da questa postazione: riletto l'archivio, il pagamento risulta registrato.");
}

QString messaggioEsito(const Esito &e)
{
    if (e.dataNonValida) return QStringLiteral("Attenzione E' necessario definire la data pagamento...");
    if (!e.giaPagate.isEmpty()) return messaggioGiaPagate(int(e.giaPagate.size()));
    if (e.ritrovato) return messaggioPagamentoRitrovato();
    if (!e.pagamentoTolto.isEmpty()) {
        const int tolte = int(e.pagamentoTolto.size()), tutte = int(e.pagamentoPrecedente.size());
        const QString quali = tolte == tutte ? (tutte == 1 ? QStringLiteral("la sua scadenza non risulta più pagata")
                                                           : QStringLiteral("le sue %1 scadenze non risultano più pagate").arg(tutte))
                                             : tolte == 1 ? QStringLiteral("una delle sue %1 scadenze non risulta più pagata").arg(tutte)
                                                          : QStringLiteral("%1 delle sue %2 scadenze non risultano più pagate")
                                                                .arg(tolte)
                                                                .arg(tutte);
        return QStringLiteral("Il collegamento con il server dell'archivio si era interrotto mentre il pagamento veniva registrato da "
                              "questa postazione: riletto l'archivio, quel pagamento era stato registrato, ma da allora %1. Nessun "
                              "pagamento è stato registrato ora: aggiornare l'elenco e scegliere di nuovo le scadenze da pagare.")
            .arg(quali);
    }
    if (e.nienteDaPagare || !e.eseguito)
        return QStringLiteral("Non c'è nessuna scadenza da pagare: nell'archivio le scadenze scelte da questa postazione non sono più in "
                              "pagamento. Nessun pagamento è stato registrato: aggiornare l'elenco e scegliere di nuovo le scadenze da "
                              "pagare.");
    return QStringLiteral("pagamenti registrati con successo!");
}

QString messaggioGiaPagate(int quante)
{
    return quante == 1 ? QStringLiteral("Una delle scadenze scelte è già pagata: l'ha pagata un'altra postazione. "
                                        "Nessun pagamento è stato registrato: aggiornare l'elenco e riprovare.")
                       : QStringLiteral("%1 delle scadenze scelte sono già pagate: le ha pagate un'altra postazione. "
                                        "Nessun pagamento è stato registrato: aggiornare l'elenco e riprovare.")
                             .arg(quante);
}

} // namespace pagamenti
