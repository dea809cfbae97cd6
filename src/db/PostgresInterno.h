// What the rooms of the PostgreSQL engine share, private to the database layer: the session on one
// link, the engine's class and the helpers one room lends another. The rooms: the engine's door
// (PostgresEngine.cpp: made, statements prepared, the server's SQL run as it is, addresses), the
// link and its session (PostgresSessione.cpp: settings, the waits for answers, cancels, the link
// opened again, failures worded), what the catalogue says of the tables (PostgresCatalogo.cpp),
// statements (PostgresIstruzioni.cpp) and a read's rows (PostgresRighe.cpp), the bulk copy
// (PostgresCopia.cpp), the transaction and its locks (PostgresBlocchi.cpp), the server's own SQL
// (PostgresDialetto.cpp).
#pragma once
#include "Attesa.h"
#include "DbError.h"
#include "Engine.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <libpq-fe.h>
#include <memory>
#include <optional>
#include <vector>

namespace db::pg {

struct ResultDeleter {
    void operator()(PGresult *r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// What the catalogue says of one column of a table.
struct ColumnOrigin {
    QString table;
    QString column;
    QString type; // as declared, domains by their own name ("datetime", "yesno")
};

// Statements whose success writes nothing, by the server's command tag (PostgresIstruzioni.cpp).
bool writesNothing(const char *commandTag);

// A new link to `address` begun without waiting (PQconnectStartParams, with the settings every link
// of the program has; `nome`, when given, as the server lists it), for the caller to complete with
// PQconnectPoll; null only without memory (PostgresSessione.cpp).
PGconn *avviaCollegamento(const QByteArray &address, const char *nome = nullptr);

// The program's parameters as the server's "$n", and the schema's dialect as the server's
// (PostgresDialetto.cpp).
QString numberParameters(const QString &sql, QStringList *names);
QString schemaForServer(const QString &sql);

// The state one connection shares with its statements, and the link itself: a link found broken
// is opened again before the next statement, unless a transaction was open on it. That
// transaction died with the link (the server rolled it back), so nothing more of it may run on a
// new one: every statement of it is refused until its ROLLBACK, which then sends nothing.
struct Session {
    PGconn *conn = nullptr;
    const std::function<QDateTime()> *now = nullptr;
    int changes = 0;
    QHash<quint64, ColumnOrigin> origins; // (table oid << 16 | column number) -> origin
    QHash<Oid, bool> originsLoaded;
    bool allOriginsLoaded = false; // every table of the schema looked up at once since the last change
    mutable bool sequenceUsed = false; // lastval() has answered once: it always will on this session
    bool inTransaction = false; // a BEGIN was answered, its COMMIT or ROLLBACK not yet sent
    bool wrote = false;         // a statement of that transaction changed data
    bool broken = false;        // the link was found broken
    bool turnoPreso = false;    // the open transaction holds the turn (taken with its BEGIN or at its first read by key)
    MotivoAttesa motivo = MotivoAttesa::Server; // what the statement on its way waits for, as the window says it
    // The statement of the open transaction that gave up waiting for a row another session
    // holds (past attesa.bloccoInTransazione), with its values: run again outside any
    // serializable transaction, it waits for that row (PostgresEngine::attendiBloccoTenuto).
    struct RigaTenuta {
        QByteArray sql;
        std::vector<QByteArray> valori;
        std::vector<bool> nulli;
    };
    std::optional<RigaTenuta> rigaTenuta;
    // The server's refusal of the rest of a read left before its last row inside the open
    // transaction (a conflict met while the server went on reading): the transaction is aborted,
    // and its next statement other than its rollback throws this, not the server's "aborted".
    std::optional<DbError> rifiutoDaDire;
    QByteArray ultimoAvviso;     // the SQLSTATE of the last message the server sent unasked (its reason for closing)
    qint64 fermoAllInizio = 0;   // detail::tempoFermoProprio() at the open transaction's BEGIN
    bool amministratore = false; // the session's role has rights beyond the office's (Session::chiSono)
    QString schemaArchivio;      // the schema the archive's names resolve to for this session
    AttesaServer attesa;        // the bounds of the waits, made again at every opening of the link
    std::function<bool()> interruzione; // asked while a statement is awaited; true stops it
    // Run every tenth of a second while a statement is awaited with nothing come yet; it must not
    // wait itself (a wait for a held row looks through it at who holds the row:
    // PostgresEngine::occhiataAiFermi).
    std::function<void()> duranteAttesa;
    QByteArray indirizzo;       // the address the link was opened with, for a link of its own beside it
    mutable QElapsedTimer ultimaInterruzione; // since the callback was last asked
    QHash<QString, TableDescription> tabelle; // the schema's tables by lower-case name, with the origins

    // A read whose rows are still coming on the link (taken one at a time as the caller steps).
    struct Flusso {
        // Takes the rest of the rows into the statement's own memory, so that the link is free.
        virtual void scarica() = 0;
        // The link was closed under it: its rows are gone.
        virtual void abbandona() = 0;

    protected:
        ~Flusso() = default;
    };
    Flusso *flusso = nullptr;

    // The link and its waits (PostgresSessione.cpp).
    void liberaLink();
    void configure();
    void chiSono();
    bool linkGone();
    Result esegui(const char *sql, int n = -1, const char *const *values = nullptr, const int *lengths = nullptr,
                  bool lettura = false, bool commit = false);
    Result avviaFlusso(const char *sql, int n, const char *const *values, const int *lengths, bool lettura);
    PGresult *prossimo(bool lettura);
    void finisci(bool lettura);

    enum class Attesa { Dati, Scaduta, Interrotta };
    // How long a stopped statement's cancel still on its way is waited for before the link is
    // used again: a cancel takes a connection of its own, milliseconds on a path that carries.
    static constexpr qint64 AttesaAnnullamentoMs = 3000;
    // How often a statement awaited asks the interruption callback.
    static constexpr qint64 IntervalloInterruzioneMs = 100;
    // A slice of a wait this much longer than asked was a stop of this process, not of the server.
    static constexpr qint64 SogliaFermoMs = 1000;
    // A statement that waits for nothing another workstation holds and is answered after a silence
    // longer than this found the link or the server stalled: what passed beyond it is nobody's
    // change, and the retries' bound for conflicts leaves it out (detail::silenzioDelServer).
    static constexpr qint64 SogliaSilenzioMs = 1000;
    Attesa attendiRisposta(bool interrompibile) const;
    DbError interrotta(bool lettura, bool commit, Result *fatta = nullptr);
    static void tieniRisposta(Result &kept, PGresult *r);
    DbError nonRisponde(bool lettura, bool commit);
    void ready(bool lettura = false);
    // Throws rifiutoDaDire, once, inside the transaction it aborted; forgets it outside.
    void diciRifiuto();
    DbError failure(const PGresult *r, bool commit = false, bool lettura = false);
    DbError lost(const QString &words, bool commit, bool lettura) const;

    // What the catalogue says of the columns (PostgresCatalogo.cpp).
    const ColumnOrigin *origin(Oid table, int column);
    void forgetOrigins();
    static const char *const origini;
    void loadAll();
    void caricaOrigini(const PGresult *r);
    void load(Oid table);
};

class PostgresEngine final : public Engine {
public:
    explicit PostgresEngine(const std::function<QDateTime()> *now);
    ~PostgresEngine() override;

    // The door (PostgresEngine.cpp).
    bool isOpen() const override;
    std::unique_ptr<EngineStatement> prepare(const QString &sql) override;
    void runScript(const QString &sql, bool commit = false);
    int changes() const override;
    QByteArray statoDati() override;
    qint64 lastInsertId() const override;

    // The link (PostgresSessione.cpp).
    bool open(const QString &address, QString *error) override;
    void close() override;
    void setInterruzione(std::function<bool()> interruzione) override;
    AttesaServer attesaServer() const override;
    void setAttesaServer(const AttesaServer &attesa) override;

    // The catalogue (PostgresCatalogo.cpp).
    TableDescription describeTable(const QString &table) override;
    bool hasAnyTable() override;
    QStringList tableNames() override;
    int userVersion() override;
    void setUserVersion(int version) override;

    // The transaction and its locks (PostgresBlocchi.cpp).
    void executeScript(const QString &sql) override;
    void iniziaTransazione();
    void iniziaNonSerializzabile();
    void mandaBegin(const QString &testo, bool blocchi, bool turno);
    void finisciSeAperta();
    void transazioneFinita();
    std::function<void()> occhiataAiFermi();
    bool attendiBloccoTenuto(qint64 restoMs) override;
    bool bloccoNonRitrovato() const override { return m_bloccoNonRitrovato; }
    void prossimaIstantanea() override { m_istantanea = true; }
    void prossimaInAttesa(qint64 attesaBloccoMs) override { m_inAttesa = std::max<qint64>(1, attesaBloccoMs); }
    void prossimaRipetibile() override { m_ripetibile = true; }
    void prossimaPerChiave(bool turno) override;
    QString chiTieneIDati(qint64 secondi) const override;
    static QString tabellaNumerazione(const QString &name);
    QString beginTransactionSql() const override;
    QString perChiaveSql() const override;
    void entraPerChiave(bool turno) override;
    void prossimaDaSola() override;
    static DbError bloccoOccupato(const QString &chi);
    void lockForNumbering(const QString &name) override;
    QString holdRowClause() const override;
    QString takeRowsClause() const override;
    QString takeFreeRowsClause() const override;

    // The server's own SQL (PostgresDialetto.cpp).
    void provideSchemaTypes();
    void apriComeAmministratore();
    void keysFollowRows() override;
    QString comeRifareTabelle(const QStringList &tabelle, const QStringList &istruzioni) override;
    void ownIndexes() override;
    void prendiAggiornamento() override;
    void prendiTurno(bool modificaTabelle);
    void lasciaAggiornamento() override;
    bool indiciSenzaBlocchi(const QString &sql) override;
    QString quoteName(const QString &name) const override;
    bool nullsSortFirst() const override;
    bool testiInOrdineDelProgramma() override;
    bool likePiegaSoloAscii() override;
    bool pairRanges() const override;
    QString inUnProcesso(const QString &select) const override;
    QString inKeysCondition(const QString &column, const QString &parameter) const override;
    QVariant keyList(const QList<qint64> &keys) const override;
    QString sameValueCondition(const QString &quotedColumn, const QString &parameter) const override;

    // The bulk copy (PostgresCopia.cpp).
    std::unique_ptr<BulkWriter> bulkWriter(const QString &table, const QStringList &columns) override;

private:
    quint64 m_apertura = 0;
    mutable Session m_session; // mutable: a lost link is found by const look-ups too (lastInsertId)
    QString m_numerazioneOccupata; // the numbering a transaction found held: the next BEGIN waits for it
    bool m_daSola = false;      // the next transaction waits to hold the turn alone
    bool m_attendiTurno = false; // the last one found the turn held alone: the next waits for it
    bool m_ripetibile = false;   // the next transaction is one inTransaction runs again
    bool m_perChiave = false;    // the next transaction reads by key (prossimaPerChiave)
    bool m_turno = false;        // and takes its turn with its BEGIN
    bool m_perChiaveColBegin = false; // the open transaction's BEGIN set the planner for reads by key
    bool m_istantanea = false; // the next transaction is repeatable read (prossimaIstantanea)
    qint64 m_inAttesa = 0;     // the next one reads committed and waits for a lock so long (prossimaInAttesa)
    bool m_nonSerializzabileAperta = false; // the last transaction begun was one of those two
    bool m_occhiataAzione = false; // the open transaction is a wait run as the whole action: it looks at who holds its rows
    bool m_bloccoNonRitrovato = false; // the last attendiBloccoTenuto's statement found no row to wait for
    QByteArray m_rilettaSubito; // the statement (with its values) that attendiBloccoTenuto last ran through at once
    int m_aggiornamento = 0;    // times the update's lock was taken and not yet released (prendiAggiornamento)
    bool m_comeProprietario = false; // meanwhile this session acts as the database's owner (SET ROLE)
    std::optional<bool> m_testiInOrdine; // testiInOrdineDelProgramma(), asked once
    std::optional<bool> m_likeSoloAscii; // likePiegaSoloAscii(), asked once
};

} // namespace db::pg
