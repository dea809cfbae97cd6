-- The few instalments marked in a workstation's payment selection, by party: opening a selection
-- reads these, not every instalment the party ever had.
CREATE INDEX IF NOT EXISTS "ix_FatturaScadenze_Selezionate" ON "FatturaScadenze" ("Cliente_id", "Fornitore_id") WHERE "TemporaneaSelezionata" <> 0;
