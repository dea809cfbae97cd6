-- The invoices' and the purchases' lists read their rows a page at a time in their order (number,
-- registration date), the key breaking ties: each page one descent of these indexes, never a sort
-- of the year's documents. The purchases' index holds only this year's purchases: over every
-- document the server's planner walked the registration dates of the past instead (0.6 s at 10x).
-- Only the lists' reads name the condition "ID" IS NOT NULL, so no other statement takes these
-- indexes (the next progressive of a purchase, read over this year's purchases, would read them
-- whole). The customers' list pages by "ix_Clienti_Elenco" (step 007), made the same way.
CREATE INDEX IF NOT EXISTS "ix_fattura_ElencoVendite" ON "fattura" ("Storico", "Carico", "FattNota", "Num", "ID") WHERE "ID" IS NOT NULL;
CREATE INDEX IF NOT EXISTS "ix_fattura_ElencoAcquisti" ON "fattura" ("DataRegistrazione", "ID") WHERE "Storico" = 0 AND "Carico" = 1 AND "FattNota" = 0 AND "ID" IS NOT NULL;
