#pragma once
// The benchmarks' database: the program's schema filled with ten years of a towing company's
// work at a chosen scale, generated once and kept by scale in the build folder.
#include <QString>
#include <QVariant>
#include <cstdint>
#include <vector>

struct sqlite3;

namespace bench {

// Rows of the large tables at one scale (1 = 20,000 customers, 200,000 cash-book rows,
// 100,000 documents, 400,000 document rows, 50,000 instalments).
struct Counts {
    std::int64_t clienti = 0;
    std::int64_t fornitori = 0;
    std::int64_t tariffe = 0;
    std::int64_t primaNota = 0;
    std::int64_t fatture = 0;
    std::int64_t righe = 0;
    std::int64_t scadenze = 0;
};
Counts countsFor(double scala);

// Writes a new database at `path` (which must not exist): the schema, the reference rows and
// the generated rows, dated over the nine years before `year` (in history) and `year` itself.
// Same scale and year, same rows. Throws db::DbError.
void generate(const QString &path, double scala, int year);

// The cached database of this scale for the current year, generated when missing or made by
// another version of the generator or in another year. `seconds` gets the time spent
// generating (0 when the cached file was used).
QString database(double scala, double *seconds = nullptr);

// A plain sqlite3 connection on the file, without the per-call mutex, with the program's
// collation and functions registered: without them the schema's columns and the SQL would not
// work. Throws db::DbError.
sqlite3 *openPlain(const QString &path);

// Every column of every row of engine SQL read with plain sqlite3 into QVariants, as a program
// without our layer would hold them. Throws db::DbError.
std::vector<std::vector<QVariant>> readPlain(sqlite3 *h, const QString &engineSql);

// Folder of the cached databases (build/bench-data).
QString dataFolder();

// "--scala X" (a positive number) and "--runs N" of a benchmark's command line.
double scalaArg(int argc, char **argv, double byDefault);
// The word after `name` on the command line ("--server ADDRESS"), empty when not given.
QString testoArg(int argc, char **argv, const char *name);
int runsArg(int argc, char **argv, int byDefault);

double median(std::vector<double> values);

// Resident memory of this process, from /proc/self/status: "VmRSS" now, "VmHWM" at the peak.
double memoryMb(const char *field);
// This process's processor time so far (user and system), in ms.
double cpuMs();

// Each run of a benchmark in a fresh process, as a user meets each step (a run inside a process
// that ran before reuses its warm heap and caches). Without "--una" on the command line the
// program runs itself `runs` times with it, one after the other, gathers the figures each run
// gives through misura(), prints for each the median, the smallest and the largest, and returns
// the exit code (1 when a run failed); the first run's other lines are shown as they came.
// With "--una" it returns -1: the caller does one run.
int inProcessiNuovi(int argc, char **argv, int runs);
// One figure of this run ("ms", "MB", "righe" ...), gathered by the parent by its label.
void misura(const QString &etichetta, double valore, const char *unita);

} // namespace bench
