#pragma once
// The plans of the statements the services themselves run: an `IstruzioniOsservate` captures,
// while it lives, every statement run on this thread (`db::osservaIstruzioni`) with its values;
// `lettureIntere` asks the engine for the plan of each and names those that read a large table
// whole. Tests that guard reads by index use it on the actions, never on a copy of their SQL.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

namespace db {
class Connection;
}

namespace testing_support {

// The tables that grow with the years (documents, their rows, instalments, cash book, the
// parties, the price list, seizures, vehicles): never read whole inside an action.
QStringList tabelleCheCrescono();

class IstruzioniOsservate {
public:
    IstruzioniOsservate();
    ~IstruzioniOsservate();
    IstruzioniOsservate(const IstruzioniOsservate &) = delete;
    IstruzioniOsservate &operator=(const IstruzioniOsservate &) = delete;

    // Stops capturing (done by the destructor too); what was captured stays.
    void ferma();
    // The statements that read (select, update, delete, insert), each once with its values.
    QStringList istruzioni() const;

    // Each captured statement that reads one of `tabelle` (names in any case) whole, with its plan:
    // a full scan, or on the server an index scan without an index condition. The server explains
    // in a transaction that reads by key (`db::Letture::PerChiave`), as the actions run; SQLite
    // gives its query plan. Empty when every read of those tables goes through an index.
    QStringList lettureIntere(db::Connection &c, const QStringList &tabelle) const;
    // Every plan line of every captured statement, for a test that expects one index to be used.
    QStringList piani(db::Connection &c) const;

private:
    struct Istruzione {
        QString sql;
        QVariantList valori;
    };
    QStringList piano(db::Connection &c, const Istruzione &i) const;

    QList<Istruzione> m_istruzioni;
    bool m_attiva = true;
};

// Every distinct statement the whole test process runs inside a transaction that reads by key
// (`db::Letture::PerChiave`), and apart every one that writes rows outside any transaction, on any thread, with the values of its first run and the tests that
// ran it (`PELLA_TEST_CLASSE`, the test function, its data row, ".postgres" on the server). Made
// by the tests' main when PELLA_LETTURE_CHIAVE names a folder, whose file it writes at the end;
// a test makes its own to see a statement recorded. The guards (`lettureSenzaIndice`,
// `scrittureSenzaTransazione`) read the
// files of every test of the run after all of them ended.
class RegistroLetturePerChiave {
public:
    // Starts recording into `file` (removed now: a process that dies leaves none).
    explicit RegistroLetturePerChiave(const QString &file);
    // Stops recording and writes the file.
    ~RegistroLetturePerChiave();
    RegistroLetturePerChiave(const RegistroLetturePerChiave &) = delete;
    RegistroLetturePerChiave &operator=(const RegistroLetturePerChiave &) = delete;

    // Stops recording and writes the file (once); false when it cannot be written.
    bool salva();
    // The file of this test process under the folder PELLA_LETTURE_CHIAVE names, in the folder of
    // its engine ("sqlite", "postgres"), named by the test program and the class CTest runs;
    // empty without that variable.
    static QString fileDelProcesso(const QString &programma);

private:
    struct Dati;
    std::unique_ptr<Dati> d;
};

// One statement read from the recorded files: its SQL as the engine ran it, the values of its
// first run, the tests that ran it.
struct LetturaRegistrata {
    QString sql;
    QVariantList valori;
    QStringList test;
};

// The statements recorded in the files of `cartella` for the engine the tests run on
// (`suServer()`), each once, the tests of every file that ran it together; `file` counts the
// files read (a test process that ran no key read still writes one).
QList<LetturaRegistrata> lettureRegistrate(const QString &cartella, int *file = nullptr);

// The statements that wrote rows outside any transaction (`db::osservaScrittureFuoriTransazione`),
// recorded in the same files by the same registry, each once with the tests that ran it.
QList<LetturaRegistrata> scrittureFuoriTransazioneRegistrate(const QString &cartella, int *file = nullptr);

// A write the program may send outside a transaction (its SQL holds `frammento`), and why.
struct ScritturaAmmessa {
    QString frammento;
    QString perche;
};
QList<ScritturaAmmessa> scrittureFuoriTransazioneAmmesse();

// The guard: each of `scritture` that no allowed exception covers, named with its tests.
QStringList scrittureSenzaTransazione(const QList<LetturaRegistrata> &scritture);

// A table a key-reading statement may read whole, and why: rows that never grow with the archive.
// With `frammento`, only the statements whose SQL holds it.
struct LetturaIntera {
    QString tabella;
    QString frammento;
    QString perche;
};
QList<LetturaIntera> lettureIntereAmmesse();

// The guard: each statement of `letture` whose plan, on `c`'s engine inside a key-reading
// transaction, reads a table whole (a full scan, or on the server an index scan without an index
// condition) other than as `lettureIntereAmmesse` allows, named with the table, the tests that
// ran it and the plan. Empty when every key read goes through an index. A statement the engine
// cannot plan on the schema (one a test made fail on purpose, which the server reports before it
// runs) read nothing: it goes to `senzaPiano`, with the engine's words and its tests. An entry of
// `ammesse` for one of `tabelleCheCrescono` allows nothing and is itself named first.
QStringList lettureSenzaIndice(db::Connection &c, const QList<LetturaRegistrata> &letture, QStringList *senzaPiano = nullptr,
                               const QList<LetturaIntera> &ammesse = lettureIntereAmmesse());

} // namespace testing_support
