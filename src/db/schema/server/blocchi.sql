-- The workstations' queues: tables of no rows that a transaction locks as its first statements
-- (LOCK TABLE takes no snapshot, so what the transaction reads after the wait includes the
-- holder's commit), released by its end: a workstation that stops answering gives them back
-- when the server ends its transaction (idle_in_transaction_session_timeout). `turno`: the
-- key-reading transactions, shared, or one alone; `numerazione_<name>`: each numbering its own,
-- by the name the program gives it in lower case (db/PostgresBlocchi.cpp), so that two
-- numberings never queue behind each other. In a schema of their own, outside the archive's
-- tables. The opening checks each table named here (PostgresDialetto.cpp).
CREATE SCHEMA IF NOT EXISTS pella_blocchi;
CREATE TABLE IF NOT EXISTS pella_blocchi.turno ();
CREATE TABLE IF NOT EXISTS pella_blocchi.numerazione_fattura ();
CREATE TABLE IF NOT EXISTS pella_blocchi.numerazione_preventitestata ();
CREATE TABLE IF NOT EXISTS pella_blocchi.numerazione_contabilitachiusuraivatrimestre ();
CREATE TABLE IF NOT EXISTS pella_blocchi.numerazione_contabilitachiusuraivamensile ();
CREATE TABLE IF NOT EXISTS pella_blocchi.numerazione_cisterne ();
