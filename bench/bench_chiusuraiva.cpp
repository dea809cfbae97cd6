// The accounting of the current year on the generated database, each run in a fresh process (as a
// user meets it), beside plain sqlite3 doing the same work on the same file in that process:
// - the VAT settlement: its four quarters rebuilt by the program (rows, totals, carried credit,
//   each in its transaction) against plain sqlite3 reading the same rows of the same periods,
//   summing them by VAT code and writing the same rows and totals, a transaction per quarter;
// - the balance of the year (`calcolaBilancio`) against plain sqlite3 reading the same seven
//   sources, summing them by account and writing the same rows;
// - the statement of the busiest revenue account (`calcolaSituazioneConto`) against plain
//   sqlite3 reading the same rows and writing one row each.
// What either side writes is deleted again, so the cached file stays as generated.
// Usage: bench_chiusuraiva [--scala X] [--runs N]
#include "BenchData.h"

#include "accounting/services/Bilancio.h"
#include "accounting/services/ChiusuraIva.h"
#include "db/Connection.h"
#include "db/DbError.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <sqlite3.h>
#include <vector>

namespace {

// Wall-clock and CPU milliseconds of `work`: on a shared machine the CPU time shows the work
// itself, the wall clock adds what it waited for (the disk's sync at each commit, other loads).
struct Tempo {
    // Both in milliseconds; the run's figures start at zero (`v[Misure] = {}`) and each is filled
    // by one call to `ms`.
    double wall = 0, cpu = 0;
};

using bench::cpuMs;

// The CPU clock is read just before the wall timer starts and again right after `work` returns, so
// both spans cover the same call; the wall figure is nanoseconds over 1e6, e.g. 2,500,000 ns gives
// 2.5 ms.
Tempo ms(const std::function<void()> &work)
{
    QElapsedTimer t;
    const double c0 = cpuMs();
    t.start();
    work();
    return {t.nsecsElapsed() / 1e6, cpuMs() - c0};
}

// Owns one prepared statement on handle `h` for the block that declares it: preparing throws
// DbError with SQLite's message, and the destructor finalizes the statement.
struct Passo {
    sqlite3_stmt *st = nullptr;
    Passo(sqlite3 *h, const char *sql)
    {
        if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK) throw db::DbError(QString::fromUtf8(sqlite3_errmsg(h)));
    }
    ~Passo() { sqlite3_finalize(st); }
    // Binds parameters 1 and 2, which every query in kFonti, kBilancio and kConto gives to its
    // date bounds; SQLITE_TRANSIENT makes SQLite copy the text, so the byte arrays need not
    // outlive the bind.
    void periodo(const QByteArray &dal, const QByteArray &al)
    {
        sqlite3_bind_text(st, 1, dal.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, al.constData(), -1, SQLITE_TRANSIENT);
    }
};

// Runs a statement that returns no rows (begin, commit, delete) and throws DbError with SQLite's
// message when it fails.
void esegui(sqlite3 *h, const char *sql)
{
    if (sqlite3_exec(h, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw db::DbError(QString::fromUtf8(sqlite3_errmsg(h)));
}

// The first and last second of a day as text, e.g. 31/03/2024 gives "2024-03-31 00:00:00" and
// "2024-03-31 23:59:59", so the `<=` bound takes in any time on the last day.
QByteArray inizio(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8(); }
QByteArray fine(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd 23:59:59")).toUtf8(); }

// The same rows the settlement reads, summed by VAT code per line: net and VAT in doubles.
struct Fonte {
    // Column 0 is always the VAT code; with `quantita` columns 1 to 4 are quantity, unit value,
    // discount percent and rate, otherwise columns 1 and 2 are the stored net and the rate.
    const char *sql;
    bool quantita; // net from quantity, price and discount; otherwise the stored net
};
// Position matters: trimestreCrudo's `lato` and sign go by index (0 sales, 1 sales credit notes, 2
// purchases, 3 purchase credit notes, 4 receipts), so reordering or adding an entry means changing
// both.
const Fonte kFonti[] = {
    {"select f.Iva_ID, f.Um, f.ValoreUnitario, f.Sconto, f.AliquotaIva from fattdett f join fattura d on f.NumFatt = d.ID where d.Data >= ? "
     "and d.Data <= ? and d.Carico = 0 and d.FattNota = 0 and d.ScissionePagamenti = 0",
     true},
    {"select f.Iva_ID, f.Um, f.ValoreUnitario, f.Sconto, f.AliquotaIva from NotaCreditoRighe f join fattura d on f.NotaCredito_ID = d.ID "
     "where d.Data >= ? and d.Data <= ? and d.Carico = 0 and d.FattNota = 1 and d.ScissionePagamenti = 0",
     true},
    {"select f.Iva_ID, f.TotaleImponibile, f.AliquotaIva from Movimenti f join fattura d on f.Fattura_ID = d.ID where d.DataRegistrazione "
     ">= ? and d.DataRegistrazione <= ? and d.Carico = 1 and d.FattNota = 0 and f.Scarico = 0",
     false},
    {"select f.Iva_ID, f.TotaleImponibile, f.AliquotaIva from NotaCreditoCaricoRighe f join fattura d on f.NotaCredito_ID = d.ID where "
     "d.DataRegistrazione >= ? and d.DataRegistrazione <= ? and d.Carico = 1 and d.FattNota = 1",
     false},
    {"select Iva_id, Entrata - Uscita, AliquotaIva from finanzia where Corrispettivi = 1 and Data >= ? and Data <= ?", false},
};

// The same rows the settlement reads, summed by VAT code per line in doubles, then written as the
// settlement writes them: in one transaction per quarter (as the program commits each settlement),
// the quarter's old rows deleted, one row per code and side with its description, the header's
// totals updated. Both sides so pay the same commits.
qint64 trimestreCrudo(sqlite3 *h, int anno, int q, qint64 testata)
{
    // Quarter q spans months 3q-2 to 3q; the last day is the first of the third month plus a month
    // less a day, e.g. q = 2 in 2024 gives 2024-04-01 to 2024-06-30, whatever the month's length.
    const QByteArray dal = inizio(QDate(anno, 3 * q - 2, 1)), al = fine(QDate(anno, 3 * q, 1).addMonths(1).addDays(-1));
    qint64 righe = 0;
    // Reads and writes of the quarter share this one transaction, committed at the end.
    esegui(h, "begin");
    std::map<qint64, QByteArray> descrizioni;
    {
        Passo iva(h, "select ID, Descrizione from Iva");
        while (sqlite3_step(iva.st) == SQLITE_ROW)
            descrizioni[sqlite3_column_int64(iva.st, 0)] = reinterpret_cast<const char *>(sqlite3_column_text(iva.st, 1));
    }
    // Per side, VAT code -> (net, VAT); the ordered map writes the rows by ascending code.
    std::map<qint64, std::pair<double, double>> somme[3]; // purchases, sales, receipts
    // Maps each kFonti position to its side: sales sources go to 1, purchase sources to 0,
    // receipts to 2.
    const int lato[] = {1, 1, 0, 0, 2};
    int fonte = 0;
    for (const Fonte &f : kFonti) {
        Passo p(h, f.sql);
        p.periodo(dal, al);
        const double segno = (fonte == 1 || fonte == 3) ? -1 : 1; // credit notes taken back
        while (sqlite3_step(p.st) == SQLITE_ROW) {
            // E.g. quantity 3, unit value 10.00 and discount 20 give 3 * 10 * 0.8 = 24.00; at rate
            // 22 the VAT added below is 5.28.
            const double netto = f.quantita ? sqlite3_column_double(p.st, 1) * sqlite3_column_double(p.st, 2) *
                                                  (1 - sqlite3_column_double(p.st, 3) / 100)
                                            : sqlite3_column_double(p.st, 1);
            auto &s = somme[lato[fonte]][sqlite3_column_int64(p.st, 0)];
            s.first += segno * netto;
            // The rate is column 4 for quantity rows and column 2 for the others, as the two query
            // shapes place it.
            s.second += segno * netto * sqlite3_column_double(p.st, f.quantita ? 4 : 2) / 100;
            // Counts source rows read, not rows written.
            ++righe;
        }
        ++fonte;
    }
    {
        // Deleting the header's rows first makes the rebuild repeatable: the header keeps only the
        // rows of the latest run.
        Passo del(h, "delete from ContabilitaChiusuraIvaTrimestreRighe where ContabilitaChiusuraIvaTrimestre_ID = ?");
        sqlite3_bind_int64(del.st, 1, testata);
        sqlite3_step(del.st);
        Passo ins(h, "insert into ContabilitaChiusuraIvaTrimestreRighe (ContabilitaChiusuraIvaTrimestre_ID, Iva_ID, IvaDescrizione, "
                     "Carico, Corrispettivi, TotaleIva, TotaleImponibile) values (?, ?, ?, ?, ?, ?, ?)");
        double totali[3][2] = {};
        for (int l = 0; l < 3; ++l)
            for (const auto &[iva, s] : somme[l]) {
                // Rounded to cents only after summing, e.g. 12.3456 gives round(1234.56) / 100 =
                // 12.35; the header totals add these rounded figures.
                const double imponibile = std::round(s.first * 100) / 100, imposta = std::round(s.second * 100) / 100;
                sqlite3_bind_int64(ins.st, 1, testata);
                sqlite3_bind_int64(ins.st, 2, iva);
                // operator[] gives a code missing from Iva an empty description instead of
                // failing; the reference stays valid in the map past the step, which SQLITE_STATIC
                // needs.
                const QByteArray &d = descrizioni[iva];
                sqlite3_bind_text(ins.st, 3, d.constData(), int(d.size()), SQLITE_STATIC);
                // Purchases are flagged Carico, receipts Corrispettivi; sales rows carry neither.
                sqlite3_bind_int(ins.st, 4, l == 0);
                sqlite3_bind_int(ins.st, 5, l == 2);
                sqlite3_bind_double(ins.st, 6, imposta);
                sqlite3_bind_double(ins.st, 7, imponibile);
                sqlite3_step(ins.st);
                // Reset lets the statement run again; all seven parameters are bound afresh on
                // each row.
                sqlite3_reset(ins.st);
                totali[l][0] += imponibile;
                totali[l][1] += imposta;
            }
        Passo up(h, "update ContabilitaChiusuraIvaTrimestre set Anno = ?, Trimestre = ?, AcquistiImponibile = ?, AcquistiImposta = ?, "
                    "VenditaImponibile = ?, VenditaImposta = ?, CorrispettiviImponibile = ?, CorrispettiviImposta = ?, "
                    "TotaleIvaDebito = ?, TotaleIvaCredito = ? where Id = ?");
        sqlite3_bind_int(up.st, 1, anno);
        sqlite3_bind_int(up.st, 2, q);
        for (int l = 0; l < 3; ++l) {
            // Side l takes parameters 3 + 2l and 4 + 2l: purchases 3-4, sales 5-6, receipts 7-8,
            // matching the SET list's order.
            sqlite3_bind_double(up.st, 3 + 2 * l, totali[l][0]);
            sqlite3_bind_double(up.st, 4 + 2 * l, totali[l][1]);
        }
        // VAT owed is sales plus receipts; VAT to reclaim is purchases alone.
        sqlite3_bind_double(up.st, 9, totali[1][1] + totali[2][1]);
        sqlite3_bind_double(up.st, 10, totali[0][1]);
        sqlite3_bind_int64(up.st, 11, testata);
        sqlite3_step(up.st);
    }
    esegui(h, "commit");
    return righe;
}

// The balance's sources: account, amount (with its sign) and rate.
const char *const kBilancio[] = {
    "select f.ContabilitaConti_ID, -f.TotaleImponibile, f.AliquotaIva from Movimenti f join fattura d on f.Fattura_ID = d.ID where "
    "d.DataRegistrazione >= ? and d.DataRegistrazione <= ? and d.Carico = 1 and d.FattNota = 0 and f.Scarico = 0",
    "select f.ContabilitaConti_ID, f.TotaleImponibile, f.AliquotaIva from NotaCreditoCaricoRighe f join fattura d on f.NotaCredito_ID = d.ID "
    "where d.DataRegistrazione >= ? and d.DataRegistrazione <= ? and d.Carico = 1 and d.FattNota = 1",
    "select f.ContabilitaConti_ID, f.Um * f.ValoreUnitario * (1 - f.Sconto / 100), f.AliquotaIva from fattdett f join fattura d on "
    "f.NumFatt = d.ID where d.Data >= ? and d.Data <= ? and d.Carico = 0 and d.FattNota = 0",
    "select f.ContabilitaConti_ID, -f.Um * f.ValoreUnitario * (1 - f.Sconto / 100), f.AliquotaIva from NotaCreditoRighe f join fattura d "
    "on f.NotaCredito_ID = d.ID where d.Data >= ? and d.Data <= ? and d.Carico = 0 and d.FattNota = 1",
    "select 0, (Entrata - Uscita) / (1 + AliquotaIva / 100), 0 from finanzia where Corrispettivi = 1 and Data >= ? and Data <= ?",
    "select ContabilitaConti_ID, Entrata, 0 from finanzia where Corrispettivi = 0 and Entrata > 0 and Data >= ? and Data <= ?",
    "select ContabilitaConti_ID, -Uscita, 0 from finanzia where Corrispettivi = 0 and Uscita > 0 and Data >= ? and Data <= ?",
};

// Sums the year's seven sources by account; receipts go to account 0, their net backed out of the
// gross (122.00 at rate 22 gives 100.00) with rate 0, so they add no VAT.
qint64 bilancioCrudo(sqlite3 *h, int anno)
{
    const QByteArray dal = inizio(QDate(anno, 1, 1)), al = fine(QDate(anno, 12, 31));
    // Account -> (net, VAT), ordered so the rows are inserted by ascending account.
    std::map<qint64, std::pair<double, double>> conti;
    qint64 righe = 0;
    for (const char *sql : kBilancio) {
        Passo p(h, sql);
        p.periodo(dal, al);
        while (sqlite3_step(p.st) == SQLITE_ROW) {
            // Rows with no account are left out of both the sums and the count.
            if (sqlite3_column_type(p.st, 0) == SQLITE_NULL) continue;
            auto &s = conti[sqlite3_column_int64(p.st, 0)];
            const double netto = sqlite3_column_double(p.st, 1);
            s.first += netto;
            s.second += netto * sqlite3_column_double(p.st, 2) / 100;
            ++righe;
        }
    }
    // Unlike the settlement, the reading runs outside the transaction; only the delete and inserts
    // share it.
    esegui(h, "begin");
    // Only this side's own rows are deleted; the program writes under "BENCH", which stays until
    // the run's cleanup.
    esegui(h, "delete from TempBilancio where NomeComputer = 'BENCH-CRUDO'");
    Passo ins(h, "insert into TempBilancio (ContabilitaConti_ID, TotaleImponibile, TotaleIva, Carico, Corrispettivi, NomeComputer, "
                 "DescrizioneData) values (?, ?, ?, ?, 0, 'BENCH-CRUDO', 'Dal 01/01 al 31/12')");
    for (const auto &[conto, s] : conti) {
        sqlite3_bind_int64(ins.st, 1, conto);
        sqlite3_bind_double(ins.st, 2, std::round(s.first * 100) / 100);
        sqlite3_bind_double(ins.st, 3, std::round(s.second * 100) / 100);
        // Carico is set when the account's net is negative, e.g. purchases entered with a minus
        // sign.
        sqlite3_bind_int(ins.st, 4, s.first < 0);
        sqlite3_step(ins.st);
        sqlite3_reset(ins.st);
    }
    esegui(h, "commit");
    return righe;
}

// The statement's six sources of one account, each row written as read.
const char *const kConto[] = {
    "select f.TotaleImponibile, f.Descrizione, d.NumeroCarico, d.Data, d.DataRegistrazione, d.ProgressivoCarico from Movimenti f join "
    "fattura d on f.Fattura_ID = d.ID where d.DataRegistrazione >= ? and d.DataRegistrazione <= ? and f.ContabilitaConti_ID = ? and "
    "d.Carico = 1 and d.FattNota = 0 and f.Scarico = 0 order by d.DataRegistrazione, d.ID",
    "select f.TotaleImponibile, substr(f.Descrizione, 1, 250), d.NumeroCarico, d.Data, d.DataRegistrazione, d.ProgressivoCarico from "
    "NotaCreditoCaricoRighe f join fattura d on f.NotaCredito_ID = d.ID where d.DataRegistrazione >= ? and d.DataRegistrazione <= ? and "
    "f.ContabilitaConti_ID = ? and d.Carico = 1 and d.FattNota = 1 order by d.DataRegistrazione, d.ID",
    "select f.Um * f.ValoreUnitario * (1 - f.Sconto / 100), substr(f.Descrizione, 1, 250), d.Num, d.Data, null, null from fattdett f join "
    "fattura d on f.NumFatt = d.ID where d.Data >= ? and d.Data <= ? and f.ContabilitaConti_ID = ? and d.Carico = 0 and d.FattNota = 0 "
    "order by d.Data, d.ID",
    "select f.Um * f.ValoreUnitario * (1 - f.Sconto / 100), substr(f.Descrizione, 1, 250), d.Num, d.Data, null, null from "
    "NotaCreditoRighe f join fattura d on f.NotaCredito_ID = d.ID where d.Data >= ? and d.Data <= ? and f.ContabilitaConti_ID = ? and "
    "d.Carico = 0 and d.FattNota = 1 order by d.Data, d.ID",
    "select Entrata, Operazione, null, Data, null, null from finanzia where Entrata > 0 and Data >= ? and Data <= ? and "
    "ContabilitaConti_ID = ? order by Data, ID",
    "select Uscita, Operazione, null, Data, null, null from finanzia where Uscita > 0 and Data >= ? and Data <= ? and "
    "ContabilitaConti_ID = ? order by Data, ID",
};

// Copies every row of the account's six sources into TempContabilitaConto within one transaction,
// each tagged with its source's position from 1 to 6 as Tipologia.
qint64 contoCrudo(sqlite3 *h, int anno, qint64 conto)
{
    const QByteArray dal = inizio(QDate(anno, 1, 1)), al = fine(QDate(anno, 12, 31));
    qint64 righe = 0;
    esegui(h, "begin");
    esegui(h, "delete from TempContabilitaConto where NomeComputer = 'BENCH-CRUDO'");
    Passo ins(h, "insert into TempContabilitaConto (ContabilitaConti_ID, Tipologia, TotaleImponibile, Descrizione, NumeroDocumento, "
                 "DataDocumento, DataRegistrazione, ProgressivoCarico, NomeComputer, DescrizioneData) values (?, ?, ?, ?, ?, ?, ?, ?, "
                 "'BENCH-CRUDO', 'Dal 01/01 al 31/12')");
    int tipo = 0;
    for (const char *sql : kConto) {
        ++tipo;
        Passo p(h, sql);
        p.periodo(dal, al);
        // The account is each query's third parameter, after the two dates `periodo` binds.
        sqlite3_bind_int64(p.st, 3, conto);
        while (sqlite3_step(p.st) == SQLITE_ROW) {
            sqlite3_bind_int64(ins.st, 1, conto);
            sqlite3_bind_int(ins.st, 2, tipo);
            // Columns 0 to 5 of each source go to parameters 3 to 8 in the insert's column order;
            // sqlite3_bind_value binds a copy, so the value survives the source's next step.
            for (int c = 0; c < 6; ++c) sqlite3_bind_value(ins.st, 3 + c, sqlite3_column_value(p.st, c));
            sqlite3_step(ins.st);
            sqlite3_reset(ins.st);
            ++righe;
        }
    }
    esegui(h, "commit");
    return righe;
}

// Ours sits at 2i and plain sqlite3 at 2i + 1 for each of the three works; Misure (6) sizes the
// arrays and fixes the child's line at 1 + 2 * 6 + 4 = 17 fields.
enum Misura { ChiusuraNostra, ChiusuraCruda, BilancioNostro, BilancioCrudo, ContoNostro, ContoCrudo, Misure };

// One run: every figure once, ours and plain sqlite3 taking turns by run number.
int unaCorsa(double scala, int corsa)
{
    const QString path = bench::database(scala);
    db::Connection conn;
    if (!conn.open(path)) throw db::DbError(conn.error());
    sqlite3 *raw = bench::openPlain(path);
    const int anno = QDate::currentDate().year();
    // The busiest account is the one with the most fattdett rows; both sides' statements use it.
    const qint64 conto = conn.scalar(QStringLiteral("select ContabilitaConti_ID from fattdett group by ContabilitaConti_ID "
                                                    "order by count(*) desc limit 1"))
                             .toLongLong();
    std::vector<qint64> testate, testateCrude; // ours, and the plain side's own
    // Eight headers: 1-4 for the program, 5-8 for the plain side, each set with quarters 1 to 4
    // through (q - 1) % 4 + 1, e.g. q = 6 gives 2, so neither side overwrites the other's rows.
    for (int q = 1; q <= 8; ++q) {
        conn.execute(QStringLiteral("insert into ContabilitaChiusuraIvaTrimestre (Anno, Trimestre) values (%1, %2)").arg(anno).arg((q - 1) % 4 + 1));
        (q <= 4 ? testate : testateCrude).push_back(conn.lastInsertId());
    }
    const auto periodo = contabilita::periodoStampa(QStringLiteral("01/01/%1").arg(anno), QStringLiteral("31/12/%1").arg(anno));
    Tempo v[Misure] = {};
    qint64 lette[3] = {};
    // Entry i here and entry i of `crude` do the same work, timed into v[2i] and v[2i + 1].
    const std::function<void()> nostre[3] = {
        [&] {
            for (int q = 1; q <= 4; ++q) contabilita::calcolaChiusura(conn, contabilita::Periodicita::Trimestrale, testate[q - 1], anno, q);
        },
        [&] { contabilita::calcolaBilancio(conn, QStringLiteral("BENCH"), *periodo); },
        [&] { contabilita::calcolaSituazioneConto(conn, QStringLiteral("BENCH"), conto, *periodo); }};
    const std::function<void()> crude[3] = {[&] {
                                                // Reset because the four quarters add into it.
                                                lette[0] = 0;
                                                for (int q = 1; q <= 4; ++q) lette[0] += trimestreCrudo(raw, anno, q, testateCrude[q - 1]);
                                            },
                                            [&] { lette[1] = bilancioCrudo(raw, anno); }, [&] { lette[2] = contoCrudo(raw, anno, conto); }};
    for (int i = 0; i < 3; ++i) {
        // Even runs time the program first, odd runs plain sqlite3 first, so neither side always
        // runs after the other.
        if (corsa % 2 == 0) {
            v[2 * i] = ms(nostre[i]);
            v[2 * i + 1] = ms(crude[i]);
        } else {
            v[2 * i + 1] = ms(crude[i]);
            v[2 * i] = ms(nostre[i]);
        }
    }
    // Both sets of headers are deleted through the program, since both were created through
    // `conn`.
    for (const auto &lista : {testate, testateCrude})
        for (qint64 id : lista) contabilita::eliminaChiusura(conn, contabilita::Periodicita::Trimestrale, id);
    // The pattern takes both the program's "BENCH" rows and the plain side's "BENCH-CRUDO" rows.
    conn.execute(QStringLiteral("delete from TempBilancio where NomeComputer like 'BENCH%'"));
    conn.execute(QStringLiteral("delete from TempContabilitaConto where NomeComputer like 'BENCH%'"));
    sqlite3_close(raw);
    // The one line the parent parses: "CORSA", a wall and CPU pair per figure in enum order, then
    // the three row counts and the account.
    std::printf("CORSA");
    for (const Tempo &x : v) std::printf(" %.3f %.3f", x.wall, x.cpu);
    std::printf(" %lld %lld %lld %lld\n", (long long)lette[0], (long long)lette[1], (long long)lette[2], (long long)conto);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double scala = bench::scalaArg(argc, argv, 1);
    const int runs = bench::runsArg(argc, argv, 5);
    try {
        // With `--corsa N` this process is a single run and returns at once; `i + 1 < argc` makes
        // sure N is there.
        for (int i = 1; i + 1 < argc; ++i)
            if (std::strcmp(argv[i], "--corsa") == 0) return unaCorsa(scala, std::atoi(argv[i + 1]));
        const QString path = bench::database(scala); // generated here, not inside a timed run
        {
            db::Connection conn;
            if (!conn.open(path)) throw db::DbError(conn.error());
            const int anno = QDate::currentDate().year();
            std::printf("Scale %g, %lld documents of %d among %lld, median of %d runs, each in a fresh process\n", scala,
                        conn.scalar(QStringLiteral("select count(*) from fattura where Year(Data) = %1").arg(anno)).toLongLong(), anno,
                        conn.scalar(QStringLiteral("select count(*) from fattura")).toLongLong(), runs);
        }
        std::vector<double> figure[Misure], cpu[Misure];
        QStringList righe;
        for (int i = 0; i < runs; ++i) {
            QProcess p;
            // Each run is this same program started with `--corsa i`, so the run number also sets
            // who goes first.
            p.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--scala"), QString::number(scala), QStringLiteral("--corsa"), QString::number(i)});
            // No timeout; a child that fails or exits nonzero stops the whole measurement with its
            // stderr as the message.
            if (!p.waitForFinished(-1) || p.exitCode() != 0)
                throw db::DbError(QStringLiteral("run %1: %2").arg(i).arg(QString::fromUtf8(p.readAllStandardError())));
            const QStringList campi = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(u' ');
            // Anything but the 17 expected fields, led by "CORSA", is treated as a run that gave
            // no figures.
            if (campi.size() != 1 + 2 * Misure + 4 || campi[0] != QLatin1String("CORSA"))
                throw db::DbError(QStringLiteral("run %1: no figures").arg(i));
            for (int m = 0; m < Misure; ++m) {
                figure[m].push_back(campi[1 + 2 * m].toDouble());
                cpu[m].push_back(campi[2 + 2 * m].toDouble());
            }
            // The row counts and the account are kept from the last run only.
            righe = campi.mid(1 + 2 * Misure);
        }
        std::printf("%-40s %11s %11s %6s   %11s %11s %6s\n", "work", "ours", "sqlite3", "ratio", "ours CPU", "sqlite3 CPU", "ratio");
        const char *nomi[] = {"year settled by quarter (4 rebuilds)", "balance of the year", "statement of the busiest account"};
        for (int i = 0; i < 3; ++i) {
            // Medians over the runs; the ratio is ours over plain sqlite3, printed as 0 when the
            // sqlite3 median is 0.
            const double x = bench::median(figure[2 * i]), y = bench::median(figure[2 * i + 1]);
            const double cx = bench::median(cpu[2 * i]), cy = bench::median(cpu[2 * i + 1]);
            std::printf("%-40s %8.1f ms %8.1f ms %6.2f   %8.1f ms %8.1f ms %6.2f\n", nomi[i], x, y, y > 0 ? x / y : 0.0, cx, cy,
                        cy > 0 ? cx / cy : 0.0);
        }
        // value() gives an empty string for a missing field, so the line still prints.
        std::printf("  source rows read: settlement %s, balance %s, statement %s (account %s)\n", qPrintable(righe.value(0)),
                    qPrintable(righe.value(1)), qPrintable(righe.value(2)), qPrintable(righe.value(3)));
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
