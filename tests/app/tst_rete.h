#pragma once
#include <QObject>

// "Lavora in Rete" on a database server: the address chosen, remembered and opened at the next
// start; a server that cannot be reached or a wrong form keeps the database in use. The README's
// order: the program connected to a new server database, then the file copied there.
class TestLavoraInRete : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void startUpRoundTripsDoNotGrowWithTheRows();
    void serverChosenAndOpenedAtNextStart();
    void unreachableServerKeepsTheDatabase();
    void passwordInTheAddressNotShown();
    void reportProgramStartedWithoutThePassword_data();
    void reportProgramStartedWithoutThePassword();
    void wrongFormChangesNothing_data();
    void wrongFormChangesNothing();
    void readmeOrderConnectThenCopy();
    void serverWithAUsersDataNotCopied();
};
