/*
 * Builds a synthetic accounting archive in an SQLite file for benchmarks and supplies the helpers
 * those benchmark programs share: argument parsing, CPU and memory readings, measurement output
 * and reruns in fresh processes. database() takes a lock, reuses a cached file whose application
 * id equals stamp() for the current year, and otherwise runs generate() into a ".part" file that
 * is then renamed. generate() creates the schema, drops the large tables' indexes, and fills the
 * tables in a fixed order from one Rng seeded by the year. Each writer consumes draws from that
 * generator, so the order of calls and of draws inside them decides every row. The name lists and
 * the Documento vector carry data from customers and suppliers into tariffs and documents, and
 * from documents into the cash book.
 */
#include "BenchData.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Schema.h"
#include "db/SqliteFunctions.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <string_view>

namespace bench {

namespace {

using namespace std::chrono;

// Bumped whenever the rows change, so cached files of an older generator are made again.
constexpr int kGeneratorVersion = 3;

// The file's application id records generator and year: a cached file of last year would
// have its current year rolled into history by the program at start-up.
// A file made for an older schema (an index added since) is made again too.
int stamp(int year) { return (kGeneratorVersion * 100 + db::schema::currentVersion()) * 10000 + year; }

// splitmix64: the same numbers on every platform and library, unlike std's distributions.
class Rng {
public:
    // The whole state is the seed, so two generators built with the same seed return the same
    // sequence; generate() seeds with a constant plus the year.
    explicit Rng(std::uint64_t seed) : m_s(seed) {}
    std::uint64_t next()
    {
        // Each call moves the state on by a fixed step and mixes the result with shifts and
        // multiplications; the state itself only ever grows by that step.
        std::uint64_t z = (m_s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Maps the 64-bit draw onto 0..n-1 by remainder, so below(22) gives 0 to 21; for n of zero or
    // less it returns 0 without dividing, but it still consumes a draw.
    std::int64_t below(std::int64_t n) { return n <= 0 ? 0 : std::int64_t(next() % std::uint64_t(n)); }
    // Inclusive on both ends: between(1, 3) is 1 + below(3), so 1, 2 or 3. When hi is below lo,
    // below() gets a size of zero or less and the result is lo.
    std::int64_t between(std::int64_t lo, std::int64_t hi) { return lo + below(hi - lo + 1); }
    // The top 53 bits after the shift, divided by the constant, give a fraction in [0, 1).
    // chance(0) is therefore never true, chance(1) is always true, and chance(0.3) is true for
    // about 30% of draws.
    bool chance(double p) { return double(next() >> 11) * (1.0 / 9007199254740992.0) < p; }
    // Draws a fraction f in [0, 1) as in chance() and rounds lo + (hi - lo) * f to cents. For
    // example, money(15, 900) with f = 0.5 gives 457.5, stored as 457.50; rounding up can reach hi
    // itself.
    double money(double lo, double hi) { return std::round((lo + (hi - lo) * double(next() >> 11) * (1.0 / 9007199254740992.0)) * 100) / 100; }
    // Picks uniformly over a fixed array, with N known at compile time; each pick consumes exactly
    // one draw.
    template <typename T, size_t N> const T &pick(const T (&a)[N]) { return a[below(N)]; }
    // Same for a vector; the vector must not be empty, since below(0) returns index 0.
    template <typename T> const T &pick(const std::vector<T> &v) { return v[size_t(below(std::int64_t(v.size())))]; }

private:
    // splitmix64 state, advanced by every next().
    std::uint64_t m_s;
};

// Formats through snprintf into a 256-byte buffer; longer output is truncated to 255 characters
// before it is copied into the std::string.
std::string fmt(const char *f, auto... args)
{
    char buf[256];
    std::snprintf(buf, sizeof buf, f, args...);
    return buf;
}

// Text of the form "YYYY-MM-DD HH:MM:00" with the seconds always zero. For example, day 5 of month
// 3 at hour 9, minute 7 ends in "-03-05 09:07:00".
std::string dateText(sys_days d, int hour = 0, int minute = 0)
{
    const year_month_day ymd{d};
    return fmt("%04d-%02u-%02u %02d:%02d:00", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()), hour, minute);
}

// Day/month/year text with zero padding, used in the human-readable descriptions of instalments
// and cash-book rows.
std::string dayFirst(sys_days d)
{
    const year_month_day ymd{d};
    return fmt("%02u/%02u/%04d", unsigned(ymd.day()), unsigned(ymd.month()), int(ymd.year()));
}

// Calendar year of a day count, used to restart the yearly numbering.
int yearOf(sys_days d) { return int(year_month_day{d}.year()); }

// The k-th of n rows in date order: 90% over the nine years before `year`, the rest in `year`.
sys_days spreadDate(std::int64_t k, std::int64_t n, int y)
{
    // Nine tenths of the rows fall in the past nine years. For example, n = 100000 puts k from 0
    // to 89999 before the start of year y and the last 10000 inside it.
    const std::int64_t past = n * 9 / 10;
    sys_days from, to;
    double f;
    if (k < past) {
        from = sys_days{year{y - 9} / January / 1};
        to = sys_days{year{y} / January / 1};
        // In the past years f = k / past. It grows with k, so rows written in k order come out in
        // non-decreasing date order, which the yearly numbering and the cash book's matching rely
        // on.
        f = double(k) / double(past);
    } else {
        from = sys_days{year{y} / January / 1};
        to = sys_days{year{y + 1} / January / 1};
        // The max() keeps the divisor at least 1. When past is 0 the first branch is never taken,
        // so neither branch divides by zero.
        f = double(k - past) / double(std::max<std::int64_t>(1, n - past));
    }
    // The fraction is scaled to the span in days and truncated. For example, k = 45000 of past =
    // 90000 gives f = 0.5, about half-way through the nine years.
    return from + days{int(f * double((to - from).count()))};
}

// A prepared INSERT whose values are bound in column order, then written by row().
class Insert {
public:
    // Builds INSERT INTO "table" ("a","b") VALUES (?,?) with every name double-quoted. A table or
    // column the schema lacks fails at prepare and throws with the SQL text attached.
    Insert(sqlite3 *h, const char *table, std::initializer_list<const char *> cols) : m_h(h), m_n(int(cols.size()))
    {
        std::string sql = std::string("INSERT INTO \"") + table + "\" (";
        std::string marks;
        for (const char *c : cols) {
            if (!marks.empty()) {
                sql += ',';
                marks += ',';
            }
            sql += std::string("\"") + c + "\"";
            marks += '?';
        }
        sql += ") VALUES (" + marks + ")";
        if (sqlite3_prepare_v2(h, sql.c_str(), -1, &m_st, nullptr) != SQLITE_OK)
            throw db::DbError(QString::fromUtf8(sqlite3_errmsg(h)) + QStringLiteral(": ") + QString::fromStdString(sql));
    }
    // The statement is finalized once here. Copying is deleted so that no second object can
    // finalize the same handle.
    ~Insert() { sqlite3_finalize(m_st); }
    Insert(const Insert &) = delete;
    Insert &operator=(const Insert &) = delete;

    // SQLite parameters are numbered from 1, and each bind call takes the next one.
    // SQLITE_TRANSIENT makes SQLite copy the text, so temporaries passed in may die as soon as the
    // call returns.
    Insert &text(std::string_view s)
    {
        sqlite3_bind_text(m_st, m_i++, s.data(), int(s.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // Both arguments are evaluated whatever the flag says, so any draw made to build an absent
    // value still advances the generator and shifts all later rows.
    Insert &textOrNull(bool present, std::string_view s) { return present ? text(s) : null(); }
    Insert &integer(std::int64_t v)
    {
        sqlite3_bind_int64(m_st, m_i++, v);
        return *this;
    }
    Insert &real(double v)
    {
        sqlite3_bind_double(m_st, m_i++, v);
        return *this;
    }
    Insert &null()
    {
        sqlite3_bind_null(m_st, m_i++);
        return *this;
    }
    // m_i is the next position to bind, so after exactly m_n values it equals m_n + 1. Any other
    // count throws before stepping; the check counts values only and cannot catch two values
    // swapped.
    void row()
    {
        if (m_i != m_n + 1) throw db::DbError(QStringLiteral("bench data: %1 values bound for %2 columns").arg(m_i - 1).arg(m_n));
        if (sqlite3_step(m_st) != SQLITE_DONE) throw db::DbError(QString::fromUtf8(sqlite3_errmsg(m_h)));
        // Reset makes the same prepared statement reusable for the next row. The index is rewound
        // so that the next chain binds from the first column again.
        sqlite3_reset(m_st);
        m_i = 1;
    }

private:
    // Connection the statement belongs to, used for error text after a failed step.
    sqlite3 *m_h;
    sqlite3_stmt *m_st = nullptr;
    // Number of columns named in the constructor.
    int m_n;
    // Next 1-based parameter position.
    int m_i = 1;
};

// ---- Names and places -------------------------------------------------------------------

const char *kMaschili[] = {"Niccolò", "Nicolò", "Mattia", "Luca", "Marco", "Giuseppe", "Giovanni", "Antonio", "Francesco",
                           "Alessandro", "Andrea", "Lorenzo", "Gabriele", "Riccardo", "Tommaso", "Leonardo", "Davide",
                           "Stefano", "Paolo", "Roberto", "Salvatore", "Vincenzo", "Gioele", "Noè", "Elia", "Raffaele",
                           "Pietro", "Emanuele", "Michele", "Federico", "Ettore", "Gianluca"};
// Like the surnames, these include accented letters, which ascii() and cfPart() must turn into
// plain letters.
const char *kFemminili[] = {"Maria", "Giulia", "Francesca", "Chiara", "Sara", "Martina", "Alessia", "Elena", "Valentina",
                            "Federica", "Anna", "Laura", "Silvia", "Beatrice", "Aurora", "Sofia", "Giorgia", "Noemi",
                            "Ginevra", "Zoè", "Benedetta", "Ludovica", "Carlotta", "Irene", "Matilde", "Gaia", "Emma",
                            "Annalisa"};
// Surnames with spaces, apostrophes and final accents: ascii() drops the spaces and apostrophes,
// so "D'Angelo" becomes "DANGELO" and "Lo Bianco" becomes "LOBIANCO".
const char *kCognomi[] = {
    "Rossi", "Russo", "Ferrari", "Esposito", "Bianchi", "Romano", "Colombo", "Ricci", "Marino", "Greco", "Bruno", "Gallo",
    "Conti", "De Luca", "Mancini", "Costa", "Giordano", "Rizzo", "Lombardi", "Moretti", "Barbieri", "Fontana", "Santoro",
    "Mariani", "Rinaldi", "Caruso", "Ferrara", "Galli", "Martini", "Leone", "Longo", "Gentile", "Martinelli", "Vitale",
    "Lombardo", "Serra", "Coppola", "De Santis", "D'Angelo", "Marchetti", "Parisi", "Villa", "Conte", "Ferraro", "Fabbri",
    "Bianco", "Marini", "Grasso", "Valentini", "Messina", "Sala", "De Angelis", "Gatti", "Pellegrini", "Palumbo", "Sanna",
    "Farina", "Rizzi", "Monti", "Cattaneo", "Morelli", "Amato", "Silvestri", "Mazza", "Testa", "Grassi", "Carbone",
    "Giuliani", "Benedetti", "Barone", "Caputo", "Montanari", "Guerra", "Palmieri", "Bernardi", "Fiore", "De Rosa",
    "Ferretti", "Bellini", "Basile", "Riva", "Donati", "Piras", "Battaglia", "Sartori", "Neri", "Milani", "Pagano",
    "Ruggiero", "Sorrentino", "D'Amico", "Orlando", "Negri", "Cantù", "Mazzà", "Pipitò", "Fiumanò", "Modè", "Corrò",
    "Zanè", "Borrè", "Lo Bianco", "Dell'Acqua", "Casadei", "Zoffoli", "Baldacci", "Garavini"};
const char *kAttivita[] = {"Autotrasporti", "Officina", "Carrozzeria", "Autoricambi", "Logistica", "Autonoleggio",
                           "Concessionaria", "Gommista", "Elettrauto", "Soccorso", "Costruzioni", "Assicurazioni"};
// "{n}" is a slot that anagrafica() fills with the person's first name and surname.
const char *kForme[] = {"S.r.l.", "S.n.c.", "S.p.A.", "S.a.s.", "& Figli S.n.c.", "S.r.l.s.", "di {n} & C. S.a.s."};
const char *kVie[] = {"Via Giuseppe Garibaldi", "Via Roma", "Corso Vittorio Emanuele II", "Piazza della Libertà",
                      "Viale dell'Università", "Via XX Settembre", "Via Niccolò Machiavelli", "Via dei Mille",
                      "Largo Nicolò Tommaseo", "Via Forlì", "Via della Repubblica", "Strada Statale 16 Adriatica",
                      "Via Sant'Antonio", "Via Città di Cascia", "Via Papa Giovanni XXIII", "Viale Trieste", "Via Cavour",
                      "Via Dante Alighieri", "Via Mazzini", "Via Guglielmo Marconi", "Via Emilia Levante", "Via Cesenatico",
                      "Via Ravegnana", "Piazzale Aurelio Saffi", "Via Ca' Ossi", "Via dell'Artigianato"};
// Free-text notes attached at random to customers, suppliers, tariffs, documents and cash-book
// rows.
const char *kNote[] = {"Cliente abituale, preferisce essere contattato al mattino.",
                       "Fatturare sempre con riferimento al numero di sinistro.",
                       "Attenzione: pagamenti spesso in ritardo, chiedere anticipo.",
                       "Convenzione con l'assicurazione: tariffe concordate a parte.",
                       "Ritiro veicolo solo con delega scritta del proprietario.",
                       "Più veicoli in flotta: avvisare il responsabile mezzi."};
// One bank row is written for each entry. Their count becomes ref.banche, the upper bound for bank
// ids drawn later.
const char *kBanche[] = {"Banca di Forlì Credito Cooperativo", "Intesa Sanpaolo", "UniCredit", "BPER Banca",
                         "Crédit Agricole Italia", "La BCC ravennate forlivese e imolese"};
// Sales-row services, addressed by index. scriviDocumenti gives index 2 day quantities and the day
// unit, and index 8 kilometre quantities and the km unit.
const char *kServizi[] = {"Traino veicolo leggero entro 20 km", "Recupero veicolo fuori strada", "Custodia giornaliera veicolo",
                          "Supplemento notturno", "Supplemento festivo", "Uscita carro attrezzi", "Soccorso stradale in autostrada",
                          "Trasporto motociclo", "Km eccedenti", "Traino veicolo pesante", "Sollevamento con gru",
                          "Rimozione veicolo su disposizione della Polizia Locale", "Messa in sicurezza dell'area",
                          "Trasferimento in officina convenzionata", "Pulizia carreggiata dopo sinistro"};
// Descriptions of cash-book movements that belong to no document.
const char *kOperazioniCassa[] = {"Rifornimento gasolio carro attrezzi", "Pedaggio autostradale", "Acquisto cancelleria",
                                  "Versamento contanti in banca", "Prelievo per piccola cassa", "Pagamento F24",
                                  "Canone noleggio attrezzatura", "Riparazione pneumatici", "Spese postali",
                                  "Caffè e rinfreschi per i clienti"};

// Upper-case ASCII of a name, accents dropped (codes and e-mail addresses).
std::string ascii(std::string_view s, bool lower)
{
    // Each key is the UTF-8 byte sequence of one accented letter. Accented letters not listed here
    // are dropped, because their bytes fail the letter-and-digit test below.
    static const std::pair<const char *, char> accents[] = {{"à", 'a'}, {"á", 'a'}, {"è", 'e'}, {"é", 'e'}, {"ì", 'i'},
                                                            {"í", 'i'}, {"ò", 'o'}, {"ó", 'o'}, {"ù", 'u'}, {"ú", 'u'},
                                                            {"À", 'A'}, {"È", 'E'}, {"É", 'E'}, {"Ì", 'I'}, {"Ò", 'O'},
                                                            {"Ù", 'U'}};
    std::string out;
    for (size_t i = 0; i < s.size();) {
        bool done = false;
        for (const auto &[from, to] : accents) {
            const size_t n = std::strlen(from);
            // compare() against a substring that runs past the end only sees the bytes that are
            // left, so a partial sequence at the end of the text never matches.
            if (s.compare(i, n, from) == 0) {
                out += to;
                i += n;
                done = true;
                break;
            }
        }
        if (done) continue;
        const char c = s[i++];
        // Spaces, apostrophes, dots and every other non-alphanumeric byte are dropped, so "S.r.l."
        // becomes "Srl".
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) out += c;
    }
    // Case is applied after the accents are replaced, so "Niccolò" gives "NICCOLO", or "niccolo"
    // when lower is set.
    for (char &c : out) c = lower ? char(std::tolower(c)) : char(std::toupper(c));
    return out;
}

// The three letters of a surname or a first name in an Italian tax code.
std::string cfPart(std::string_view name, bool firstName)
{
    // Letters are split into consonants and vowels in order; digits drop out because only A to Z
    // are kept.
    const std::string a = ascii(name, false);
    std::string cons, vow;
    for (char c : a)
        if (c >= 'A' && c <= 'Z') (std::strchr("AEIOU", c) ? vow : cons) += c;
    // A first name with four or more consonants takes the 1st, 3rd and 4th: "Francesco" has F R N
    // C S C, which gives "FNC".
    if (firstName && cons.size() >= 4) return std::string{cons[0], cons[2], cons[3]};
    // Otherwise the code is consonants, then vowels, then X padding, cut to three: "Rossi" gives
    // "RSS", "Elia" gives "LEI" and "Noè" gives "NOE".
    return (cons + vow + "XXX").substr(0, 3);
}

std::string codiceFiscale(std::string_view cognome, std::string_view nome, bool donna, sys_days nascita, std::string_view belfiore)
{
    // One letter per month, chosen at index month - 1.
    static const char mesi[] = "ABCDEHLMPRST";
    const year_month_day ymd{nascita};
    // Two-digit year, month letter and day, with 40 added to the day for women. For example, a
    // woman born on day 7 gets "47".
    std::string cf = cfPart(cognome, false) + cfPart(nome, true)
        + fmt("%02d%c%02u", int(ymd.year()) % 100, mesi[unsigned(ymd.month()) - 1], unsigned(ymd.day()) + (donna ? 40 : 0))
        + std::string(belfiore.size() == 4 ? belfiore : "H199");
    // Lookup table for the characters at odd positions (1st, 3rd and so on), indexed by the
    // character's value.
    static const int dispari[] = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 2, 4, 18, 20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
    int sum = 0;
    for (size_t i = 0; i < 15; ++i) {
        const char c = cf[i];
        // Digits count 0 to 9 and letters 0 to 25, so both index the same table.
        const int v = (c >= '0' && c <= '9') ? c - '0' : c - 'A';
        // Even i means the 1st, 3rd and following characters, which go through the table; the
        // others add their plain value. The sum modulo 26 then picks the check letter that is
        // appended.
        sum += (i % 2 == 0) ? dispari[v] : v;
    }
    return cf + char('A' + sum % 26);
}

std::string partitaIva(Rng &r)
{
    // Ten digits: seven random ones, then a three-digit number from 001 to 100.
    std::string p = fmt("%07lld%03lld", (long long)r.below(10000000), (long long)r.between(1, 100));
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        int d = p[size_t(i)] - '0';
        // Every second digit is doubled, and 9 is taken off when the result exceeds 9, so 7 counts
        // as 14 - 9 = 5. The check digit brings the sum to a multiple of ten: a sum of 37 gives 3
        // and a sum of 40 gives 0.
        if (i % 2 == 1) {
            d *= 2;
            if (d > 9) d -= 9;
        }
        sum += d;
    }
    return p + char('0' + (10 - sum % 10) % 10);
}

std::string iban(Rng &r)
{
    // Always 27 characters: "IT", two drawn digits, "X", then five, five and twelve digits. All of
    // them are drawn, none computed from the others.
    return fmt("IT%02lldX%05lld%05lld%012lld", (long long)r.between(10, 99), (long long)r.between(1000, 9999),
               (long long)r.between(10000, 99999), (long long)r.below(1000000000000ll));
}

std::string telefono(Rng &r, bool cellulare)
{
    // Mobiles look like "3NN NNNNNNN" with NN from 20 to 93. Landlines start with a prefix ending
    // in 3: between(2, 99) giving 54 makes "0543", followed by six digits.
    return cellulare ? fmt("3%02lld %07lld", (long long)r.between(20, 93), (long long)r.below(10000000))
                     : fmt("0%lld %06lld", (long long)r.between(2, 99) * 10 + 3, (long long)r.below(1000000));
}

std::string targa(Rng &r)
{
    // A 22-letter alphabet; below(22) covers exactly its letters and never reaches the terminating
    // zero.
    static const char l[] = "ABCDEFGHJKLMNPRSTVWXYZ";
    auto c = [&] { return l[r.below(22)]; };
    // Two letters, three digits and two letters, for example "AB123CD".
    return fmt("%c%c%03lld%c%c", c(), c(), (long long)r.below(1000), c(), c());
}

// Municipality from the schema's table; cap is made up in leggiComuni, not read from the file.
struct Comune {
    std::int64_t id;
    std::string nome, provincia, belfiore, cap;
};

std::vector<Comune> leggiComuni(sqlite3 *h)
{
    std::vector<Comune> out;
    sqlite3_stmt *st = nullptr;
    // Ordered by ID, so the vector, and therefore every pick from it, is the same for the same
    // file.
    sqlite3_prepare_v2(h, "SELECT ID, Comune, Provincia, CODICE_F FROM Comuni ORDER BY ID", -1, &st, nullptr);
    auto col = [&](int i) {
        const unsigned char *t = sqlite3_column_text(st, i);
        // A NULL column comes back as an empty string; an empty municipality code then falls back
        // in codiceFiscale().
        return t ? std::string(reinterpret_cast<const char *>(t)) : std::string();
    };
    while (sqlite3_step(st) == SQLITE_ROW) {
        const std::int64_t id = sqlite3_column_int64(st, 0);
        // Postal code made from the id, always five digits in 10000..99989. For example, id 1
        // gives 10000 + 7919 = 17919, and id 12 gives 10000 + 95028 % 89990 = 15038.
        out.push_back({id, col(1), col(2), col(3), fmt("%05lld", (long long)(10000 + (id * 7919) % 89990))});
    }
    sqlite3_finalize(st);
    // Every later pick needs at least one municipality, so an empty table stops generation here.
    if (out.empty()) throw db::DbError(QStringLiteral("bench data: the schema came without municipalities"));
    return out;
}

// A company or a person, as the customer and supplier lists hold them.
struct Anagrafica {
    bool azienda = false, donna = false;
    std::string cognome, nome, ragioneSociale, titolo, cf, piva, email, pec, sdi, via, civico;
    // Points into a Luoghi vector, so that vector must neither change nor go out of scope while
    // the record is used.
    const Comune *comune = nullptr;
};

// Towns: most customers live around the company (Romagna), the rest anywhere in Italy.
struct Luoghi {
    std::vector<Comune> tutti, vicini;
    // The chance() draw is made before the emptiness test, so it is always consumed. About 60% of
    // picks come from the nearby list when that list has entries.
    const Comune &pick(Rng &r) const { return r.chance(0.6) && !vicini.empty() ? r.pick(vicini) : r.pick(tutti); }
};

// The draws follow a fixed order, and every caller depends on it. n is used only to make addresses
// differ: customers pass their index, suppliers 900000 plus theirs.
Anagrafica anagrafica(Rng &r, const Luoghi &luoghi, double quoteAziende, std::int64_t n)
{
    Anagrafica a;
    a.azienda = r.chance(quoteAziende);
    a.comune = &luoghi.pick(r);
    a.donna = r.chance(0.45);
    a.cognome = r.pick(kCognomi);
    a.nome = a.donna ? r.pick(kFemminili) : r.pick(kMaschili);
    a.via = r.pick(kVie);
    // One number in ten gets a letter suffix from A to D, such as "12/B"; the rest are a plain 1
    // to 250.
    a.civico = r.chance(0.1) ? fmt("%lld/%c", (long long)r.between(1, 200), char('A' + r.below(4))) : fmt("%lld", (long long)r.between(1, 250));
    if (a.azienda) {
        std::string forma = r.pick(kForme);
        // Only one form contains the slot; it becomes, for example, "di Mario Rossi & C. S.a.s.".
        if (const auto at = forma.find("{n}"); at != std::string::npos) forma.replace(at, 3, a.nome + " " + a.cognome);
        a.ragioneSociale = r.chance(0.3) ? std::string(r.pick(kAttivita)) + " " + a.comune->nome + " " + forma
                                         : std::string(r.pick(kAttivita)) + " " + a.cognome + " " + forma;
        a.titolo = "Spett.le";
        a.piva = partitaIva(r);
        // A company's tax code is its VAT number.
        a.cf = a.piva;
        // Domain made of the surname plus the first six letters of an activity: "Rossi" with
        // "Officina" gives "rossioffici.it".
        const std::string dominio = ascii(a.cognome, true) + ascii(r.pick(kAttivita), true).substr(0, 6) + ".it";
        a.email = (r.chance(0.5) ? "info@" : "amministrazione@") + dominio;
        a.pec = ascii(a.cognome, true) + fmt("%lld", (long long)n) + "@pec.it";
        // Seven characters: two letters, one digit and four digits.
        a.sdi = fmt("%c%c%c%04lld", 'A' + char(r.below(26)), 'A' + char(r.below(26)), '0' + char(r.below(10)), (long long)r.below(10000));
    } else {
        a.titolo = a.donna ? "Sig.ra" : (r.chance(0.1) ? "Dott." : "Sig.");
        // A birth day drawn within 65 years of 365 days, counted from the start of the code's
        // fixed year.
        const sys_days nascita = sys_days{year{1940} / January / 1} + days{int(r.below(365 * 65))};
        a.cf = codiceFiscale(a.cognome, a.nome, a.donna, nascita, a.comune->belfiore);
        a.email = ascii(a.nome, true) + "." + ascii(a.cognome, true) + fmt("%lld", (long long)(n % 100))
            + (r.chance(0.5) ? "@gmail.com" : r.chance(0.5) ? "@libero.it" : "@alice.it");
        // Persons carry the seven-zero recipient code.
        a.sdi = "0000000";
    }
    return a;
}

// Company name for companies, and "Surname Name" for persons.
std::string nominativo(const Anagrafica &a)
{
    return a.azienda ? a.ragioneSociale : a.cognome + " " + a.nome;
}

// ---- Tables ------------------------------------------------------------------------------

struct Riferimenti {
    // Number of rows written in each lookup table. Because the tables start empty, their ids are
    // 1..count, and between(1, count) draws valid foreign keys.
    int modPagamento = 0, iva = 0, banche = 0, categorieClienti = 0, categorieFornitori = 0, unita = 0, personale = 0;
    std::int64_t ivaCarburanti = 0; // the id of the code "22% carburanti"
    // The chart of accounts: revenue accounts first, then the cost accounts.
    int primoRicavo = 0, ricavi = 0, primoCosto = 0, costi = 0;
};

// Declared here because exec is defined further down and used by the base tables.
void exec(sqlite3 *h, const std::string &sql);

// Writes the lookup tables, the chart of accounts and the staff, then sets the company's own data.
// The returned counts are the ranges every later writer draws ids from.
Riferimenti scriviTabelleDiBase(sqlite3 *h, Rng &r, const Luoghi &comuni)
{
    Riferimenti ref;
    {
        Insert ins(h, "ModPagamento", {"Descrizione", "FatturaFineMese", "GG1Scadenza", "GG2Scadenza", "NumeroScadenze", "FlagCassa",
                                       "PA_ModalitaPagamento_Codice"});
        // Per payment method: description, end-of-month flag, days to the first and second due
        // date, number of instalments, cash flag and code.
        const struct {
            const char *d;
            int fm, g1, g2, n, cassa;
            const char *mp;
        } mod[] = {{"Rimessa diretta", 0, 0, 0, 1, 1, "MP01"},         {"Contanti alla consegna", 0, 0, 0, 1, 1, "MP01"},
                   {"Bonifico bancario 30 gg d.f.", 0, 30, 0, 1, 0, "MP05"}, {"Bonifico bancario 60 gg d.f.f.m.", 1, 60, 0, 1, 0, "MP05"},
                   {"Ri.Ba. 30/60 gg", 1, 30, 60, 2, 0, "MP12"},        {"Assegno bancario", 0, 0, 0, 1, 1, "MP02"},
                   {"Carta di credito", 0, 0, 0, 1, 1, "MP08"},          {"Bancomat / POS", 0, 0, 0, 1, 1, "MP08"}};
        for (const auto &m : mod) {
            ins.text(m.d).integer(m.fm).integer(m.g1).integer(m.g2).integer(m.n).integer(m.cassa).text(m.mp).row();
            ++ref.modPagamento;
        }
    }
    {
        Insert ins(h, "Iva", {"Descrizione", "Iva", "Pa_Natura_Codice", "NonEliminabile"});
        const struct {
            const char *d;
            double v;
            const char *n;
        } iva[] = {{"22%", 22, ""}, {"10%", 10, ""}, {"4%", 4, ""}, {"Esente art. 10", 0, "N4"},
                   {"Non imponibile art. 8", 0, "N3.1"}, {"Fuori campo IVA art. 15", 0, "N1"}};
        for (const auto &v : iva) {
            // An empty nature code is written as NULL, because *v.n is the first character and is
            // zero for "".
            ins.text(v.d).real(v.v).textOrNull(*v.n, v.n).integer(1).row();
            // Only the six rows above are counted, so the id ranges used by documents never
            // include the fuel code added next.
            ++ref.iva;
        }
        // A second code of 22% for fuel, which purchase rows of diesel at 22% take: a document of
        // fuel and other goods has one 22% block shared by two codes. Not among the codes drawn
        // for a document.
        ins.text("22% carburanti").real(22).null().integer(1).row();
        // Taken straight after the insert, while it is still the connection's last inserted row.
        ref.ivaCarburanti = sqlite3_last_insert_rowid(h);
    }
    {
        Insert ins(h, "Bank", {"Banca", "Iban", "Via", "Numero", "Comune", "Cap", "Provincia", "Telefono", "Email", "SaldoInizioAnno",
                               "Beneficiario"});
        // Each bank takes a municipality and a landline; its e-mail is built from the first 12
        // letters of its lowercased name.
        for (const char *b : kBanche) {
            const Comune &c = comuni.pick(r);
            ins.text(b).text(iban(r)).text(r.pick(kVie)).text(fmt("%lld", (long long)r.between(1, 90))).text(c.nome).text(c.cap)
                .text(c.provincia).text(telefono(r, false)).text("filiale@" + ascii(b, true).substr(0, 12) + ".it")
                .real(r.money(1000, 90000)).text("Soccorso Stradale Città di Forlì S.r.l.").row();
            ++ref.banche;
        }
    }
    {
        // A towing company's chart: two classes, four groupings, revenue and cost accounts.
        exec(h, "INSERT INTO ContabilitaClassi (Id, Descrizione) VALUES (1, 'Ricavi'), (2, 'Costi');"
                "INSERT INTO ContabilitaRaggruppamenti (Id, Descrizione, Classe_ID) VALUES (1, 'Servizi di soccorso', 1), "
                "(2, 'Custodia veicoli', 1), (3, 'Costi dei mezzi', 2), (4, 'Costi generali', 2);"
                "INSERT INTO ContabilitaConti (ID, Descrizione, Raggruppamento_ID) VALUES (1, 'Soccorso stradale', 1), "
                "(2, 'Recupero veicoli', 1), (3, 'Custodia', 2), (4, 'Carburante', 3), (5, 'Ricambi e manutenzione', 3), "
                "(6, 'Assicurazioni mezzi', 3), (7, 'Spese generali', 4)");
        // These numbers must match the ids inserted just above.
        ref.primoRicavo = 1, ref.ricavi = 3, ref.primoCosto = 4, ref.costi = 4;
    }
    // Writes one description per row and returns how many rows there are, which is how the counts
    // in Riferimenti are filled.
    auto semplice = [&](const char *table, std::initializer_list<const char *> values) {
        Insert ins(h, table, {"Descrizione"});
        for (const char *v : values) ins.text(v).row();
        return int(values.size());
    };
    ref.categorieClienti = semplice("ClientiCategoria", {"Privati", "Aziende", "Assicurazioni", "Enti pubblici", "Officine convenzionate"});
    ref.categorieFornitori = semplice("FornitorCategoria", {"Ricambi", "Carburanti", "Manutenzione mezzi", "Servizi", "Utenze"});
    ref.unita = semplice("UnitaMisura", {"Nr", "Km", "Ore", "Giorni", "Kg"});
    // Its count is not kept. Tariffs and documents draw between(1, 3), matching the three rows
    // written here.
    semplice("TipoFatturazione", {"Ordinaria", "Convenzione assicurazioni", "Pubblica amministrazione"});
    {
        Insert ins(h, "Personale", {"Personale", "Numero", "Cell", "CodFisc", "Codice", "Annullato"});
        // Fourteen staff. Every fifth one (i = 4 and i = 9) is a woman, and only the last (i = 13)
        // is marked cancelled.
        for (int i = 0; i < 14; ++i) {
            const bool donna = i % 5 == 4;
            const std::string cognome = r.pick(kCognomi), nome = donna ? r.pick(kFemminili) : r.pick(kMaschili);
            const sys_days nascita = sys_days{year{1965} / January / 1} + days{int(r.below(365 * 35))};
            ins.text(cognome + " " + nome).text(fmt("%d", i + 1)).text(telefono(r, true))
                .text(codiceFiscale(cognome, nome, donna, nascita, comuni.pick(r).belfiore)).text(fmt("AUT%02d", i + 1))
                .integer(i == 13).row();
            ++ref.personale;
        }
    }
    // An UPDATE without WHERE: every row of ditta gets these fields.
    sqlite3_exec(h,
                 "UPDATE ditta SET RagSoc = 'Soccorso Stradale Città di Forlì S.r.l.', PIva = '03456780406', "
                 "CodFisc = '03456780406', Via = 'Via Ravegnana', Numero = '281', Comune = 'Forlì', Cap = '47122', "
                 "Provincia = 'FC', IdPaese = 'IT', Tel = '0543 123456', Email = 'info@soccorsoforli.it', "
                 "Pec = 'soccorsoforli@pec.it', RegimeFiscale = 'RF01'",
                 nullptr, nullptr, nullptr);
    return ref;
}

// A customer's row colour as the detail's colour box stores it: most are left white (what a new
// customer gets), a few marked in one of the box's other colours (red + 256 green + 65536 blue).
// One draw, as before, so the rest of the archive stays the same.
std::int64_t coloreCliente(Rng &r)
{
    static const std::int64_t marcati[] = {65535,    12632256, 65280, 16776960, 16711935, 255, 16711680,
                                           8421504,  32768,    128,   8388608,  8388736,  32896, 8421376};
    // Values 0 to 85, about 86% of customers, give white. Values 86 to 99 index the 14 marked
    // colours, from 0 to 13.
    const std::int64_t v = r.below(100);
    return v < 86 ? 16777215 : marcati[v - 86];
}

// nomi receives each customer's name for documents in write order, so entry i belongs to customer
// id i + 1; tariffs and documents rely on this.
void scriviClienti(sqlite3 *h, Rng &r, std::int64_t n, const Luoghi &comuni, const Riferimenti &ref,
                   std::vector<std::string> &nomi)
{
    Insert ins(h, "Clienti",
               {"Annullato", "Pagamento_ID", "EMail", "NominativoVisualizzato", "Cliente", "Cognome", "Nome", "Titolo", "CodEORI",
                "IdPaese", "Iva", "CodFiscale", "Telefono", "Telefono2", "Contatto", "Fax", "DescBanca", "Iban", "Cellulare", "Skype",
                "Km", "SaldoInizioAnno", "Sconto", "Internet", "DestinazioneMerce", "Note", "PrivacyFirmata", "Categoria_ID",
                "ColoreCategoria", "NumeroColore", "NominativoDocumenti", "Sede_Nazione", "Via", "Numero", "Citta", "Cap",
                "Provincia", "Comune_id", "Codice", "CodiceUnivocoUfficio", "Pec", "PubblicaAmministrazione", "ScissionePagamenti",
                "StabileOrganizzazione", "StabileOrganizzazione_Indirizzo", "StabileOrganizzazione_NumeroCivico",
                "StabileOrganizzazione_Comune", "StabileOrganizzazione_CAP", "StabileOrganizzazione_Provincia",
                "StabileOrganizzazione_Nazione", "RappresentanteFiscale", "RappresentanteFiscale_Nazione",
                "RappresentanteFiscale_IdCodice", "RappresentanteFiscale_Denominazione", "RappresentanteFiscale_Cognome",
                "RappresentanteFiscale_Nome"});
    // Countries drawn for the 1% of customers abroad.
    static const char *paesi[] = {"DE", "FR", "AT", "SI", "CH", "ES"};
    nomi.reserve(size_t(n));
    for (std::int64_t i = 0; i < n; ++i) {
        const Anagrafica a = anagrafica(r, comuni, 0.3, i);
        const bool estero = r.chance(0.01);
        // A public administration is always a company, about 2% of them.
        const bool pa = a.azienda && r.chance(0.02);
        const std::string paese = estero ? r.pick(paesi) : "IT";
        const std::string nom = nominativo(a);
        // The documents and the tariffs carry a copy of the customer's name for documents.
        const std::string perDocumenti = a.azienda ? nom : a.titolo + " " + a.nome + " " + a.cognome;
        // Reserved beforehand, so pushing n names does not reallocate.
        nomi.push_back(perDocumenti);
        const Comune &c = *a.comune;
        // Category 4 for a public administration, 2 to 5 for other companies and 1 for persons,
        // following the insert order of ClientiCategoria.
        const int categoria = pa ? 4 : a.azienda ? int(r.between(2, ref.categorieClienti)) : 1;
        // Values must follow the column list one for one; each textOrNull below draws its flag and
        // builds its text even when it writes NULL.
        ins.integer(r.chance(0.02))
            .integer(r.between(1, ref.modPagamento))
            .textOrNull(r.chance(0.85), a.email)
            .text(nom)
            .text(nom)
            .textOrNull(!a.azienda, a.cognome)
            .textOrNull(!a.azienda, a.nome)
            .text(a.titolo)
            .textOrNull(a.azienda && r.chance(0.05), "IT" + a.piva)
            .text(paese)
            .textOrNull(a.azienda, a.piva)
            .text(a.cf)
            .text(telefono(r, false))
            .textOrNull(r.chance(0.2), telefono(r, false))
            .textOrNull(a.azienda, std::string(r.pick(kMaschili)) + " " + r.pick(kCognomi))
            .textOrNull(a.azienda && r.chance(0.3), telefono(r, false))
            .textOrNull(r.chance(0.3), r.pick(kBanche))
            .textOrNull(r.chance(0.3), iban(r))
            .textOrNull(r.chance(0.9), telefono(r, true))
            .textOrNull(r.chance(0.02), ascii(nom, true).substr(0, 14) + ".skype")
            .real(double(r.below(120)))
            .real(r.chance(0.2) ? r.money(-500, 3000) : 0.0)
            .real(r.chance(0.1) ? double(5 * r.between(1, 3)) : 0.0)
            .textOrNull(a.azienda && r.chance(0.5), "www." + ascii(a.cognome, true) + ".it")
            .textOrNull(a.azienda && r.chance(0.1), std::string(r.pick(kVie)) + ", " + comuni.pick(r).nome)
            .textOrNull(r.chance(0.08), r.pick(kNote))
            .integer(r.chance(0.7))
            .integer(categoria)
            .integer(0)
            .integer(coloreCliente(r))
            .text(perDocumenti)
            .text(paese)
            .text(a.via)
            .text(a.civico)
            .text(c.nome)
            .text(c.cap)
            .text(c.provincia)
            .integer(c.id)
            .text(fmt("C%06lld", (long long)(i + 1)))
            // A public administration's office code has six characters.
            .text(pa ? fmt("UF%04lld", (long long)(i % 10000)) : a.sdi)
            .textOrNull(a.azienda, a.pec)
            .integer(pa)
            .integer(pa)
            .integer(estero && a.azienda)
            .textOrNull(estero && a.azienda, r.pick(kVie))
            .textOrNull(estero && a.azienda, "12")
            .textOrNull(estero && a.azienda, c.nome)
            .textOrNull(estero && a.azienda, c.cap)
            .textOrNull(estero && a.azienda, c.provincia)
            .textOrNull(estero && a.azienda, "IT")
            .integer(estero && !a.azienda)
            .textOrNull(estero && !a.azienda, "IT")
            .textOrNull(estero && !a.azienda, partitaIva(r))
            .textOrNull(estero && !a.azienda, "Studio " + std::string(r.pick(kCognomi)) + " S.r.l.")
            .textOrNull(estero && !a.azienda, r.pick(kCognomi))
            .textOrNull(estero && !a.azienda, r.pick(kMaschili))
            .row();
    }
}

// Suppliers are companies 95% of the time. Their names go into nomi in id order, as the customers'
// names do.
void scriviFornitori(sqlite3 *h, Rng &r, std::int64_t n, const Luoghi &comuni, const Riferimenti &ref,
                     std::vector<std::string> &nomi)
{
    Insert ins(h, "Fornitor", {"Annullato", "Pagamento_ID", "Fornitore", "Categoria_ID", "Titolo", "Codice", "PrivacyFirmata", "Iva",
                               "CodFiscale", "IdPaese", "VIA", "Numero", "Comune", "Cap", "Provincia", "Comune_id", "Telefono",
                               "Cellulare", "Email", "Pec", "Internet", "Note", "Iban", "DescBanca", "SaldoInizioAnno"});
    for (std::int64_t i = 0; i < n; ++i) {
        // The offset keeps suppliers' certified addresses apart from those of customers with the
        // same surname.
        const Anagrafica a = anagrafica(r, comuni, 0.95, 900000 + i);
        const std::string nom = nominativo(a);
        nomi.push_back(nom);
        const Comune &c = *a.comune;
        ins.integer(r.chance(0.03)).integer(r.between(1, ref.modPagamento)).text(nom).integer(r.between(1, ref.categorieFornitori))
            .text(a.titolo).text(fmt("F%05lld", (long long)(i + 1))).integer(1).textOrNull(a.azienda, a.piva).text(a.cf).text("IT")
            .text(a.via).text(a.civico).text(c.nome).text(c.cap).text(c.provincia).integer(c.id).text(telefono(r, false))
            .textOrNull(r.chance(0.5), telefono(r, true)).text(a.email).textOrNull(a.azienda, a.pec)
            .textOrNull(a.azienda && r.chance(0.4), "www." + ascii(a.cognome, true) + ".it").textOrNull(r.chance(0.05), r.pick(kNote))
            .text(iban(r)).text(r.pick(kBanche)).real(0).row();
    }
}

// Each tariff is general, or tied to a customer in 40% of cases; Cliente_ID is that customer's
// 1-based id, or 0 when there is none.
void scriviTariffe(sqlite3 *h, Rng &r, std::int64_t n, const std::vector<std::string> &clienti, const Luoghi &comuni,
                   const Riferimenti &ref, int anno)
{
    Insert ins(h, "prezziar", {"Annullato", "DataInserimento", "AliquotaIva", "Iva_Id", "Tariffa", "Um_Id", "Descrizione",
                               "PrezzoCompleto", "Prezzo", "Sconto", "Cliente", "Cliente_ID", "Codice", "TipoTariffa_Id",
                               "TipoFatturazione_Id", "PrezzoFornitore", "Reparto", "Note", "PartenzaCitta", "FineCitta", "Chilometri"});
    // Descriptions cycle through the services; after the first full round they get a suffix. For
    // example, i = 17 gives the third service plus " - listino 1".
    for (std::int64_t i = 0; i < n; ++i) {
        const bool perCliente = r.chance(0.4);
        const std::int64_t cliente = perCliente ? r.below(std::int64_t(clienti.size())) : -1;
        // The full price is the net price with 22% added, rounded to cents: 100 becomes 122.00.
        // The supplier price is 60% of the net price.
        const double prezzo = r.money(15, 900);
        const bool tratta = r.chance(0.2);
        ins.integer(r.chance(0.05)).text(dateText(sys_days{year{anno - 9} / January / 1} + days{int(r.below(3650))}))
            .real(22).integer(1).text(fmt("T%05lld", (long long)(i + 1))).integer(r.between(1, ref.unita))
            .text(std::string(kServizi[i % std::size(kServizi)]) + (i >= std::int64_t(std::size(kServizi)) ? fmt(" - listino %lld", (long long)(i / std::int64_t(std::size(kServizi)))) : ""))
            .real(std::round(prezzo * 122) / 100).real(prezzo).real(0)
            .textOrNull(perCliente, perCliente ? clienti[size_t(cliente)] : std::string()).integer(perCliente ? cliente + 1 : 0)
            .text(fmt("%03lld", (long long)(i % 1000))).integer(r.chance(0.1) ? 5 : 0).integer(r.between(1, 3))
            .real(std::round(prezzo * 60) / 100).text(r.chance(0.5) ? "Soccorso" : "Custodia").textOrNull(r.chance(0.05), r.pick(kNote))
            .textOrNull(tratta, comuni.pick(r).nome).textOrNull(tratta, comuni.pick(r).nome).real(tratta ? double(r.between(5, 400)) : 0.0)
            .row();
    }
}

// What the cash book needs to know of each document, kept while the documents are written.
struct Documento {
    // 1-based ids of the customer or supplier, 0 for the side that does not apply. scadenza is the
    // id of the document's instalment row, or 0 when it has none.
    std::int32_t cliente = 0, fornitore = 0, scadenza = 0;
    char tipo = 'F'; // F sales invoice, N sales credit note, C purchase invoice, B supplier credit note
    double totale = 0;
};

// Writes every document, with its sales rows, purchase rows or supplier credit-note rows, and any
// instalment. documenti[k] is filled for document id k + 1 so that the cash book can pay it.
void scriviDocumenti(sqlite3 *h, Rng &r, const Counts &n, int anno, const std::vector<std::string> &clienti,
                     const std::vector<std::string> &fornitori, const Luoghi &comuni, const Riferimenti &ref,
                     std::vector<Documento> &documenti)
{
    // IDs are set explicitly to k + 1, the same ids that the rows, instalments and cash book refer
    // to.
    Insert fattura(h, "fattura",
                   {"ID", "Num", "Data", "Cliente_ID", "Cliente", "FattNota", "Carico", "DatiTrasmissione_FormatoTrasmissione",
                    "Fornitore_ID", "Fornitore", "DataRegistrazione", "ProgressivoCarico", "Storico", "NumeroCarico", "Banca_ID",
                    "Causale", "ComuneDestinazione_ID", "ComuneFermo_ID", "DataIngressoVeicolo", "DataUscitaVeicolo", "Depositata",
                    "Giorni", "Km", "ModPagamento_Id", "NCFattDataRif", "NCFattNumRif", "NCFattIDRif", "Note", "Personale_ID",
                    "ScissionePagamenti", "Targa", "TipoFatturazione_Id", "TotFattura", "TotImponibile", "TotImposta",
                    "ImportoMarcaBollo", "DatiTrasmissione_ProgressivoInvio", "DatiGenerali_Divisa", "EsportatoXml", "ImportatoXml",
                    "NumOrdine"});
    Insert riga(h, "fattdett", {"Storico", "NumeroRiga", "Sconto", "ValoreUnitario", "Um", "TotaleImponibile", "AliquotaIva",
                                "Articolo_ID", "Codice", "Descrizione", "Iva_ID", "Note", "NumFatt", "Reparto", "Targa1", "TipoRiga",
                                "Um_ID", "ValoreTotale", "Data", "ContabilitaConti_ID"});
    // Purchase rows (invoices) and supplier credit-note rows, each on a cost account.
    Insert movimento(h, "Movimenti", {"Fattura_ID", "NumeroRiga", "Descrizione", "Um", "ValoreUnitario", "TotaleImponibile", "AliquotaIva",
                                      "Iva_ID", "Scarico", "ContabilitaConti_ID", "Data", "Storico"});
    // Supplier credit-note rows: the same columns as Movimenti except Scarico, which decides what
    // is bound further down.
    Insert rigaNota(h, "NotaCreditoCaricoRighe", {"NotaCredito_ID", "NumeroRiga", "Descrizione", "Um", "ValoreUnitario", "TotaleImponibile",
                                                  "AliquotaIva", "Iva_ID", "ContabilitaConti_ID", "Data", "Storico"});
    // Instalments. Their ids come from the order they are written in, counted by scadenzeScritte.
    Insert scadenza(h, "FatturaScadenze", {"Fattura_ID", "Cliente_id", "Fornitore_id", "Pagato", "DataScadenza", "Importo",
                                           "DataPagamento", "Banca_ID", "Numero", "Operazione", "Dettagli", "ModPagamento_Id", "Tipo"});
    // Payments are decided against a fixed day, not the day of generation: same rows all year.
    const sys_days oggi = sys_days{year{anno} / December / 1};
    // Documents dated before this day are marked as history.
    const sys_days inizioAnno = sys_days{year{anno} / January / 1};
    // Numbering starts again every year: sales by document date, purchases by registration date.
    int annoVendite = 0, annoAcquisti = 0, numVendite = 0, numNote = 0, progressivo = 0;
    // Id of the latest sales invoice, which a later sales credit note refers back to; 0 until the
    // first one.
    std::int64_t ultimaFattura = 0;
    // Caps the instalments at n.scadenze and provides their ids.
    std::int64_t scadenzeScritte = 0;
    // Expected number of sales documents, the 65% below u = 0.65. The floor of 1 keeps the
    // rows-per-document average from dividing by zero.
    const std::int64_t vendite = std::max<std::int64_t>(1, n.fatture * 65 / 100); // sales documents in the mix below
    documenti.resize(size_t(n.fatture));
    for (std::int64_t k = 0; k < n.fatture; ++k) {
        const std::int64_t id = k + 1;
        // Dates rise with k, so ids are in date order and the yearly counters below only need to
        // reset when the year changes.
        const sys_days data = spreadDate(k, n.fatture, anno);
        const int y = yearOf(data);
        // u runs from 0 to 0.999 in steps of 0.001.
        const double u = double(r.below(1000)) / 1000;
        const bool carico = u >= 0.65;
        // Sales invoices are u < 0.60 (60%), sales credit notes 0.60..0.65 (5%), purchase invoices
        // 0.65..0.95 (30%) and supplier credit notes from 0.95 (5%).
        const bool nota = (u >= 0.60 && u < 0.65) || u >= 0.95;
        Documento &d = documenti[size_t(k)];
        d.tipo = carico ? (nota ? 'B' : 'C') : (nota ? 'N' : 'F');
        sys_days registrazione = data;
        int num = 0, prog = 0;
        if (carico) {
            // Registered up to 11 days later, but never past the last day of the document's year,
            // so the registration year is the document year and progressivo only resets at a year
            // change.
            registrazione = std::min(data + days{int(r.below(12))}, sys_days{year{y} / December / 31});
            if (yearOf(registrazione) != annoAcquisti) annoAcquisti = yearOf(registrazione), progressivo = 0;
            prog = ++progressivo;
            d.fornitore = std::int32_t(1 + r.below(std::int64_t(fornitori.size())));
        } else {
            // Sales invoices and sales credit notes are numbered separately, each from 1 every
            // year.
            if (y != annoVendite) annoVendite = y, numVendite = 0, numNote = 0;
            num = nota ? ++numNote : ++numVendite;
            d.cliente = std::int32_t(1 + r.below(std::int64_t(clienti.size())));
        }
        // Purchases count as history by their registration date, sales by their date.
        const bool storico = (carico ? registrazione : data) < inizioAnno;
        // Sales documents carry the rows: as many on average as the scale asks, a few more or less each.
        int nRighe = 0;
        if (!carico) {
            // Average rows per sales document, for example 400000 / 65000 ≈ 6.15: 6 rows, plus one
            // with chance 0.15, then ±2, so 4 to 9.
            const double media = double(n.righe) / double(vendite);
            nRighe = int(media) + (r.chance(media - std::floor(media)) ? 1 : 0);
            if (nRighe > 3) nRighe += int(r.between(-2, 2));
        }
        const std::string targ = targa(r);
        double imponibile = 0;
        // Nine documents in ten use code 1; the others use codes 2 to 6. The fuel code is never
        // drawn.
        const int ivaId = r.chance(0.9) ? 1 : int(r.between(2, ref.iva));
        // Rates follow the insert order of Iva: codes 1 to 3 are 22, 10 and 4, and the exempt
        // codes are 0.
        const double aliquota = ivaId == 1 ? 22 : ivaId == 2 ? 10 : ivaId == 3 ? 4 : 0;
        for (int j = 0; j < nRighe; ++j) {
            const int servizio = int(r.below(std::int64_t(std::size(kServizi))));
            // Storage (index 2) is charged in days, 1 to 60 at 8 to 25 each; extra kilometres
            // (index 8) are 5 to 120 at 0.8 to 2.5 each; every other service is one unit at 30 to
            // 350.
            const double quantita = servizio == 2 ? double(r.between(1, 60)) : servizio == 8 ? double(r.between(5, 120)) : 1.0;
            const double prezzo = servizio == 2 ? r.money(8, 25) : servizio == 8 ? r.money(0.8, 2.5) : r.money(30, 350);
            const double sconto = r.chance(0.1) ? 10.0 : 0.0;
            // Total after discount, rounded to cents. For example, 3 × 12.50 with 10% off gives 3
            // × 12.5 × 90 = 3375, so 33.75.
            const double totale = std::round(quantita * prezzo * (100 - sconto)) / 100;
            imponibile += totale;
            // The unit ids 4, 2 and 1 match the days, km and count rows of UnitaMisura.
            // ValoreTotale adds VAT, and the revenue account is 1 + servizio % 3.
            riga.integer(storico).integer(j + 1).real(sconto).real(prezzo).real(quantita).real(totale).real(aliquota)
                .integer(1 + servizio).text(fmt("%03d", servizio)).text(kServizi[servizio]).integer(ivaId)
                .textOrNull(r.chance(0.03), r.pick(kNote)).integer(id).text(servizio == 2 ? "Custodia" : "Soccorso").text(targ)
                .text("S").integer(servizio == 2 ? 4 : servizio == 8 ? 2 : 1).real(std::round(totale * (100 + aliquota)) / 100)
                .text(dateText(data)).integer(ref.primoRicavo + servizio % ref.ricavi).row();
        }
        if (carico) {
            // One to four rows at the document's code; a purchase row now and then taken back
            // (Scarico), which no figure counts.
            static const char *const kAcquisti[] = {"Gasolio per autotrazione", "Ricambi carro attrezzi", "Manutenzione programmata",
                                                    "Pneumatici", "Premio assicurativo", "Cancelleria e materiali d'ufficio"};
            // This n is the row count and hides the Counts parameter inside this block.
            const int n = int(r.between(1, 4));
            for (int j = 0; j < n; ++j) {
                const int voce = int(r.below(std::int64_t(std::size(kAcquisti))));
                const double netto = r.money(20, 1500);
                // Only purchase invoices have the Scarico column, so supplier credit-note rows are
                // never taken back.
                const bool scarico = !nota && r.chance(0.02);
                if (!scarico) imponibile += netto;
                // Both statements receive the same values in the same order; only purchase
                // invoices bind Scarico in addition, which keeps each row's count equal to its
                // column list.
                Insert &ins = nota ? rigaNota : movimento;
                // A diesel row at 22% takes the separate fuel code; the rate stays 22.
                const std::int64_t codice = voce == 0 && ivaId == 1 ? ref.ivaCarburanti : ivaId;
                ins.integer(id).integer(j + 1).text(kAcquisti[voce]).real(1).real(netto).real(netto).real(aliquota).integer(codice);
                if (!nota) ins.integer(scarico);
                // Cost account 4 + voce % 4, so ids 4 to 7.
                ins.integer(ref.primoCosto + voce % ref.costi).text(dateText(data)).integer(storico).row();
            }
        }
        // Rounded once more after summing, so the total carries no leftovers from floating-point
        // addition.
        imponibile = std::round(imponibile * 100) / 100;
        // VAT in cents from the rounded base. For example, 33.75 at 22% gives 742.5, which rounds
        // to 743, so 7.43.
        const double imposta = std::round(imponibile * aliquota) / 100;
        // The total serves both the document row and the cash book's amount.
        d.totale = imponibile + imposta;
        // Only sales documents can carry a vehicle in storage, one in five, with 1 to 90 days.
        const bool custodia = !carico && r.chance(0.2);
        const int giorni = custodia ? int(r.between(1, 90)) : 0;
        const int modPag = int(r.between(1, ref.modPagamento));
        const int banca = int(r.between(1, ref.banche));
        // Values follow the column list of fattura in order. The stamp duty of 2.0 applies only to
        // documents at a zero rate whose total is over 77.47.
        fattura.integer(id)
            .integer(num)
            .text(dateText(data))
            .integer(d.cliente)
            .textOrNull(!carico, carico ? std::string() : clienti[size_t(d.cliente - 1)])
            .integer(nota)
            .integer(carico)
            .text(carico ? "FPR12" : (r.chance(0.02) ? "FPA12" : "FPR12"))
            .integer(d.fornitore)
            .textOrNull(carico, carico ? fornitori[size_t(d.fornitore - 1)] : std::string())
            .textOrNull(carico, dateText(registrazione))
            .integer(prog)
            .integer(storico)
            .textOrNull(carico, fmt("%lld/%d", (long long)r.between(1, 9999), y))
            .integer(banca)
            .textOrNull(!carico && r.chance(0.3), "Intervento di soccorso stradale")
            .integer(custodia ? comuni.pick(r).id : 0)
            .integer(custodia ? comuni.pick(r).id : 0)
            .textOrNull(custodia, dateText(data - days{giorni}, int(r.below(24)), int(r.below(60))))
            .textOrNull(custodia, dateText(data, int(r.below(24)), int(r.below(60))))
            .integer(custodia)
            .integer(giorni)
            .real(carico ? 0.0 : double(r.below(150)))
            .integer(modPag)
            .textOrNull(nota && ultimaFattura > 0, dateText(data - days{int(r.below(60))}))
            .integer(nota ? std::max(1, num) : 0)
            .integer(nota ? ultimaFattura : 0)
            .textOrNull(r.chance(0.05), r.pick(kNote))
            .integer(carico ? 0 : r.between(1, ref.personale))
            .integer(0)
            .textOrNull(!carico, targ)
            .integer(carico ? 0 : r.between(1, 3))
            .real(d.totale)
            .real(imponibile)
            .real(imposta)
            .real(aliquota == 0 && d.totale > 77.47 ? 2.0 : 0.0)
            .integer(carico ? 0 : k)
            .text("EUR")
            .integer(!carico && storico)
            .integer(carico)
            .textOrNull(r.chance(0.02), fmt("ORD-%lld", (long long)r.below(100000)))
            .row();
        // Updated after the row, so a credit note can only refer to an earlier invoice. Before the
        // first invoice its reference date is NULL and its reference id is 0.
        if (!carico && !nota) ultimaFattura = id;
        // Half the documents have an instalment; the older ones are paid.
        if (k % 2 == 0 && scadenzeScritte < n.scadenze) {
            // Falls due 30 or 60 days after the document.
            const sys_days scade = data + days{30 * int(1 + r.below(2))};
            // Due more than 60 days before the fixed day means paid with 98% chance; later ones
            // are paid 30% of the time.
            const bool pagato = scade < oggi - days{60} ? !r.chance(0.02) : r.chance(0.3);
            const std::string numero = carico ? fmt("fornitore prot. %d", prog) : fmt("%d/%d", num, y);
            // Instalment ids are 1-based in write order, matching the ids the table assigns.
            d.scadenza = std::int32_t(++scadenzeScritte);
            scadenza.integer(id).integer(d.cliente).integer(d.fornitore).integer(pagato).text(dateText(scade)).real(d.totale)
                .textOrNull(pagato, dateText(scade + days{int(r.below(20))})).integer(banca).integer(1)
                .text((nota ? "Nota di credito n. " : "Fattura n. ") + numero + " del " + dayFirst(data))
                .textOrNull(pagato && r.chance(0.3), "Pagamento ricevuto con " + std::string(r.chance(0.5) ? "bonifico" : "Ri.Ba."))
                .integer(modPag).text(std::string(1, d.tipo)).row();
        }
    }
}

// Writes n.primaNota cash-book rows. About 60% pay or collect a document from documenti, and the
// rest are cash movements of their own.
void scriviPrimaNota(sqlite3 *h, Rng &r, const Counts &n, int anno, const std::vector<Documento> &documenti, const Riferimenti &ref)
{
    Insert ins(h, "finanzia", {"Storico", "Data", "Operazione", "Entrata", "Uscita", "Note", "Tipologia_ID", "Tipo", "Fattura_ID",
                               "Cliente_id", "Fornitore_id", "ModPagamento_Id", "Banca_ID", "AliquotaIva", "ContabilitaConti_ID",
                               "Corrispettivi", "FatturaScadenze_Id", "Iva_id"});
    const sys_days inizioAnno = sys_days{year{anno} / January / 1};
    for (std::int64_t k = 0; k < n.primaNota; ++k) {
        const sys_days data = spreadDate(k, n.primaNota, anno);
        // The document of about the same day: both lists are in date order.
        const std::int64_t di = documenti.empty() ? -1 : std::min<std::int64_t>(k * std::int64_t(documenti.size()) / n.primaNota,
                                                                              std::int64_t(documenti.size()) - 1);
        // u below 0.3 pays the document's instalment when it has one; 0.3 to 0.6 pays the document
        // directly; the rest are movements of their own.
        const double u = double(r.below(100)) / 100;
        std::string tipo = "A", operazione;
        std::int64_t fatturaId = 0, scadenzaId = 0, cliente = 0, fornitore = 0, conto = 0;
        double entrata = 0, uscita = 0;
        if (di >= 0 && u < 0.6) {
            const Documento &d = documenti[size_t(di)];
            fatturaId = di + 1;
            cliente = d.cliente;
            fornitore = d.fornitore;
            // Money comes in for sales invoices and supplier credit notes, and goes out for the
            // other two types.
            const bool incasso = d.tipo == 'F' || d.tipo == 'B';
            (incasso ? entrata : uscita) = d.totale;
            if (u < 0.3 && d.scadenza) {
                tipo = std::string(1, d.tipo);
                scadenzaId = d.scadenza;
                operazione = std::string(incasso ? "Incasso" : "Pagamento") + " scadenza documento " + fmt("%lld", (long long)fatturaId);
            } else {
                // A direct payment records the document type as "1" to "4", for F, N, C and B.
                tipo = d.tipo == 'F' ? "1" : d.tipo == 'N' ? "2" : d.tipo == 'C' ? "3" : "4";
                // Sales and supplier credit notes share the "Nota di credito" wording.
                operazione = std::string(d.tipo == 'F' ? "Fattura" : d.tipo == 'C' ? "Fattura fornitore" : "Nota di credito") + " del "
                    + dayFirst(data);
            }
        } else {
            operazione = r.pick(kOperazioniCassa);
            // Movements of their own are income one time in five, from 2 to 600.
            const bool incasso = r.chance(0.2);
            (incasso ? entrata : uscita) = r.money(2, 600);
            // Movements of their own land on an account; a document's payment is already on its rows'.
            conto = incasso ? ref.primoRicavo + r.below(ref.ricavi) : ref.primoCosto + r.below(ref.costi);
        }
        // History is decided by date alone. The rate is always 22 and the code always 1, whatever
        // the document used.
        ins.integer(data < inizioAnno).text(dateText(data)).text(operazione).real(entrata).real(uscita)
            .textOrNull(r.chance(0.05), r.pick(kNote)).integer(r.between(1, 3)).text(tipo).integer(fatturaId).integer(cliente)
            .integer(fornitore).integer(r.between(1, ref.modPagamento)).integer(r.between(1, ref.banche)).real(22).integer(conto)
            .integer(r.chance(0.05)).integer(scadenzaId).integer(1).row();
    }
}

// Runs one or more statements. The error text is copied into the QString before it is freed, and
// the connection's message is used when SQLite gave none.
void exec(sqlite3 *h, const std::string &sql)
{
    char *err = nullptr;
    if (sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : sqlite3_errmsg(h));
        sqlite3_free(err);
        throw db::DbError(msg);
    }
}

} // namespace

// Each count is its base times scala, rounded, with a floor. For example, scala 0.01 gives 200
// customers, 5 suppliers, 20 tariffs (10 is under the floor), 2000 cash rows, 1000 documents, 4000
// rows and 500 instalments.
Counts countsFor(double scala)
{
    auto at = [scala](double n, std::int64_t least) { return std::max<std::int64_t>(least, std::int64_t(std::llround(n * scala))); };
    Counts c;
    c.clienti = at(20000, 10);
    c.fornitori = at(500, 5);
    c.tariffe = at(1000, 20);
    c.primaNota = at(200000, 20);
    c.fatture = at(100000, 20);
    c.righe = at(400000, 40);
    c.scadenze = at(50000, 10);
    return c;
}

void generate(const QString &path, double scala, int anno)
{
    // generate() never overwrites a file, so database() removes any leftover ".part" before
    // calling it.
    if (QFileInfo::exists(path)) throw db::DbError(QStringLiteral("bench data: %1 exists already").arg(path));
    const Counts n = countsFor(scala);
    {
        // The schema is made through the program's own connection, which closes at the end of this
        // block, before the raw handle opens the same file.
        db::Connection schema;
        if (!schema.open(path)) throw db::DbError(schema.error());
        db::schema::createNew(schema);
    }
    // The rows go in through plain sqlite3 with the program's collation and functions, the
    // fastest way to write millions of them.
    sqlite3 *h = nullptr;
    // Opened without the create flag: the file must already hold the schema.
    if (sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw db::DbError(QStringLiteral("bench data: cannot open %1").arg(path));
    // Closes the handle on every exit, including throws. Closing with the transaction still open
    // rolls it back.
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> chiudi(h, sqlite3_close_v2);
    db::registerAccessFunctions(h, nullptr);
    // A file made from scratch: nothing to lose to a crash while it is written.
    exec(h, "PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY; PRAGMA cache_size = -262144; PRAGMA threads = 4");
    // One transaction for every row, the indexes and the application id.
    exec(h, "BEGIN");
    // The large tables' indexes are built once at the end: faster than keeping them up to date
    // row by row. They are the schema's own statements, taken back as they were.
    std::vector<std::string> indexes;
    {
        sqlite3_stmt *st = nullptr;
        // sql IS NOT NULL leaves out the indexes SQLite makes by itself for constraints, which
        // cannot be dropped or recreated with a statement.
        sqlite3_prepare_v2(h,
                           "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL AND tbl_name IN "
                           "('Clienti', 'Fornitor', 'prezziar', 'fattura', 'fattdett', 'FatturaScadenze', 'finanzia', 'Movimenti', "
                           "'NotaCreditoCaricoRighe')",
                           -1, &st, nullptr);
        std::vector<std::string> names;
        while (sqlite3_step(st) == SQLITE_ROW) {
            names.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            indexes.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
        }
        sqlite3_finalize(st);
        // The drops run after the query is finalized, not while it is still stepping over
        // sqlite_master.
        for (const std::string &name : names) exec(h, "DROP INDEX \"" + name + "\"");
    }
    Luoghi comuni;
    comuni.tutti = leggiComuni(h);
    for (const Comune &c : comuni.tutti)
        if (c.provincia == "FC" || c.provincia == "RA" || c.provincia == "RN" || c.provincia == "BO") comuni.vicini.push_back(c);
    // The seed depends only on the year, so the same scale in the same year gives the same file.
    Rng r(0x5EED0000ull + std::uint64_t(anno));
    // The writers run in this order because each one consumes draws from r and the later ones read
    // the names and the document list the earlier ones fill.
    const Riferimenti ref = scriviTabelleDiBase(h, r, comuni);
    std::vector<std::string> clienti, fornitori;
    scriviClienti(h, r, n.clienti, comuni, ref, clienti);
    scriviFornitori(h, r, n.fornitori, comuni, ref, fornitori);
    scriviTariffe(h, r, n.tariffe, clienti, comuni, ref, anno);
    std::vector<Documento> documenti;
    scriviDocumenti(h, r, n, anno, clienti, fornitori, comuni, ref, documenti);
    scriviPrimaNota(h, r, n, anno, documenti, ref);
    // Rebuilt from their original statements after all rows are in.
    for (const std::string &sql : indexes) exec(h, sql);
    // Set inside the transaction, so a file whose commit never happened has no valid id.
    exec(h, fmt("PRAGMA application_id = %d", stamp(anno)));
    exec(h, "COMMIT");
}

// Runs a query on a raw handle and converts each column by its storage type. NULL stays an invalid
// QVariant, and the loop ends at the first step that returns no row.
std::vector<std::vector<QVariant>> readPlain(sqlite3 *h, const QString &engineSql)
{
    std::vector<std::vector<QVariant>> rows;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(h, engineSql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        throw db::DbError(QString::fromUtf8(sqlite3_errmsg(h)));
    // Read once; every row gets the same width.
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<QVariant> row(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER:
                row[size_t(i)] = QVariant(qint64(sqlite3_column_int64(st, i)));
                break;
            case SQLITE_FLOAT:
                row[size_t(i)] = QVariant(sqlite3_column_double(st, i));
                break;
            case SQLITE_TEXT:
                row[size_t(i)] = QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                                                           sqlite3_column_bytes(st, i)));
                break;
            case SQLITE_BLOB:
                row[size_t(i)] = QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
                break;
            default:
                break;
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return rows;
}

// The caller owns the returned handle and must close it. NOMUTEX gives up SQLite's locking on the
// connection, so it is used from one thread at a time.
sqlite3 *openPlain(const QString &path)
{
    // Static, so the function whose address is registered lives as long as the program, longer
    // than any connection.
    static const std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    sqlite3 *raw = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        throw db::DbError(QStringLiteral("cannot open %1").arg(path));
    db::registerAccessFunctions(raw, &now);
    return raw;
}

// Folder fixed when the program is built.
QString dataFolder() { return QStringLiteral(PELLA_BENCH_DATA_DIR); }

// Returns the file for a scale, made if needed. seconds gets the generation time, or 0 when a
// cached file is reused.
QString database(double scala, double *seconds)
{
    if (seconds) *seconds = 0;
    // The year goes into stamp(), so a file from last year is made again.
    const int anno = QDate::currentDate().year();
    QDir().mkpath(dataFolder());
    // The file name carries the scale as QString::arg formats it, for example "scala-0.5.db".
    const QString path = QDir(dataFolder()).filePath(QStringLiteral("scala-%1.db").arg(scala));
    // Benchmarks run side by side wait for the one generating the file instead of replacing it
    // under the others' open connections. A lock left by a process that died is taken over.
    QLockFile lock(path + QStringLiteral(".lock"));
    // With 0 the lock is never taken over because of its age, so a generation that runs long in
    // another process is waited for.
    lock.setStaleLockTime(0);
    // lock() blocks until the lock is free. The lock is released when this object goes out of
    // scope at either return, so it covers both the check and the rename.
    if (!lock.lock()) throw db::DbError(QStringLiteral("bench data: cannot lock %1").arg(path));
    if (QFileInfo::exists(path)) {
        sqlite3 *h = nullptr;
        int id = 0;
        // If the file cannot be opened, id stays 0, and the file is removed and made again.
        if (sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            // Another benchmark may be committing a write: waiting keeps a busy file from being
            // taken for an old one and replaced under its connections.
            sqlite3_busy_timeout(h, 10000);
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(h, "PRAGMA application_id", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                id = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
        }
        sqlite3_close(h);
        // Only a file with exactly the current stamp is reused.
        if (id == stamp(anno)) return path;
        QFile::remove(path);
    }
    // Written aside and renamed: an interrupted run leaves no half-made file under the name.
    const QString part = path + QStringLiteral(".part");
    // A ".part" left by an interrupted run has to go, since generate() refuses an existing path.
    QFile::remove(part);
    QElapsedTimer t;
    t.start();
    std::fprintf(stderr, "generating %s ...\n", qPrintable(path));
    generate(part, scala, anno);
    if (seconds) *seconds = t.nsecsElapsed() / 1e9;
    // QFile::rename does not replace an existing file; the name is free because the old file was
    // removed or never existed.
    if (!QFile::rename(part, path)) throw db::DbError(QStringLiteral("bench data: cannot write %1").arg(path));
    return path;
}

// Returns the value after the first occurrence of name, or an empty string. The last argument is
// never taken as a name, since it has no value after it.
QString testoArg(int argc, char **argv, const char *name)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return QString::fromLocal8Bit(argv[i + 1]);
    return {};
}

// The first positive value wins. "abc" or "0" parse as 0 and are skipped, so a later --scala can
// still count.
double scalaArg(int argc, char **argv, double byDefault)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--scala") == 0) {
            const double x = std::atof(argv[i + 1]);
            if (x > 0) return x;
        }
    return byDefault;
}

// Only the first --runs counts; values below 1, or text that is not a number, give 1.
int runsArg(int argc, char **argv, int byDefault)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0) return std::max(1, std::atoi(argv[i + 1]));
    return byDefault;
}

// Sorts a copy. For example, {3, 1, 2, 10} sorts to 1 2 3 10 and gives (2 + 3) / 2 = 2.5; an empty
// list gives 0.
double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// CPU time of the whole process in milliseconds, over all threads.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Reads a field of /proc/self/status, which is in kB, and returns MiB: "VmRSS:  12345 kB" gives
// 12345 / 1024 ≈ 12.06. An unreadable file or a missing field gives 0.
double memoryMb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

void misura(const QString &etichetta, double valore, const char *unita)
{
    // One line in the form "misura|unit|label|value" that inProcessiNuovi parses. A label
    // containing '|' makes more than four parts and is ignored there.
    std::printf("misura|%s|%s|%.6f\n", unita, qPrintable(etichetta), valore);
    std::fflush(stdout);
}

// Returns -1 when --una is among the arguments, so the caller measures in this process. Otherwise
// it reruns its own executable runs times with --una added, prints the median of every figure and
// returns 1 if any child failed, else 0.
int inProcessiNuovi(int argc, char **argv, int runs)
{
    QStringList argomenti;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--una") == 0) return -1;
        argomenti << QString::fromLocal8Bit(argv[i]);
    }
    argomenti << QStringLiteral("--una");
    struct Figura {
        QString etichetta, unita;
        std::vector<double> valori;
    };
    std::vector<Figura> figure;
    int rc = 0;
    for (int run = 0; run < runs; ++run) {
        QProcess figlio;
        // The child's standard error goes straight to ours; only standard output is captured and
        // parsed.
        figlio.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        figlio.start(QCoreApplication::applicationFilePath(), argomenti);
        // Waits with no time limit. A crash or a nonzero exit marks the result as failed, but the
        // child's figures are still collected.
        if (!figlio.waitForFinished(-1) || figlio.exitStatus() != QProcess::NormalExit || figlio.exitCode() != 0) rc = 1;
        for (const QByteArray &riga : figlio.readAllStandardOutput().split('\n')) {
            if (!riga.startsWith("misura|")) {
                // Other output is echoed from the first run only, so that it is not repeated once
                // per run.
                if (run == 0 && !riga.isEmpty()) std::printf("%s\n", riga.constData());
                continue;
            }
            const QList<QByteArray> parti = riga.split('|');
            if (parti.size() != 4) continue;
            const QString etichetta = QString::fromUtf8(parti[2]);
            // Figures keep the order in which their labels first appear; the unit is taken from
            // the first line seen for each label.
            auto f = std::find_if(figure.begin(), figure.end(), [&](const Figura &x) { return x.etichetta == etichetta; });
            if (f == figure.end()) f = figure.insert(figure.end(), Figura{etichetta, QString::fromUtf8(parti[1]), {}});
            f->valori.push_back(parti[3].toDouble());
        }
    }
    std::printf("\nEach run a fresh process: median (smallest - largest) of %d runs\n", runs);
    for (const Figura &f : figure) {
        const auto [lo, hi] = std::minmax_element(f.valori.begin(), f.valori.end());
        // Milliseconds below 10 are shown with two decimals, everything else with one.
        const int decimali = f.unita == QLatin1String("ms") && median(f.valori) < 10 ? 2 : 1;
        // A figure seen in fewer runs than asked shows its own run count after the range.
        std::printf("  %-78s %10.*f %s (%.*f - %.*f)%s\n", qPrintable(f.etichetta), decimali, median(f.valori), qPrintable(f.unita), decimali, *lo,
                    decimali, *hi, qPrintable(int(f.valori.size()) < runs ? QStringLiteral(", %1 runs").arg(f.valori.size()) : QString()));
    }
    return rc;
}

} // namespace bench
