#include "ServerProprio.h"

#include "db/DbError.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <pwd.h>
#include <unistd.h>

namespace testing_support {

namespace {

// Where Debian's PostgreSQL 15 keeps its programs (as scripts/common.sh starts the shared cluster).
const QString kProgrammi = QStringLiteral("/usr/lib/postgresql/15/bin/");
// Only the socket in the cluster's own folder listens: the port just names it.
constexpr int kPorta = 5432;
// Seconds pg_ctl waits for the server to start or stop.
constexpr int kAttesaPgCtl = 600;

} // namespace

ServerProprio::ServerProprio()
{
    if (!m_dir.isValid()) throw db::DbError(QStringLiteral("cannot create a temporary folder for the cluster"));
    m_comeRoot = geteuid() == 0;
    if (m_comeRoot) {
        const passwd *pw = getpwnam("postgres");
        if (!pw) throw db::DbError(QStringLiteral("no postgres user to run the cluster as"));
        if (chown(QFile::encodeName(m_dir.path()).constData(), pw->pw_uid, pw->pw_gid) != 0)
            throw db::DbError(QStringLiteral("cannot give the cluster's folder to the postgres user"));
        m_utente = QStringLiteral("postgres");
    } else {
        const passwd *pw = getpwuid(geteuid());
        m_utente = pw ? QString::fromLocal8Bit(pw->pw_name) : qEnvironmentVariable("USER");
    }
    bool ok = false;
    const QString log = esegui(kProgrammi + QStringLiteral("initdb"),
                               {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-U"), m_utente,
                                QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                                QStringLiteral("--locale=C.UTF-8")},
                               &ok);
    if (!ok) throw db::DbError(QStringLiteral("initdb failed:\n") + log);
    avvia();
}

ServerProprio::~ServerProprio()
{
    if (!m_acceso) return;
    bool ok = false;
    esegui(kProgrammi + QStringLiteral("pg_ctl"),
           {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-m"), QStringLiteral("immediate"),
            QStringLiteral("-w"), QStringLiteral("stop")},
           &ok);
}

QString ServerProprio::indirizzo(const QString &database) const
{
    return QStringLiteral("host=%1 port=%2 user=%3 dbname=%4 connect_timeout=5").arg(m_dir.path()).arg(kPorta).arg(m_utente, database);
}

void ServerProprio::avvia()
{
    pgCtl({QStringLiteral("-l"), m_dir.filePath(QStringLiteral("server.log")), QStringLiteral("-o"),
           QStringLiteral("-p %1 -k %2 -c listen_addresses='' -c fsync=off").arg(kPorta).arg(m_dir.path()), QStringLiteral("start")});
    m_acceso = true;
}

void ServerProprio::ferma()
{
    pgCtl({QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("stop")});
    m_acceso = false;
}

void ServerProprio::riavvia(const QString &modo)
{
    pgCtl({QStringLiteral("-m"), modo, QStringLiteral("-l"), m_dir.filePath(QStringLiteral("server.log")), QStringLiteral("-o"),
           QStringLiteral("-p %1 -k %2 -c listen_addresses='' -c fsync=off").arg(kPorta).arg(m_dir.path()),
           QStringLiteral("restart")});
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
    throw db::DbError(QStringLiteral("pg_ctl %1 failed:\n%2\n%3").arg(argomenti.last(), uscita, registro));
}

QString ServerProprio::esegui(const QString &programma, const QStringList &argomenti, bool *riuscito)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (m_comeRoot)
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), programma} + argomenti);
    else
        p.start(programma, argomenti);
    *riuscito = p.waitForFinished((kAttesaPgCtl + 60) * 1000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return QString::fromUtf8(p.readAll());
}

} // namespace testing_support
