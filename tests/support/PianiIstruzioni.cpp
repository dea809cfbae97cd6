/*
 * Finds the statements the program runs and asks the engine for their plans, to name the tables
 * each one reads whole. IstruzioniOsservate keeps the distinct reads seen while it lives.
 * lettureIntere and piani then run EXPLAIN on each one inside a transaction that is rolled back,
 * with the statement observer switched off during that work and put back after.
 * RegistroLetturePerChiave keeps, for a whole process and under a mutex, the key reads and the
 * writes outside a transaction, and saves them in a signed, versioned binary file; leggiRegistri
 * merges every such file of a folder, and lettureSenzaIndice and scrittureSenzaTransazione turn
 * the merged lists into failure messages checked against their allowance lists.
 */
#include "PianiIstruzioni.h"
#include "TestCore.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Transaction.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTest>

#include <algorithm>

namespace testing_support {

namespace {

// True only for statements that begin, after any whitespace and in any case, with select, update,
// delete, insert or with, and that name no pg_ catalog, set_config, lastval( or last_insert_rowid:
// "  WITH x AS (…) SELECT …" passes, "select lastval()" does not.
bool legge(const QString &sql)
{
    static const QRegularExpression dml(QStringLiteral("^\\s*(select|update|delete|insert|with)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression interne(QStringLiteral("\\bpg_|set_config|lastval\\(|last_insert_rowid"),
                                            QRegularExpression::CaseInsensitiveOption);
    return dml.match(sql).hasMatch() && !interne.match(sql).hasMatch();
}

// The tables a statement names under another name ("from fattura f"): alias -> table, lower case.
QHash<QString, QString> alias(const QString &sql)
{
    // Takes the table after from, join or update, quoted or not, and the word after it as its
    // alias; the keyword list drops words that follow a table without naming it, so "from fattura
    // where" gives no alias and "from fattura as f" gives f -> fattura.
    static const QRegularExpression nome(
        QStringLiteral("\\b(?:from|join|update)\\s+\"?(\\w+)\"?(?:\\s+(?:as\\s+)?(\\w+))?"),
        QRegularExpression::CaseInsensitiveOption);
    static const QStringList parole{"where", "set", "inner", "left", "right", "join", "on", "order", "group", "union",
                                    "limit", "having", "cross", "natural", "outer", "as", "using", "window"};
    QHash<QString, QString> out;
    for (auto it = nome.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        const QString a = m.captured(2).toLower();
        // An alias used twice keeps the table of its last use, since insert replaces the earlier
        // entry.
        if (!a.isEmpty() && !parole.contains(a)) out.insert(a, m.captured(1).toLower());
    }
    return out;
}

// The tables the plan reads whole, lower case, each once.
QStringList intere(const QStringList &piano, const QString &sql, bool server)
{
    QStringList out;
    const auto aggiungi = [&out](const QString &t) {
        if (!out.contains(t)) out << t;
    };
    // On the server a scan counts as whole when it is a Seq Scan, or an index scan whose own lines
    // carry no Index Cond, as an index walked only for its order reads every row.
    if (server) {
        // A bitmap index scan names its index: the table is that of the heap scan above it.
        static const QRegularExpression nodo(
            QStringLiteral("(Seq Scan|Index Only Scan|Bitmap Index Scan|Index Scan)(?: Backward)?(?: using \\S+)? on (\\w+)"));
        static const QRegularExpression heap(QStringLiteral("Bitmap Heap Scan on (\\w+)"));
        QString tabellaBitmap;
        for (qsizetype i = 0; i < piano.size(); ++i) {
            // The heap scan is printed above the bitmap index scan that feeds it, so the last heap
            // scan seen names the table for the bitmap scan that follows.
            if (const auto h = heap.match(piano[i]); h.hasMatch()) tabellaBitmap = h.captured(1);
            const auto m = nodo.match(piano[i]);
            if (!m.hasMatch()) continue;
            bool condizione = false;
            // Only the node's own detail lines are searched: the next line holding "->" begins
            // another node.
            for (qsizetype j = i + 1; j < piano.size() && !piano[j].contains(QLatin1String("->")); ++j)
                condizione = condizione || piano[j].contains(QLatin1String("Index Cond:"));
            const QString tabella = m.captured(1) == QLatin1String("Bitmap Index Scan") ? tabellaBitmap : m.captured(2);
            if (m.captured(1) == QLatin1String("Seq Scan") || !condizione) aggiungi(tabella.toLower());
        }
    } else {
        // SQLite's plan column says SCAN for a table read row by row; a SEARCH line uses an index
        // and never matches.
        static const QRegularExpression scan(QStringLiteral("^SCAN (\\w+)"));
        const auto nomi = alias(sql);
        for (const QString &riga : piano) {
            const auto m = scan.match(riga);
            // The rows of a multi-row VALUES ("SCAN 5 CONSTANT ROWS"), and a list of keys bound as
            // one value read by its table-valued function (json_each), are no table of the archive.
            if (!m.hasMatch() || riga.contains(QLatin1String("CONSTANT ROW")) || riga.contains(QLatin1String("VIRTUAL TABLE")))
                continue;
            // A name that is an alias goes back to its table, so "SCAN f" in "from fattura f"
            // counts as fattura; any other name stays as it is.
            aggiungi(nomi.value(m.captured(1).toLower(), m.captured(1).toLower()));
        }
    }
    return out;
}

// The tables of `tabelle` the plan reads whole.
QStringList intere(const QStringList &piano, const QString &sql, const QStringList &tabelle, bool server)
{
    QStringList out;
    // The match ignores case because the plans give lower-case names while the list holds names
    // such as NotaCreditoRighe; the plan's lower-case spelling is the one returned.
    for (const QString &t : intere(piano, sql, server))
        if (tabelle.contains(t, Qt::CaseInsensitive)) out << t;
    return out;
}

// The engine's plan of a statement with its values, one line per step.
QStringList pianoDi(db::Connection &c, const QString &sql, const QVariantList &valori)
{
    QStringList out;
    // Binds only as many values as both the statement and the list have: extra values are ignored,
    // and missing ones are left unbound.
    const auto st = c.engine().prepare((suServer() ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + sql);
    for (int p = 1; p <= st->parameterCount() && p <= valori.size(); ++p) st->bind(p, valori[p - 1]);
    // The server's EXPLAIN returns one text column per line of the plan.
    const int colonna = suServer() ? 0 : 3; // SQLite: id, parent, notused, detail
    while (st->step()) out << st->value(colonna).toString();
    return out;
}

} // namespace

// Tables that grow with the archive: lettureSenzaIndice never lets one of them be read whole,
// whatever its allowance list holds.
QStringList tabelleCheCrescono()
{
    return {"fattura", "fattdett", "NotaCreditoRighe", "PreventiTestata", "PreventiRighe", "FatturaPreventiviRighe", "Movimenti",
            "NotaCreditoCaricoRighe", "FatturaScadenze", "finanzia", "Clienti", "Fornitor", "prezziar", "Sequestri", "Vetture"};
}

IstruzioniOsservate::IstruzioniOsservate()
{
    // A statement is kept once for each distinct pair of text and values, so the same select with
    // two different keys is planned twice; the search is linear over what has been kept so far.
    db::osservaIstruzioni([this](const QString &sql, const QVariantList &valori) {
        if (!legge(sql)) return;
        for (const Istruzione &i : std::as_const(m_istruzioni))
            if (i.sql == sql && i.valori == valori) return;
        m_istruzioni.append({sql, valori});
    });
}

IstruzioniOsservate::~IstruzioniOsservate() { ferma(); }

void IstruzioniOsservate::ferma()
{
    // Installing an empty observer detaches this object; m_attiva makes any call after the first
    // do nothing, including the destructor's call after an explicit one.
    if (m_attiva) db::osservaIstruzioni({});
    m_attiva = false;
}

QStringList IstruzioniOsservate::istruzioni() const
{
    QStringList out;
    for (const Istruzione &i : m_istruzioni) out << i.sql;
    return out;
}

QStringList IstruzioniOsservate::piano(db::Connection &c, const Istruzione &i) const { return pianoDi(c, i.sql, i.valori); }

QStringList IstruzioniOsservate::lettureIntere(db::Connection &c, const QStringList &tabelle) const
{
    // The observer is off while the plans are taken, or each EXPLAIN would be appended to
    // m_istruzioni while the loop below walks that list.
    const auto prima = db::osservaIstruzioni({});
    QStringList out;
    {
        // On the server as the actions read: by key, in a transaction given back untouched.
        db::Transaction t(c, db::Letture::PerChiave);
        for (const Istruzione &i : m_istruzioni) {
            const QStringList p = piano(c, i);
            const QStringList lette = intere(p, i.sql, tabelle, suServer());
            if (!lette.isEmpty())
                out << QStringLiteral("%1 letta intera da: %2\n  piano: %3").arg(lette.join(", "), i.sql, p.join(" | "));
        }
        // Rolled back so that whatever the plans touched leaves the database as it was.
        t.rollback();
    }
    db::osservaIstruzioni(prima);
    return out;
}

QStringList IstruzioniOsservate::piani(db::Connection &c) const
{
    const auto prima = db::osservaIstruzioni({});
    QStringList out;
    {
        db::Transaction t(c, db::Letture::PerChiave);
        for (const Istruzione &i : m_istruzioni) out << piano(c, i);
        t.rollback();
    }
    db::osservaIstruzioni(prima);
    return out;
}

// ------------------------------------------------------------------ the key reads of a whole run

namespace {

// Written at the head of every file; leggiRegistri skips any file whose signature, version or
// engine is not this run's.
constexpr quint32 kFirmaLetture = 0x4c455454; // "LETT"
constexpr qint32 kVersioneLetture = 2; // 2: the writes outside a transaction follow the key reads
constexpr int kTestPerLettura = 5; // the tests named for one statement, at most

QString motore() { return suServer() ? QStringLiteral("postgres") : QStringLiteral("sqlite"); }

// The test running now, as CTest and QtTest name it.
QString testInCorso()
{
    // Example: class tst_fatture on the server, function salva, data row vuota gives
    // "tst_fatture.postgres::salva(vuota)"; outside any test function the name ends in
    // initTestCase.
    QString classe = qEnvironmentVariable("PELLA_TEST_CLASSE");
    if (classe.isEmpty()) classe = QCoreApplication::applicationName();
    if (suServer()) classe += QStringLiteral(".postgres");
    const char *funzione = QTest::currentTestFunction();
    QString nome = classe + QStringLiteral("::") + QString::fromLatin1(funzione ? funzione : "initTestCase");
    const char *riga = QTest::currentDataTag();
    if (riga && *riga) nome += QStringLiteral("(%1)").arg(QString::fromUtf8(riga));
    return nome;
}

// One more run of a statement: recorded once, with the values of its first run and up to
// kTestPerLettura tests.
void registra(QHash<QString, qsizetype> &indice, QList<LetturaRegistrata> &dove, const QString &sql, const QVariantList &valori)
{
    const QString test = testInCorso();
    // The index maps each statement to its position in the list, so a repeated run costs a hash
    // lookup; the values of later runs are dropped, and the test list keeps at most five distinct
    // names.
    const auto it = indice.constFind(sql);
    if (it == indice.constEnd()) {
        indice.insert(sql, dove.size());
        dove.append({sql, valori, {test}});
        return;
    }
    QStringList &tests = dove[*it].test;
    if (tests.size() < kTestPerLettura && !tests.contains(test)) tests << test;
}

} // namespace

// Both observers lock the mutex before touching the lists; prima and primaScritture hold the
// observers that were installed before, for salva to put back.
struct RegistroLetturePerChiave::Dati {
    QString file;
    QMutex mutex;
    QHash<QString, qsizetype> indice; // sql -> position in letture
    QList<LetturaRegistrata> letture;
    QHash<QString, qsizetype> indiceScritture;
    QList<LetturaRegistrata> scritture; // writes outside a transaction
    db::OsservatoreIstruzioni prima;
    db::OsservatoreIstruzioni primaScritture;
    bool attivo = true;
};

RegistroLetturePerChiave::RegistroLetturePerChiave(const QString &file) : d(std::make_unique<Dati>())
{
    d->file = file;
    // A stale file from an earlier run is removed first, so a process that never saves leaves no
    // old record behind.
    QFile::remove(file);
    Dati *dati = d.get();
    // The lambdas capture the Dati pointer, which stays the same for the object's whole life
    // because Dati sits behind a unique_ptr.
    d->prima = db::osservaLetturePerChiave([dati](const QString &sql, const QVariantList &valori) {
        if (!legge(sql)) return;
        const QMutexLocker lock(&dati->mutex);
        registra(dati->indice, dati->letture, sql, valori);
    });
    // Writes are not filtered by legge: every write the engine reports outside a transaction is
    // kept.
    d->primaScritture = db::osservaScrittureFuoriTransazione([dati](const QString &sql, const QVariantList &valori) {
        const QMutexLocker lock(&dati->mutex);
        registra(dati->indiceScritture, dati->scritture, sql, valori);
    });
}

RegistroLetturePerChiave::~RegistroLetturePerChiave() { salva(); }

bool RegistroLetturePerChiave::salva()
{
    // Saves only once; the destructor's call after an explicit one returns true and writes
    // nothing.
    if (!d->attivo) return true;
    d->attivo = false;
    // The earlier observers go back before the lists are written, so nothing more is recorded
    // after this point.
    db::osservaLetturePerChiave(std::move(d->prima));
    db::osservaScrittureFuoriTransazione(std::move(d->primaScritture));
    QDir().mkpath(QFileInfo(d->file).absolutePath());
    QSaveFile f(d->file);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QDataStream out(&f);
    // Layout: signature, version, engine name, count of reads, then each read's text, values and
    // tests; then count of writes and the writes in the same form.
    out << kFirmaLetture << kVersioneLetture << motore() << qint32(d->letture.size());
    for (const LetturaRegistrata &l : std::as_const(d->letture)) out << l.sql << l.valori << l.test;
    out << qint32(d->scritture.size());
    for (const LetturaRegistrata &l : std::as_const(d->scritture)) out << l.sql << l.valori << l.test;
    // QSaveFile writes to a temporary file that commit renames into place, so a failed stream or
    // commit leaves no partial file, and the result is false.
    return out.status() == QDataStream::Ok && f.commit();
}

QString RegistroLetturePerChiave::fileDelProcesso(const QString &programma)
{
    // Recording is off, with an empty path, unless PELLA_LETTURE_CHIAVE names a folder.
    const QString cartella = qEnvironmentVariable("PELLA_LETTURE_CHIAVE");
    if (cartella.isEmpty()) return {};
    QString classe = qEnvironmentVariable("PELLA_TEST_CLASSE");
    if (classe.isEmpty()) classe = QStringLiteral("tutte");
    // Example: folder R, engine sqlite, program tst_x, no class set gives
    // R/sqlite/tst_x.tutte.letture.
    return QDir(cartella).filePath(QStringLiteral("%1/%2.%3.letture").arg(motore(), programma, classe));
}

namespace {

// Both lists of the recorded files of `cartella` for the engine the tests run on.
void leggiRegistri(const QString &cartella, QList<LetturaRegistrata> *letture, QList<LetturaRegistrata> *scritture, int *file)
{
    // Either output may be null; the reads section is still parsed in full, because the writes
    // follow it in the same stream.
    if (file) *file = 0;
    QHash<QString, qsizetype> indice, indiceScritture;
    // Merges by statement text under the same rules as registra: the first file's values are kept,
    // and a statement's tests stop at five.
    const auto unisci = [](QHash<QString, qsizetype> &ind, QList<LetturaRegistrata> &out, const LetturaRegistrata &l) {
        const auto it = ind.constFind(l.sql);
        if (it == ind.constEnd()) {
            ind.insert(l.sql, out.size());
            out << l;
            return;
        }
        QStringList &tests = out[*it].test;
        for (const QString &t : std::as_const(l.test))
            if (tests.size() < kTestPerLettura && !tests.contains(t)) tests << t;
    };
    const QDir dir(cartella);
    // Files are taken in name order, so the merged order and the values kept do not change from
    // run to run.
    for (const QString &nome : dir.entryList({QStringLiteral("*.letture")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(nome));
        if (!f.open(QIODevice::ReadOnly)) continue;
        QDataStream in(&f);
        quint32 firma = 0;
        qint32 versione = 0, quante = 0;
        QString suMotore;
        in >> firma >> versione >> suMotore >> quante;
        if (firma != kFirmaLetture || versione != kVersioneLetture || suMotore != motore()) continue;
        // Only files of the right signature, version and engine are counted.
        if (file) ++*file;
        // A stream error stops the loop, so a truncated file gives up only its own remaining
        // records.
        for (qint32 i = 0; i < quante && in.status() == QDataStream::Ok; ++i) {
            LetturaRegistrata l;
            in >> l.sql >> l.valori >> l.test;
            if (letture) unisci(indice, *letture, l);
        }
        in >> quante;
        for (qint32 i = 0; i < quante && in.status() == QDataStream::Ok; ++i) {
            LetturaRegistrata l;
            in >> l.sql >> l.valori >> l.test;
            if (scritture) unisci(indiceScritture, *scritture, l);
        }
    }
}

} // namespace

QList<LetturaRegistrata> lettureRegistrate(const QString &cartella, int *file)
{
    QList<LetturaRegistrata> out;
    leggiRegistri(cartella, &out, nullptr, file);
    return out;
}

QList<LetturaRegistrata> scrittureFuoriTransazioneRegistrate(const QString &cartella, int *file)
{
    QList<LetturaRegistrata> out;
    leggiRegistri(cartella, nullptr, &out, file);
    return out;
}

// The list is empty, so each recorded write outside a transaction is reported.
QList<ScritturaAmmessa> scrittureFuoriTransazioneAmmesse()
{
    // None: every write of the program runs in a transaction. The engine scripts, which the
    // schema's creation and upgrades (each in its own transaction) and the tests' fixtures use,
    // are not reported by the engines at all (`db::osservaScrittureFuoriTransazione`).
    return {};
}

QStringList scrittureSenzaTransazione(const QList<LetturaRegistrata> &scritture)
{
    const QList<ScritturaAmmessa> ammesse = scrittureFuoriTransazioneAmmesse();
    QStringList out;
    for (const LetturaRegistrata &s : scritture) {
        // A write is allowed when its text contains an allowed fragment, in any case.
        const bool ammessa = std::any_of(ammesse.begin(), ammesse.end(),
                                         [&](const ScritturaAmmessa &a) { return s.sql.contains(a.frammento, Qt::CaseInsensitive); });
        if (!ammessa)
            out << QStringLiteral("scrittura fuori da una transazione: %1\n  eseguita da: %2").arg(s.sql, s.test.join(QStringLiteral(", ")));
    }
    return out;
}

// An entry with an empty fragment allows a whole read of its table by any statement.
QList<LetturaIntera> lettureIntereAmmesse()
{
    return {
        {QStringLiteral("opzioni"), {}, QStringLiteral("the options: one row, which no key names")},
        {QStringLiteral("ditta"), {}, QStringLiteral("the company: one row, which no key names")},
        {QStringLiteral("Personalizzazioni"), {},
         QStringLiteral("the new documents' default values: a few rows per kind, written only by the settings")},
        {QStringLiteral("Iva"), {}, QStringLiteral("the VAT codes: a few dozen rows, written only by their own list")},
        {QStringLiteral("ModPagamento"), {}, QStringLiteral("the payment methods: a few dozen rows, written only by their own list")},
        {QStringLiteral("Comuni"), {},
         QStringLiteral("the country's towns: reference rows of a fixed number, searched by name or postcode only when a "
                        "supplier's file brings a new supplier")},
        {QStringLiteral("Indirizzi"), {}, QStringLiteral("the postcodes' towns: reference rows, searched as the towns are")},
    };
}

QStringList lettureSenzaIndice(db::Connection &c, const QList<LetturaRegistrata> &letture, QStringList *senzaPiano,
                               const QList<LetturaIntera> &ammesse)
{
    // A table that grows is never read whole, whatever the list says: an entry for one would
    // silence every whole read of it, so the entry itself is named and allows nothing.
    const QStringList crescono = tabelleCheCrescono();
    QStringList out;
    // An allowance for a growing table is reported as a failure of its own, with the reason it
    // gives.
    for (const LetturaIntera &a : ammesse)
        if (crescono.contains(a.tabella, Qt::CaseInsensitive))
            out << QStringLiteral("%1 tra le letture intere ammesse, ma cresce con l'archivio: una sua lettura intera non è mai "
                                  "ammessa (motivo dato: %2)")
                       .arg(a.tabella, a.perche);
    // A whole read passes only when its table does not grow, an entry names that table in any
    // case, and the entry's fragment is empty or found in the statement.
    const auto ammessa = [&](const QString &tabella, const QString &sql) {
        return !crescono.contains(tabella, Qt::CaseInsensitive) && std::any_of(ammesse.begin(), ammesse.end(), [&](const LetturaIntera &a) {
                   return a.tabella.compare(tabella, Qt::CaseInsensitive) == 0
                          && (a.frammento.isEmpty() || sql.contains(a.frammento, Qt::CaseInsensitive));
               });
    };
    // The observer is off so that the EXPLAIN statements are not recorded while they run.
    const auto prima = db::osservaIstruzioni({});
    {
        // On the server as the actions read: by key, each statement in a savepoint of its own, so
        // that one whose plan cannot be read leaves the others theirs.
        db::Transaction t(c, db::Letture::PerChiave);
        for (const LetturaRegistrata &l : letture) {
            const QString chi = l.test.join(QStringLiteral(", "));
            QStringList piano;
            try {
                // A nested transaction acts as a savepoint: a statement whose plan fails rolls
                // back only its own step, and the outer transaction goes on with the next
                // statement.
                db::Transaction una(c, db::Letture::PerChiave);
                piano = pianoDi(c, l.sql, l.valori);
                una.rollback();
            } catch (const db::DbError &e) {
                // The failing statement goes into senzaPiano when one is given, with the engine's
                // message and its tests, and is left out of the result.
                if (senzaPiano) *senzaPiano << QStringLiteral("%1 (%2)\n  eseguita da: %3").arg(l.sql, e.message(), chi);
                continue;
            }
            QStringList lette;
            for (const QString &tabella : intere(piano, l.sql, suServer()))
                if (!ammessa(tabella, l.sql)) lette << tabella;
            if (!lette.isEmpty())
                out << QStringLiteral("%1 letta intera in una transazione che legge per chiave da: %2\n  eseguita da: %3\n  piano: %4")
                           .arg(lette.join(QStringLiteral(", ")), l.sql, chi, piano.join(QStringLiteral(" | ")));
        }
        // Rolled back so the plans leave the database as it was before.
        t.rollback();
    }
    db::osservaIstruzioni(prima);
    return out;
}

} // namespace testing_support
