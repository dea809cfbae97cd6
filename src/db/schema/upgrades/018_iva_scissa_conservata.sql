-- A purchase booked with part of its VAT split kept only the amount (IvaScissione); its rows'
-- split mark must give that amount again, or the next save changes what the document owes. The
-- rows of a rate are marked only when that rate alone has that VAT (the rate's net at the rate to
-- the cent, plus what its rows add beyond it). Where no rate or more than one has it (two rates
-- with the same VAT, the split VAT spread over two rates) the amount is kept as it is on two rows
-- of net 0 at one of the document's rates: one split carrying it, one not taking it away again,
-- so the document's VAT is unchanged. Importing the supplier's file again puts the split VAT on
-- its own rows and drops these two (NumeroRiga 20001 and 20002).
-- A database marked by an earlier form of step 014, which marked every rate with that VAT, is
-- mended the same way where its marks do not give the amount kept; a document saved since then
-- already owes what its marks give (its amount before is lost, and it may have been paid so): it
-- is left as it is, and importing its file again offers to correct its marks as the file says.
CREATE TEMP TABLE "IvaScissaDaPorre" ("ID" INTEGER);
INSERT INTO "IvaScissaDaPorre" ("ID") SELECT f."ID" FROM "fattura" f
    WHERE f."Carico" <> 0 AND f."FattNota" = 0 AND f."ScissionePagamenti" = 0 AND f."IvaScissione" <> 0
    AND abs(f."IvaScissione" - coalesce((SELECT sum(x."Iva") FROM (
        SELECT round(coalesce(sum(r."TotaleImponibile"), 0) * r."AliquotaIva") / 100.0 + coalesce(sum(r."RettificaIva"), 0) AS "Iva"
        FROM "Movimenti" r WHERE r."Fattura_ID" = f."ID" AND r."IvaInScissione" <> 0 AND r."Um" IS NOT NULL
        GROUP BY r."AliquotaIva") x), 0)) >= 0.005;
INSERT INTO "IvaScissaDaPorre" ("ID") SELECT f."ID" FROM "fattura" f
    WHERE f."Carico" <> 0 AND f."FattNota" <> 0 AND f."ScissionePagamenti" = 0 AND f."IvaScissione" <> 0
    AND abs(f."IvaScissione" - coalesce((SELECT sum(x."Iva") FROM (
        SELECT round(coalesce(sum(r."TotaleImponibile"), 0) * r."AliquotaIva") / 100.0 + coalesce(sum(r."RettificaIva"), 0) AS "Iva"
        FROM "NotaCreditoCaricoRighe" r WHERE r."NotaCredito_ID" = f."ID" AND r."IvaInScissione" <> 0 AND r."Um" IS NOT NULL
        GROUP BY r."AliquotaIva") x), 0)) >= 0.005;
UPDATE "Movimenti" SET "IvaInScissione" = 0 WHERE "Fattura_ID" IN (SELECT "ID" FROM "IvaScissaDaPorre");
UPDATE "NotaCreditoCaricoRighe" SET "IvaInScissione" = 0 WHERE "NotaCredito_ID" IN (SELECT "ID" FROM "IvaScissaDaPorre");
UPDATE "Movimenti" SET "IvaInScissione" = 1 WHERE "Fattura_ID" IN (SELECT "ID" FROM "IvaScissaDaPorre") AND 1 = (
    SELECT count(*) FROM (SELECT r."AliquotaIva" FROM "Movimenti" r JOIN "fattura" f ON f."ID" = r."Fattura_ID"
        WHERE r."Fattura_ID" = "Movimenti"."Fattura_ID" AND r."Um" IS NOT NULL GROUP BY r."AliquotaIva"
        HAVING abs(max(f."IvaScissione") - (round(coalesce(sum(r."TotaleImponibile"), 0) * r."AliquotaIva") / 100.0
            + coalesce(sum(r."RettificaIva"), 0))) < 0.005) x)
    AND abs((SELECT f."IvaScissione" FROM "fattura" f WHERE f."ID" = "Movimenti"."Fattura_ID") - (
        SELECT round(coalesce(sum(r."TotaleImponibile"), 0) * "Movimenti"."AliquotaIva") / 100.0 + coalesce(sum(r."RettificaIva"), 0)
        FROM "Movimenti" r WHERE r."Fattura_ID" = "Movimenti"."Fattura_ID" AND r."AliquotaIva" = "Movimenti"."AliquotaIva"
        AND r."Um" IS NOT NULL)) < 0.005;
UPDATE "NotaCreditoCaricoRighe" SET "IvaInScissione" = 1 WHERE "NotaCredito_ID" IN (SELECT "ID" FROM "IvaScissaDaPorre") AND 1 = (
    SELECT count(*) FROM (SELECT r."AliquotaIva" FROM "NotaCreditoCaricoRighe" r JOIN "fattura" f ON f."ID" = r."NotaCredito_ID"
        WHERE r."NotaCredito_ID" = "NotaCreditoCaricoRighe"."NotaCredito_ID" AND r."Um" IS NOT NULL GROUP BY r."AliquotaIva"
        HAVING abs(max(f."IvaScissione") - (round(coalesce(sum(r."TotaleImponibile"), 0) * r."AliquotaIva") / 100.0
            + coalesce(sum(r."RettificaIva"), 0))) < 0.005) x)
    AND abs((SELECT f."IvaScissione" FROM "fattura" f WHERE f."ID" = "NotaCreditoCaricoRighe"."NotaCredito_ID") - (
        SELECT round(coalesce(sum(r."TotaleImponibile"), 0) * "NotaCreditoCaricoRighe"."AliquotaIva") / 100.0 + coalesce(sum(r."RettificaIva"), 0)
        FROM "NotaCreditoCaricoRighe" r WHERE r."NotaCredito_ID" = "NotaCreditoCaricoRighe"."NotaCredito_ID"
        AND r."AliquotaIva" = "NotaCreditoCaricoRighe"."AliquotaIva" AND r."Um" IS NOT NULL)) < 0.005;
INSERT INTO "Movimenti" ("Fattura_ID", "NumeroRiga", "Um", "ValoreUnitario", "AliquotaIva", "Iva_ID", "TotaleImponibile", "PrezzoCompleto",
                         "RettificaIva", "IvaInScissione", "ImportatoXml", "Descrizione", "Data", "ContabilitaConti_ID", "Storico")
    SELECT m."Fattura_ID", n."Numero", 1, 0, m."AliquotaIva", m."Iva_ID", 0, n."Segno" * f."IvaScissione", n."Segno" * f."IvaScissione",
           n."Scissa", 1, n."Descrizione", m."Data", m."ContabilitaConti_ID", m."Storico"
    FROM "Movimenti" m JOIN "fattura" f ON f."ID" = m."Fattura_ID" CROSS JOIN (
        SELECT 20001 AS "Numero", 1 AS "Segno", 1 AS "Scissa",
               'IVA in scissione dei pagamenti registrata prima che le righe la indicassero: importa di nuovo il file del fornitore per attribuirla alle sue righe' AS "Descrizione"
        UNION ALL SELECT 20002, -1, 0, 'La stessa IVA in scissione, già compresa nelle righe del documento') n
    WHERE m."Fattura_ID" IN (SELECT "ID" FROM "IvaScissaDaPorre")
    AND m."ID" = (SELECT min(r."ID") FROM "Movimenti" r WHERE r."Fattura_ID" = m."Fattura_ID" AND r."Um" IS NOT NULL)
    AND NOT EXISTS (SELECT 1 FROM "Movimenti" s WHERE s."Fattura_ID" = m."Fattura_ID" AND s."IvaInScissione" <> 0);
INSERT INTO "NotaCreditoCaricoRighe" ("NotaCredito_ID", "NumeroRiga", "Um", "ValoreUnitario", "AliquotaIva", "Iva_ID", "TotaleImponibile",
                                      "ValoreTotale", "RettificaIva", "IvaInScissione", "ImportatoXml", "Descrizione", "Data",
                                      "ContabilitaConti_ID", "Storico")
    SELECT m."NotaCredito_ID", n."Numero", 1, 0, m."AliquotaIva", m."Iva_ID", 0, n."Segno" * f."IvaScissione", n."Segno" * f."IvaScissione",
           n."Scissa", 1, n."Descrizione", m."Data", m."ContabilitaConti_ID", m."Storico"
    FROM "NotaCreditoCaricoRighe" m JOIN "fattura" f ON f."ID" = m."NotaCredito_ID" CROSS JOIN (
        SELECT 20001 AS "Numero", 1 AS "Segno", 1 AS "Scissa",
               'IVA in scissione dei pagamenti registrata prima che le righe la indicassero: importa di nuovo il file del fornitore per attribuirla alle sue righe' AS "Descrizione"
        UNION ALL SELECT 20002, -1, 0, 'La stessa IVA in scissione, già compresa nelle righe del documento') n
    WHERE m."NotaCredito_ID" IN (SELECT "ID" FROM "IvaScissaDaPorre")
    AND m."IDX" = (SELECT min(r."IDX") FROM "NotaCreditoCaricoRighe" r WHERE r."NotaCredito_ID" = m."NotaCredito_ID" AND r."Um" IS NOT NULL)
    AND NOT EXISTS (SELECT 1 FROM "NotaCreditoCaricoRighe" s WHERE s."NotaCredito_ID" = m."NotaCredito_ID" AND s."IvaInScissione" <> 0);
DROP TABLE "IvaScissaDaPorre";
