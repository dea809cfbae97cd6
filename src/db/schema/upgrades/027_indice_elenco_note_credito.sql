-- The sales credit notes' list reads its pages in its key's order (its SQL names none) among this
-- year's credit notes: the sales' index keeps them by number, so SQLite sorted the year's credit
-- notes for each page (5,075 at ten years to show 200). This one keeps them by key, leading with
-- the columns the list's condition fixes (step 021). The server has its own (schema/server/indici.sql).
CREATE INDEX IF NOT EXISTS "ix_fattura_ElencoNoteCredito" ON "fattura" ("Storico", "Carico", "FattNota", "ID") WHERE "Storico" = 0 AND "Carico" = 0 AND "FattNota" = 1 AND "ID" IS NOT NULL;
