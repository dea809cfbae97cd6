-- Each purchase row tells whether its VAT is split (the company pays it to the tax authority),
-- so that the split VAT of a document follows its rows after every edit, for a database created
-- before the column. A document booked under split payment had all its VAT so: all its rows. A
-- document booked with part of its VAT split kept only the amount: step 018 places it.
ALTER TABLE "Movimenti" ADD COLUMN "IvaInScissione" BOOLEAN NOT NULL DEFAULT 0;
ALTER TABLE "NotaCreditoCaricoRighe" ADD COLUMN "IvaInScissione" BOOLEAN NOT NULL DEFAULT 0;
UPDATE "Movimenti" SET "IvaInScissione" = 1 WHERE EXISTS (
    SELECT 1 FROM "fattura" f WHERE f."ID" = "Movimenti"."Fattura_ID" AND f."Carico" <> 0 AND f."ScissionePagamenti" <> 0);
UPDATE "NotaCreditoCaricoRighe" SET "IvaInScissione" = 1 WHERE EXISTS (
    SELECT 1 FROM "fattura" f WHERE f."ID" = "NotaCreditoCaricoRighe"."NotaCredito_ID" AND f."Carico" <> 0 AND f."ScissionePagamenti" <> 0);
