-- The customers' and the suppliers' instalment prints read their documents in their order (the
-- customer and the date, the supplier and the registration date, then the key) through these
-- indexes: the preview's first page waits for its own rows, not for every document of ten years
-- sorted (on the file and on the server). The kind of document last: the other kind's documents
-- are passed over in the index alone, and a read of one kind in no order still scans the table.
CREATE INDEX IF NOT EXISTS "ix_fattura_SituazioneClienti" ON "fattura" ("Cliente", "Data", "ID", "Carico");
CREATE INDEX IF NOT EXISTS "ix_fattura_SituazioneFornitori" ON "fattura" ("Fornitore", "DataRegistrazione", "ID", "Carico");
