-- A document found by its number, whatever its kind and year: the schedule windows search their
-- instalments by the number of their document, and read the few of that number from this index
-- rather than every instalment in the window's order, each joined to its document to test it.
CREATE INDEX IF NOT EXISTS "ix_fattura_Num" ON "fattura" ("Num");
