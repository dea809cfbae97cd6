-- The workstations' queues: tables of no rows that a transaction locks as its first statements
-- (LOCK TABLE takes no snapshot, so what the transaction reads after the wait includes the
-- holder's commit), released by its end: a workstation that stops answering gives them back
-- when the server ends its transaction (idle_in_transaction_session_timeout). `turno`: the
-- key-reading transactions, shared, or one alone; `numerazione_N`: a numbering, by its name's
-- slot (db/PostgresBlocchi.cpp). In a schema of their own, outside the archive's tables.
CREATE SCHEMA IF NOT EXISTS pella_blocchi;
CREATE TABLE IF NOT EXISTS pella_blocchi.turno ();
DO $$ BEGIN
    FOR i IN 0..15 LOOP
        EXECUTE format('CREATE TABLE IF NOT EXISTS pella_blocchi.numerazione_%s ()', i);
    END LOOP;
END $$;
