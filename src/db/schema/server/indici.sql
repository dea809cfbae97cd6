-- Indexes only the server has, beside the schema's: the keys by which a transaction reads one
-- document and its rows, instalments and cash-book rows, hashed. The server remembers what a
-- serializable transaction read by index page; in the schema's ordered indexes the documents of
-- the day share the last pages, so a workstation reading one recent document and another writing
-- a new one were taken as touching the same data and one was cancelled. A hashed key sits on its
-- own bucket's page. Links with no document (0) are left out: they are never looked up by key.
CREATE INDEX IF NOT EXISTS ixh_fattura_id ON fattura USING hash (id);
CREATE INDEX IF NOT EXISTS ixh_fattdett_numfatt ON fattdett USING hash (numfatt) WHERE numfatt <> 0;
CREATE INDEX IF NOT EXISTS ixh_notacreditorighe_notacredito_id ON notacreditorighe USING hash (notacredito_id) WHERE notacredito_id <> 0;
CREATE INDEX IF NOT EXISTS ixh_movimenti_fattura_id ON movimenti USING hash (fattura_id) WHERE fattura_id <> 0;
CREATE INDEX IF NOT EXISTS ixh_notacreditocaricorighe_notacredito_id ON notacreditocaricorighe USING hash (notacredito_id) WHERE notacredito_id <> 0;
CREATE INDEX IF NOT EXISTS ixh_fatturascadenze_id ON fatturascadenze USING hash (id);
CREATE INDEX IF NOT EXISTS ixh_fatturascadenze_fattura_id ON fatturascadenze USING hash (fattura_id) WHERE fattura_id <> 0;
CREATE INDEX IF NOT EXISTS ixh_finanzia_id ON finanzia USING hash (id);
CREATE INDEX IF NOT EXISTS ixh_finanzia_fattura_id ON finanzia USING hash (fattura_id) WHERE fattura_id <> 0;
CREATE INDEX IF NOT EXISTS ixh_finanzia_fatturascadenze_id ON finanzia USING hash (fatturascadenze_id) WHERE fatturascadenze_id <> 0;
