-- The instalments still open, in the schedule windows' order (due date, number): the customers'
-- and suppliers' open instalments are a few of all those ever made, and the windows walked every
-- instalment by its due date to test whether it was paid.
CREATE INDEX IF NOT EXISTS "ix_FatturaScadenze_Aperte" ON "FatturaScadenze" ("DataScadenza", "Numero") WHERE "DataPagamento" IS NULL;
