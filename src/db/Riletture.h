#pragma once
#include <QObject>

namespace db {

class Query;

// Tells who keeps a copy of some columns of a query (a lookup's narrow list) that the query,
// armed and unread, was armed again (perhaps with another SQL), asked to read again or given
// another filter or sort: nothing was read, so the query says nothing to its own controls, but
// such a copy must be read again.
class Riletture : public QObject {
    Q_OBJECT
public:
    static Riletture &istanza();

Q_SIGNALS:
    void armataCambiata(db::Query *query);
};

} // namespace db
