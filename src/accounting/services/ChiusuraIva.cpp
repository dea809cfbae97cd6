#include "ChiusuraIva.h"
#include "LetturaRighe.h"

#include "common/Decimale.h"
#include "common/LineArithmetic.h"
#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "documenti/services/Totali.h"

#include <QDateTime>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace contabilita {

using common::Decimale;

const TabelleChiusura &tabelle(Periodicita p)
{
    static const TabelleChiusura trimestre{
        QStringLiteral("ContabilitaChiusuraIvaTrimestre"), QStringLiteral("ContabilitaChiusuraIvaTrimestreRighe"),
        QStringLiteral("ContabilitaChiusuraIvaTrimestreRigheNonSoggetta"), QStringLiteral("ContabilitaChiusuraIvaTrimestre_ID"),
        QStringLiteral("Trimestre"), QStringLiteral("CreditoResiduoTrimestrePassato")};
    static const TabelleChiusura mese{
        QStringLiteral("ContabilitaChiusuraIvaMensile"), QStringLiteral("ContabilitaChiusuraIvaMensileRighe"),
        QStringLiteral("ContabilitaChiusuraIvaMensileRigheNonSoggetta"), QStringLiteral("ContabilitaChiusuraIvaMensile_ID"),
        QStringLiteral("Mese"), QStringLiteral("CreditoResiduoMesePassato")};
    return p == Periodicita::Trimestrale ? trimestre : mese;
}

std::optional<Periodo> periodo(Periodicita p, int anno, int numero)
{
    if (anno < 1000 || anno > 9999) return std::nullopt;
    const int ultimo = p == Periodicita::Trimestrale ? 4 : 12;
    if (numero < 1 || numero > ultimo) return std::nullopt;
    const int primoMese = p == Periodicita::Trimestrale ? 3 * numero - 2 : numero;
    const int ultimoMese = p == Periodicita::Trimestrale ? 3 * numero : numero;
    const QDate inizio(anno, primoMese, 1);
    return Periodo{inizio, QDate(anno, ultimoMese, 1).addMonths(1).addDays(-1)};
}

std::pair<int, int> periodoPrecedente(Periodicita p, int anno, int numero)
{
    if (numero <= 1) return {anno - 1, p == Periodicita::Trimestrale ? 4 : 12};
    return {anno, numero - 1};
}

namespace {

QVariant da(const QDate &d) { return QDateTime(d, QTime(0, 0)); }
QVariant a(const QDate &d) { return QDateTime(d, QTime(23, 59, 59)); }

bool nonSoggetta(const QString &natura)
{
    const QString n = natura.trimmed().toUpper();
    return n == QLatin1String("N2.1") || n == QLatin1String("N2.2");
}

struct Somma {
    Decimale imponibile, imposta;
};
using PerAliquota = std::map<qint64, Somma>; // by Iva_ID

struct Aliquota {
    QString descrizione;
    int natura = 0; // the code's Pa_Natura_Codice as a number: codes of equal number share a nature
    bool nonSoggetta = false;
};
using Aliquote = std::map<qint64, Aliquota>; // the VAT codes by id

// The rows of one document of one VAT code and rate: their exact net. Rows whose code is missing
// or no longer exists count under no code: their documents are named in `senzaCodice`.
struct Gruppo {
    qint64 iva;
    int natura;
    double aliquota; // as read: rows of one rate read the same double
    SommaEsatta righe; // the rows' nets as they are read
    Decimale rettifica; // VAT the rows carry beyond their net at the rate (a supplier's declared VAT)
    Decimale netto;     // the rows' nets summed, once the document's last row is read
};

// What one document adds to its codes: the figures of its own VAT summary, one block per rate and
// nature (documenti::cifreBlocco, the rule of the document's totals). A block of one code goes to
// that code whole. A block of two or more codes of one rate and nature ("Iva 22%" and "Iva 22%
// carburanti") is split among them: each code its own net and VAT by the same rule, and what the
// block's rounding leaves over (a cent or two) to the code with the largest net (in size; the
// lowest code on a tie), so the codes add up to the block exactly and the period to what the
// documents charged. `gruppi` is reordered.
void aggiungiDocumento(std::vector<Gruppo> &gruppi, PerAliquota &somme)
{
    const auto aggiungi = [&](qint64 iva, const documenti::CifreBlocco &c) {
        Somma &s = somme[iva];
        s.imponibile += c.imponibile;
        s.imposta += c.imposta;
    };
    const auto cifre = [](const Gruppo &g, const Decimale &netto) { return documenti::cifreBlocco(Decimale::daDouble(g.aliquota), netto); };
    // The VAT a supplier declared beyond the rule goes to the code of the rows that carry it.
    for (const Gruppo &g : gruppi)
        if (!g.rettifica.isZero()) somme[g.iva].imposta += g.rettifica;
    if (gruppi.size() == 1) { // most documents: one code, one block
        aggiungi(gruppi.front().iva, cifre(gruppi.front(), gruppi.front().netto));
        return;
    }
    // A document has a handful of groups: each block's are brought together in place.
    for (auto inizio = gruppi.begin(); inizio != gruppi.end();) {
        const auto fine = std::partition(inizio + 1, gruppi.end(), [&](const Gruppo &g) {
            return g.aliquota == inizio->aliquota && g.natura == inizio->natura;
        });
        if (fine - inizio == 1) {
            aggiungi(inizio->iva, cifre(*inizio, inizio->netto));
        } else {
            Decimale netto;
            auto maggiore = inizio;
            for (auto g = inizio; g != fine; ++g) {
                netto += g->netto;
                const int confronto = Decimale::confronta(g->netto.abs(), maggiore->netto.abs());
                if (confronto > 0 || (confronto == 0 && g->iva < maggiore->iva)) maggiore = g;
            }
            documenti::CifreBlocco resto = cifre(*inizio, netto);
            for (auto g = inizio; g != fine; ++g) {
                if (g == maggiore) continue;
                const documenti::CifreBlocco quota = cifre(*g, g->netto);
                aggiungi(g->iva, quota);
                resto.imponibile -= quota.imponibile;
                resto.imposta -= quota.imposta;
            }
            aggiungi(maggiore->iva, resto);
        }
        inizio = fine;
    }
}

// Columns of the document sources (sqlRighe): document, (purchase rows) the VAT beyond the net at
// the rate, code, then the net or quantity, price and discount, then the rate; a row's numbers
// are read in one call and its net summed exactly without a Decimale (SommaEsatta). The
// rows come ordered by document, so each document's groups are added to the codes' sums as soon
// as its last row is read: nothing of the period's documents is kept, and no lookup is made per
// row.
PerAliquota riepilogoDocumenti(db::Connection &c, const QString &sql, const Periodo &per, bool nettoMemorizzato, const Aliquote &aliquote,
                               std::set<qint64> &senzaCodice)
{
    using Numero = db::EngineStatement::Number;
    PerAliquota somme;
    std::vector<Gruppo> gruppi; // of the document being read
    qint64 documentoLetto = 0;
    const auto chiudiDocumento = [&] {
        if (!gruppi.empty()) {
            for (Gruppo &g : gruppi) g.netto = g.righe.totale();
            aggiungiDocumento(gruppi, somme);
        }
        gruppi.clear();
    };
    const int colIva = nettoMemorizzato ? 2 : 1, colImporto = colIva + 1, colAliquota = nettoMemorizzato ? 4 : 5;
    const int colonne = colAliquota + 1;
    // The last code found among the VAT codes, with its nature: a document's rows mostly share it.
    qint64 ivaNota = 0;
    int naturaNota = 0;
    perOgniRiga(c, sql, da(per.inizio).toDateTime(), a(per.fine).toDateTime(), [&](const db::EngineStatement &r) {
        Numero n[6]; // every source gives at most six numbers, each read once
        r.numbers(colonne, n);
        const qint64 documento = chiave(n[0], r, 0);
        if (documento != documentoLetto) {
            chiudiDocumento();
            documentoLetto = documento;
        }
        // A row without a quantity counts for nothing, as on the document.
        if (!nettoMemorizzato && n[colImporto].kind == Numero::Null) return;
        const qint64 ivaId = chiave(n[colIva], r, colIva);
        if (ivaId != ivaNota || ivaId == 0) {
            const auto trovata = aliquote.find(ivaId);
            if (trovata == aliquote.end()) {
                senzaCodice.insert(documento);
                return;
            }
            ivaNota = ivaId;
            naturaNota = trovata->second.natura;
        }
        const double rate = numero(n[colAliquota], r, colAliquota);
        auto g = std::find_if(gruppi.begin(), gruppi.end(), [&](const Gruppo &x) { return x.iva == ivaId && x.aliquota == rate; });
        if (g == gruppi.end()) g = gruppi.insert(gruppi.end(), Gruppo{ivaId, naturaNota, rate, {}, {}, {}});
        if (nettoMemorizzato) {
            g->righe.aggiungi(n[colImporto], r, colImporto);
            const Decimale rettifica = decimale(n[1], r, 1);
            if (!rettifica.isZero()) g->rettifica += rettifica.centesimi();
        } else {
            g->righe.aggiungiNetto(n + colImporto, r, colImporto);
        }
    });
    chiudiDocumento();
    return somme;
}

// `acquisto`: purchase rows, which also give the VAT they carry beyond their net at the rate.
QString sqlRighe(const QString &tabella, const QString &legame, const QString &colonne, const QString &dataPeriodo,
                 const QString &condizione, bool acquisto = false)
{
    // Ordered as the date's index gives the documents (the key breaking ties), so a document's
    // rows come together without a sort on SQLite. The row's columns stored last in its table come
    // first (declared VAT, code): SQLite then walks the row's header once, not once more for each.
    return QStringLiteral("SELECT %1.%2 AS Documento, %6%1.Iva_ID, %3, %1.AliquotaIva FROM %1 INNER JOIN fattura ON %1.%2 = fattura.ID "
                          "WHERE fattura.%4 >= :dal AND fattura.%4 <= :al AND %5 ORDER BY fattura.%4, fattura.ID")
        .arg(tabella, legame, colonne, dataPeriodo, condizione, acquisto ? QStringLiteral("%1.RettificaIva, ").arg(tabella) : QString());
}

// Cash receipts by VAT code: each row's amount (Entrata - Uscita) without its VAT at the row's
// rate, to 4 decimals, and that net's VAT to the cent; a row at a rate of 0 or less adds
// nothing but still gives its code a row.
PerAliquota corrispettivi(db::Connection &c, const Periodo &per, const Aliquote &aliquote, QStringList &senzaCodice)
{
    PerAliquota somme;
    perOgniRiga(c,
                QStringLiteral("SELECT Iva_id, AliquotaIva, Entrata, Uscita, Data, Operazione FROM finanzia WHERE Corrispettivi = true "
                               "AND Data >= :dal AND Data <= :al ORDER BY Data, ID"),
                da(per.inizio).toDateTime(), a(per.fine).toDateTime(), [&](const db::EngineStatement &r) {
                    const qint64 iva = chiave(r, 0);
                    if (!aliquote.count(iva)) {
                        const QString testo = r.value(4).toString();
                        QDateTime giorno = db::parseCanonical(testo);
                        if (!giorno.isValid()) giorno = db::parseDayFirst(testo);
                        senzaCodice << QStringLiteral("Corrispettivo del %1 \"%2\"")
                                           .arg(giorno.date().toString(QStringLiteral("dd/MM/yyyy")), r.value(5).toString());
                        return;
                    }
                    Somma &s = somme[iva];
                    const Decimale rate = decimale(r, 1);
                    if (rate.segno() <= 0) return;
                    const Scorporo n = scorporo(decimale(r, 2) - decimale(r, 3), rate);
                    s.imponibile += n.netto;
                    s.imposta += n.iva;
                });
    return somme;
}

PerAliquota differenza(PerAliquota fatture, const PerAliquota &note)
{
    for (const auto &[id, n] : note) {
        Somma &s = fatture[id];
        s.imponibile -= n.imponibile;
        s.imposta -= n.imposta;
    }
    return fatture;
}

// One line per document, as the user finds it in its list: kind, number and date.
QStringList documentiSenzaCodice(db::Connection &c, const std::set<qint64> &ids)
{
    QStringList righe;
    if (ids.empty()) return righe;
    QStringList elenco;
    for (qint64 id : ids) elenco << QString::number(id);
    db::Query q(&c);
    q.setSql(QStringLiteral("SELECT ID, Carico, FattNota, Num, SerieFatturazione, NumeroCarico, Data FROM fattura WHERE ID IN (%1) "
                            "ORDER BY Carico, FattNota, Data, ID")
                 .arg(elenco.join(u',')));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const bool carico = q.fieldByName(QStringLiteral("Carico")).asBoolean(), nota = q.fieldByName(QStringLiteral("FattNota")).asBoolean();
        const QString tipo = carico ? (nota ? QStringLiteral("Nota di credito del fornitore") : QStringLiteral("Fattura di acquisto"))
                                    : (nota ? QStringLiteral("Nota di credito") : QStringLiteral("Fattura"));
        QString numero = carico ? q.fieldByName(QStringLiteral("NumeroCarico")).asString()
                                : QString::number(q.fieldByName(QStringLiteral("Num")).asLargeInt());
        const QString serie = q.fieldByName(QStringLiteral("SerieFatturazione")).asString();
        if (!carico && !serie.isEmpty()) numero += u'/' + serie;
        righe << QStringLiteral("%1 n. %2 del %3")
                     .arg(tipo, numero, q.fieldByName(QStringLiteral("Data")).asDateTime().date().toString(QStringLiteral("dd/MM/yyyy")));
    }
    return righe;
}

} // namespace

double creditoRiportato(db::Connection &c, Periodicita p, int anno, int numero)
{
    const TabelleChiusura &t = tabelle(p);
    const auto [annoPrima, prima] = periodoPrecedente(p, anno, numero);
    // The first row: read by the engine, as the sources are (no dataset for three numbers).
    std::optional<Decimale> somma;
    perOgniRiga(c,
                QStringLiteral("SELECT %1, TotaleIvaDebito, TotaleIvaCredito FROM %2 WHERE Anno = :anno AND %3 = :periodo ORDER BY Id")
                    .arg(t.credito, t.testata, t.periodo),
                {{QStringLiteral(":anno"), annoPrima}, {QStringLiteral(":periodo"), prima}}, [&](const db::EngineStatement &r) {
                    if (!somma) somma = decimale(r, 0) + decimale(r, 2) - decimale(r, 1);
                });
    return somma && somma->segno() > 0 ? somma->toDouble() : 0;
}

Calcolo calcolaChiusura(db::Connection &c, Periodicita p, qint64 id, int anno, int numero)
{
    if (anno < 1000 || anno > 9999) return {EsitoCalcolo::AnnoNonValido, {}};
    const std::optional<Periodo> per = periodo(p, anno, numero);
    if (!per) return {EsitoCalcolo::PeriodoNonValido, {}};
    const TabelleChiusura &t = tabelle(p);
    // A period's documents read for seconds at ten years: one snapshot, not serializable. What it
    // writes (the settlement's rows) no document's save reads; two computations of one
    // settlement write the same header, and the second is run again.
    return db::inTransaction(c, db::Letture::Libere, db::Isolamento::Istantanea, [&] {
        Calcolo esito;
        if (c.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE Id = :id").arg(t.testata), {{QStringLiteral(":id"), id}}).toInt() == 0) {
            esito.esito = EsitoCalcolo::NonTrovata;
            return esito;
        }
        const double credito = creditoRiportato(c, p, anno, numero);

        Aliquote aliquote;
        {
            std::map<QString, int> nature; // as the documents' summary compares them: trimmed, in capitals
            perOgniRiga(c, QStringLiteral("SELECT ID, Descrizione, Pa_Natura_Codice FROM Iva"), {}, [&](const db::EngineStatement &r) {
                const QString natura = r.value(2).toString().trimmed().toUpper();
                const int numero = nature.emplace(natura, int(nature.size())).first->second;
                aliquote[chiave(r, 0)] = Aliquota{r.value(1).toString(), numero, nonSoggetta(natura)};
            });
        }

        std::set<qint64> documentiSenza;
        const QString acquisto = QStringLiteral("fattura.Carico = true AND fattura.FattNota = %1");
        const QString vendita = QStringLiteral("fattura.Carico = false AND fattura.FattNota = %1 AND fattura.ScissionePagamenti = false");
        const QString quantita = QStringLiteral("%1.Um, %1.ValoreUnitario, %1.Sconto");
        const PerAliquota acquisti = differenza(
            riepilogoDocumenti(c,
                               sqlRighe(QStringLiteral("Movimenti"), QStringLiteral("Fattura_ID"), QStringLiteral("Movimenti.TotaleImponibile"),
                                        QStringLiteral("DataRegistrazione"),
                                        acquisto.arg(QStringLiteral("false")) + QStringLiteral(" AND Movimenti.Scarico = false"), true),
                               *per, true, aliquote, documentiSenza),
            riepilogoDocumenti(c,
                               sqlRighe(QStringLiteral("NotaCreditoCaricoRighe"), QStringLiteral("NotaCredito_ID"),
                                        QStringLiteral("NotaCreditoCaricoRighe.TotaleImponibile"), QStringLiteral("DataRegistrazione"),
                                        acquisto.arg(QStringLiteral("true")), true),
                               *per, true, aliquote, documentiSenza));
        const PerAliquota vendite = differenza(
            riepilogoDocumenti(c,
                               sqlRighe(QStringLiteral("fattdett"), QStringLiteral("NumFatt"), quantita.arg(QStringLiteral("fattdett")),
                                        QStringLiteral("Data"), vendita.arg(QStringLiteral("false"))),
                               *per, false, aliquote, documentiSenza),
            riepilogoDocumenti(c,
                               sqlRighe(QStringLiteral("NotaCreditoRighe"), QStringLiteral("NotaCredito_ID"),
                                        quantita.arg(QStringLiteral("NotaCreditoRighe")), QStringLiteral("Data"),
                                        vendita.arg(QStringLiteral("true"))),
                               *per, false, aliquote, documentiSenza));
        QStringList incassiSenza;
        const PerAliquota incassi = corrispettivi(c, *per, aliquote, incassiSenza);
        esito.senzaCodice = documentiSenzaCodice(c, documentiSenza) + incassiSenza;

        for (const QString &tabella : {t.righe, t.righeNonSoggette})
            c.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = :id").arg(tabella, t.legame), {{QStringLiteral(":id"), id}});

        // Totals: [taxable purchases, sales, receipts], then the non-subject purchases and sales.
        Somma totali[3], totaliNonSoggetti[2];
        const auto scrivi = [&](const PerAliquota &somme, bool carico, bool incasso, int lato) {
            for (const auto &[ivaId, s] : somme) {
                const auto a = aliquote.find(ivaId);
                if (a->second.nonSoggetta && incasso) continue;
                const Decimale imponibile = s.imponibile.centesimi(), imposta = s.imposta.centesimi();
                c.execute(QStringLiteral("INSERT INTO %1 (%2, Iva_ID, IvaDescrizione, Carico, Corrispettivi, TotaleIva, TotaleImponibile) "
                                         "VALUES (:id, :iva, :descrizione, :carico, :incasso, :imposta, :imponibile)")
                              .arg(a->second.nonSoggetta ? t.righeNonSoggette : t.righe, t.legame),
                          {{QStringLiteral(":id"), id},
                           {QStringLiteral(":iva"), ivaId},
                           {QStringLiteral(":descrizione"), a->second.descrizione},
                           {QStringLiteral(":carico"), carico},
                           {QStringLiteral(":incasso"), incasso},
                           {QStringLiteral(":imposta"), imposta.toDouble()},
                           {QStringLiteral(":imponibile"), imponibile.toDouble()}});
                Somma &tot = a->second.nonSoggetta ? totaliNonSoggetti[lato] : totali[lato];
                tot.imponibile += imponibile;
                tot.imposta += imposta;
            }
        };
        scrivi(acquisti, true, false, 0);
        scrivi(vendite, false, false, 1);
        scrivi(incassi, false, true, 2);

        QString descrizioneMese;
        if (p == Periodicita::Mensile)
            descrizioneMese = c.scalar(QStringLiteral("SELECT Mese FROM Mesi WHERE numero = :n ORDER BY Id"), {{QStringLiteral(":n"), numero}})
                                  .toString();
        c.execute(QStringLiteral("UPDATE %1 SET Anno = :anno, %2 = :periodo, %3 = :credito, AcquistiImponibile = :ai, AcquistiImposta = :aq, "
                                 "VenditaImponibile = :vi, VenditaImposta = :vq, CorrispettiviImponibile = :ci, CorrispettiviImposta = :cq, "
                                 "TotaleIvaDebito = :debito, TotaleIvaCredito = :credIva, AcquistiImponibileNonSoggetta = :ans, "
                                 "VenditaImponibileNonSoggetta = :vns, CorrispettiviImponibileNonSoggetta = 0%4 WHERE Id = :id")
                      .arg(t.testata, t.periodo, t.credito,
                           p == Periodicita::Mensile ? QStringLiteral(", DescrizioneMese = :mese") : QString()),
                  [&] {
                      db::Params v{{QStringLiteral(":anno"), anno},
                                   {QStringLiteral(":periodo"), numero},
                                   {QStringLiteral(":credito"), credito},
                                   {QStringLiteral(":ai"), totali[0].imponibile.toDouble()},
                                   {QStringLiteral(":aq"), totali[0].imposta.toDouble()},
                                   {QStringLiteral(":vi"), totali[1].imponibile.toDouble()},
                                   {QStringLiteral(":vq"), totali[1].imposta.toDouble()},
                                   {QStringLiteral(":ci"), totali[2].imponibile.toDouble()},
                                   {QStringLiteral(":cq"), totali[2].imposta.toDouble()},
                                   {QStringLiteral(":debito"), (totali[1].imposta + totali[2].imposta).toDouble()},
                                   {QStringLiteral(":credIva"), totali[0].imposta.toDouble()},
                                   {QStringLiteral(":ans"), totaliNonSoggetti[0].imponibile.toDouble()},
                                   {QStringLiteral(":vns"), totaliNonSoggetti[1].imponibile.toDouble()},
                                   {QStringLiteral(":id"), id}};
                      if (p == Periodicita::Mensile) v.append({QStringLiteral(":mese"), descrizioneMese});
                      return v;
                  }());
        return esito;
    });
}

qint64 nuovoPeriodo(db::Connection &c, Periodicita p, int annoCorrente, const std::function<void(db::Query &nuovo)> &valoriPredefiniti)
{
    const TabelleChiusura &t = tabelle(p);
    return db::inTransaction(c, [&] {
        c.lockForNumbering(t.testata);
        int anno = annoCorrente, numero = 1;
        Decimale debito, credito;
        db::Query q(&c);
        q.setSql(QStringLiteral("SELECT Anno, %1, TotaleIvaDebito, TotaleIvaCredito FROM %2 ORDER BY Anno, %1, Id").arg(t.periodo, t.testata));
        q.open();
        if (!q.eof()) {
            q.last();
            const db::Field per = q.fieldByName(t.periodo);
            if (!per.isNull()) {
                anno = q.fieldByName(QStringLiteral("Anno")).asInteger();
                numero = per.asInteger();
                const Decimale d = Decimale::daVariant(q.fieldByName(QStringLiteral("TotaleIvaDebito")).value());
                const Decimale k = Decimale::daVariant(q.fieldByName(QStringLiteral("TotaleIvaCredito")).value());
                if (d.segno() > 0) debito = d;
                if (k.segno() > 0) credito = k;
                if (numero >= (p == Periodicita::Trimestrale ? 4 : 12)) {
                    ++anno;
                    numero = 1;
                } else {
                    ++numero;
                }
            }
        }
        const Decimale riporto = credito - debito;
        db::Query nuovo(&c);
        nuovo.setSql(QStringLiteral("SELECT * FROM %1 WHERE Id = 0").arg(t.testata));
        nuovo.open();
        nuovo.insert();
        nuovo.fieldByName(QStringLiteral("Anno")).setValue(anno);
        nuovo.fieldByName(t.periodo).setValue(numero);
        nuovo.fieldByName(t.credito).setValue(riporto.segno() > 0 ? riporto.toDouble() : 0.0);
        if (valoriPredefiniti) valoriPredefiniti(nuovo);
        if (!nuovo.post()) throw db::DbError(nuovo.lastError());
        return nuovo.fieldByName(QStringLiteral("Id")).value().toLongLong();
    });
}

void eliminaChiusura(db::Connection &c, Periodicita p, qint64 id)
{
    const TabelleChiusura &t = tabelle(p);
    db::inTransaction(c, [&] {
        for (const QString &tabella : {t.righe, t.righeNonSoggette})
            c.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = :id").arg(tabella, t.legame), {{QStringLiteral(":id"), id}});
        c.execute(QStringLiteral("DELETE FROM %1 WHERE Id = :id").arg(t.testata), {{QStringLiteral(":id"), id}});
    });
}

} // namespace contabilita
