-- What the import of a supplier's file reads by key, for a database created before the indexes:
-- the supplier by its VAT number or tax code as the file writes them, and a document already
-- booked by the supplier's number and date.
CREATE INDEX "ix_Fornitor_Iva_File" ON "Fornitor" (upper(trim("Iva")));
CREATE INDEX "ix_Fornitor_CodFiscale_File" ON "Fornitor" (upper(trim("CodFiscale")));
CREATE INDEX "ix_fattura_NumeroCarico_Data" ON "fattura" ("NumeroCarico", "Data");
