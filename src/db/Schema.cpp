#include "Schema.h"
#include "Connection.h"
#include "Attesa.h"
#include "DbError.h"
#include "AccessSql.h"
#include "Engine.h"
#include "Transaction.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <memory>

static void initSchemaResources() { Q_INIT_RESOURCE(schema); }

namespace db::schema {

namespace {

QString readResource(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("File dello schema mancante: ") + path);
    return QString::fromUtf8(f.readAll());
}

QStringList resourceFiles(const QString &dir, const QString &pattern)
{
    initSchemaResources();
    QStringList files = QDir(dir).entryList({pattern}, QDir::Files, QDir::Name);
    for (QString &f : files) f = dir + u'/' + f;
    return files;
}

// One tab-separated file: the first line names the columns; an empty cell is null. Written a
// few hundred rows per statement: on the server each statement is a round trip, and the towns
// alone are thousands of rows.
void loadTable(Connection &c, const QString &path)
{
    const QString table = QFileInfo(path).completeBaseName();
    const QStringList lines = readResource(path).split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty()) return;
    const QStringList cols = lines.first().split(u'\t');
    QStringList quoted;
    for (const QString &col : cols) quoted << c.engine().quoteName(col);
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(c.engine().quoteName(table), quoted.join(u','));
    // Well below either engine's bound on a statement's parameters (SQLite 32766, the server 65535).
    const qsizetype perIstruzione = std::max<qsizetype>(1, 4000 / cols.size());
    // The statement of a whole batch, prepared once; the last, shorter batch has its own.
    // Anonymous marks: both engines look a named one up among the names before it, which for
    // thousands of marks costs more than the round trips saved.
    QString riga = QStringLiteral("(?");
    for (qsizetype k = 1; k < cols.size(); ++k) riga += QStringLiteral(",?");
    riga += u')';
    auto prepara = [&](qsizetype righe) {
        QStringList valori(righe, riga);
        return c.engine().prepare(insert + valori.join(u','));
    };
    std::unique_ptr<EngineStatement> intero;
    for (qsizetype inizio = 1; inizio < lines.size(); inizio += perIstruzione) {
        const qsizetype righe = std::min(perIstruzione, lines.size() - inizio);
        std::unique_ptr<EngineStatement> corto;
        EngineStatement *st;
        if (righe == perIstruzione) {
            if (!intero) intero = prepara(righe);
            st = intero.get();
        } else {
            corto = prepara(righe);
            st = corto.get();
        }
        int p = 1;
        for (qsizetype i = inizio; i < inizio + righe; ++i) {
            const QStringList cells = lines[i].split(u'\t');
            if (cells.size() != cols.size())
                throw DbError(QStringLiteral("%1, riga %2: numero di colonne errato").arg(path).arg(i + 1));
            for (const QString &cell : cells) st->bind(p++, cell.isEmpty() ? QVariant() : QVariant(cell));
        }
        st->step();
        st->reset();
    }
}

void setVersion(Connection &c, int v) { c.engine().setUserVersion(v); }

} // namespace

QList<UpgradeStep> builtInUpgrades()
{
    QList<UpgradeStep> steps;
    static const QRegularExpression numbered(QStringLiteral("^(\\d+)"));
    for (const QString &f : resourceFiles(QStringLiteral(":/schema/upgrades"), QStringLiteral("*.sql"))) {
        const auto m = numbered.match(QFileInfo(f).fileName());
        if (m.hasMatch()) steps.append({m.captured(1).toInt(), readResource(f)});
    }
    return steps;
}

int currentVersion()
{
    int v = 1;
    for (const UpgradeStep &s : builtInUpgrades()) v = std::max(v, s.version);
    return v;
}

int version(Connection &c) { return c.engine().userVersion(); }

bool isEmpty(Connection &c)
{
    return !c.engine().hasAnyTable();
}

// One connection at a time makes or upgrades the schema (Engine::prendiAggiornamento): held
// while it lives.
class TurnoAggiornamento {
public:
    explicit TurnoAggiornamento(Connection &c) : m_engine(c.engine()) { m_engine.prendiAggiornamento(); }
    ~TurnoAggiornamento() { m_engine.lasciaAggiornamento(); }
    TurnoAggiornamento(const TurnoAggiornamento &) = delete;
    TurnoAggiornamento &operator=(const TurnoAggiornamento &) = delete;

private:
    Engine &m_engine;
};

void createNew(Connection &c)
{
    // Tables first, then the reference rows, all or nothing. The tables are today's, so the
    // upgrade steps are already in them.
    Transaction t(c);
    for (const QString &f : resourceFiles(QStringLiteral(":/schema"), QStringLiteral("*.sql")))
        c.executeNative(readResource(f));
    for (const QString &f : resourceFiles(QStringLiteral(":/schema/data"), QStringLiteral("*.tsv"))) loadTable(c, f);
    c.engine().keysFollowRows();
    c.engine().ownIndexes();
    setVersion(c, currentVersion());
    t.commit();
}

void upgrade(Connection &c, const QList<UpgradeStep> &steps)
{
    QList<UpgradeStep> ordered = steps;
    std::sort(ordered.begin(), ordered.end(), [](const UpgradeStep &a, const UpgradeStep &b) { return a.version < b.version; });
    // Read once for the steps already applied (every start but an upgrade's: on the server each
    // read is a round trip).
    int applicata = version(c);
    const auto daFare = [&] {
        return std::count_if(ordered.begin(), ordered.end(), [&](const UpgradeStep &s) { return s.version > applicata; });
    };
    if (daFare() == 0) return;
    // A step may index or rewrite a whole archive: on the server it waits on the longer bound.
    AttesaLunga attesa(c);
    // Workstations started together after an update: one applies the steps, the others wait for
    // it and then find them applied.
    TurnoAggiornamento turno(c);
    applicata = version(c);
    const qsizetype passi = daFare();
    qsizetype passo = 0;
    // The window says what the start waits for, and how far it has gone: on the server while a
    // statement is awaited, on a file from the engine's progress calls.
    LavoroInCorso lavoro{QString()};
    Attesa nota(MotivoAttesa::Server);
    c.setInterruzione([&nota] {
        nota.passo();
        return false;
    });
    struct Ripristino {
        Connection &c;
        ~Ripristino() { c.setInterruzione({}); }
    } ripristino{c};
    for (const UpgradeStep &s : ordered) {
        if (s.version <= applicata) continue;
        lavoro.setTesto(QStringLiteral("l'archivio viene aggiornato per questa versione del programma, passo %1 di %2; "
                                       "l'avvio prosegue da solo al termine")
                            .arg(++passo)
                            .arg(passi));
        try {
            // Indexes alone are made, where the engine can, while the others go on reading and
            // writing the tables; the version follows in a transaction of its own.
            if (c.engine().indiciSenzaBlocchi(s.sql)) {
                if (c.transactionDepth() == 0) c.engine().prossimaIstantanea();
                Transaction t(c);
                setVersion(c, s.version);
                t.commit();
                continue;
            }
            // A step is not serializable: rewriting a table of ten years takes seconds, which a
            // serializable transaction would make the office pay for (the server keeps the
            // predicate locks of everything committed meanwhile), and a row or a table another
            // holds is waited for within the lock bound with none of that cost. One snapshot all
            // the same, and a row it rewrites that another workstation changed meanwhile refuses
            // it as before; a table it alters is its own until it commits, and one workstation at
            // a time upgrades.
            if (c.transactionDepth() == 0) c.engine().prossimaIstantanea();
            Transaction t(c);
            // Read again inside: on a file another program may have applied it meanwhile, and its
            // write transaction has waited for that one to end.
            if (s.version <= version(c)) continue;
            c.executeNative(s.sql);
            c.engine().keysFollowRows();
            c.engine().ownIndexes();
            setVersion(c, s.version);
            t.commit();
        } catch (const DbError &e) {
            throw DbError(QStringLiteral("Aggiornamento del database alla versione %1 non riuscito: %2").arg(s.version).arg(e.message()),
                          e.kind(), e.detail());
        }
    }
}

namespace {

// The tables the schema makes, by name as written there.
QStringList tabelleDelloSchema()
{
    static const QRegularExpression tabella(QStringLiteral("CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?\"?(\\w+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList nomi;
    for (const QString &f : resourceFiles(QStringLiteral(":/schema"), QStringLiteral("*.sql"))) {
        auto it = tabella.globalMatch(readResource(f));
        while (it.hasNext()) nomi << it.next().captured(1);
    }
    return nomi;
}

// An archive up to date lacks none of the schema's tables; one dropped from outside the program
// held data the program cannot give back, so it is not made again behind the user's back: the
// opening is refused, naming it, with the statements that make it again empty.
void controllaTabelle(Connection &c)
{
    if (version(c) < currentVersion()) return;
    QSet<QString> presenti;
    for (const QString &t : c.engine().tableNames()) presenti.insert(t.toLower());
    QStringList mancanti;
    for (const QString &t : tabelleDelloSchema())
        if (!presenti.contains(t.toLower())) mancanti << t;
    if (mancanti.isEmpty()) return;
    QStringList istruzioni;
    for (const QString &f : resourceFiles(QStringLiteral(":/schema"), QStringLiteral("*.sql"))) {
        for (const QString &i : AccessSql::splitScript(readResource(f))) {
            const QString testo = i.trimmed();
            for (const QString &t : std::as_const(mancanti)) {
                const QString nome = QStringLiteral("\"?%1\"?").arg(QRegularExpression::escape(t));
                const QRegularExpression suTabella(QStringLiteral("^(CREATE\\s+TABLE\\s+%1\\s*\\(|CREATE\\s+(UNIQUE\\s+)?INDEX\\s+\\S+\\s+ON\\s+%1\\s*\\(|"
                                                                  "INSERT\\s+INTO\\s+%1[\\s(])")
                                                       .arg(nome),
                                                   QRegularExpression::CaseInsensitiveOption);
                if (suTabella.match(testo).hasMatch()) {
                    istruzioni << testo;
                    break;
                }
            }
        }
    }
    const DbError e(QStringLiteral("Nell'archivio %1 %2 del programma, eliminat%3 fuori dal programma: i dati che conteneva%4 "
                                   "non ci sono più, e il programma non %5 rifà da sé per non nasconderne la perdita. Si riporti "
                                   "l'archivio a una copia di sicurezza; oppure, se quei dati non servono, chi gestisce "
                                   "l'archivio %5 rifà vuot%3 eseguendo, %6\n\npoi si riapra il programma.")
                        .arg(mancanti.size() == 1 ? QStringLiteral("manca la tabella") : QStringLiteral("mancano le tabelle"),
                             mancanti.join(QStringLiteral(", ")), mancanti.size() == 1 ? QStringLiteral("a") : QStringLiteral("e"),
                             mancanti.size() == 1 ? QString() : QStringLiteral("no"),
                             mancanti.size() == 1 ? QStringLiteral("la") : QStringLiteral("le"),
                             c.engine().comeRifareTabelle(mancanti, istruzioni)));
    logFailure(e.message());
    throw e;
}

} // namespace

void ensureCurrent(Connection &c)
{
    if (!isEmpty(c)) {
        upgrade(c, builtInUpgrades());
        return controllaTabelle(c);
    }
    // Two workstations opening a new archive at once: one makes it, the other finds it made.
    TurnoAggiornamento turno(c);
    if (isEmpty(c)) createNew(c);
    else upgrade(c, builtInUpgrades());
}

QStringList perWorkstationTables()
{
    return {QStringLiteral("griglie"),          QStringLiteral("TempStampa"),           QStringLiteral("TempAvvisi"),
            QStringLiteral("TempAvvisiClienti"), QStringLiteral("TempoEtichette"),       QStringLiteral("TempoEtichetteStatiche"),
            QStringLiteral("TempFatturaScadenzeCumulativo"), QStringLiteral("TempBilancio"), QStringLiteral("TempContabilitaConto"),
            QStringLiteral("TempXml_Ddt"),       QStringLiteral("TempXml_FatturaRighe"), QStringLiteral("TempXml_NotaCredito"),
            QStringLiteral("TempXml_Pagamenti")};
}

} // namespace db::schema
