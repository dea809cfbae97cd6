#pragma once
// How the preview runs its statements: on the caller's connection with "Annulla" heard
// (`esegui`, `passo`), and, for the figures that size the columns, side by side on a few readers
// of their own (`LettureAccanto`). The readers are threads with a connection each, opened only on
// the file: SQLite reads a statement on one processor, so independent scans of millions of rows
// take the time of the longest instead of their sum. On the server they are not opened: it shares
// a statement's work among its own processes, and a preview must not take the connections that
// the other workstations need (a default server has 100). A connection that cannot be had only
// leaves its statements to the caller's connection: slower, never failed.
#include "db/Connection.h"

#include <QDateTime>
#include <QString>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace db {
class EngineStatement;
}

namespace stampa {

// Prepares `sql` on `conn` and runs it to its first row's columns; with `ascolta`, "Annulla"
// on the current window stops it (a thread of its own must not touch the windows: false).
// Throws ReportError (`cosa`, with the archive's refusal) or Annullata.
std::unique_ptr<db::EngineStatement> esegui(db::Connection &conn, const QString &sql, const QString &cosa, bool ascolta = true);
// The statement's next row: false when there is none. Throws ReportError or Annullata.
bool passo(db::Connection &conn, db::EngineStatement &st, bool ascolta);

// Statements read side by side with those the caller runs: at most one reader per processor
// (2 to 8), each taking the next statement waiting, each with one connection opened for reading
// (the file again, read-only). A statement whose connection cannot be had, or that fails there,
// is left to the caller (`attendi` says which), where its failure is the one told. "Annulla"
// stops them all: the caller hears it on its own connection or while it waits.
class LettureAccanto {
public:
    explicit LettureAccanto(db::Connection &conn);
    ~LettureAccanto();
    LettureAccanto(const LettureAccanto &) = delete;
    LettureAccanto &operator=(const LettureAccanto &) = delete;

    // Gives `lettura` (given a connection) to a reader; false when it is left to the caller.
    bool avvia(std::function<void(db::Connection &)> lettura);
    // Waits for every statement, the window kept alive and "Annulla" heard; throws Annullata
    // when it was pressed. Returns whether statement i must be run again by the caller.
    std::vector<bool> attendi();

    // How a reader opens its connection (the tests refuse it, as a server at its limit would):
    // the connection opened to read `percorso`, or false.
    using Apertura = std::function<bool(db::Connection &, const QString &percorso)>;
    static void setApertura(Apertura apertura);
    // Connections the readers asked for, in the process.
    static int aperture();

private:
    enum { InCorso, Fatta, DaRifare };
    struct Attesa {
        std::function<void(db::Connection &)> lettura;
        std::shared_ptr<std::atomic<int>> esito;
    };

    void leggi();
    void ferma();

    QString m_percorso;
    QDateTime m_adesso;
    const int m_lettori;
    bool m_possibile = false;
    std::atomic<bool> m_fermo{false};
    std::mutex m_mutex; // over the statements waiting and the readers at work
    std::deque<Attesa> m_attese;
    int m_attivi = 0;
    std::vector<std::shared_ptr<std::atomic<int>>> m_esiti;
    std::vector<std::thread> m_fili;
};

} // namespace stampa
