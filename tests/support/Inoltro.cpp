#include "Inoltro.h"

#include "db/DbError.h"
#include "db/Engine.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <vector>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace testing_support {

Inoltro::Inoltro(const QString &indirizzo)
{
    const db::ServerAddress a = db::parseServerAddress(indirizzo);
    if (a.host.startsWith(u'/') || a.host.isEmpty()) {
        const QString cartella = a.host.isEmpty() ? QStringLiteral("/var/run/postgresql") : a.host;
        m_socketServer = cartella + QStringLiteral("/.s.PGSQL.") + QString::number(a.port);
    } else {
        m_hostServer = a.host;
        m_portaServer = a.port;
    }
    m_ascolto = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sa.sin_port = 0;
    socklen_t n = sizeof sa;
    if (m_ascolto < 0 || bind(m_ascolto, reinterpret_cast<sockaddr *>(&sa), sizeof sa) != 0 || listen(m_ascolto, 16) != 0
        || getsockname(m_ascolto, reinterpret_cast<sockaddr *>(&sa), &n) != 0) {
        if (m_ascolto >= 0) close(m_ascolto);
        throw db::DbError(QStringLiteral("the proxy cannot listen"));
    }
    m_porta = ntohs(sa.sin_port);
    db::ServerAddress tramite = a;
    tramite.host = QStringLiteral("127.0.0.1");
    tramite.port = m_porta;
    m_indirizzo = db::serverAddressText(tramite);
    m_filo = std::thread([this] { lavora(); });
}

Inoltro::~Inoltro()
{
    m_fine = true;
    m_filo.join();
    close(m_ascolto);
}

int Inoltro::collegaServer() const
{
    // Slowed, it keeps a small window toward the server (as a workstation's system gives a
    // program that reads slowly): the server sees it open again at every few tens of kB read.
    const auto finestra = [this](int fd) {
        const int byte = 64 * 1024;
        if (fd >= 0 && m_bytePerSecondo > 0) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &byte, sizeof byte);
    };
    if (!m_socketServer.isEmpty()) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un su{};
        su.sun_family = AF_UNIX;
        const QByteArray percorso = QFile::encodeName(m_socketServer);
        qstrncpy(su.sun_path, percorso.constData(), sizeof su.sun_path);
        if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr *>(&su), sizeof su) == 0) return fd;
        if (fd >= 0) close(fd);
        return -1;
    }
    addrinfo suggerimento{};
    suggerimento.ai_socktype = SOCK_STREAM;
    addrinfo *risultati = nullptr;
    if (getaddrinfo(m_hostServer.toUtf8().constData(), QByteArray::number(m_portaServer).constData(), &suggerimento, &risultati) != 0)
        return -1;
    int fd = -1;
    for (addrinfo *r = risultati; r && fd < 0; r = r->ai_next) {
        fd = socket(r->ai_family, r->ai_socktype, r->ai_protocol);
        finestra(fd);
        if (fd >= 0 && connect(fd, r->ai_addr, r->ai_addrlen) != 0) {
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(risultati);
    return fd;
}

// One thread: polls the listening socket and both ends of every connection, a tenth of a
// second at a time to see the flags; stopped, it polls nothing.
void Inoltro::lavora()
{
    struct Coppia {
        int cliente, server;
    };
    std::vector<Coppia> coppie;
    auto chiudi = [](Coppia &c) {
        close(c.cliente);
        close(c.server);
        c.cliente = c.server = -1;
    };
    char buffer[65536];
    while (!m_fine) {
        if (m_fermo) {
            usleep(20000);
            continue;
        }
        std::vector<pollfd> fds;
        const bool accetta = !m_nuoviFermi;
        fds.push_back({m_ascolto, short(accetta ? POLLIN : 0), 0});
        for (const Coppia &c : coppie) {
            fds.push_back({c.cliente, POLLIN, 0});
            fds.push_back({c.server, POLLIN, 0});
        }
        if (poll(fds.data(), nfds_t(fds.size()), 100) <= 0) continue;
        if (m_fermo) continue; // stopped meanwhile: what is there waits
        for (size_t i = 0; i < coppie.size(); ++i) {
            for (int lato = 0; lato < 2; ++lato) {
                const pollfd &p = fds[1 + 2 * i + size_t(lato)];
                Coppia &c = coppie[i];
                if (c.cliente < 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const int da = lato == 0 ? c.cliente : c.server;
                const int a = lato == 0 ? c.server : c.cliente;
                // Slowed, a tenth of a second's worth at a time, then the pause that takes.
                const qint64 ritmo = lato == 1 ? m_bytePerSecondo.load() : 0;
                const size_t quanti = ritmo > 0 ? size_t(std::clamp<qint64>(ritmo / 10, 1, qint64(sizeof buffer))) : sizeof buffer;
                const ssize_t letti = read(da, buffer, quanti);
                if (ritmo > 0 && letti > 0) usleep(useconds_t(letti * 1000000 / ritmo));
                bool ok = letti > 0;
                for (ssize_t scritti = 0; ok && scritti < letti;) {
                    // A closed end is an error, not a signal that ends the test.
                    const ssize_t w = send(a, buffer + scritti, size_t(letti - scritti), MSG_NOSIGNAL);
                    ok = w > 0;
                    if (ok) scritti += w;
                }
                if (!ok) chiudi(c);
            }
        }
        std::erase_if(coppie, [](const Coppia &c) { return c.cliente < 0; });
        // Asked meanwhile to take no new link: one that came during the poll is left waiting too.
        if (accetta && !m_nuoviFermi && (fds[0].revents & POLLIN)) {
            const int cliente = accept(m_ascolto, nullptr, nullptr);
            if (cliente < 0) continue;
            const int server = collegaServer();
            if (server < 0) close(cliente);
            else coppie.push_back({cliente, server});
        }
    }
    for (Coppia &c : coppie) chiudi(c);
}

} // namespace testing_support
