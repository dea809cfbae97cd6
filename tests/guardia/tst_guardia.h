#pragma once
#include <QObject>

// The guard's own test: a statement that no index serves, run inside a key-reading transaction,
// is recorded and named with the test that ran it; the same read outside one is not the guard's.
// A table that grows, planted among the tables that may be read whole, is named and allows nothing.
class TestGuardiaPiantata : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void letturaSenzaIndiceNominata();
    void ammessaCheCresceNominata();
    // A write planted outside a transaction (an engine statement, a service's `execute` and
    // `Command`) is recorded and named; a dataset's post and delete run in one and are not, nor
    // are the writes the fixtures mark as theirs.
    void scritturaFuoriTransazioneNominata();
};

// The guards of the whole run: every statement any test ran inside a key-reading transaction (the
// document actions of every service, whichever test called them) reads through an index, on a
// table of any size, only the tables listed with their reason read whole; and no write of any test
// (forms, services, fixtures) was sent outside a transaction.
class TestGuardiaLetture : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ogniLetturaPerChiaveUsaUnIndice();
    // No statement that writes rows ran outside a transaction in any test of the run.
    void nessunaScritturaFuoriTransazione();
};
