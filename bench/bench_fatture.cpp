// The sales invoices on the generated database: opening the invoice list (Table3's SQL read
// whole and its first screen of cells shown), the totals of one invoice from its rows, and a
// new invoice numbered and given its schedule; each beside plain sqlite3 doing the same work in
// the same run, taking turns. What is added is deleted again, so the cached file stays as
// generated. Usage: bench_fatture [--scala X] [--runs N]
#include "BenchData.h"

#include "db/AccessSql.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "sales/services/Fatture.h"
#include "documenti/services/Numerazione.h"
#include "documenti/services/Scadenze.h"
#include "documenti/services/Totali.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QVariant>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {

// Starts a monotonic timer, runs the work, and returns the elapsed nanoseconds as fractional
// milliseconds; for example, 1,250,000 ns gives 1.25.
double ms(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

// This is written in the Access dialect, with false literals and no translation. db::Query takes
// it as it stands, while the plain sqlite3 side gets it only after AccessSql::translate in main.
// Both sides read the same rows, so their counts can be compared.
const QString kElenco =
    QStringLiteral("select * from fattura where Storico = false and Carico = false and FattNota = false order by num");

// Compiles one statement, reading the SQL up to its terminator. On failure it throws DbError
// carrying sqlite's message and the SQL, so main's catch prints both and exits with 1. The caller
// must finalize the returned statement.
sqlite3_stmt *prepara(sqlite3 *h, const QByteArray &sql)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        throw db::DbError(QString::fromUtf8(sqlite3_errmsg(h)) + QStringLiteral(": ") + QString::fromUtf8(sql));
    return st;
}

// Runs SQL that returns no rows. The error text is copied into a QString before sqlite3_free
// releases its buffer, because that buffer cannot be read once freed.
void esegui(sqlite3 *h, const char *sql)
{
    char *errore = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &errore) != SQLITE_OK) {
        const QString m = QString::fromUtf8(errore);
        sqlite3_free(errore);
        throw db::DbError(m);
    }
}

// Maps each column's storage class to a QVariant. Integers become qint64, so large IDs keep every
// digit. Text and blobs fall to the default branch and are read as UTF-8 text.
QVariant valore(sqlite3_stmt *st, int c)
{
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(st, c)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, c));
    case SQLITE_NULL: return QVariant();
    default: return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c))));
    }
}

// The plain list: every row of the translated SQL kept as values, then the first screen's
// cells as text.
qint64 elencoCrudo(sqlite3 *h, const QByteArray &sql, std::vector<std::vector<QVariant>> &righe)
{
    // Cleared so that each run starts empty. Main compares this vector's size with the Query's
    // record count after the last run.
    righe.clear();
    sqlite3_stmt *st = prepara(h, sql);
    const int colonne = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<QVariant> r(colonne);
        for (int c = 0; c < colonne; ++c) r[c] = valore(st, c);
        righe.push_back(std::move(r));
    }
    sqlite3_finalize(st);
    qint64 caratteri = 0;
    // Only the first 40 rows are turned into text, matching the r < 40 loop over displayTextAt on
    // the program's side. This keeps the text work equal on both sides.
    for (size_t i = 0; i < righe.size() && i < 40; ++i)
        for (const QVariant &v : righe[i]) caratteri += v.toString().size();
    return caratteri;
}

// The plain totals: per row with a quantity the net and its VAT, summed in cents.
documenti::Totali totaliCrudi(sqlite3 *h, qint64 id)
{
    sqlite3_stmt *st = prepara(h, "select Um, ValoreUnitario, Sconto, AliquotaIva from fattdett where NumFatt = ?");
    sqlite3_bind_int64(st, 1, id);
    double imponibile = 0, imposta = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const double q = sqlite3_column_double(st, 0);
        // Rows whose first column is zero are skipped, so they add neither net nor VAT.
        if (q == 0) continue;
        // Net is quantity × unit value × (1 − discount/100). For example, 2 × 10.00 with a
        // discount of 10 gives 18.00, and a rate of 22 then adds 3.96 of VAT.
        const double netto = q * sqlite3_column_double(st, 1) * (1 - sqlite3_column_double(st, 2) / 100);
        imponibile += netto;
        // The rate's fractional part is dropped by trunc before the VAT is computed.
        imposta += netto * std::trunc(sqlite3_column_double(st, 3)) / 100;
    }
    sqlite3_finalize(st);
    documenti::Totali t;
    // Sums are kept unrounded across rows and rounded to cents only here. The total is the sum of
    // the two rounded parts, for example 18.00 + 3.96 = 21.96.
    t.imponibile = std::round(imponibile * 100) / 100;
    t.imposta = std::round(imposta * 100) / 100;
    t.totale = t.imponibile + t.imposta;
    return t;
}

// The plain new invoice: in one write transaction the next number and progressive, the row,
// then in a second one its two instalments, as the program's two steps commit twice.
qint64 nuovaCruda(sqlite3 *h, qint64 metodo)
{
    // BEGIN IMMEDIATE takes the write lock before the max() reads. This keeps another writer from
    // taking the same number between the read and the insert.
    esegui(h, "BEGIN IMMEDIATE");
    sqlite3_stmt *n = prepara(h, "select max(Num) from fattura where Storico = 0 and Carico = 0 and NonNumerare = 0 and FattNota = 0");
    sqlite3_step(n);
    // The max of no rows is NULL, which column_int64 reads as 0, so the first number given is 1.
    const qint64 numero = sqlite3_column_int64(n, 0) + 1;
    sqlite3_finalize(n);
    sqlite3_stmt *p = prepara(h, "select max(DatiTrasmissione_NumeroInterno) from fattura");
    sqlite3_step(p);
    // The same progressive is bound both as the internal number and as the transmission
    // progressive.
    const qint64 progressivo = sqlite3_column_int64(p, 0) + 1;
    sqlite3_finalize(p);
    sqlite3_stmt *i = prepara(h, "insert into fattura (Num, Data, Storico, Carico, FattNota, NonNumerare, EsportatoXml, "
                                 "DatiTrasmissione_NumeroInterno, DatiTrasmissione_ProgressivoInvio, DatiGenerali_Divisa, "
                                 "ModPagamento_Id) values (?, date('now'), 0, 0, 0, 0, 0, ?, ?, 'EUR', ?)");
    sqlite3_bind_int64(i, 1, numero);
    sqlite3_bind_int64(i, 2, progressivo);
    sqlite3_bind_int64(i, 3, progressivo);
    sqlite3_bind_int64(i, 4, metodo);
    sqlite3_step(i);
    sqlite3_finalize(i);
    // The rowid is read on the same handle right after the insert, before COMMIT.
    const qint64 id = sqlite3_last_insert_rowid(h);
    esegui(h, "COMMIT");
    // The instalments are written in a second transaction. If this one fails, the invoice row is
    // already committed.
    esegui(h, "BEGIN IMMEDIATE");
    sqlite3_stmt *m = prepara(h, "select NumeroScadenze, GG1Scadenza, GG2Scadenza from ModPagamento where id = ?");
    sqlite3_bind_int64(m, 1, metodo);
    sqlite3_step(m);
    // std::max keeps at least one instalment when the method's instalment count is 0 or negative.
    const int rate = std::max(1, sqlite3_column_int(m, 0));
    sqlite3_finalize(m);
    for (int r = 1; r <= rate; ++r) {
        // The statement is prepared anew for each instalment. Every instalment gets an amount of
        // 0, today's date and type 'F'.
        sqlite3_stmt *s = prepara(h, "insert into FatturaScadenze (Fattura_ID, Numero, Importo, DataScadenza, Pagato, Tipo) "
                                     "values (?, ?, 0, date('now'), 0, 'F')");
        sqlite3_bind_int64(s, 1, id);
        sqlite3_bind_int(s, 2, r);
        sqlite3_step(s);
        sqlite3_finalize(s);
    }
    esegui(h, "COMMIT");
    return id;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double scala = bench::scalaArg(argc, argv, 1);
    const int runs = bench::runsArg(argc, argv, 5);
    try {
        const QString path = bench::database(scala);
        db::Connection conn;
        if (!conn.open(path)) throw db::DbError(conn.error());
        // A second, plain handle on the same file. Invoices it creates are therefore visible to
        // conn, which deletes them at the end.
        sqlite3 *raw = bench::openPlain(path);
        std::printf("Scale %g, %lld invoices of the year among %lld documents, median of %d runs\n", scala,
                    conn.scalar(QStringLiteral("select count(*) from fattura where Storico = false and Carico = false and FattNota = false"))
                        .toLongLong(),
                    conn.scalar(QStringLiteral("select count(*) from fattura")).toLongLong(), runs);
        std::printf("%-34s %12s %12s %7s\n", "work", "ours", "sqlite3", "ratio");
        // Prints both medians and the ratio ours/sqlite3, for example 3.00 ms against 1.50 ms
        // gives 2.00. When the sqlite3 median is 0, it prints 0 instead of dividing.
        const auto riga = [](const char *nome, std::vector<double> &a, std::vector<double> &b) {
            const double x = bench::median(a), y = bench::median(b);
            std::printf("%-34s %9.2f ms %9.2f ms %7.2f\n", nome, x, y, y > 0 ? x / y : 0.0);
        };

        // 1. The invoice list: Table3's SQL read whole, its first screen of cells shown.
        {
            // Translated once, outside the timed loops, so the plain side never pays for the
            // translation.
            const QByteArray sql = db::AccessSql::translate(kElenco).toUtf8();
            std::vector<double> nostri, crudi;
            std::vector<std::vector<QVariant>> righe;
            int lette = 0;
            for (int i = 0; i < runs; ++i) {
                // The Query is built and given its SQL outside the timed lambda. Only open and the
                // first screen's text are timed.
                db::Query q(&conn);
                q.setSql(kElenco);
                nostri.push_back(ms([&] {
                    q.open();
                    qint64 caratteri = 0;
                    for (int r = 0; r < q.recordCount() && r < 40; ++r)
                        for (int c = 0; c < q.fieldCount(); ++c) caratteri += q.displayTextAt(r, c).size();
                    lette = q.recordCount();
                    (void)caratteri;
                }));
                // The two sides take turns within each run, ours first, so load changes fall on
                // both.
                crudi.push_back(ms([&] { elencoCrudo(raw, sql, righe); }));
            }
            // Only the row counts are compared, and only after the last run.
            if (lette != int(righe.size())) std::printf("  MISMATCH: ours %d rows, sqlite3 %zu\n", lette, righe.size());
            riga("invoice list opened (first screen)", nostri, crudi);
        }

        // 2. One invoice's totals from its rows: the current year's invoice with the most rows.
        {
            const qint64 id = conn.scalar(QStringLiteral("select top 1 NumFatt from fattdett inner join fattura on fattdett.NumFatt = "
                                                         "fattura.ID where fattura.Storico = false and fattura.Carico = false "
                                                         "group by NumFatt order by count(*) desc"))
                                  .toLongLong();
            std::vector<double> nostri, crudi;
            documenti::Totali a, b;
            // Twenty times the runs, since one invoice's totals are short work; 5 runs give 100
            // samples per side.
            for (int i = 0; i < runs * 20; ++i) {
                nostri.push_back(ms([&] { a = documenti::calcolaTotaliFattura(conn, id); }));
                crudi.push_back(ms([&] { b = totaliCrudi(raw, id); }));
            }
            // Totals are compared in whole cents through llround, so differences smaller than half
            // a cent are not reported.
            if (std::llround(a.totale * 100) != std::llround(b.totale * 100))
                std::printf("  MISMATCH: ours %.2f, sqlite3 %.2f\n", a.totale, b.totale);
            riga("one invoice's totals", nostri, crudi);
        }

        // 3. A new invoice: number and progressive under the numbering's lock, the row stored,
        //    its schedule built from a method of two instalments.
        {
            // The first payment method with at least two instalments, so each new invoice's
            // schedule has more than one row.
            const qint64 metodo =
                conn.scalar(QStringLiteral("select top 1 id from ModPagamento where NumeroScadenze >= 2 order by id")).toLongLong();
            std::vector<double> nostri, crudi;
            std::vector<qint64> nuove, crude;
            for (int i = 0; i < runs; ++i) {
                nostri.push_back(ms([&] {
                    documenti::NuovoDocumento d;
                    d.oggi = QDate::currentDate();
                    // Sets the payment method on the new row, just as the plain side binds it.
                    d.valoriPredefiniti = [metodo](db::Query &n) {
                        n.fieldByName(QStringLiteral("ModPagamento_Id")).setAsInteger(metodo);
                    };
                    const qint64 id = documenti::nuovoDocumento(conn, d).id;
                    scadenze::generaScadenze(conn, id, documenti::Documento::FatturaVendita, false);
                    // Kept so the invoices can be deleted after the timing. The deletions fall
                    // outside every timed lambda.
                    nuove.push_back(id);
                }));
                crudi.push_back(ms([&] { crude.push_back(nuovaCruda(raw, metodo)); }));
            }
            // Invoices from both sides are deleted through the program's eliminaFattura on conn.
            for (qint64 id : nuove) vendite::eliminaFattura(conn, id);
            for (qint64 id : crude) vendite::eliminaFattura(conn, id);
            riga("new invoice (number + schedule)", nostri, crudi);
            const double mediana = bench::median(nostri);
            // Only a message is printed when the program's median reaches 50 ms. The exit code
            // stays 0.
            if (mediana >= 50) std::printf("  SLOW: a new invoice takes %.1f ms (50 ms at most)\n", mediana);
        }
        // Reached only when nothing threw; on a DbError the handle stays open until the process
        // exits.
        sqlite3_close(raw);
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
