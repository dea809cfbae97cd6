-- Two reads of a document's save or delete that went through the whole table, or a year of it,
-- and so on the server collided with every document saved meanwhile: the credit notes that name
-- an invoice (read when the invoice is deleted) and the next progressive of a purchase document.
CREATE INDEX IF NOT EXISTS "ix_fattura_NCFattIDRif" ON "fattura" ("NCFattIDRif");
CREATE INDEX IF NOT EXISTS "ix_fattura_ProgressivoCarico" ON "fattura" ("Storico", "Carico", "ProgressivoCarico");
