#pragma once
// The plans of the statements the services themselves run: an `IstruzioniOsservate` captures,
// while it lives, every statement run on this thread (`db::osservaIstruzioni`) with its values;
// `lettureIntere` asks the engine for the plan of each and names those that read a large table
// whole. Tests that guard reads by index use it on the actions, never on a copy of their SQL.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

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

} // namespace testing_support
