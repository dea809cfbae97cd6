-- The statement of one account, for a database created before the indexes: each source's rows of
-- the account found by the account and their document (the document's date is on its header), the
-- cash book's by the account and the date, so that an account of a few rows reads those rows and
-- the busiest one its rows of the period, not every row of ten years. Each replaces the account's
-- index alone, which it serves as well.
DROP INDEX IF EXISTS "ix_fattdett_ContabilitaConti_ID";
DROP INDEX IF EXISTS "ix_NotaCreditoRighe_ContabilitaConti_ID";
DROP INDEX IF EXISTS "ix_Movimenti_ContabilitaConti_ID";
DROP INDEX IF EXISTS "ix_NotaCreditoCaricoRighe_ContabilitaConti_ID";
DROP INDEX IF EXISTS "ix_finanzia_ContabilitaConti_ID";
CREATE INDEX IF NOT EXISTS "ix_fattdett_ContabilitaConti_ID_NumFatt" ON "fattdett" ("ContabilitaConti_ID", "NumFatt");
CREATE INDEX IF NOT EXISTS "ix_NotaCreditoRighe_ContabilitaConti_ID_NotaCredito_ID" ON "NotaCreditoRighe" ("ContabilitaConti_ID", "NotaCredito_ID");
CREATE INDEX IF NOT EXISTS "ix_Movimenti_ContabilitaConti_ID_Fattura_ID" ON "Movimenti" ("ContabilitaConti_ID", "Fattura_ID");
CREATE INDEX IF NOT EXISTS "ix_NotaCreditoCaricoRighe_ContabilitaConti_ID_NotaCredito_ID" ON "NotaCreditoCaricoRighe" ("ContabilitaConti_ID", "NotaCredito_ID");
CREATE INDEX IF NOT EXISTS "ix_finanzia_ContabilitaConti_ID_Data" ON "finanzia" ("ContabilitaConti_ID", "Data");
