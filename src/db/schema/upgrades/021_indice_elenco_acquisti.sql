-- The purchases' list index leads with the columns its condition fixes: without statistics SQLite
-- ranked an index naming no equality below ix_fattura_Storico_DataRegistrazione (Storico = 0) and
-- walked every unarchived sale, whose registration date is null and sorts first, before the first
-- purchase (68 ms at 10x against 6 ms). The server took it either way.
DROP INDEX IF EXISTS "ix_fattura_ElencoAcquisti";
CREATE INDEX "ix_fattura_ElencoAcquisti" ON "fattura" ("Storico", "Carico", "FattNota", "DataRegistrazione", "ID") WHERE "Storico" = 0 AND "Carico" = 1 AND "FattNota" = 0 AND "ID" IS NOT NULL;
