#include "Scadenze.h"

#include "ChiaviScadenze.h"
#include "Totali.h"

#include "common/Dates.h"
#include "common/Decimale.h"
#include "db/Cifre.h"
#include "common/Rounding.h"
#include "core/Clock.h"
#include "db/Command.h"
#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace scadenze {

namespace {

using documenti::TipoDocumento;

// A kind with a schedule (a kind without one has nothing to build).
const TipoDocumento &tipoConScadenze(documenti::Documento documento)
{
    const TipoDocumento &t = documenti::tipoDocumento(documento);
    if (!t.conScadenze) throw db::DbError(QStringLiteral("Il documento di tipo %1 non ha scadenze.").arg(t.descrizione));
    return t;
}

// What the schedule needs of the document's header row.
struct Testata {
    QString numero; // empty when the document has none
    QString serie;  // sales kinds only
    QDate data;
    QDate dataPrimaNota; // Data (sales) or DataRegistrazione (purchases)
    qint64 parte = 0;
    qint64 modPagamento = 0;
    qint64 banca = 0;
    qint64 totaleCentesimi = 0; // what the party is owed
    bool dovutoNonTotale = false; // that differs from the document's total (split payment)
};

struct Metodo {
    int rate = 0; // n, kept within 0 .. 12 (only twelve day columns exist)
    int giorni[12] = {};
    bool fineMese = false;
    bool annoCommerciale = false;
    bool daFineMeseInizio = false;
};

struct Opzioni {
    bool duplicaInPrimaNota = false;
    bool descrizioneSemplificata = false;
};

// A stored instalment, as an update pairs it with an instalment number.
struct Rata {
    qint64 id = 0;
    QDate scadenza;
    int numero = 0;
    QDate pagamento;
    qint64 importo = 0; // cents
    bool pagata = false; // paid by the user (not the paid-at-issue instalment of a method without instalments)
};

QDate dataDi(const db::Field &f)
{
    if (f.isNull()) return {};
    return f.asDateTime().date();
}

QVariant dataOppureNull(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }

double euro(qint64 centesimi) { return double(centesimi) / 100; }

qint64 centesimi(double euro) { return common::Decimale::daDouble(euro).centesimiInteri(); }

// A text longer than 199 characters keeps its first 198; one of 199 stays whole.
QString taglia(const QString &testo) { return testo.size() > 199 ? testo.left(198) : testo; }

QString testoData(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

bool leggiDocumento(db::Connection &c, qint64 id, const TipoDocumento &r, Testata &d)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("select * from fattura where ID = :id"));
    q.bind(QStringLiteral(":id"), id);
    q.open();
    if (q.eof()) return false;
    // Column names come from the kind's declaration, never from a user.
    const db::Field num = q.fieldByName(r.colonnaNumero);
    if (!num.isNull()) d.numero = num.value().typeId() == QMetaType::QString ? num.asString() : QString::number(num.asLargeInt());
    if (!r.colonnaSerie.isEmpty()) d.serie = q.fieldByName(r.colonnaSerie).asString();
    d.parte = q.fieldByName(r.colonnaParte).asLargeInt();
    d.data = dataDi(q.fieldByName(QStringLiteral("Data")));
    d.dataPrimaNota = dataDi(q.fieldByName(r.primaNota.data));
    d.modPagamento = q.fieldByName(QStringLiteral("ModPagamento_Id")).asLargeInt();
    d.banca = q.fieldByName(QStringLiteral("Banca_ID")).asLargeInt();
    // What the party is owed, by the kind's rule (split payment).
    const documenti::CifreTestata cifre = documenti::cifreTestata(q, r);
    d.totaleCentesimi = documenti::dovuto(r, cifre).centesimiInteri();
    d.dovutoNonTotale = d.totaleCentesimi != cifre.totale.centesimiInteri();
    return true;
}

bool leggiMetodo(db::Connection &c, qint64 id, Metodo &m)
{
    if (id == 0) return false;
    db::Query q(&c);
    q.setSql(QStringLiteral("select * from ModPagamento where Id = :id"));
    q.bind(QStringLiteral(":id"), id);
    q.open();
    if (q.eof()) return false;
    m.rate = std::clamp(q.fieldByName(QStringLiteral("NumeroScadenze")).asInteger(), 0, 12);
    for (int i = 0; i < 12; ++i)
        m.giorni[i] = q.fieldByName(QStringLiteral("GG%1Scadenza").arg(i + 1)).asInteger();
    m.fineMese = q.fieldByName(QStringLiteral("FatturaFineMese")).asBoolean();
    m.annoCommerciale = q.fieldByName(QStringLiteral("AnnoCommerciale")).asBoolean();
    m.daFineMeseInizio = q.fieldByName(QStringLiteral("CalcolaScadenzeFineMeseInizio")).asBoolean();
    return true;
}

Opzioni leggiOpzioni(db::Connection &c)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("select DuplicaFatturazioneInPrimaNota, PrimaNotaDescrizioneSemplificata from opzioni"));
    q.open();
    Opzioni o;
    if (q.eof()) return o;
    o.duplicaInPrimaNota = q.fieldByName(QStringLiteral("DuplicaFatturazioneInPrimaNota")).asBoolean();
    o.descrizioneSemplificata = q.fieldByName(QStringLiteral("PrimaNotaDescrizioneSemplificata")).asBoolean();
    return o;
}

// A paid instalment the schedule made itself: a method without instalments marks its one
// instalment paid on its due date, which a rebuild makes again or rightly drops with the method.
bool pagataAllEmissione(const db::Field &rateMetodo, const QDate &scadenza, const QDate &pagamento)
{
    return !rateMetodo.isNull() && rateMetodo.asInteger() <= 0 && pagamento.isValid() && pagamento == scadenza;
}

// The stored instalments in the order the editor lists them: due date (none first), number, id.
std::vector<Rata> rateMemorizzate(db::Connection &c, qint64 idDocumento)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("select FatturaScadenze.Id, FatturaScadenze.DataScadenza, FatturaScadenze.Numero, "
                            "FatturaScadenze.DataPagamento, FatturaScadenze.Importo, FatturaScadenze.Pagato, "
                            "ModPagamento.NumeroScadenze from FatturaScadenze left join ModPagamento on "
                            "FatturaScadenze.ModPagamento_Id = ModPagamento.id where FatturaScadenze.Fattura_ID = :id"));
    q.bind(QStringLiteral(":id"), idDocumento);
    q.open();
    std::vector<Rata> rate;
    for (q.first(); !q.eof(); q.next()) {
        Rata r;
        r.id = q.fieldByName(QStringLiteral("Id")).asLargeInt();
        r.scadenza = dataDi(q.fieldByName(QStringLiteral("DataScadenza")));
        r.numero = q.fieldByName(QStringLiteral("Numero")).asInteger();
        r.pagamento = dataDi(q.fieldByName(QStringLiteral("DataPagamento")));
        r.importo = common::Decimale::daVariant(q.fieldByName(QStringLiteral("Importo")).value()).centesimiInteri();
        r.pagata = (q.fieldByName(QStringLiteral("Pagato")).asBoolean() || r.pagamento.isValid())
                   && !pagataAllEmissione(q.fieldByName(QStringLiteral("NumeroScadenze")), r.scadenza, r.pagamento);
        rate.push_back(r);
    }
    // Sorted here rather than in SQL: the engines place null dates at opposite ends.
    std::sort(rate.begin(), rate.end(), [](const Rata &a, const Rata &b) {
        if (a.scadenza.isValid() != b.scadenza.isValid()) return !a.scadenza.isValid();
        if (a.scadenza != b.scadenza) return a.scadenza < b.scadenza;
        if (a.numero != b.numero) return a.numero < b.numero;
        return a.id < b.id;
    });
    return rate;
}

// Which stored row (index into `rate`, -1 none) each instalment number 1 .. numeroRate updates:
// first the row that already carries the number (the first in due-date order), then, for the
// numbers left, the rows left in due-date order. Numbers still without a row get a new one;
// rows still without a number (added by hand beyond the method's count) are not touched.
std::vector<int> accoppia(const std::vector<Rata> &rate, int numeroRate)
{
    std::vector<int> coppie(size_t(numeroRate), -1);
    std::vector<bool> usata(rate.size(), false);
    for (size_t k = 0; k < rate.size(); ++k) {
        const int n = rate[k].numero;
        if (n >= 1 && n <= numeroRate && coppie[size_t(n) - 1] < 0) {
            coppie[size_t(n) - 1] = int(k);
            usata[k] = true;
        }
    }
    size_t libera = 0;
    for (int &coppia : coppie) {
        if (coppia >= 0) continue;
        while (libera < rate.size() && usata[libera]) ++libera;
        if (libera == rate.size()) break;
        coppia = int(libera);
        usata[libera] = true;
    }
    return coppie;
}

// The number, series and date parts that close every text; the number part differs.
QString coda(const Testata &d, const QString &parteNumero)
{
    QString t;
    if (!d.numero.isEmpty()) t += parteNumero;
    if (!d.serie.isEmpty()) t += d.serie + QLatin1Char(' ');
    if (d.data.isValid()) t += QStringLiteral(" Data: ") + testoData(d.data) + QLatin1Char(' ');
    return t;
}

QString testoDocumento(const TipoDocumento &r, const Testata &d)
{
    return taglia(r.primaNota.testoDocumento + coda(d, d.numero + QLatin1Char(' ')));
}

QString testoRata(const TipoDocumento &r, const Testata &d, const Metodo &m, const Opzioni &o, int i)
{
    QString t;
    if (m.rate == 0)
        t = r.primaNota.testoSenzaRate;
    else if (o.descrizioneSemplificata)
        t = r.primaNota.testoSemplificato;
    else
        t = QString::number(i) + r.primaNota.testoRata;
    return taglia(t + coda(d, r.primaNota.primaDelNumero + d.numero + QLatin1Char(' ')));
}

QDate scadenzaDelMetodo(const Metodo &m, const QDate &inizio, int i)
{
    if (m.rate == 0) return inizio;
    return db::parseDayFirst(common::CalcolaScadenza(testoData(inizio), m.giorni[i - 1], m.fineMese, m.annoCommerciale,
                                                     m.daFineMeseInizio))
        .date();
}

// Finds the cash-book row by its condition, or appends one; writes the columns the schedule
// owns (the other amount column of an existing row keeps its value). Returns its ID.
qint64 scriviPrimaNota(db::Connection &c, const QString &condizione, const db::Params &chiave, const TipoDocumento &r,
                       const QString &tipo, const QDate &data, const QString &operazione, const QString &colonnaImporto,
                       qint64 importoCentesimi, const Testata &d, qint64 idDocumento, qint64 idScadenza)
{
    const QVariant esistente =
        c.scalar(QStringLiteral("select min(ID) from finanzia where ") + condizione, chiave);
    db::Params valori{{QStringLiteral(":tipo"), tipo},
                      {QStringLiteral(":data"), dataOppureNull(data)},
                      {QStringLiteral(":operazione"), operazione},
                      {QStringLiteral(":importo"), euro(importoCentesimi)},
                      {QStringLiteral(":parte"), d.parte},
                      {QStringLiteral(":modpag"), d.modPagamento},
                      {QStringLiteral(":banca"), d.banca},
                      {QStringLiteral(":fattura"), idDocumento},
                      {QStringLiteral(":scadenza"), idScadenza}};
    if (!esistente.isNull()) {
        const qint64 id = esistente.toLongLong();
        valori.append({QStringLiteral(":id"), id});
        c.execute(QStringLiteral("update finanzia set Storico = 0, Corrispettivi = 0, Tipo = :tipo, Data = :data, "
                                 "Operazione = :operazione, %1 = :importo, %2 = :parte, ModPagamento_Id = :modpag, "
                                 "Banca_ID = :banca, Fattura_ID = :fattura, FatturaScadenze_Id = :scadenza where ID = :id")
                      .arg(colonnaImporto, r.colonnaParte),
                  valori);
        return id;
    }
    c.execute(QStringLiteral("insert into finanzia (Storico, Corrispettivi, Tipo, Data, Operazione, %1, %2, ModPagamento_Id, "
                             "Banca_ID, Fattura_ID, FatturaScadenze_Id) values (0, 0, :tipo, :data, :operazione, :importo, "
                             ":parte, :modpag, :banca, :fattura, :scadenza)")
                  .arg(colonnaImporto, r.colonnaParte),
              valori);
    return c.lastInsertId();
}

// The document's own cash-book row, found by kind and document or appended, linked from
// fattura.Finanzia_id. Returns its ID.
qint64 scriviRigaDocumento(db::Connection &c, const TipoDocumento &r, const Testata &d, qint64 idDocumento)
{
    const qint64 riga = scriviPrimaNota(c, QStringLiteral("Tipo = :tipodoc and Fattura_ID = :iddoc"),
                                        {{QStringLiteral(":tipodoc"), r.tipoPrimaNota}, {QStringLiteral(":iddoc"), idDocumento}}, r,
                                        r.tipoPrimaNota, d.dataPrimaNota, testoDocumento(r, d), r.primaNota.colonnaDocumento,
                                        d.totaleCentesimi, d, idDocumento, 0);
    // Written only when it changes: a document's row rewritten for nothing collides on the server
    // with another workstation storing its totals.
    c.execute(QStringLiteral("update fattura set Finanzia_id = :riga where ID = :id and (Finanzia_id is null or Finanzia_id <> :riga)"),
              {{QStringLiteral(":riga"), riga}, {QStringLiteral(":id"), idDocumento}});
    return riga;
}

// Deletes the document's instalments with the cash-book rows of their payments; with
// `tuttaLaPrimaNota` every cash-book row of the document too. Counts into the result.
void eliminaRateEPagamenti(db::Connection &c, qint64 idDocumento, bool tuttaLaPrimaNota, Esito &e)
{
    const db::Params id{{QStringLiteral(":id"), idDocumento}};
    e.primaNotaEliminate += c.execute(
        QStringLiteral("delete from finanzia where FatturaScadenze_Id in (select Id from FatturaScadenze where Fattura_ID = :id)"),
        id);
    if (tuttaLaPrimaNota)
        e.primaNotaEliminate += c.execute(QStringLiteral("delete from finanzia where Fattura_ID = :id"), id);
    e.scadenzeEliminate += c.execute(QStringLiteral("delete from FatturaScadenze where Fattura_ID = :id"), id);
}

} // namespace

namespace {
QVariant parte(qint64 id, bool nulla) { return nulla && id == 0 ? QVariant() : QVariant(id); }
} // namespace

namespace {

// A payment is money in when the instalment's kind books its payments in Entrata.
bool pagamentoInEntrata(const QString &tipo)
{
    bool entrata = false;
    using documenti::Documento;
    for (Documento d : {Documento::Preventivo, Documento::FatturaVendita, Documento::NotaCreditoVendita, Documento::FatturaAcquisto,
                        Documento::NotaCreditoAcquisto}) {
        const TipoDocumento &t = documenti::tipoDocumento(d);
        if (t.conScadenze && tipo == t.tipoRata) entrata = t.primaNota.colonnaPagamento == QLatin1String("Entrata");
    }
    return entrata;
}

// The columns of a payment row after Storico and Corrispettivi (both 0), and their values.
const char *const kColonnePagamento[] = {"Tipo",      "Data",    "Operazione", "Entrata",    "Uscita",            "Cliente_id",
                                         "Fornitore_id", "ModPagamento_Id", "Banca_ID", "Fattura_ID", "FatturaScadenze_Id"};
constexpr int kNumeroColonnePagamento = int(std::size(kColonnePagamento));

QVariantList valoriPagamento(const RigaPagamento &riga)
{
    const bool entrata = pagamentoInEntrata(riga.tipo);
    const double importo = common::Arrotonda2Decimali(riga.importo);
    return {riga.tipo,
            dataOppureNull(riga.data),
            taglia(riga.operazione),
            entrata ? importo : 0.0,
            entrata ? 0.0 : importo,
            parte(riga.cliente, riga.partiNulle),
            parte(riga.fornitore, riga.partiNulle),
            riga.modPagamento,
            riga.banca,
            riga.idDocumento,
            riga.idScadenza};
}

// The cash-book row of each instalment of the list (the first, when it has several).
QHash<qint64, qint64> righeDelleScadenze(db::Connection &c, const QList<qint64> &scadenze)
{
    QHash<qint64, qint64> righe;
    db::Params valori;
    db::Query q(&c);
    q.setSql(QStringLiteral("select FatturaScadenze_Id, min(ID) as Riga from finanzia where ")
             + condizioneChiavi(c, QStringLiteral("FatturaScadenze_Id"), QStringLiteral(":scadenze"), scadenze, valori)
             + QStringLiteral(" group by FatturaScadenze_Id"));
    for (const db::Param &v : std::as_const(valori)) q.bind(v.name, v.value);
    q.open();
    for (q.first(); !q.eof(); q.next()) righe.insert(q.field(0).asLargeInt(), q.field(1).asLargeInt());
    return righe;
}

// Rows by the hundred to a statement: a bounded text, a fixed number of statements for any
// desk's selection.
constexpr int kRighePerIstruzione = 100;

// Appends the rows of `righe` (new ones) or rewrites the rows `esistenti` gives them, by key.
void scriviPagamenti(db::Connection &c, const QList<const RigaPagamento *> &righe, const QHash<qint64, qint64> *esistenti)
{
    QStringList colonne;
    for (const char *n : kColonnePagamento) colonne << QLatin1String(n);
    for (qsizetype inizio = 0; inizio < righe.size(); inizio += kRighePerIstruzione) {
        const qsizetype fine = std::min(righe.size(), inizio + kRighePerIstruzione);
        QStringList tuple;
        db::Params valori;
        for (qsizetype r = inizio; r < fine; ++r) {
            const QVariantList v = valoriPagamento(*righe[r]);
            QStringList segni;
            if (esistenti) {
                segni << QStringLiteral(":id%1").arg(r);
                valori.append({QStringLiteral(":id%1").arg(r), esistenti->value(righe[r]->idScadenza)});
            }
            segni << QStringLiteral("0") << QStringLiteral("0");
            for (int k = 0; k < kNumeroColonnePagamento; ++k) {
                const QString nome = QStringLiteral(":c%1_%2").arg(r).arg(k);
                segni << nome;
                valori.append({nome, v[k]});
            }
            tuple << u'(' + segni.join(QStringLiteral(", ")) + u')';
        }
        QString sql = QStringLiteral("insert into finanzia (%1Storico, Corrispettivi, %2) values %3")
                          .arg(esistenti ? QStringLiteral("ID, ") : QString(), colonne.join(QStringLiteral(", ")),
                               tuple.join(QStringLiteral(", ")));
        if (esistenti) {
            // The row keeps its key: every column the payment writes is written again.
            QStringList aggiorna{QStringLiteral("Storico = excluded.Storico"), QStringLiteral("Corrispettivi = excluded.Corrispettivi")};
            for (const QString &col : std::as_const(colonne)) aggiorna << col + QStringLiteral(" = excluded.") + col;
            sql += QStringLiteral(" on conflict (ID) do update set ") + aggiorna.join(QStringLiteral(", "));
        }
        c.execute(sql, valori);
    }
}

} // namespace

qint64 scriviRigaPagamento(db::Connection &c, const RigaPagamento &riga)
{
    const QVariantList v = valoriPagamento(riga);
    db::Params valori;
    for (int k = 0; k < kNumeroColonnePagamento; ++k) valori.append({QLatin1Char(':') + QLatin1String(kColonnePagamento[k]), v[k]});
    const QVariant esistente = c.scalar(QStringLiteral("select min(ID) from finanzia where FatturaScadenze_Id = :scadenza"),
                                        {{QStringLiteral(":scadenza"), riga.idScadenza}});
    qint64 id = 0;
    if (!esistente.isNull()) {
        id = esistente.toLongLong();
        valori.append({QStringLiteral(":id"), id});
        c.execute(QStringLiteral("update finanzia set Storico = 0, Corrispettivi = 0, Tipo = :Tipo, Data = :Data, "
                                 "Operazione = :Operazione, Entrata = :Entrata, Uscita = :Uscita, Cliente_id = :Cliente_id, "
                                 "Fornitore_id = :Fornitore_id, ModPagamento_Id = :ModPagamento_Id, Banca_ID = :Banca_ID, "
                                 "Fattura_ID = :Fattura_ID, FatturaScadenze_Id = :FatturaScadenze_Id where ID = :id"),
                  valori);
    } else {
        c.execute(QStringLiteral("insert into finanzia (Storico, Corrispettivi, Tipo, Data, Operazione, Entrata, Uscita, "
                                 "Cliente_id, Fornitore_id, ModPagamento_Id, Banca_ID, Fattura_ID, FatturaScadenze_Id) values "
                                 "(0, 0, :Tipo, :Data, :Operazione, :Entrata, :Uscita, :Cliente_id, :Fornitore_id, :ModPagamento_Id, "
                                 ":Banca_ID, :Fattura_ID, :FatturaScadenze_Id)"),
                  valori);
        id = c.lastInsertId();
    }
    c.execute(QStringLiteral("update FatturaScadenze set Finanzia_id = :riga where Id = :id"),
              {{QStringLiteral(":riga"), id}, {QStringLiteral(":id"), riga.idScadenza}});
    return id;
}

QList<qint64> scriviRighePagamento(db::Connection &c, const QList<RigaPagamento> &righe)
{
    if (righe.isEmpty()) return {};
    QList<qint64> chiavi;
    for (const RigaPagamento &r : righe) chiavi << r.idScadenza;
    const QHash<qint64, qint64> prima = righeDelleScadenze(c, chiavi);
    QList<const RigaPagamento *> nuove, riscritte;
    for (const RigaPagamento &r : righe) (prima.contains(r.idScadenza) ? riscritte : nuove) << &r;
    scriviPagamenti(c, riscritte, &prima);
    scriviPagamenti(c, nuove, nullptr);
    const QHash<qint64, qint64> dopo = nuove.isEmpty() ? prima : righeDelleScadenze(c, chiavi);
    // Each instalment linked back to its row as just read (no second read of the rows by their
    // link, whose index pages the other desks are writing), by the hundred to a statement.
    for (qsizetype inizio = 0; inizio < chiavi.size(); inizio += kRighePerIstruzione) {
        const QList<qint64> parte = chiavi.mid(inizio, kRighePerIstruzione);
        db::Params valori;
        QString righeDi;
        for (qsizetype i = 0; i < parte.size(); ++i) {
            righeDi += QStringLiteral(" when Id = :s%1 then cast(:r%1 as bigint)").arg(i);
            valori.append({QStringLiteral(":s%1").arg(i), parte[i]});
            valori.append({QStringLiteral(":r%1").arg(i), dopo.value(parte[i])});
        }
        c.execute(QStringLiteral("update FatturaScadenze set Finanzia_id = case") + righeDi + QStringLiteral(" end where ")
                      + condizioneChiavi(c, QStringLiteral("Id"), QStringLiteral(":chiavi"), parte, valori),
                  valori);
    }
    QList<qint64> id;
    for (const RigaPagamento &r : righe) id << dopo.value(r.idScadenza);
    return id;
}

bool duplicaInPrimaNota(db::Connection &c) { return leggiOpzioni(c).duplicaInPrimaNota; }

QList<qint64> importiRate(double totale, int numero)
{
    const qint64 tot = centesimi(totale);
    const int n = std::max(numero, 1);
    // The total / n to the cent, halves away from zero, in whole cents: 2.01 in two is 1.01.
    qint64 rata = tot / n;
    const qint64 avanzo = tot % n;
    if (2 * std::abs(avanzo) >= n) rata += tot > 0 ? 1 : -1;
    // Rounding up must not leave the last instalment with the opposite sign (0.07 in twelve).
    const qint64 resto = tot - rata * (n - 1);
    if ((tot >= 0 && resto < 0) || (tot < 0 && resto > 0)) rata = tot / n;
    QList<qint64> importi(n, rata);
    importi.last() = tot - rata * (n - 1);
    return importi;
}

bool haScadenzePagate(db::Connection &c, qint64 idDocumento)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("select FatturaScadenze.DataScadenza, FatturaScadenze.DataPagamento, ModPagamento.NumeroScadenze "
                            "from FatturaScadenze left join ModPagamento on FatturaScadenze.ModPagamento_Id = ModPagamento.id "
                            "where FatturaScadenze.Fattura_ID = :id and (FatturaScadenze.Pagato <> 0 or "
                            "FatturaScadenze.DataPagamento is not null)"));
    q.bind(QStringLiteral(":id"), idDocumento);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        if (!pagataAllEmissione(q.fieldByName(QStringLiteral("NumeroScadenze")), dataDi(q.fieldByName(QStringLiteral("DataScadenza"))),
                                dataDi(q.fieldByName(QStringLiteral("DataPagamento")))))
            return true;
    }
    return false;
}

namespace {
// In one transaction, the document's row and the options read, then `lavoro` on them; nothing done
// when the document is gone.
template <typename Lavoro> Esito sulDocumento(db::Connection &c, qint64 idDocumento, const TipoDocumento &r, Lavoro lavoro)
{
    // On its own, the header taken first as every action on a document takes it; inside a save
    // the save has taken it.
    const bool daSola = c.transactionDepth() == 0;
    return db::inTransaction(c, db::Letture::PerChiave, [&] {
        Esito e;
        Testata d;
        if (daSola && !documenti::prendiTestata(c, r.testata, idDocumento)) return e;
        if (!leggiDocumento(c, idDocumento, r, d)) return e;
        lavoro(e, d, leggiOpzioni(c));
        return e;
    });
}
} // namespace

Esito generaScadenze(db::Connection &c, qint64 idDocumento, documenti::Documento documento, bool aggiorna, bool scartaPagamenti)
{
    if (idDocumento <= 0) return {};
    const TipoDocumento &r = tipoConScadenze(documento);
    return sulDocumento(c, idDocumento, r, [&](Esito &e, const Testata &d, const Opzioni &o) {
        if (!aggiorna) {
            if (!scartaPagamenti && haScadenzePagate(c, idDocumento)) {
                e.pagateConservate = true;
                return;
            }
            eliminaRateEPagamenti(c, idDocumento, o.duplicaInPrimaNota, e);
            // The document's own cash-book row went with the others: no link to a row that is gone
            // (a method still set writes it again below).
            if (o.duplicaInPrimaNota)
                c.execute(QStringLiteral("update fattura set Finanzia_id = 0 where ID = :id and Finanzia_id <> 0"),
                          {{QStringLiteral(":id"), idDocumento}});
        }

        Metodo m;
        if (!leggiMetodo(c, d.modPagamento, m)) return;

        const int numeroRate = std::max(m.rate, 1);
        const std::vector<Rata> memorizzate = aggiorna ? rateMemorizzate(c, idDocumento) : std::vector<Rata>();
        const std::vector<int> coppie = accoppia(memorizzate, numeroRate);
        // An update never touches a paid instalment: the total less what is paid is shared over
        // the instalments still open. When nothing is left to share on them, the schedule stays as
        // it is, for the user to settle.
        qint64 pagato = 0;
        int aperte = 0;
        for (const Rata &rata : memorizzate)
            if (rata.pagata) pagato += rata.importo;
        for (int coppia : coppie)
            if (coppia < 0 || !memorizzate[size_t(coppia)].pagata) ++aperte;
        const qint64 resto = d.totaleCentesimi - pagato;
        const auto segno = [](qint64 v) { return (v > 0) - (v < 0); };
        if (pagato != 0 && resto != 0 && (aperte == 0 || segno(resto) != segno(d.totaleCentesimi))) {
            e.pagateNonRipartibili = true;
            e.totaleCentesimi = d.totaleCentesimi;
            e.dovutoNonTotale = d.dovutoNonTotale;
            e.pagatoCentesimi = pagato;
            throw db::Annulla<Esito>{e};
        }

        if (o.duplicaInPrimaNota) e.rigaDocumento = scriviRigaDocumento(c, r, d, idDocumento);

        const QList<qint64> importi = importiRate(euro(resto), std::max(aperte, 1));
        const QDate inizio = d.data.isValid() ? d.data : core::Clock::instance().today();

        int aperta = 0;
        for (int i = 1; i <= numeroRate; ++i) {
            if (coppie[size_t(i) - 1] >= 0 && memorizzate[size_t(coppie[size_t(i) - 1])].pagata) continue;
            const QString testo = testoRata(r, d, m, o, i);
            const qint64 importo = importi[aperta++];
            qint64 idRata = 0;
            QDate scadenza;
            if (coppie[size_t(i) - 1] >= 0) {
                const Rata &rata = memorizzate[size_t(coppie[size_t(i) - 1])];
                idRata = rata.id;
                // A row added by hand may have lost its due date: it takes the method's.
                scadenza = rata.scadenza.isValid() ? rata.scadenza : scadenzaDelMetodo(m, inizio, i);
                db::Params valori{{QStringLiteral(":scadenza"), scadenza},
                                  {QStringLiteral(":fattura"), idDocumento},
                                  {QStringLiteral(":parte"), d.parte},
                                  {QStringLiteral(":tipo"), r.tipoRata},
                                  {QStringLiteral(":importo"), euro(importo)},
                                  {QStringLiteral(":operazione"), testo},
                                  {QStringLiteral(":numero"), i},
                                  {QStringLiteral(":id"), idRata}};
                QString pagamento;
                if (m.rate == 0) {
                    // Paid at issue; a payment date already recorded stays.
                    pagamento = QStringLiteral(", Pagato = 1, DataPagamento = :pagamento");
                    valori.append({QStringLiteral(":pagamento"), rata.pagamento.isValid() ? rata.pagamento : scadenza});
                }
                c.execute(QStringLiteral("update FatturaScadenze set DataScadenza = :scadenza, Fattura_ID = :fattura, %1 = :parte, "
                                         "Numero = :numero, Tipo = :tipo, Importo = :importo, Operazione = :operazione%2 "
                                         "where Id = :id")
                              .arg(r.colonnaParte, pagamento),
                          valori);
                e.scadenzeAggiornate.append(idRata);
            } else {
                scadenza = scadenzaDelMetodo(m, inizio, i);
                const bool pagata = m.rate == 0;
                c.execute(QStringLiteral("insert into FatturaScadenze (Fattura_ID, %1, DataScadenza, Banca_ID, Numero, ModPagamento_Id, "
                                         "Tipo, Importo, Operazione, Pagato, DataPagamento) values (:fattura, :parte, :scadenza, "
                                         ":banca, :numero, :modpag, :tipo, :importo, :operazione, :pagato, :pagamento)")
                              .arg(r.colonnaParte),
                          {{QStringLiteral(":fattura"), idDocumento},
                           {QStringLiteral(":parte"), d.parte},
                           {QStringLiteral(":scadenza"), scadenza},
                           {QStringLiteral(":banca"), d.banca},
                           {QStringLiteral(":numero"), i},
                           {QStringLiteral(":modpag"), d.modPagamento},
                           {QStringLiteral(":tipo"), r.tipoRata},
                           {QStringLiteral(":importo"), euro(importo)},
                           {QStringLiteral(":operazione"), testo},
                           {QStringLiteral(":pagato"), pagata},
                           {QStringLiteral(":pagamento"), pagata ? QVariant(scadenza) : QVariant()}});
                idRata = c.lastInsertId();
                e.scadenzeInserite.append(idRata);
            }

            if (m.rate == 0 && o.duplicaInPrimaNota) {
                RigaPagamento riga;
                riga.idScadenza = idRata;
                riga.idDocumento = idDocumento;
                riga.tipo = r.tipoRata;
                riga.data = d.dataPrimaNota;
                riga.operazione = testo;
                riga.importo = euro(importo);
                (r.colonnaParte == QLatin1String("Cliente_ID") ? riga.cliente : riga.fornitore) = d.parte;
                riga.modPagamento = d.modPagamento;
                riga.banca = d.banca;
                e.righePagamento.append(scriviRigaPagamento(c, riga));
            }
        }
        e.eseguito = true;
    });
}

Esito descriviScadenze(db::Connection &c, qint64 idDocumento, documenti::Documento documento)
{
    const TipoDocumento &r = tipoConScadenze(documento);
    return sulDocumento(c, idDocumento, r, [&](Esito &e, const Testata &d, const Opzioni &o) {
        if (o.duplicaInPrimaNota) e.rigaDocumento = scriviRigaDocumento(c, r, d, idDocumento);
        // Instalments that fall due, each numbered: the wording of a method with instalments.
        Metodo rate;
        rate.rate = 1;
        db::Query q(&c);
        q.setSql(QStringLiteral("select Id, Numero from FatturaScadenze where Fattura_ID = :id"));
        q.bind(QStringLiteral(":id"), idDocumento);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const qint64 id = q.field(0).asLargeInt();
            c.execute(QStringLiteral("update FatturaScadenze set Operazione = :operazione where Id = :id"),
                      {{QStringLiteral(":operazione"), testoRata(r, d, rate, o, q.field(1).asInteger())}, {QStringLiteral(":id"), id}});
            e.scadenzeAggiornate.append(id);
        }
        e.eseguito = true;
    });
}

QString avvisoScadenzeNonAggiornate(const Esito &e)
{
    if (!e.pagateNonRipartibili) return {};
    const auto importo = [](qint64 cent) { return db::testoImporto(common::Decimale::daScala(cent, 2).toDouble()); };
    // Under split payment what is owed is not the document's total: the message says which.
    return QStringLiteral("Le scadenze già pagate ammontano a %1 e %2 è ora %3: le scadenze pagate non "
                          "vengono modificate e non resta un importo da ripartire sulle altre. Le scadenze non sono state "
                          "aggiornate: correggile a mano.")
        .arg(importo(e.pagatoCentesimi), e.dovutoNonTotale ? QStringLiteral("l'importo dovuto") : QStringLiteral("il totale del documento"),
             importo(e.totaleCentesimi));
}

Esito eliminaScadenze(db::Connection &c, qint64 idDocumento, bool scartaPagamenti)
{
    if (idDocumento <= 0) return {};
    // On its own, the header taken first (every kind with instalments is kept in fattura).
    const bool daSola = c.transactionDepth() == 0;
    return db::inTransaction(c, db::Letture::PerChiave, [&] {
        Esito e;
        if (daSola) documenti::prendiTestata(c, QStringLiteral("fattura"), idDocumento);
        if (!scartaPagamenti && haScadenzePagate(c, idDocumento)) {
            e.pagateConservate = true;
            return e;
        }
        eliminaRateEPagamenti(c, idDocumento, false, e);
        e.eseguito = true;
        return e;
    });
}

EsitoTestata salvaTestata(db::Connection &c, documenti::Documento documento, qint64 id, const std::function<bool()> &scrivi, Azione azione,
                          bool scartaPagamenti)
{
    return db::inTransaction(c, db::Letture::PerChiave, [&] {
        EsitoTestata e;
        // The header first, as every action on a document takes it (`documenti::prendiTestata`).
        if (!documenti::prendiTestata(c, documenti::tipoDocumento(documento).testata, id)) {
            e.documentoMancante = true;
            e.eliminatoQui = documenti::eliminatoQui(c, QStringLiteral("fattura"), id);
            return e;
        }
        if (scrivi && !scrivi()) {
            e.rifiutato = true;
            throw db::Annulla<EsitoTestata>{e};
        }
        if (azione == Azione::Ricostruisci) e.scadenze = generaScadenze(c, id, documento, false, scartaPagamenti);
        else if (azione == Azione::Elimina) e.scadenze = eliminaScadenze(c, id, scartaPagamenti);
        else if (azione == Azione::Banca) {
            const qint64 banca =
                c.scalar(QStringLiteral("select Banca_ID from fattura where ID = :id"), {{QStringLiteral(":id"), id}}).toLongLong();
            c.execute(QStringLiteral("update FatturaScadenze set Banca_ID = :banca where Fattura_ID = :id"),
                      {{QStringLiteral(":banca"), banca}, {QStringLiteral(":id"), id}});
        }
        // The header's change and the schedule go together or not at all.
        if (e.scadenze.pagateConservate) {
            e.pagateConservate = true;
            throw db::Annulla<EsitoTestata>{e};
        }
        e.salvato = true;
        return e;
    });
}

EliminazioneScadenza eliminaScadenza(db::Connection &c, qint64 idScadenza)
{
    return db::inTransaction(c, db::Letture::PerChiave, [&] {
        EliminazioneScadenza esito;
        const bool primaNota = c.scalar(QStringLiteral("select DuplicaFatturazioneInPrimaNota from opzioni")).toInt() != 0;
        // The payment of the instalment leaves the cash book with it, or the book would keep money
        // no instalment accounts for.
        if (primaNota)
            esito.movimenti = c.execute(QStringLiteral("delete from finanzia where FatturaScadenze_Id = :id"),
                                        {{QStringLiteral(":id"), idScadenza}});
        esito.scadenze = c.execute(QStringLiteral("delete from FatturaScadenze where Id = :id"), {{QStringLiteral(":id"), idScadenza}});
        return esito;
    });
}

} // namespace scadenze
