-- The customers' and suppliers' situations print their parties in these orders (name, then key)
-- and read them through these indexes, each party's documents by its own index: the preview's
-- first page waits for its own parties' rows, not for every document of ten years sorted by name
-- (on the file and on the server). Nulls where each engine's own ORDER BY puts them.
CREATE INDEX IF NOT EXISTS "ix_Clienti_Situazione" ON "Clienti" ("NominativoDocumenti", "Id");
CREATE INDEX IF NOT EXISTS "ix_Fornitor_Situazione" ON "Fornitor" ("Fornitore", "Id");
