-- A customer lookup reads its rows a page at a time in the order of this index (name, then key),
-- without sorting every customer; only the lookup's reads name the condition, so the customers'
-- list keeps scanning the table.
CREATE INDEX IF NOT EXISTS "ix_Clienti_Elenco" ON "Clienti" ("NominativoVisualizzato", "Id", "Annullato") WHERE "Id" IS NOT NULL;
