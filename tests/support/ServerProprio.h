#pragma once
// A PostgreSQL cluster of one test's own, for the faults no test may cause on the cluster the
// others share (a restart, a server down): made in a temporary folder, reachable only through
// its own socket there, stopped and removed with the object.
#include <QString>
#include <QTemporaryDir>

namespace testing_support {

class ServerProprio {
public:
    // initdb and start; throws db::DbError with the server's log when either fails. initdb
    // refuses to run as root: as root the cluster belongs to the postgres user of the Debian
    // package, as `./test` makes the shared one. `tcp`: it listens on a free port of 127.0.0.1
    // too, as an office's server listens for the workstations.
    explicit ServerProprio(bool tcp = false);
    ~ServerProprio();
    ServerProprio(const ServerProprio &) = delete;
    ServerProprio &operator=(const ServerProprio &) = delete;

    // The address of database `database` (with a short connect timeout), through the local
    // socket; through TCP (a server made with `tcp`), as user `utente` when given.
    QString indirizzo(const QString &database = QStringLiteral("postgres")) const;
    QString indirizzoTcp(const QString &database, const QString &utente = QString()) const;
    // The same database for the cluster's administrator (the links the program refuses).
    QString indirizzoAmministratore(const QString &database = QStringLiteral("postgres")) const;
    // pg_ctl restart with the mode given ("immediate": every backend killed, as in a crash).
    void riavvia(const QString &modo = QStringLiteral("immediate"));
    void ferma();
    void avvia();

private:
    void pgCtl(const QStringList &argomenti);
    QString opzioni() const;
    QString esegui(const QString &programma, const QStringList &argomenti, bool *riuscito);

    QTemporaryDir m_dir;
    QString m_utente;
    bool m_comeRoot = false;
    bool m_acceso = false;
    bool m_tcp = false;
    int m_porta = 5432;
};

} // namespace testing_support
