#include "PrimoCollegamento.h"

#include "Attesa.h"
#include "Engine.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <libpq-fe.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace db {

namespace {

// What answered at the address.
enum class Trovato { Nessuno, NomeIgnoto, NonRaggiunto, AltroProgramma, Postgres, Annullato };

// The look at the address is bounded: the link already waited its own connect timeout.
constexpr int kSguardoMs = 3000;
// A PostgreSQL server answers a request for an encrypted link with one byte and then waits:
// anything after it within this long is another program talking.
constexpr int kDopoIlPrimoMs = 200;

// Waits for `eventi` on `fd` in slices, the wait told to the window: 1 ready, 0 past `scadenza`,
// -1 a failure, -2 ended by the user ("Annulla").
int attendi(int fd, short eventi, const QDeadlineTimer &scadenza, Attesa &attesa)
{
    for (;;) {
        pollfd p{fd, eventi, 0};
        const int rc = ::poll(&p, 1, int(std::clamp<qint64>(scadenza.remainingTime(), 0, 100)));
        if (rc > 0) return 1;
        if (rc < 0 && errno != EINTR) return -1;
        if (scadenza.hasExpired()) return 0;
        attesa.passo();
        if (fineAttesaRichiesta()) return -2;
    }
}

// A socket linked to `a`, or -1 with the reason in `*errore` (ETIMEDOUT past the bound, ECANCELED
// ended by the user).
int collega(const sockaddr *a, socklen_t lunghezza, const QDeadlineTimer &scadenza, Attesa &attesa, int *errore)
{
    const int fd = ::socket(a->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *errore = errno;
        return -1;
    }
    if (::connect(fd, a, lunghezza) != 0) {
        *errore = errno;
        if (*errore == EINPROGRESS) {
            const int pronto = attendi(fd, POLLOUT, scadenza, attesa);
            socklen_t l = sizeof *errore;
            if (pronto == 1) ::getsockopt(fd, SOL_SOCKET, SO_ERROR, errore, &l);
            else *errore = pronto == 0 ? ETIMEDOUT : pronto == -2 ? ECANCELED : errno;
        }
        if (*errore != 0) {
            ::close(fd);
            return -1;
        }
    }
    return fd;
}

// What answers on a linked socket: PostgreSQL's answer to a request for an encrypted link
// (SSLRequest) is one byte, 'S' or 'N', and nothing after it until the client goes on; any other
// answer, or none, is another program's.
Trovato ascolta(int fd, const QDeadlineTimer &scadenza, Attesa &attesa)
{
    static const unsigned char richiesta[8] = {0, 0, 0, 8, 0x04, 0xd2, 0x16, 0x2f};
    if (::send(fd, richiesta, sizeof richiesta, MSG_NOSIGNAL) != ssize_t(sizeof richiesta)) return Trovato::AltroProgramma;
    char risposta[16];
    size_t letti = 0;
    QDeadlineTimer fine = scadenza;
    while (letti < sizeof risposta) {
        const int pronto = attendi(fd, POLLIN, fine, attesa);
        if (pronto == -2) return Trovato::Annullato;
        if (pronto != 1) break;
        const ssize_t n = ::recv(fd, risposta + letti, sizeof risposta - letti, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        if (letti == 0) fine = std::min(scadenza, QDeadlineTimer(kDopoIlPrimoMs));
        letti += size_t(n);
    }
    return letti == 1 && (risposta[0] == 'S' || risposta[0] == 'N') ? Trovato::Postgres : Trovato::AltroProgramma;
}

Trovato cerca(const QByteArray &host, const QByteArray &porta)
{
    const QDeadlineTimer scadenza(kSguardoMs);
    Attesa attesa(MotivoAttesa::Collegamento, true);
    int errore = 0;
    // A folder: the server's local socket in it, as libpq names it.
    if (host.startsWith('/')) {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const QByteArray via = host + "/.s.PGSQL." + porta;
        if (size_t(via.size()) >= sizeof a.sun_path) return Trovato::NonRaggiunto;
        std::memcpy(a.sun_path, via.constData(), size_t(via.size()));
        const int fd = collega(reinterpret_cast<const sockaddr *>(&a), sizeof a, scadenza, attesa, &errore);
        if (fd < 0)
            return errore == ENOENT || errore == ECONNREFUSED ? Trovato::Nessuno
                   : errore == ECANCELED                     ? Trovato::Annullato
                                                             : Trovato::NonRaggiunto;
        const Trovato t = ascolta(fd, scadenza, attesa);
        ::close(fd);
        return t;
    }
    addrinfo richiesta{};
    richiesta.ai_socktype = SOCK_STREAM;
    addrinfo *indirizzi = nullptr;
    const int rc = ::getaddrinfo(host.constData(), porta.constData(), &richiesta, &indirizzi);
    if (rc != 0) return rc == EAI_NONAME || rc == EAI_NODATA ? Trovato::NomeIgnoto : Trovato::NonRaggiunto;
    // The first address that answers says what is there; none: refused by all, or some not reached.
    Trovato esito = Trovato::Nessuno;
    for (const addrinfo *a = indirizzi; a; a = a->ai_next) {
        const int fd = collega(a->ai_addr, a->ai_addrlen, scadenza, attesa, &errore);
        if (fd >= 0) {
            esito = ascolta(fd, scadenza, attesa);
            ::close(fd);
            break;
        }
        if (errore == ECANCELED) {
            esito = Trovato::Annullato;
            break;
        }
        if (errore != ECONNREFUSED) esito = Trovato::NonRaggiunto;
    }
    ::freeaddrinfo(indirizzi);
    return esito;
}

// The words of the refusal, what was found at the address.
QString paroleDelRifiuto(PGconn *c)
{
    const QString inizio = QStringLiteral("Impossibile collegarsi al server dell'archivio: ");
    const QByteArray host = PQhost(c) ? QByteArray(PQhost(c)) : QByteArray();
    const QByteArray porta = PQport(c) && *PQport(c) ? QByteArray(PQport(c)) : QByteArrayLiteral("5432");
    const QString dove = QStringLiteral("%1 (porta %2)").arg(QString::fromUtf8(host), QString::fromUtf8(porta));
    const QString utente = QString::fromUtf8(PQuser(c) ? PQuser(c) : "");
    const QString fileDellePassword = QStringLiteral(
        "La password va nel file ~/.pgpass (una riga server:porta:database:utente:password), che deve essere leggibile solo "
        "dal suo proprietario: chmod 600 ~/.pgpass.");
    // The server asked for a password: it is there, and what failed is the password.
    if (PQconnectionNeedsPassword(c))
        return inizio + QStringLiteral("il server PostgreSQL all'indirizzo %1 chiede una password per l'utente \"%2\" e non ne "
                                       "è stata trovata nessuna. ")
                            .arg(dove, utente)
               + fileDellePassword;
    if (PQconnectionUsedPassword(c))
        return inizio + QStringLiteral("il server PostgreSQL all'indirizzo %1 ha rifiutato la password dell'utente \"%2\". ").arg(dove, utente)
               + fileDellePassword;
    switch (cerca(host, porta)) {
    case Trovato::Nessuno:
        return inizio + QStringLiteral("all'indirizzo %1 non risponde nessun programma (nessun server è in ascolto su quella porta). "
                                       "Controllare l'indirizzo e la porta, e che il server PostgreSQL sia acceso.")
                            .arg(dove);
    case Trovato::NomeIgnoto:
        return inizio + QStringLiteral("il nome del server \"%1\" non è conosciuto dalla rete. Controllare il nome scritto "
                                       "nell'indirizzo e il collegamento alla rete.")
                            .arg(QString::fromUtf8(host));
    case Trovato::NonRaggiunto:
        return inizio + QStringLiteral("l'indirizzo %1 non si raggiunge: dalla rete non arriva risposta. Controllare la rete e che "
                                       "il server sia acceso.")
                            .arg(dove);
    case Trovato::AltroProgramma:
        return inizio + QStringLiteral("all'indirizzo %1 risponde un programma che non è un server PostgreSQL (un altro servizio "
                                       "usa quella porta). Controllare la porta scritta nell'indirizzo: quella di PostgreSQL è "
                                       "di solito la 5432.")
                            .arg(dove);
    case Trovato::Postgres:
        return inizio + QStringLiteral("il server PostgreSQL all'indirizzo %1 ha rifiutato il collegamento all'archivio \"%2\" "
                                       "per l'utente \"%3\". Controllare il nome dell'archivio e l'utente; chi gestisce il server "
                                       "ne trova il motivo nel registro del server.")
                            .arg(dove, QString::fromUtf8(PQdb(c) ? PQdb(c) : ""), utente);
    case Trovato::Annullato:
        break;
    }
    return inizio + QStringLiteral("controllare l'indirizzo, il nome dell'archivio e l'utente, la rete e che il server sia acceso.");
}

} // namespace

QString messaggioPrimoCollegamento(PGconn *c, const QString &address)
{
    // The address's parts are shown as the user wrote them, a password typed into one never.
    return senzaPassword(paroleDelRifiuto(c), address);
}

} // namespace db
