-- A title click on the customers' city, code or province reads the list a page at a time in that
-- order by these indexes, nulls first as the program sorts them (on the server too), instead of
-- sorting every customer for each page (half a second a page at ten years). Only the lists'
-- reads name the condition "Id" IS NOT NULL.
CREATE INDEX IF NOT EXISTS "ix_Clienti_Citta" ON "Clienti" ("Citta" /*NULLS FIRST*/, "Id") WHERE "Id" IS NOT NULL;
CREATE INDEX IF NOT EXISTS "ix_Clienti_Codice" ON "Clienti" ("Codice" /*NULLS FIRST*/, "Id") WHERE "Id" IS NOT NULL;
CREATE INDEX IF NOT EXISTS "ix_Clienti_Provincia" ON "Clienti" ("Provincia" /*NULLS FIRST*/, "Id") WHERE "Id" IS NOT NULL;
