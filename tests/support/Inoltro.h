#pragma once
// A TCP proxy of the tests' own between a workstation and its server: it listens on a port of
// 127.0.0.1 and forwards every connection to the server of an address (its local socket or its
// host and port). Stopped, it forwards nothing and accepts nobody, while the system still
// acknowledges what is sent to it: a path that stays open but answers nothing, as a hung VPN or
// NAT box, or a proxy stopped with SIGSTOP. Resumed, it forwards what waited.
#include <QString>
#include <atomic>
#include <thread>

namespace testing_support {

class Inoltro {
public:
    // `indirizzo`: the server's address as the program writes it ("host=... port=... dbname=...").
    // Throws db::DbError when it cannot listen.
    explicit Inoltro(const QString &indirizzo);
    ~Inoltro();
    Inoltro(const Inoltro &) = delete;
    Inoltro &operator=(const Inoltro &) = delete;

    // The same database's address through the proxy.
    QString indirizzo() const { return m_indirizzo; }
    int porta() const { return m_porta; }
    // Stops forwarding (and accepting), then forwards again.
    void ferma() { m_fermo = true; }
    void riprendi() { m_fermo = false; }
    bool fermo() const { return m_fermo; }
    // Takes no new connection (the system still completes it and keeps what it sends), while
    // those made go on; then takes them again.
    void fermaNuovi() { m_nuoviFermi = true; }
    void riprendiNuovi() { m_nuoviFermi = false; }
    // Forwards what the server sends at most `bytePerSecondo` a second (a slow link: a VPN, a
    // workstation reading slowly), what it is sent at once; 0, as fast as it comes.
    void rallenta(qint64 bytePerSecondo) { m_bytePerSecondo = bytePerSecondo; }

private:
    void lavora();
    int collegaServer() const;

    QString m_indirizzo;
    QString m_socketServer; // the server's local socket, or
    QString m_hostServer;   // its host and port
    int m_portaServer = 0;
    int m_ascolto = -1;
    int m_porta = 0;
    std::atomic<bool> m_fermo{false};
    std::atomic<bool> m_nuoviFermi{false};
    std::atomic<qint64> m_bytePerSecondo{0};
    std::atomic<bool> m_fine{false};
    std::thread m_filo;
};

} // namespace testing_support
