-- The VAT a purchase row adds to its block beyond its net at the rate: the VAT a supplier's
-- e-invoice declares for a block, kept as the supplier charged it, for a database created
-- before the column.
ALTER TABLE "Movimenti" ADD COLUMN "RettificaIva" REAL DEFAULT 0;
ALTER TABLE "NotaCreditoCaricoRighe" ADD COLUMN "RettificaIva" REAL DEFAULT 0;
