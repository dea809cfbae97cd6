-- The cash book's prints read their rows in their order (kind of movement, date, operation, key)
-- through this index: the preview's first page waits for its own rows, not for every row of ten
-- years sorted (on the file and on the server). Nulls where each engine's own ORDER BY puts them,
-- as the prints ask for no other. It replaces the index of the kind alone, which it serves as well.
DROP INDEX IF EXISTS "ix_finanzia_Tipologia_ID";
CREATE INDEX IF NOT EXISTS "ix_finanzia_PrimaNota" ON "finanzia" ("Tipologia_ID", "Data", "Operazione", "ID");
