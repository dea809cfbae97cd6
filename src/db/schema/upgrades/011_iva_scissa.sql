-- The VAT of a supplier's split-payment blocks, which the supplier is not owed, for a database
-- created before the column: a purchase document booked under split payment had all its VAT so.
ALTER TABLE "fattura" ADD COLUMN "IvaScissione" REAL DEFAULT 0; -- cifre: importo
UPDATE "fattura" SET "IvaScissione" = "TotImposta" WHERE "Carico" <> 0 AND "ScissionePagamenti" <> 0 AND "TotImposta" IS NOT NULL;
-- A purchase row's final price holds the VAT it adds beyond its rate, as its save now writes it.
UPDATE "Movimenti" SET "PrezzoCompleto" = round((coalesce("PrezzoCompleto", 0) + "RettificaIva") * 100) / 100.0
    WHERE "RettificaIva" <> 0;
UPDATE "NotaCreditoCaricoRighe" SET "ValoreTotale" = round((coalesce("ValoreTotale", 0) + "RettificaIva") * 100) / 100.0
    WHERE "RettificaIva" <> 0;
