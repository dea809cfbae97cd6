#include "Bilancio.h"
#include "LetturaRighe.h"

#include "common/Decimale.h"
#include "common/LineArithmetic.h"
#include "common/RigheSql.h"
#include "common/SqlText.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QDateTime>
#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

namespace contabilita {

using common::Decimale;
using Numero = db::EngineStatement::Number;

std::optional<PeriodoStampa> periodoStampa(const QString &dal, const QString &al)
{
    const QDate d = QDate::fromString(dal.trimmed(), QStringLiteral("dd/MM/yyyy"));
    const QDate a = QDate::fromString(al.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid() || !a.isValid()) return std::nullopt;
    return PeriodoStampa{d, a, QStringLiteral("Dal %1 al %2").arg(d.toString(QStringLiteral("dd/MM/yyyy")), a.toString(QStringLiteral("dd/MM/yyyy")))};
}

namespace {

// The sources: the account, the amount (stored net; quantity, price and discount; cash-book
// amount) and a document row's rate, then at %1 the columns the statement lists (description,
// dates, numbers), which the balance leaves out: it reads a year's rows and needs none of them.
const QString SqlAcquisti = QStringLiteral(
    "SELECT Movimenti.ContabilitaConti_ID, Movimenti.TotaleImponibile, Movimenti.AliquotaIva%1 FROM Movimenti INNER JOIN fattura ON "
    "Movimenti.Fattura_ID = fattura.ID WHERE fattura.DataRegistrazione >= :dal AND fattura.DataRegistrazione <= :al AND "
    "fattura.Carico = true AND fattura.FattNota = false AND Movimenti.Scarico = false");
const QString SqlNoteFornitori = QStringLiteral(
    "SELECT NotaCreditoCaricoRighe.ContabilitaConti_ID, NotaCreditoCaricoRighe.TotaleImponibile, NotaCreditoCaricoRighe.AliquotaIva%1 "
    "FROM NotaCreditoCaricoRighe INNER JOIN fattura ON NotaCreditoCaricoRighe.NotaCredito_ID = fattura.ID WHERE "
    "fattura.DataRegistrazione >= :dal AND fattura.DataRegistrazione <= :al AND fattura.Carico = true AND fattura.FattNota = true");
const QString SqlVendite = QStringLiteral(
    "SELECT fattdett.ContabilitaConti_ID, fattdett.Um, fattdett.ValoreUnitario, fattdett.Sconto, fattdett.AliquotaIva%1 FROM fattdett "
    "INNER JOIN fattura ON fattdett.NumFatt = fattura.ID WHERE fattura.Data >= :dal AND fattura.Data <= :al AND fattura.Carico = false "
    "AND fattura.FattNota = false");
const QString SqlNoteVendita = QStringLiteral(
    "SELECT NotaCreditoRighe.ContabilitaConti_ID, NotaCreditoRighe.Um, NotaCreditoRighe.ValoreUnitario, NotaCreditoRighe.Sconto, "
    "NotaCreditoRighe.AliquotaIva%1 FROM NotaCreditoRighe INNER JOIN fattura ON NotaCreditoRighe.NotaCredito_ID = fattura.ID WHERE "
    "fattura.Data >= :dal AND fattura.Data <= :al AND fattura.Carico = false AND fattura.FattNota = true");
// Cash-book incomes and expenses; %2 is the balance's "Corrispettivi = false AND " (receipts count
// there through their own step), empty for the statement, which lists receipts like any row.
const QString SqlEntrate =
    QStringLiteral("SELECT ContabilitaConti_ID, Entrata%1 FROM finanzia WHERE %2Entrata > 0 AND Data >= :dal AND Data <= :al");
const QString SqlUscite =
    QStringLiteral("SELECT ContabilitaConti_ID, Uscita%1 FROM finanzia WHERE %2Uscita > 0 AND Data >= :dal AND Data <= :al");
const QString SenzaCorrispettivi = QStringLiteral("Corrispettivi = false AND ");

} // namespace

int calcolaBilancio(db::Connection &c, const QString &postazione, const PeriodoStampa &periodo)
{
    // A period read for seconds at ten years, only this workstation's rows written: one snapshot,
    // not serializable, so that the server keeps no predicate lock of the office's meanwhile.
    return db::inTransaction(c, db::Letture::Libere, db::Isolamento::Istantanea, [&] {
        c.execute(QStringLiteral("DELETE FROM TempBilancio WHERE NomeComputer = :pc"), {{QStringLiteral(":pc"), postazione}});

        // The chart's accounts in the order of the account list: class, grouping, account.
        std::vector<qint64> conti;
        {
            db::Query q(&c);
            q.setSql(QStringLiteral("SELECT ContabilitaConti.ID FROM ContabilitaConti LEFT JOIN (ContabilitaRaggruppamenti LEFT JOIN "
                                    "ContabilitaClassi ON ContabilitaRaggruppamenti.Classe_ID = ContabilitaClassi.Id) ON "
                                    "ContabilitaConti.Raggruppamento_ID = ContabilitaRaggruppamenti.Id ORDER BY ContabilitaClassi.Descrizione, "
                                    "ContabilitaRaggruppamenti.Descrizione, ContabilitaConti.Descrizione, ContabilitaConti.ID"));
            q.open();
            for (q.first(); !q.eof(); q.next()) conti.push_back(q.fieldByName(QStringLiteral("ID")).asLargeInt());
        }

        struct Riga {
            QVariant conto;
            Decimale totale; // to the cent
            Decimale iva;    // the VAT of the account's document rows (of the receipts), to the cent
            bool corrispettivi = false;
        };
        struct Importo {
            Decimale netto, iva;
        };
        std::vector<Riga> righe;
        std::map<qint64, size_t> primaRiga; // the row a later step adds into

        // One source totalled per account: each row's amount with the step's sign, and for
        // document rows the VAT of that amount at the row's rate; accounts are then visited in
        // the chart's order and merged into their first row, or given one.
        const QDateTime dal(periodo.dal, QTime(0, 0)), al(periodo.al, QTime(23, 59, 59));
        // `aggiungi` adds a row's amount from its numbers; `colonnaAliquota` is the row's rate, -1
        // for rows without VAT; `colonnaRettifica` the VAT a purchase row carries beyond its net at
        // the rate (a supplier's declared VAT), -1 for rows without. Each column of a row is read
        // once, the numbers all in one call.
        const auto passo = [&](const QString &sql, int segno, int colonnaAliquota, auto aggiungi, int colonnaRettifica = -1) {
            const int colonne = std::max({2, colonnaAliquota + 1, colonnaRettifica + 1, 4});
            // The exact amounts summed per account and rate, the VAT taken once per pair at the
            // end: the same exact figure as each row's VAT summed (a sum of exact products), with
            // one product per pair instead of one per row. Consecutive rows mostly share both.
            std::map<std::pair<qint64, double>, SommaEsatta> perContoEAliquota;
            std::map<qint64, Decimale> rettifiche;
            SommaEsatta *somma = nullptr;
            std::pair<qint64, double> chiaveSomma;
            perOgniRiga(c, sql, dal, al, [&](const db::EngineStatement &r) {
                Numero n[5]; // every source gives at most five numbers
                r.numbers(std::min({colonne, r.columnCount(), 5}), n);
                if (n[0].kind == Numero::Null) return;
                const std::pair<qint64, double> k(chiave(n[0], r, 0),
                                                  colonnaAliquota >= 0 ? numero(n[colonnaAliquota], r, colonnaAliquota) : 0.0);
                if (!somma || k != chiaveSomma) {
                    somma = &perContoEAliquota[k];
                    chiaveSomma = k;
                }
                aggiungi(*somma, n, r);
                if (colonnaRettifica >= 0) {
                    const Decimale oltre = decimale(n[colonnaRettifica], r, colonnaRettifica);
                    if (!oltre.isZero()) rettifiche[k.first] += oltre.centesimi();
                }
            });
            std::map<qint64, Importo> perConto;
            for (const auto &[conto, iva] : rettifiche)
                if (!iva.isZero()) perConto[conto].iva += segno > 0 ? iva : -iva;
            for (const auto &[k, conteggio] : perContoEAliquota) {
                const Decimale s = conteggio.totale();
                const Decimale netto = segno > 0 ? s : -s;
                Importo &t = perConto[k.first];
                t.netto += netto;
                if (colonnaAliquota >= 0) t.iva += common::ImpostaSu(netto, Decimale::daDouble(k.second));
            }
            for (qint64 id : conti) {
                const auto t = perConto.find(id);
                if (t == perConto.end()) continue;
                const auto r = primaRiga.find(id);
                if (r != primaRiga.end()) {
                    Riga &riga = righe[r->second];
                    riga.totale = (riga.totale + t->second.netto).centesimi();
                    riga.iva = (riga.iva + t->second.iva).centesimi();
                } else {
                    primaRiga[id] = righe.size();
                    righe.push_back(Riga{id, t->second.netto.centesimi(), t->second.iva.centesimi()});
                }
            }
        };
        // Columns: account, then the stored net or quantity, price and discount, then the rate.
        const auto memorizzato = [](SommaEsatta &s, const Numero *n, const db::EngineStatement &r) { s.aggiungi(n[1], r, 1); };
        const auto netto = [](SommaEsatta &s, const Numero *n, const db::EngineStatement &r) { s.aggiungiNetto(n + 1, r, 1); };
        passo(SqlAcquisti.arg(QStringLiteral(", Movimenti.RettificaIva")), -1, 2, memorizzato, 3);
        passo(SqlNoteFornitori.arg(QStringLiteral(", NotaCreditoCaricoRighe.RettificaIva")), +1, 2, memorizzato, 3);
        passo(SqlVendite.arg(QString()), +1, 4, netto);
        passo(SqlNoteVendita.arg(QString()), -1, 4, netto);

        // Cash receipts: without their VAT, all on the default receipts account.
        {
            bool letti = false;
            Decimale totale, iva;
            perOgniRiga(c, QStringLiteral("SELECT Entrata, Uscita, AliquotaIva FROM finanzia WHERE Corrispettivi = true AND Data >= :dal AND Data <= :al"),
                        dal, al, [&](const db::EngineStatement &r) {
                            letti = true;
                            const Decimale importo = decimale(r, 0) - decimale(r, 1);
                            const Decimale aliquota = decimale(r, 2);
                            if (aliquota.segno() > 0) {
                                const Scorporo s = scorporo(importo, aliquota);
                                totale += s.netto;
                                iva += s.iva;
                            } else {
                                totale += importo;
                            }
                        });
            if (letti) {
                const QVariant conto =
                    c.scalar(QStringLiteral("SELECT conto_ID_Predefinito_su_Corrispettivi FROM opzioni ORDER BY 1"));
                if (!conto.isNull() && !primaRiga.count(conto.toLongLong())) primaRiga[conto.toLongLong()] = righe.size();
                righe.push_back(Riga{conto, totale.centesimi(), iva.centesimi(), true});
            }
        }
        passo(SqlEntrate.arg(QString(), SenzaCorrispettivi), +1, -1, memorizzato);
        passo(SqlUscite.arg(QString(), SenzaCorrispettivi), -1, -1, memorizzato);

        // An account whose net is negative is a cost: the print files it under "Costi".
        for (const Riga &r : righe)
            c.execute(QStringLiteral("INSERT INTO TempBilancio (ContabilitaConti_ID, TotaleImponibile, TotaleIva, Carico, Corrispettivi, "
                                     "NomeComputer, DescrizioneData) VALUES (:conto, :totale, :iva, :carico, :corrispettivi, :pc, :etichetta)"),
                      {{QStringLiteral(":conto"), r.conto},
                       {QStringLiteral(":totale"), r.totale.toDouble()},
                       {QStringLiteral(":iva"), r.iva.toDouble()},
                       {QStringLiteral(":carico"), r.totale.segno() < 0},
                       {QStringLiteral(":corrispettivi"), r.corrispettivi},
                       {QStringLiteral(":pc"), postazione},
                       {QStringLiteral(":etichetta"), periodo.etichetta}});
        return int(righe.size());
    });
}

int calcolaSituazioneConto(db::Connection &c, const QString &postazione, qint64 conto, const PeriodoStampa &periodo)
{
    // Each kind's rows written by one INSERT ... SELECT, the amounts computed by the engine (a
    // sales row's net by `netto_riga`, the program's own arithmetic): a busy account has tens of
    // thousands of movements a year, and on the server the rows then never travel and the
    // statement costs as many round trips whatever their count. The columns after the source's
    // account, amount and rate: description, then the kind's own (documents of suppliers:
    // registration date, registration number, date, number; sales documents: date, number,
    // series; cash book: date, operation).
    struct Tipo {
        int codice;
        const char *descrizione;
        QString sql;
        const char *tabella; // the source table, whose account is the statement's
        enum { Fornitore, Vendita, Cassa } fonte;
        bool taglia; // the description cut to 250 characters
    };
    static const Tipo tipi[] = {
        {3, "Fatture di Acquisto", SqlAcquisti, "Movimenti.", Tipo::Fornitore, false},
        {4, "Note di Credito da Fornitore", SqlNoteFornitori, "NotaCreditoCaricoRighe.", Tipo::Fornitore, true},
        {1, "Fatture di Vendita", SqlVendite, "fattdett.", Tipo::Vendita, true},
        {2, "Note di credito di Vendita", SqlNoteVendita, "NotaCreditoRighe.", Tipo::Vendita, true},
        {5, "Prima Nota in Dare", SqlEntrate, "", Tipo::Cassa, false},
        {6, "Prima Nota in Avere", SqlUscite, "", Tipo::Cassa, false},
    };
    common::definisciNettoRiga(c);
    const QString testa = QStringLiteral("INSERT INTO TempContabilitaConto (ContabilitaConti_ID, Tipologia, DescrizioneTipologia, TotaleImponibile, "
                                         "Descrizione, NumeroDocumento, DataDocumento, DataRegistrazione, ProgressivoCarico, "
                                         "SerieFatturazione, NomeComputer, DescrizioneData) ");
    const QString fine = QStringLiteral(", '%1', '%2'").arg(common::RaddoppiaApici(postazione), common::RaddoppiaApici(periodo.etichetta));
    // One account's rows are read by key (the account, then its document or its date): on the
    // server the planner then never walks a source whole, as it chose to for the busiest account
    // (every sales row of ten years, rather than the period's documents one by one). Seconds
    // for the busiest account at ten years, only this workstation's rows written: one snapshot,
    // not serializable.
    return db::inTransaction(c, db::Letture::PerChiave, db::Isolamento::Istantanea, [&] {
        c.execute(QStringLiteral("DELETE FROM TempContabilitaConto WHERE NomeComputer = :pc"), {{QStringLiteral(":pc"), postazione}});
        int scritte = 0;
        const QDateTime dal(periodo.dal, QTime(0, 0)), al(periodo.al, QTime(23, 59, 59));
        for (const Tipo &t : tipi) {
            const QString x = QLatin1String(t.tabella);
            const QString descrizione = t.taglia ? QStringLiteral("substr(Nz(%1Descrizione, ''), 1, 250)").arg(x)
                                        : t.fonte == Tipo::Cassa ? QStringLiteral("Nz(Operazione, '')")
                                                                 : QStringLiteral("Nz(%1Descrizione, '')").arg(x);
            // Amount, description, number, date, registration date, progressive, series.
            QString colonne;
            switch (t.fonte) {
            case Tipo::Fornitore:
                colonne = QStringLiteral("Nz(%1TotaleImponibile, 0), %2, Nz(fattura.NumeroCarico, ''), fattura.Data, "
                                         "fattura.DataRegistrazione, fattura.ProgressivoCarico, Null")
                              .arg(x, descrizione);
                break;
            case Tipo::Vendita:
                colonne = QStringLiteral("netto_riga(%1Um, %1ValoreUnitario, %1Sconto), %2, CStr(Nz(fattura.Num, 0)), fattura.Data, Null, "
                                         "Null, fattura.SerieFatturazione")
                              .arg(x, descrizione);
                break;
            case Tipo::Cassa:
                colonne = QStringLiteral("Nz(%1, 0), %2, Null, Data, Null, Null, Null")
                              .arg(t.codice == 5 ? QStringLiteral("Entrata") : QStringLiteral("Uscita"), descrizione);
                break;
            }
            // The source's own conditions limited to the account, in date order.
            QString sql = t.fonte == Tipo::Cassa ? t.sql.arg(QString(), QString()) : t.sql.arg(QString());
            sql = testa + QStringLiteral("SELECT %1, %2, '%3', ").arg(conto).arg(t.codice).arg(QLatin1String(t.descrizione)) + colonne + fine
                  + sql.mid(sql.indexOf(QStringLiteral(" FROM ")))
                  + QStringLiteral(" AND %1ContabilitaConti_ID = :conto").arg(x)
                  + (t.fonte == Tipo::Fornitore ? QStringLiteral(" ORDER BY fattura.DataRegistrazione, fattura.ID")
                     : t.fonte == Tipo::Vendita ? QStringLiteral(" ORDER BY fattura.Data, fattura.ID")
                                                : QStringLiteral(" ORDER BY Data, ID"));
            scritte += c.execute(sql, {{QStringLiteral(":dal"), dal}, {QStringLiteral(":al"), al}, {QStringLiteral(":conto"), conto}});
        }
        return scritte;
    });
}

} // namespace contabilita
