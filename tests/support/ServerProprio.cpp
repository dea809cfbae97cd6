/*
 * Builds and runs a throwaway PostgreSQL cluster in a temporary folder. The constructor picks the
 * user (`postgres` when running as root, after giving it the folder), runs initdb with trust
 * authentication, starts the server, and creates the office role that owns the `postgres`
 * database. Every external program goes through `esegui`, which wraps it in `runuser` when running
 * as root. `pgCtl` adds the data folder and wait options, and on failure throws with the server
 * log. `m_acceso` records whether the destructor still has a server to stop.
 */
#include "ServerProprio.h"

#include "db/DbError.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

namespace {

// Where Debian's PostgreSQL 15 keeps its programs (as scripts/common.sh starts the shared cluster).
const QString kProgrammi = QStringLiteral("/usr/lib/postgresql/15/bin/");
// The office's role, the program's links' (indirizzo).
const QString kUfficio = QStringLiteral("pella_ufficio");
// Seconds pg_ctl waits for the server to start or stop.
constexpr int kAttesaPgCtl = 600;

// A port of 127.0.0.1 nobody listens on now.
int portaLibera()
{
    // `sa{}` leaves `sin_port` at zero, so `bind` lets the kernel choose a free loopback port, and
    // `getsockname` writes that port back into `sa`.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof sa;
    const bool ok = fd >= 0 && bind(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa) == 0
                    && getsockname(fd, reinterpret_cast<sockaddr *>(&sa), &n) == 0;
    // The socket is closed whether the calls succeeded or not, before any throw.
    if (fd >= 0) close(fd);
    if (!ok) throw db::DbError(QStringLiteral("no free port for the cluster"));
    return ntohs(sa.sin_port);
}

} // namespace

ServerProprio::ServerProprio(bool tcp) : m_tcp(tcp)
{
    if (!m_dir.isValid()) throw db::DbError(QStringLiteral("cannot create a temporary folder for the cluster"));
    // Without TCP only the socket in the cluster's own folder listens: the port just names it.
    if (m_tcp) m_porta = portaLibera();
    m_comeRoot = geteuid() == 0;
    if (m_comeRoot) {
        const passwd *pw = getpwnam("postgres");
        if (!pw) throw db::DbError(QStringLiteral("no postgres user to run the cluster as"));
        // initdb runs as `postgres`, so that user must own the folder to create `data` and, later,
        // the socket and `server.log` in it.
        if (chown(QFile::encodeName(m_dir.path()).constData(), pw->pw_uid, pw->pw_gid) != 0)
            throw db::DbError(QStringLiteral("cannot give the cluster's folder to the postgres user"));
        m_utente = QStringLiteral("postgres");
    } else {
        const passwd *pw = getpwuid(geteuid());
        // If there is no password-file entry for the effective user, `$USER` names the bootstrap
        // superuser instead.
        m_utente = pw ? QString::fromLocal8Bit(pw->pw_name) : qEnvironmentVariable("USER");
    }
    bool ok = false;
    // `-U` makes the running user the cluster's superuser. `--auth=trust` lets every local
    // connection in without a password, which is why the addresses carry none.
    const QString log = esegui(kProgrammi + QStringLiteral("initdb"),
                               {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-U"), m_utente,
                                QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                                QStringLiteral("--locale=C.UTF-8")},
                               &ok);
    if (!ok) throw db::DbError(QStringLiteral("initdb failed:\n") + log);
    // The server must be running before psql can create the role.
    avvia();
    // The program's links are the office's role, which owns the server's own database, as the
    // README sets an office's server up: the program refuses to work as its administrator.
    const QString detto = esegui(kProgrammi + QStringLiteral("psql"),
                                 {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                  QStringLiteral("-d"), indirizzoAmministratore(), QStringLiteral("-c"),
                                  QStringLiteral("CREATE ROLE %1 LOGIN CREATEDB").arg(kUfficio), QStringLiteral("-c"),
                                  QStringLiteral("ALTER DATABASE postgres OWNER TO %1").arg(kUfficio)},
                                 &ok);
    if (!ok) throw db::DbError(QStringLiteral("the office's role could not be made:\n") + detto);
}

ServerProprio::~ServerProprio()
{
    // Only a started server is stopped. The result is ignored, so the destructor never throws.
    if (!m_acceso) return;
    bool ok = false;
    esegui(kProgrammi + QStringLiteral("pg_ctl"),
           {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-m"), QStringLiteral("immediate"),
            QStringLiteral("-w"), QStringLiteral("stop")},
           &ok);
}

QString ServerProprio::indirizzo(const QString &database) const
{
    // A `host` that is a folder path makes libpq connect through the Unix socket there, and `port`
    // selects the socket's file name.
    return QStringLiteral("host=%1 port=%2 user=%3 dbname=%4 connect_timeout=5").arg(m_dir.path()).arg(m_porta).arg(kUfficio, database);
}

QString ServerProprio::indirizzoAmministratore(const QString &database) const
{
    return QStringLiteral("host=%1 port=%2 user=%3 dbname=%4 connect_timeout=5").arg(m_dir.path()).arg(m_porta).arg(m_utente, database);
}

QString ServerProprio::indirizzoTcp(const QString &database, const QString &utente) const
{
    // With no `utente` given, the office role is used.
    return QStringLiteral("host=127.0.0.1 port=%1 user=%2 dbname=%3 connect_timeout=5")
        .arg(m_porta)
        .arg(utente.isEmpty() ? kUfficio : utente, database);
}

QString ServerProprio::opzioni() const
{
    // `-k` puts the socket in the cluster's folder. Without `tcp`, `listen_addresses=''` opens no
    // TCP port at all. For example, port 5432 and folder D give `-p 5432 -k D -c
    // listen_addresses='' -c fsync=off`.
    return QStringLiteral("-p %1 -k %2 -c listen_addresses='%3' -c fsync=off")
        .arg(m_porta)
        .arg(m_dir.path(), m_tcp ? QStringLiteral("127.0.0.1") : QString());
}

void ServerProprio::avvia()
{
    pgCtl({QStringLiteral("-l"), m_dir.filePath(QStringLiteral("server.log")), QStringLiteral("-o"),
           opzioni(), QStringLiteral("start")});
    // This is reached only when `pgCtl` did not throw, so `m_acceso` is never set for a failed
    // start.
    m_acceso = true;
}

void ServerProprio::ferma()
{
    pgCtl({QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("stop")});
    m_acceso = false;
}

void ServerProprio::riavvia(const QString &modo)
{
    // `opzioni()` is recomputed from the same fields, so after the restart the port and socket
    // folder match the addresses already handed out.
    pgCtl({QStringLiteral("-m"), modo, QStringLiteral("-l"), m_dir.filePath(QStringLiteral("server.log")), QStringLiteral("-o"),
           opzioni(), QStringLiteral("restart")});
    m_acceso = true;
}

void ServerProprio::pgCtl(const QStringList &argomenti)
{
    bool ok = false;
    // pg_ctl gives up waiting for the server after a minute unless told: a restart's recovery on a
    // busy machine can take longer, and the test's own limit is what catches a server that hangs.
    const QString uscita = esegui(kProgrammi + QStringLiteral("pg_ctl"),
                                  QStringList{QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-w"),
                                              QStringLiteral("-t"), QString::number(kAttesaPgCtl)}
                                      + argomenti,
                                  &ok);
    if (ok) return;
    QFile log(m_dir.filePath(QStringLiteral("server.log")));
    const QString registro = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    // `argomenti.last()` is the pg_ctl action, because every caller puts `start`, `stop` or
    // `restart` last.
    throw db::DbError(QStringLiteral("pg_ctl %1 failed:\n%2\n%3").arg(argomenti.last(), uscita, registro));
}

QString ServerProprio::esegui(const QString &programma, const QStringList &argomenti, bool *riuscito)
{
    QProcess p;
    // With merged channels, the returned text holds both the standard output and the error
    // messages.
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (m_comeRoot)
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), programma} + argomenti);
    else
        p.start(programma, argomenti);
    *riuscito = p.waitForFinished((kAttesaPgCtl + 60) * 1000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    // Output is returned even on failure, so callers can put it in their error messages.
    return QString::fromUtf8(p.readAll());
}

} // namespace testing_support
