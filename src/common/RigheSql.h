#pragma once
// A document row's net inside the engine's SQL, so that a set statement writes what the program
// computes row by row: `netto_riga(quantita, prezzo, sconto)` is common::NettoRiga of the three
// numbers (each at its shortest decimal, exact, a null as 0) given back as the nearest double,
// 0 when the quantity or the price is 0. SQLite calls NettoRiga itself; the server computes the
// same in exact decimals (schema/server/funzioni.sql).
namespace db {
class Connection;
}

namespace common {

// Gives this connection's engine `netto_riga`; call it before a statement that uses it (cheap,
// and again after the link was opened anew). Throws db::DbError.
void definisciNettoRiga(db::Connection &c);

} // namespace common
