-- Indexes only the server has, beside the schema's: the keys by which a transaction reads one
-- document and its rows, instalments and cash-book rows, hashed. The server remembers what a
-- serializable transaction read by index page; in the schema's ordered indexes the documents of
-- the day share the last pages, so a workstation reading one recent document and another writing
-- a new one were taken as touching the same data and one was cancelled. A hashed key sits on its
-- bucket's page; at the default fill factor a bucket holds some three hundred keys, so a new
-- purchase's instalments still landed on a page another workstation had read (the server cancelled
-- the insert, "pivot, during write"). Filled to a tenth, a bucket holds about forty: seven times the
-- buckets (and the pages), each shared by far fewer documents. An archive made on the server before
-- keeps the indexes it has. Links with no document (0) are left out: never looked up by key.
CREATE INDEX IF NOT EXISTS ixh_fattura_id ON fattura USING hash (id) WITH (fillfactor = 10);
CREATE INDEX IF NOT EXISTS ixh_fattdett_numfatt ON fattdett USING hash (numfatt) WITH (fillfactor = 10) WHERE numfatt <> 0;
CREATE INDEX IF NOT EXISTS ixh_notacreditorighe_notacredito_id ON notacreditorighe USING hash (notacredito_id) WITH (fillfactor = 10) WHERE notacredito_id <> 0;
CREATE INDEX IF NOT EXISTS ixh_movimenti_fattura_id ON movimenti USING hash (fattura_id) WITH (fillfactor = 10) WHERE fattura_id <> 0;
CREATE INDEX IF NOT EXISTS ixh_notacreditocaricorighe_notacredito_id ON notacreditocaricorighe USING hash (notacredito_id) WITH (fillfactor = 10) WHERE notacredito_id <> 0;
CREATE INDEX IF NOT EXISTS ixh_fatturascadenze_id ON fatturascadenze USING hash (id) WITH (fillfactor = 10);
CREATE INDEX IF NOT EXISTS ixh_fatturascadenze_fattura_id ON fatturascadenze USING hash (fattura_id) WITH (fillfactor = 10) WHERE fattura_id <> 0;
CREATE INDEX IF NOT EXISTS ixh_finanzia_id ON finanzia USING hash (id) WITH (fillfactor = 10);
CREATE INDEX IF NOT EXISTS ixh_finanzia_fattura_id ON finanzia USING hash (fattura_id) WITH (fillfactor = 10) WHERE fattura_id <> 0;
CREATE INDEX IF NOT EXISTS ixh_finanzia_fatturascadenze_id ON finanzia USING hash (fatturascadenze_id) WITH (fillfactor = 10) WHERE fatturascadenze_id <> 0;
-- The customers' list sorted by the name's title: nulls first, as the program sorts (the schema's
-- index of the name keeps the server's nulls last, the list's own order).
CREATE INDEX IF NOT EXISTS ix_clienti_nominativo_nullprima ON clienti (nominativovisualizzato NULLS FIRST, id) WHERE id IS NOT NULL;
-- The purchases' list in its order (registration date, key), among this year's purchases alone.
-- The schema's index leads with the kind's yes/no columns, which the server compares through their
-- domain as numbers: it never took them as fixed, so that index gave no order and the server walked
-- every document by registration date before the first purchase (378 ms at ten years, not 0.3).
-- This one replaces it on the server, so a purchase costs the same indexes to write.
DROP INDEX IF EXISTS ix_fattura_elencoacquisti;
CREATE INDEX IF NOT EXISTS ix_fattura_elencoacquisti_server ON fattura (dataregistrazione, id) WHERE storico = 0 AND carico = 1 AND fattnota = 0 AND id IS NOT NULL;
-- The sales credit notes' list in its order (the key's: its SQL names none), among this year's
-- credit notes alone, for the same reason: the server walked every document by key, the years
-- before and the invoices, up to the first credit note of the year (1.3 s at ten years).
-- It replaces the file's (which leads with the kind's yes/no columns), so a credit note costs the
-- same indexes to write.
DROP INDEX IF EXISTS ix_fattura_elenconotecredito;
CREATE INDEX IF NOT EXISTS ix_fattura_elenconotecredito_server ON fattura (id) WHERE storico = 0 AND carico = 0 AND fattnota = 1 AND id IS NOT NULL;
-- The cash book's totals of the year: the server reads the year by the rows not yet in history
-- (ix_finanzia_dastoricizzare), whose rows it must then visit for their amounts (200,000 at ten
-- years). This index of the same rows holds the amounts, so the sum reads the index alone; the
-- year roll-over keeps the narrower one.
CREATE INDEX IF NOT EXISTS ix_finanzia_importianno ON finanzia (data, entrata, uscita) WHERE storico = 0 AND data IS NOT NULL;
-- The start-up's roll-over asks, at every start of every workstation, for this year's documents
-- still out of history dated before the year (none, at almost every start). The schema's partial
-- indexes hold this year's documents of every kind by date: the planner, taking the flag and the
-- date as unrelated, expected most of them before the year and walked this year's documents by an
-- index of the flag and the kind instead (the purchases, by every registration date of the past),
-- half a second at ten years. Each kind by its own date, among this year's rows of that kind
-- alone, is one descent the planner ranks first at any size; they replace the schema's ones, so a
-- document costs the same indexes to write.
DROP INDEX IF EXISTS ix_fattura_dastoricizzare_data;
DROP INDEX IF EXISTS ix_fattura_dastoricizzare_dataregistrazione;
CREATE INDEX IF NOT EXISTS ix_fattura_venditedastoricizzare_server ON fattura (data) WHERE storico = 0 AND carico = 0 AND data IS NOT NULL;
CREATE INDEX IF NOT EXISTS ix_fattura_acquistidastoricizzare_server ON fattura (dataregistrazione) WHERE storico = 0 AND carico = 1 AND dataregistrazione IS NOT NULL;
-- The instalments marked paid without a payment date (none, at almost every start) by an index of
-- those alone: the planner took the open instalments' index (every instalment without a date) and
-- read each to find none marked paid, 178 ms at ten years.
CREATE INDEX IF NOT EXISTS ix_fatturascadenze_pagatesenzadata_server ON fatturascadenze (id) WHERE pagato = 1 AND datapagamento IS NULL;
-- The suppliers' schedule windows (open and paid instalments of kind 'C' or 'B', a third of all) in
-- their order (due date, number, key), among their own instalments alone. The schema's indexes of
-- every open and every paid instalment hold the customers' too: at ten years the planner, expecting
-- the suppliers' open ones spread over them, walked every instalment by its due date instead
-- (79,000 passed over before a first page, 280 ms against 2). Each window's condition is its
-- index's, so a page is one descent of it, with nothing passed over and nothing sorted.
CREATE INDEX IF NOT EXISTS ix_fatturascadenze_scadenzefornitori_server ON fatturascadenze (datascadenza, numero, id) WHERE datapagamento IS NULL AND (tipo = 'C' OR tipo = 'B');
CREATE INDEX IF NOT EXISTS ix_fatturascadenze_pagamentifornitori_server ON fatturascadenze (datascadenza, numero, id) WHERE datapagamento IS NOT NULL AND (tipo = 'C' OR tipo = 'B');
