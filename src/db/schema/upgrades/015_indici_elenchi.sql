-- The invoices' and the purchases' lists read their rows a page at a time in their order (number,
-- registration date), the key breaking ties: each page one descent of these indexes, never a sort
-- of the year's documents. The customers' list pages by "ix_Clienti_Elenco" (step 007).
CREATE INDEX IF NOT EXISTS "ix_fattura_ElencoVendite" ON "fattura" ("Storico", "Carico", "FattNota", "Num", "ID");
CREATE INDEX IF NOT EXISTS "ix_fattura_ElencoAcquisti" ON "fattura" ("Storico", "Carico", "FattNota", "DataRegistrazione", "ID");
