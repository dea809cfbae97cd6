-- What the start-up's year roll-over asks at every start of every workstation, for a database
-- created before the indexes: the rows still to move into history (a few, this year's) by their
-- date, and the purchases already in history by their registration date. The indexes of the flag
-- and the date answered with a walk over this year's rows, or over every sales document of the past
-- (no registration date), to find that nothing was due. Only rows with a date: an index of all
-- this year's rows would serve, as a whole read, statements that ask by other columns (the next
-- number of a document), and on the server collide with every document saved meanwhile.
CREATE INDEX IF NOT EXISTS "ix_finanzia_DaStoricizzare" ON "finanzia" ("Data") WHERE "Storico" = 0 AND "Data" IS NOT NULL;
CREATE INDEX IF NOT EXISTS "ix_fattura_DaStoricizzare_Data" ON "fattura" ("Data") WHERE "Storico" = 0 AND "Data" IS NOT NULL;
CREATE INDEX IF NOT EXISTS "ix_fattura_DaStoricizzare_DataRegistrazione" ON "fattura" ("DataRegistrazione") WHERE "Storico" = 0 AND "DataRegistrazione" IS NOT NULL;
CREATE INDEX IF NOT EXISTS "ix_fattura_AcquistiStorici" ON "fattura" ("DataRegistrazione") WHERE "Storico" = 1 AND "Carico" = 1 AND "DataRegistrazione" IS NOT NULL;
