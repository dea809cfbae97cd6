#pragma once
// Functions of numbers the program computes, given to the engine's SQL: SQLite calls the
// program's function for each row; the server has the same function in its own SQL
// (schema/server/funzioni.sql), which must give the same results, and needs nothing here.
namespace db {

class Connection;

// Takes the arguments (a null reads as 0) and gives the result.
using FunzioneNumerica = double (*)(const double *argomenti);

// Gives `fn` to this connection's SQL as `name` of `args` arguments (at most 8); defining it again
// replaces it. Throws DbError.
void definisciFunzione(Connection &c, const char *name, int args, FunzioneNumerica fn);

} // namespace db
