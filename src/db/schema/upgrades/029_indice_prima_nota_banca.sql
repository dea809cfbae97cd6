-- The bank's cash book (one bank, one month) reads its rows in their order (date, operation, key)
-- through this index: the preview's first page reads that bank's rows of that month, not every row
-- the bank has had over the years, scattered over the whole table and then sorted (at ten years on
-- a file the cache did not hold, a fifth of the archive read before the first page). It replaces
-- the index of the bank alone, which it serves as well.
DROP INDEX IF EXISTS "ix_finanzia_Banca_ID";
CREATE INDEX IF NOT EXISTS "ix_finanzia_PrimaNotaBanca" ON "finanzia" ("Banca_ID", "Data", "Operazione", "ID");
