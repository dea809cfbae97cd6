-- The cash book's totals are the year's amounts summed by the archive: this index holds them beside
-- the history flag and the date by which the file reads the year, so the sum reads the index
-- alone, not every row of the year (200,000 at ten years). It replaces the same index without the
-- amounts, so a cash-book row costs the same indexes to write. (The server reads the year by the
-- rows not yet in history: its own index of them holds the amounts, schema/server/indici.sql.)
DROP INDEX IF EXISTS "ix_finanzia_Storico_Data";
CREATE INDEX IF NOT EXISTS "ix_finanzia_Storico_Data" ON "finanzia" ("Storico", "Data", "Entrata", "Uscita");
