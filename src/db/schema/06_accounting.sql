-- Tables of the accounting subsystem. Text columns ignore case (UNOCASE); yes/no columns are
-- BOOLEAN 0/1, never null; dates are text 'YYYY-MM-DD HH:MM:SS'; numbers default to 0 as Access does.

CREATE TABLE "ContabilitaChiusuraIvaMensile" (
    "Id" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Anno" INTEGER DEFAULT 0,
    "Mese" INTEGER DEFAULT 0,
    "AcquistiImponibile" REAL DEFAULT 0, -- cifre: importo
    "AcquistiImposta" REAL DEFAULT 0, -- cifre: importo
    "CorrispettiviImponibile" REAL DEFAULT 0, -- cifre: importo
    "CorrispettiviImposta" REAL DEFAULT 0, -- cifre: importo
    "CreditoResiduoMesePassato" REAL DEFAULT 0, -- cifre: importo
    "DescrizioneMese" TEXT COLLATE UNOCASE,
    "TotaleIvaCredito" REAL DEFAULT 0, -- cifre: importo
    "TotaleIvaDebito" REAL DEFAULT 0, -- cifre: importo
    "VenditaImponibile" REAL DEFAULT 0, -- cifre: importo
    "VenditaImposta" REAL DEFAULT 0, -- cifre: importo
    "AcquistiImponibileNonSoggetta" REAL DEFAULT 0, -- cifre: importo
    "VenditaImponibileNonSoggetta" REAL DEFAULT 0, -- cifre: importo
    "CorrispettiviImponibileNonSoggetta" REAL DEFAULT 0 -- cifre: importo
);

CREATE TABLE "ContabilitaChiusuraIvaMensileRighe" (
    "Id" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Iva_ID" INTEGER DEFAULT 0,
    "Carico" BOOLEAN NOT NULL DEFAULT 0,
    "ContabilitaChiusuraIvaMensile_ID" INTEGER DEFAULT 0,
    "Corrispettivi" BOOLEAN NOT NULL DEFAULT 0,
    "IvaDescrizione" TEXT COLLATE UNOCASE,
    "TotaleImponibile" REAL DEFAULT 0, -- cifre: importo
    "TotaleIva" REAL DEFAULT 0 -- cifre: importo
);
CREATE INDEX "ix_ContabilitaChiusuraIvaMensileRighe_Iva_ID" ON "ContabilitaChiusuraIvaMensileRighe" ("Iva_ID");
CREATE INDEX "ix_ContabilitaChiusuraIvaMensileRighe_ContabilitaChiusuraIvaMensile_ID" ON "ContabilitaChiusuraIvaMensileRighe" ("ContabilitaChiusuraIvaMensile_ID");

CREATE TABLE "ContabilitaChiusuraIvaMensileRigheNonSoggetta" (
    "Id" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Iva_ID" INTEGER DEFAULT 0,
    "ContabilitaChiusuraIvaMensile_ID" INTEGER DEFAULT 0,
    "IvaDescrizione" TEXT COLLATE UNOCASE,
    "Carico" BOOLEAN NOT NULL DEFAULT 0,
    "Corrispettivi" BOOLEAN NOT NULL DEFAULT 0,
    "TotaleIva" REAL DEFAULT 0, -- cifre: importo
    "TotaleImponibile" REAL DEFAULT 0 -- cifre: importo
);
CREATE INDEX "ix_ContabilitaChiusuraIvaMensileRigheNonSoggetta_Iva_ID" ON "ContabilitaChiusuraIvaMensileRigheNonSoggetta" ("Iva_ID");
CREATE INDEX "ix_ContabilitaChiusuraIvaMensileRigheNonSoggetta_ContabilitaChiusuraIvaMensile_ID" ON "ContabilitaChiusuraIvaMensileRigheNonSoggetta" ("ContabilitaChiusuraIvaMensile_ID");

CREATE TABLE "ContabilitaChiusuraIvaTrimestre" (
    "Id" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Anno" INTEGER DEFAULT 0,
    "Trimestre" INTEGER DEFAULT 0,
    "AcquistiImponibile" REAL DEFAULT 0, -- cifre: importo
    "AcquistiImposta" REAL DEFAULT 0, -- cifre: importo
    "CorrispettiviImponibile" REAL DEFAULT 0, -- cifre: importo
    "CorrispettiviImposta" REAL DEFAULT 0, -- cifre: importo
    "CreditoResiduoTrimestrePassato" REAL DEFAULT 0, -- cifre: importo
    "TotaleIvaCredito" REAL DEFAULT 0, -- cifre: importo
    "TotaleIvaDebito" REAL DEFAULT 0, -- cifre: importo
    "VenditaImponibile" REAL DEFAULT 0, -- cifre: importo
    "VenditaImposta" REAL DEFAULT 0, -- cifre: importo
    "AcquistiImponibileNonSoggetta" REAL DEFAULT 0, -- cifre: importo
    "VenditaImponibileNonSoggetta" REAL DEFAULT 0, -- cifre: importo
    "CorrispettiviImponibileNonSoggetta" REAL DEFAULT 0 -- cifre: importo
);

CREATE TABLE "ContabilitaChiusuraIvaTrimestreRighe" (
    "Id" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Iva_ID" INTEGER DEFAULT 0,
    "Carico" BOOLEAN NOT NULL DEFAULT 0,
    "ContabilitaChiusuraIvaTrimestre_ID" INTEGER DEFAULT 0,
    "Corrispettivi" BOOLEAN NOT NULL DEFAULT 0,
    "IvaDescrizione" TEXT COLLATE UNOCASE,
    "TotaleImponibile" REAL DEFAULT 0, -- cifre: importo
    "TotaleIva" REAL DEFAULT 0 -- cifre: importo
);
CREATE INDEX "ix_ContabilitaChiusuraIvaTrimestreRighe_Iva_ID" ON "ContabilitaChiusuraIvaTrimestreRighe" ("Iva_ID");
CREATE INDEX "ix_ContabilitaChiusuraIvaTrimestreRighe_ContabilitaChiusuraIvaTrimestre_ID" ON "ContabilitaChiusuraIvaTrimestreRighe" ("ContabilitaChiusuraIvaTrimestre_ID");

CREATE TABLE "ContabilitaChiusuraIvaTrimestreRigheNonSoggetta" (
    "Id" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Iva_ID" INTEGER DEFAULT 0,
    "ContabilitaChiusuraIvaTrimestre_ID" INTEGER DEFAULT 0,
    "IvaDescrizione" TEXT COLLATE UNOCASE,
    "Carico" BOOLEAN NOT NULL DEFAULT 0,
    "Corrispettivi" BOOLEAN NOT NULL DEFAULT 0,
    "TotaleIva" REAL DEFAULT 0, -- cifre: importo
    "TotaleImponibile" REAL DEFAULT 0 -- cifre: importo
);
CREATE INDEX "ix_ContabilitaChiusuraIvaTrimestreRigheNonSoggetta_Iva_ID" ON "ContabilitaChiusuraIvaTrimestreRigheNonSoggetta" ("Iva_ID");
CREATE INDEX "ix_ContabilitaChiusuraIvaTrimestreRigheNonSoggetta_ContabilitaChiusuraIvaTrimestre_ID" ON "ContabilitaChiusuraIvaTrimestreRigheNonSoggetta" ("ContabilitaChiusuraIvaTrimestre_ID");

CREATE TABLE "ContabilitaClassi" (
    "Id" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Descrizione" TEXT COLLATE UNOCASE
);

CREATE TABLE "ContabilitaConti" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Descrizione" TEXT COLLATE UNOCASE,
    "Raggruppamento_ID" INTEGER DEFAULT 0,
    "Classe" TEXT COLLATE UNOCASE,
    "Raggruppamento" TEXT COLLATE UNOCASE,
    "Conto" TEXT COLLATE UNOCASE
);
CREATE INDEX "ix_ContabilitaConti_Raggruppamento_ID" ON "ContabilitaConti" ("Raggruppamento_ID");

CREATE TABLE "ContabilitaRaggruppamenti" (
    "Id" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Descrizione" TEXT COLLATE UNOCASE,
    "Classe_ID" INTEGER DEFAULT 0
);
CREATE INDEX "ix_ContabilitaRaggruppamenti_Classe_ID" ON "ContabilitaRaggruppamenti" ("Classe_ID");

CREATE TABLE "ContabilitaTrimestri" (
    "Id" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Numero" INTEGER DEFAULT 0,
    "Descrizione" TEXT COLLATE UNOCASE
);

CREATE TABLE "finanzia" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Storico" BOOLEAN NOT NULL DEFAULT 0,
    "Data" DATETIME,
    "Operazione" TEXT COLLATE UNOCASE,
    "Entrata" REAL DEFAULT 0, -- cifre: importo
    "Uscita" REAL DEFAULT 0, -- cifre: importo
    "Note" TEXT COLLATE UNOCASE,
    "Tipologia_ID" INTEGER DEFAULT 0,
    "Tipo" TEXT COLLATE UNOCASE,
    "Fattura_ID" INTEGER DEFAULT 0,
    "Cliente_id" INTEGER DEFAULT 0,
    "Fornitore_id" INTEGER DEFAULT 0,
    "ModPagamento_Id" INTEGER DEFAULT 0,
    "Banca_ID" INTEGER DEFAULT 0,
    "AliquotaIva" REAL DEFAULT 0, -- cifre: libere
    "ContabilitaConti_ID" INTEGER DEFAULT 0,
    "Corrispettivi" BOOLEAN NOT NULL DEFAULT 0,
    "FatturaScadenze_Id" INTEGER DEFAULT 0,
    "Iva_id" INTEGER DEFAULT 0
);
-- With the amounts: the cash book's totals of the year read the index alone. In the list's order
-- (date from the latest, operation, key): a title click reads the list's keys in that order from
-- the index alone (step 030).
CREATE INDEX "ix_finanzia_Storico_Data" ON "finanzia" ("Storico", "Data" DESC, "Operazione", "ID", "Entrata", "Uscita");
-- The year roll-over's: the rows still to move into history, by date.
CREATE INDEX "ix_finanzia_DaStoricizzare" ON "finanzia" ("Data") WHERE "Storico" = 0 AND "Data" IS NOT NULL;
CREATE INDEX "ix_finanzia_Data" ON "finanzia" ("Data");
-- The cash book's prints, in their order (kind of movement, date, operation, key): a preview reads
-- its first page's rows at once instead of waiting for every row sorted. Nulls where each engine's
-- own ORDER BY puts them, as the prints ask for no other. It serves the kind alone as well.
CREATE INDEX "ix_finanzia_PrimaNota" ON "finanzia" ("Tipologia_ID", "Data", "Operazione", "ID");
CREATE INDEX "ix_finanzia_Fattura_ID" ON "finanzia" ("Fattura_ID");
CREATE INDEX "ix_finanzia_Cliente_id" ON "finanzia" ("Cliente_id");
CREATE INDEX "ix_finanzia_Fornitore_id" ON "finanzia" ("Fornitore_id");
CREATE INDEX "ix_finanzia_ModPagamento_Id" ON "finanzia" ("ModPagamento_Id");
-- The bank's cash book (one bank, one month), in its order (date, operation, key): its first page
-- reads that bank's rows of that month alone, not every row of the bank over the years, scattered
-- over the whole table, then sorted. It serves the bank alone as well.
CREATE INDEX "ix_finanzia_PrimaNotaBanca" ON "finanzia" ("Banca_ID", "Data", "Operazione", "ID");
CREATE INDEX "ix_finanzia_ContabilitaConti_ID_Data" ON "finanzia" ("ContabilitaConti_ID", "Data");
CREATE INDEX "ix_finanzia_FatturaScadenze_Id" ON "finanzia" ("FatturaScadenze_Id");
CREATE INDEX "ix_finanzia_Iva_id" ON "finanzia" ("Iva_id");

CREATE TABLE "Iva" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Descrizione" TEXT COLLATE UNOCASE,
    "Iva" REAL DEFAULT 0, -- cifre: libere
    "Pa_Natura_Codice" TEXT COLLATE UNOCASE,
    "NumeroRepartoFiscale" INTEGER DEFAULT 0,
    "ImportatoXml" BOOLEAN NOT NULL DEFAULT 0,
    "NonEliminabile" BOOLEAN NOT NULL DEFAULT 0
);

CREATE TABLE "Mesi" (
    "Id" INTEGER PRIMARY KEY AUTOINCREMENT,
    "numero" INTEGER DEFAULT 0,
    "Mese" TEXT COLLATE UNOCASE
);

CREATE TABLE "PA_Natura" (
    "Id" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Descrizione" TEXT COLLATE UNOCASE,
    "Codice" TEXT COLLATE UNOCASE
);

CREATE TABLE "TempBilancio" (
    "Id" INTEGER PRIMARY KEY AUTOINCREMENT,
    "NomeComputer" TEXT COLLATE UNOCASE,
    "DescrizioneData" TEXT COLLATE UNOCASE,
    "Carico" BOOLEAN NOT NULL DEFAULT 0,
    "TotaleIva" REAL DEFAULT 0, -- cifre: importo
    "TotaleImponibile" REAL DEFAULT 0, -- cifre: importo
    "ContabilitaConti_ID" INTEGER DEFAULT 0,
    "Corrispettivi" BOOLEAN NOT NULL DEFAULT 0
);
CREATE INDEX "ix_TempBilancio_NomeComputer" ON "TempBilancio" ("NomeComputer");
CREATE INDEX "ix_TempBilancio_ContabilitaConti_ID" ON "TempBilancio" ("ContabilitaConti_ID");

CREATE TABLE "TempContabilitaConto" (
    "Id" INTEGER PRIMARY KEY AUTOINCREMENT,
    "NomeComputer" TEXT COLLATE UNOCASE,
    "DescrizioneData" TEXT COLLATE UNOCASE,
    "ContabilitaConti_ID" INTEGER DEFAULT 0,
    "TotaleImponibile" REAL DEFAULT 0, -- cifre: importo
    "Descrizione" TEXT COLLATE UNOCASE,
    "Tipologia" INTEGER DEFAULT 0,
    "NumeroDocumento" TEXT COLLATE UNOCASE,
    "SerieFatturazione" TEXT COLLATE UNOCASE,
    "DataDocumento" DATETIME,
    "DataRegistrazione" DATETIME,
    "ProgressivoCarico" INTEGER DEFAULT 0,
    "DescrizioneTipologia" TEXT COLLATE UNOCASE
);
CREATE INDEX "ix_TempContabilitaConto_NomeComputer" ON "TempContabilitaConto" ("NomeComputer");
CREATE INDEX "ix_TempContabilitaConto_ContabilitaConti_ID" ON "TempContabilitaConto" ("ContabilitaConti_ID");
CREATE INDEX "ix_TempContabilitaConto_DataRegistrazione" ON "TempContabilitaConto" ("DataRegistrazione");

CREATE TABLE "TipologiaPrimaNota" (
    "Id" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Descrizione" TEXT COLLATE UNOCASE
);

