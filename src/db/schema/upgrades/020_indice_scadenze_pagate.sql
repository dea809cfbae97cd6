-- The paid instalments, in the schedule windows' order (due date, number, key): the payment windows
-- read them a page at a time, each page one descent of this index, never a sort of every payment.
-- Only the lists' reads name the condition "Id" IS NOT NULL, so no other statement takes it.
CREATE INDEX IF NOT EXISTS "ix_FatturaScadenze_Pagate" ON "FatturaScadenze" ("DataScadenza", "Numero", "Id") WHERE "DataPagamento" IS NOT NULL AND "Id" IS NOT NULL;
