// The run's model database, made once before the tests of an engine and removed after them
// (CTest's fixtures modello_sqlite and modello_postgres, tests/CMakeLists.txt): every test
// process copies it instead of creating the schema again.
// Usage: modello_prove crea|elimina <file, or with PELLA_ENGINE=postgres a database name>
#include "TestCore.h"

#include "db/DbError.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList argomenti = app.arguments();
    if (argomenti.size() != 3 || (argomenti[1] != u"crea" && argomenti[1] != u"elimina")) {
        std::fprintf(stderr, "uso: modello_prove crea|elimina <destinazione>\n");
        return 2;
    }
    try {
        if (argomenti[1] == u"crea")
            testing_support::creaModello(argomenti[2]);
        else
            testing_support::eliminaModello(argomenti[2]);
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
