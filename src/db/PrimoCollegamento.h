// What answered at the address of a first link to the server that failed, for the words of its
// refusal. libpq tells why a connection failed only in words (its own or the server's, in either's
// language), so the address is asked again: nothing there, a name the network does not know, no
// answer, a program that is not a PostgreSQL server, or a PostgreSQL server that refused the link.
// Only a password asked and missing, or refused, is told with the password file's advice.
#pragma once

#include <QString>

typedef struct pg_conn PGconn;

namespace db {

// The refusal of `c`, a first link that failed (not for a server full of links, nor one that took
// it and never answered): "Impossibile collegarsi al server dell'archivio: " and what was found at
// its address, with what to check. Looks at the address for at most a few seconds, the wait told
// as any other (a note with "Annulla" on the window). A password written in `address`, even
// inside another part of it, is shown nowhere.
QString messaggioPrimoCollegamento(PGconn *c, const QString &address);

} // namespace db
