/*
 * Turns a report code into a print request and stores it for this workstation. kCatalogo gives
 * each code a template name, some flags and SQL texts with {name} placeholders. prepara finds the
 * entry, checks that the keys it needs are present, and fills the placeholders through kSegnaposti
 * from the keys, the typed criteria and the workstation name. It then picks the template files
 * using the options from leggiOpzioni. A criterion that cannot go into SQL is thrown as
 * CriterioNonValido and returned as a CriteriNonValidi result; scriviRichiesta then replaces the
 * workstation's TempStampa row with the prepared request.
 */
#include "Stampe.h"

#include "common/Dates.h"
#include "common/SqlText.h"
#include "db/Command.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QDir>
#include <QLocale>
#include <algorithm>
#include <limits>
#include <stdexcept>

namespace stampe {
namespace {

// SQL texts that several reports share.
#define SQL_PRIMA_NOTA \
    "SELECT finanzia.Data, TipologiaPrimaNota.Descrizione AS Tipologia, finanzia.Operazione, " \
    "Fornitor.Fornitore, Clienti.NominativoDocumenti as Cliente, finanzia.Entrata, finanzia.Uscita, " \
    "finanzia.Note, finanzia.Tipologia_ID, ModPagamento.Descrizione AS ModalitaPagamento, " \
    "Bank.Banca, Bank.Iban, ContabilitaConti.Descrizione as ContabilitaConto, " \
    "finanzia.Corrispettivi, finanzia.AliquotaIva FROM (((((finanzia LEFT JOIN Clienti ON " \
    "finanzia.Cliente_id = Clienti.Id) LEFT JOIN Fornitor ON finanzia.Fornitore_id = Fornitor.Id) " \
    "LEFT JOIN ModPagamento ON finanzia.ModPagamento_Id = ModPagamento.id) LEFT JOIN Bank ON " \
    "finanzia.Banca_ID = Bank.Id) LEFT JOIN TipologiaPrimaNota ON finanzia.Tipologia_ID = " \
    "TipologiaPrimaNota.Id) LEFT JOIN ContabilitaConti ON finanzia.ContabilitaConti_ID = " \
    "ContabilitaConti.ID"

// Staff costs joined to their person and, when present, the person's category. Code 18 appends a
// WHERE on {Personale} and code 19 an ORDER BY over everyone. The compiler joins adjacent string
// literals, so each catalogue entry still holds one complete text.
#define SQL_COSTI_PERSONALE \
    "SELECT PersonaleCosti.Data, PersonaleCosti.TipologiaCosto, PersonaleCosti.Note, " \
    "PersonaleCosti.Importo, Personale.Personale, CategoriePersonale.Descrizione as " \
    "CategoriaPersonale FROM (PersonaleCosti INNER JOIN Personale ON PersonaleCosti.Personale_ID = " \
    "Personale.Id) LEFT JOIN CategoriePersonale ON Personale.CategoriaPersonale_ID = " \
    "CategoriePersonale.Id"

// Staff deadlines with the person's tax codes and hiring date; only deadlines whose person exists
// appear, because of the INNER JOIN. The text ends with a space. Codes 53 and 54 add the same
// per-person WHERE, and 55 lists everyone ordered by person and due date.
#define SQL_SCADENZE_PERSONALE \
    "SELECT Personale.Personale, Personale.Iva as PartitaIva, Personale.CodFisc as CodiceFiscale, " \
    "PersonaleScadenze.Tipologia, PersonaleScadenze.Descrizione as Scadenza, " \
    "PersonaleScadenze.DataScadenza, PersonaleScadenze.Validato as Effettuato, " \
    "PersonaleScadenze.Note as PersonaleScadenzeNote, " \
    "PersonaleScadenze.DataAvviso,Personale.DataAssunzione FROM PersonaleScadenze INNER JOIN " \
    "Personale ON PersonaleScadenze.Personale_ID = Personale.Id "

// A vehicle with its vehicle type and its driver, aliased Trasportatore; both joins are LEFT, so a
// vehicle without either still appears. Code 48 restricts it to {Vettura}, and code 52 uses the
// text alone, listing every vehicle.
#define SQL_VETTURA \
    "SELECT Vetture.Targa, Vetture.NumTelaio, Vetture.Modello AS Marca, Veicoli.Descrizione AS " \
    "Veicolo, Vetture.Note, Vetture.DataImmatricolazione, Vetture.Cilindrata, Vetture.Colore, " \
    "Vetture.Chilometri, Personale.Personale AS Trasportatore, Vetture.VeicoloDesc FROM (Vetture " \
    "LEFT JOIN Veicoli ON Vetture.Veicolo_ID = Veicoli.Id) LEFT JOIN Personale ON " \
    "Vetture.Personale_ID = Personale.Id"

// Starts from VettureScadenze, so each deadline is one row and the vehicle's columns repeat on
// each of its deadlines. Code 49 keeps one vehicle's deadlines, and code 51 keeps every deadline
// with Validato false, across all vehicles.
#define SQL_SCADENZE_VETTURE \
    "SELECT Vetture.Targa, Vetture.NumTelaio, Vetture.Modello AS Marca, Veicoli.Descrizione AS " \
    "Veicolo, Vetture.Note, Vetture.DataImmatricolazione, Vetture.Cilindrata, Vetture.Colore, " \
    "Vetture.Chilometri, Personale.Personale AS Trasportatore, Vetture.VeicoloDesc, " \
    "VettureScadenze.DataScadenza, VettureScadenze.Descrizione AS ScadenzaDescrizione, " \
    "VettureScadenze.Validato, VettureScadenze.Note,VettureScadenze.DataAvviso FROM VettureScadenze " \
    "LEFT JOIN ((Vetture LEFT JOIN Veicoli ON Vetture.Veicolo_ID = Veicoli.Id) LEFT JOIN Personale " \
    "ON Vetture.Personale_ID = Personale.Id) ON VettureScadenze.Vettura_ID = Vetture.ID"

// Customers not marked as cancelled, with their address fields renamed for the label templates.
// Codes 36, 37 and 38 share the text unchanged, since it has no placeholder, and differ only in
// their flags: 38 prints without the header.
#define SQL_ETICHETTE_CLIENTI \
    "SELECT Clienti.Codice, Clienti.NominativoDocumenti as Descrizione, Clienti.Via, Clienti.Citta, " \
    "Clienti.Provincia, Clienti.Cap, Clienti.Numero as NumCasa  FROM Clienti WHERE " \
    "(((Clienti.Annullato)=0))"

// Salaries with the person's name, already ending in its own ORDER BY (newest year first, then
// month, then person). Codes 65, 66 and 67 therefore append nothing and differ only in the
// template they name.
#define SQL_STIPENDI \
    "SELECT Personale.Personale, PersonaleStipendi.Mese, PersonaleStipendi.Anno, " \
    "PersonaleStipendi.Base, PersonaleStipendi.Giorni, PersonaleStipendi.DataPagamento, " \
    "PersonaleStipendi.ImportoBonifico, PersonaleStipendi.Trasferta, PersonaleStipendi.Assegni, " \
    "PersonaleStipendi.Note, PersonaleStipendi.Addebiti, PersonaleStipendi.Accrediti, " \
    "PersonaleStipendi.Addebiti_Descrizione, PersonaleStipendi.Accrediti_Descrizione FROM " \
    "PersonaleStipendi INNER JOIN Personale ON PersonaleStipendi.Personale_ID = Personale.Id order " \
    "by Anno desc, Mese, Personale"

// One row per report code. The placeholders of the SQL texts are listed in kSegnaposti below.
// The customers' and suppliers' statements (7, 17) group by key: their order puts the key right
// after the name, so two of one name are two groups, not one split wherever their dates cross.
// The cash-book prints end their order on the entry's key: rows of one day and description come
// in the order they were entered, the same on both engines and at every print. So do the
// customers' and suppliers' instalment prints (12, 13), on the document's and the instalment's
// keys, the payments received and made (21, 43) and the schedules (20, 42) on the instalment's,
// the purchases' and suppliers' credit notes' lists (31, 14) on the document's.
const std::vector<Voce> kCatalogo = {
    {.codice = 1, .report = "Clienti", .filtro = true,
     .query = "SELECT Clienti.NominativoDocumenti, Clienti.Cliente as RagioneSociale,Clienti.Cognome, "
         "Clienti.Nome, Clienti.Via, Clienti.Telefono, Clienti.Fax, Clienti.Cellulare, "
         "Clienti.EMail, Clienti.Citta, Clienti.Iva, Clienti.Provincia, Clienti.Cap, "
         "Clienti.CodFiscale, Clienti.Numero, Clienti.Codice, Clienti.SaldoInizioAnno FROM Clienti "
         "WHERE (((Clienti.Annullato)=0))"},
    {.codice = 2, .report = "Tariffe", .filtro = true,
     .query = "SELECT prezziar.Codice, prezziar.Descrizione, prezziar.Prezzo, prezziar.PrezzoCompleto, "
         "prezziar.Sconto, prezziar.AliquotaIva, prezziar.Reparto, prezziar.Note, "
         "prezziar.DataInserimento, prezziar.Cliente, UnitaMisura.Descrizione AS UnitaMisura, "
         "prezziar.Tariffa, TipoFatturazione.Descrizione AS TipoFatturazione FROM ((prezziar LEFT "
         "JOIN Clienti ON prezziar.Cliente_ID = Clienti.Id) LEFT JOIN UnitaMisura ON prezziar.Um_Id "
         "= UnitaMisura.Id) LEFT JOIN TipoFatturazione ON prezziar.TipoFatturazione_Id = "
         "TipoFatturazione.id WHERE (((prezziar.Annullato)=0)) ORDER BY prezziar.Cliente, "
         "prezziar.Descrizione"},
    {.codice = 3, .report = "Fornitori", .filtro = true,
     .query = "SELECT Fornitor.Fornitore, Fornitor.VIA, Fornitor.Comune, Fornitor.Cap, Fornitor.Numero, "
         "Fornitor.Telefono, Fornitor.Fax, Fornitor.Iva, Fornitor.Email, Fornitor.CodFiscale, "
         "Fornitor.Provincia, Fornitor.Cellulare, Fornitor.Codice, Fornitor.SaldoInizioAnno FROM "
         "Fornitor WHERE (((Fornitor.Annullato)=0))"},
    {.codice = 4, .report = "NoteCredito", .variante = Variante::RigaIva, .richiede = Richiede::NotaCreditoCorrente,
     .query = "SELECT NotaCreditoRighe.Um, NotaCreditoRighe.ValoreUnitario, NotaCreditoRighe.Sconto, "
         "NotaCreditoRighe.ValoreTotale, NotaCreditoRighe.AliquotaIva, NotaCreditoRighe.Reparto, "
         "NotaCreditoRighe.Scaffale, NotaCreditoRighe.Descrizione, fattura.Data AS FatturaData, "
         "fattura.Num, fattura.TotImposta, fattura.TotFattura, fattura.TotImponibile, "
         "fattura.Cliente, fattura.NCFattNumRif, fattura.NCFattDataRif, fattura.Note, Bank.Banca, "
         "Bank.Comune, Bank.Provincia, Bank.Cap, Bank.Via, Bank.Numero AS BancaNumero, Bank.Iban, "
         "Iva.ID AS Iva_Id, Iva.Descrizione AS IVA_Descrizione, Iva.Pa_Natura_Codice AS IvaNatura, NotaCreditoRighe.Codice, "
         "ModPagamento.Descrizione AS ModPagamento, fattura.ID AS Fatt_ID, Clienti.Via AS CliVia, "
         "Clienti.Citta AS CliCitta, Clienti.Iva  AS CliIva, Clienti.Provincia AS CliProvincia, "
         "Clienti.Cap AS CliCap, Clienti.CodFiscale AS CliCodFiscale, Clienti.Numero AS CliNumero, "
         "Clienti.Codice AS CliCodice, fattura.SerieFatturazione, fattura.NCFatSerieRif, "
         "NotaCreditoRighe.Targa1, UnitaMisura.Descrizione AS UnitaMisura, Nazioni.DENOMINAZ, "
         "Clienti.DestinazioneMerce as CliDestMerce, fattura.Causale,NotaCreditoRighe.NumeroRiga, fattura.ScissionePagamenti "
         "FROM (((((NotaCreditoRighe INNER JOIN (fattura LEFT JOIN Bank ON fattura.Banca_ID = "
         "Bank.Id) ON NotaCreditoRighe.NotaCredito_ID = fattura.ID) LEFT JOIN Iva ON "
         "NotaCreditoRighe.Iva_Id = Iva.ID) LEFT JOIN ModPagamento ON fattura.ModPagamento_Id = "
         "ModPagamento.id) LEFT JOIN Clienti ON fattura.Cliente_ID = Clienti.Id) LEFT JOIN "
         "UnitaMisura ON NotaCreditoRighe.Um_ID = UnitaMisura.Id) LEFT JOIN (Comuni LEFT JOIN "
         "Nazioni ON Comuni.Nazione_ID = Nazioni.IDNazione) ON Clienti.Comune_id = Comuni.ID WHERE "
         "fattura.ID = {NotaCredito} Order by NotaCreditoRighe.NumeroRiga",
     .sottoreport1 = "SELECT FatturaScadenze.Numero, FatturaScadenze.DataScadenza, FatturaScadenze.Operazione, "
         "FatturaScadenze.DataPagamento, FatturaScadenze.Importo, ModPagamento.Descrizione AS "
         "ModPagamento, FatturaScadenze.Note, FatturaScadenze.Dettagli, Bank.Banca, Bank.Iban, "
         "FatturaScadenze.Fattura_ID,ModPagamento.NonVisualizzareStampa FROM (FatturaScadenze LEFT "
         "JOIN ModPagamento ON FatturaScadenze.ModPagamento_Id = ModPagamento.id) LEFT JOIN Bank ON "
         "FatturaScadenze.Banca_ID = Bank.Id Where FatturaScadenze.Fattura_ID = {NotaCredito} order "
         "by FatturaScadenze.Numero, FatturaScadenze.DataScadenza"},
    {.codice = 5, .report = "Preventivi", .variante = Variante::Preventivo,
     .query = "SELECT PreventiTestata.TotalePreventivo, PreventiTestata.Numero, PreventiTestata.Cliente, "
         "PreventiTestata.Data, PreventiRighe.ValoreTotale, PreventiRighe.Descrizione AS Articolo, "
         "PreventiRighe.Um AS Quantità, PreventiRighe.Reparto, PreventiRighe.Scaffale, "
         "PreventiRighe.ValoreUnitario, PreventiRighe.AliquotaIva, PreventiRighe.Sconto, "
         "PreventiRighe.Codice, PreventiTestata.TotImponibile, PreventiTestata.TotImposta, "
         "UnitaMisura.Descrizione AS UnitaMisura, PreventiTestata.DataIngressoVeicolo, "
         "PreventiTestata.DataUscitaVeicolo, PreventiTestata.Giorni, PreventiTestata.ProcPen, "
         "PreventiTestata.Gip, Clienti.Via AS CliVia, Clienti.Telefono AS CliTelefono, Clienti.Fax "
         "AS CliFax, Clienti.Citta AS CliCitta, Clienti.Iva AS CliIva, Clienti.Provincia AS "
         "CliProvincia, Clienti.Cap AS CliCap, Clienti.CodFiscale AS CliCodFiscale, Clienti.Numero "
         "AS CliNumero, Clienti.Codice AS CliCodice, Clienti.DestinazioneMerce AS CliDestMerce, "
         "Sequestri.AutoModello, Sequestri.Proprietario, PreventiTestata.Targa1 as AutoTarga, "
         "Iva.Descrizione as IvaDescrizione, Iva.Pa_Natura_Codice AS IvaNatura,PreventiRighe.NumeroRiga  FROM Sequestri RIGHT JOIN "
         "((((PreventiRighe INNER JOIN PreventiTestata ON PreventiRighe.Prev_ID = "
         "PreventiTestata.ID) LEFT JOIN UnitaMisura ON PreventiRighe.Um_ID = UnitaMisura.Id) LEFT "
         "JOIN Clienti ON PreventiTestata.Cliente_ID = Clienti.Id) LEFT JOIN Iva ON "
         "PreventiRighe.Iva_ID = Iva.ID) ON Sequestri.Preventivo_Id = PreventiTestata.ID "
         "{CondizionePreventivo} Order by PreventiRighe.NumeroRiga"},
    {.codice = 6, .report = "Sequestri", .filtro = true,
     .query = "SELECT Sequestri.Data, Sequestri.Numero, Sequestri.DataDissequestro, "
         "Sequestri.EnteSequestratore, Sequestri.Proprietario, Sequestri.TipoSequestro, "
         "Sequestri.AutoModello, Sequestri.Matricola, Sequestri.AutoTarga, Sequestri.Confisca, "
         "Sequestri.Note FROM Sequestri ORDER BY Sequestri.Data, Sequestri.Numero"},
    {.codice = 7, .report = "PrimaNotaSituazioneClienti",
     .query = "SELECT fattura.Data AS DataFattura, Clienti.Id AS Cliente_ID,  Clienti.NominativoDocumenti "
         "as Cliente, fattura.Num AS Numero, fattura.SerieFatturazione, ModPagamento.Descrizione AS "
         "ModalitaPagamento, fattura.TotImposta, fattura.TotImponibile, fattura.TotFattura, "
         "Bank.Banca, fattura.FattNota, fattura.ID AS IdeFattura, Clienti.SaldoInizioAnno, "
         "fattura.ScissionePagamenti FROM ((fattura LEFT JOIN Bank ON fattura.Banca_ID = Bank.Id) "
         "LEFT JOIN ModPagamento ON fattura.ModPagamento_Id = ModPagamento.id) RIGHT JOIN Clienti ON "
         "fattura.Cliente_ID = Clienti.Id {CriteriFattureClienti} ORDER BY "
         "Clienti.NominativoDocumenti, Clienti.Id, fattura.Data, fattura.ID",
     .sottoreport1 = "SELECT finanzia.Data, finanzia.Operazione, finanzia.Entrata, finanzia.Uscita, "
         "finanzia.Cliente_id, finanzia.Fornitore_id, ModPagamento.Descrizione AS ModPagamento FROM "
         "finanzia LEFT JOIN ModPagamento ON finanzia.ModPagamento_Id = "
         "ModPagamento.id{CriteriPrimaNotaClienti} order by finanzia.Data, finanzia.ID"},
    {.codice = 8, .report = "Fatture", .variante = Variante::RigaIva, .richiede = Richiede::FatturaCorrente,
     .query = "SELECT fattdett.Codice, fattdett.TipoRiga, Iva.ID AS Iva_ID, Iva.Descrizione AS "
         "IVA_Descrizione, Iva.Pa_Natura_Codice AS IvaNatura, fattdett.Reparto, fattdett.AliquotaIva, fattdett.ValoreTotale, "
         "fattdett.Sconto, fattdett.ValoreUnitario, fattdett.Um, fattdett.Descrizione, fattura.Num, "
         "fattura.TotImposta, fattura.TotFattura, fattura.TotImponibile, Bank.Banca, Bank.Comune, "
         "Bank.Provincia, Bank.Cap, Bank.Via, Bank.Numero AS BancaNumero, fattura.Data AS "
         "FatturaData, fattdett.note AS RigheNote, fattura.Note AS TestataNote, "
         "ModPagamento.Descrizione AS ModPagamento, fattdett.note, fattura.ConaiAssolto, "
         "FatturaAspetto.Descrizione AS Aspetto, FatturaPorto.Descrizione AS Porto, "
         "Personale.Personale, Personale.Iva AS PersIva, Personale.CodFisc AS PersCodFisc,  "
         "Personale.Tel AS PerTels, Personale.Fax AS PersFax, Personale.Cell AS PersCell, "
         "Personale.Numero AS PersNum, Personale.Codice AS PersCodice, Comuni.Comune AS PersComune, "
         "Personale.Indirizzo AS PersIndirizzo, Comuni.Provincia AS PersProvincia, "
         "Vettore.Descrizione AS VettoreDesc, Clienti.NominativoDocumenti as Cliente, Clienti.Via AS "
         "CliVia, Clienti.Telefono AS CliTelefono, Clienti.Fax AS CliFax, Clienti.Citta AS CliCitta, "
         "Clienti.Iva AS CliIva, Clienti.Provincia AS CliProvincia, Clienti.Cap AS CliCap, "
         "Clienti.CodFiscale AS CliCodFiscale, Clienti.Numero AS CliNumero, Clienti.Codice AS "
         "CliCodice, Clienti.DestinazioneMerce AS CliDestMerce, Vettore.VettoreVisibile, Comuni.CAP "
         "AS PersCap, fattura.SerieFatturazione, fattdett.RIFDDT, fattdett.DataDDT,  "
         "fattdett.Targa1, fattura.ReferenteIva, UnitaMisura.Descrizione AS UnitaMisura, Bank.Iban "
         "AS IbanAzienda, fattura.TipoTariffa_Id, fattura.TipoFatturazione_Id, "
         "fattura.ComuneFermo_ID, fattura.ComuneDestinazione_ID, fattura.Targa, "
         "fattura.DataIngressoVeicolo, fattura.DataUscitaVeicolo, TipoTariffe.Descrizione AS "
         "TipoTariffa, TipoFatturazione.Descrizione AS TipoFatturazione, Comuni_1.Comune AS "
         "ComuneRitiro, Comuni_2.Comune AS ComuneDestinazione, fattura.Km, fattura.Giorni, "
         "fattura.Causale,fattdett.NumeroRiga, fattura.ScissionePagamenti FROM (((((Vettore RIGHT JOIN (((((((fattdett LEFT JOIN "
         "Iva ON fattdett.Iva_ID = Iva.ID) INNER JOIN ((fattura LEFT JOIN Bank ON fattura.Banca_ID = "
         "Bank.Id) LEFT JOIN ModPagamento ON fattura.ModPagamento_Id = ModPagamento.id) ON "
         "fattdett.NumFatt = fattura.ID) LEFT JOIN Clienti ON fattura.Cliente_ID = Clienti.Id) LEFT "
         "JOIN FatturaAspetto ON fattura.Aspetto_ID = FatturaAspetto.id) LEFT JOIN FatturaPorto ON "
         "fattura.Porto_ID = FatturaPorto.id) LEFT JOIN Personale ON fattura.Personale_ID = "
         "Personale.Id) LEFT JOIN Comuni ON Personale.Comune_Id = Comuni.ID) ON Vettore.id = "
         "fattura.Vettore_ID) LEFT JOIN UnitaMisura ON fattdett.Um_ID = UnitaMisura.Id) LEFT JOIN "
         "TipoTariffe ON fattura.TipoTariffa_Id = TipoTariffe.id) LEFT JOIN TipoFatturazione ON "
         "fattura.TipoFatturazione_Id = TipoFatturazione.id) LEFT JOIN Comuni AS Comuni_1 ON "
         "fattura.ComuneFermo_ID = Comuni_1.ID) LEFT JOIN Comuni AS Comuni_2 ON "
         "fattura.ComuneDestinazione_ID = Comuni_2.ID WHERE fattura.ID = {Fattura} Order by "
         "fattdett.NumeroRiga",
     .sottoreport1 = "SELECT FatturaScadenze.Numero, FatturaScadenze.DataScadenza, FatturaScadenze.Operazione, "
         "FatturaScadenze.DataPagamento, FatturaScadenze.Importo, ModPagamento.Descrizione AS "
         "ModPagamento, FatturaScadenze.Note, FatturaScadenze.Dettagli, Bank.Banca, Bank.Iban, "
         "FatturaScadenze.Fattura_ID,ModPagamento.NonVisualizzareStampa FROM ((FatturaScadenze LEFT "
         "JOIN ModPagamento ON FatturaScadenze.ModPagamento_Id = ModPagamento.id) LEFT JOIN Bank ON "
         "FatturaScadenze.Banca_ID = Bank.Id) INNER JOIN fattura ON FatturaScadenze.Fattura_ID = "
         "fattura.ID Where FatturaScadenze.Fattura_ID = {Fattura} order by FatturaScadenze.Numero, "
         "FatturaScadenze.DataScadenza",
     .sottoreport2 = "SELECT OrdiniClienti.Data, OrdiniClienti.Numero, OrdiniClienti.CodiceCig, "
         "OrdiniClienti.CodiceCup, OrdiniClienti.CodiceCommessaConvenzione, OrdiniClienti.Note FROM "
         "OrdiniClienti INNER JOIN fattura ON OrdiniClienti.Fattura_ID = fattura.ID WHERE fattura.ID "
         "= {Fattura} order by OrdiniClienti.Data"},
    {.codice = 9, .report = "PrimaNota", .filtro = true, .parametro = Parametro::SaldoPrimaNota,
     .query = SQL_PRIMA_NOTA
         " ORDER BY finanzia.Tipologia_ID,finanzia.Data, finanzia.Operazione, finanzia.ID"},
    {.codice = 10, .report = "PrimaNotaClienti", .filtro = true, .parametro = Parametro::SaldoPrimaNota,
     .query = SQL_PRIMA_NOTA
         " ORDER BY finanzia.Tipologia_ID,finanzia.Data, finanzia.Operazione, finanzia.ID"},
    {.codice = 11, .report = "PrimaNotaFornitori", .filtro = true, .parametro = Parametro::SaldoPrimaNota,
     .query = SQL_PRIMA_NOTA
         " ORDER BY finanzia.Tipologia_ID,finanzia.Data, finanzia.Operazione, finanzia.ID"},
    {.codice = 12, .report = "SituazioneClienti", .filtro = true,
     .query = "SELECT fattura.Data AS DataFattura, Clienti.NominativoDocumenti as Cliente, "
         "ClientiCategoria.Descrizione AS CategoriaCliente, fattura.Num AS Numero, "
         "ModPagamento.Descrizione AS ModalitaPagamento, fattura.TotImposta, fattura.TotImponibile, "
         "fattura.TotFattura, fattura.SerieFatturazione, fattura.FattNota, FatturaScadenze.Importo "
         "AS ImportoPagamento, FatturaScadenze.Dettagli AS DettagliPagamento, "
         "FatturaScadenze.DataPagamento, fattura.ID AS IdeFattura, FatturaScadenze.Pagato, "
         "Bank.Banca, Bank.Iban, fattura.ScissionePagamenti FROM ((((FatturaScadenze RIGHT JOIN "
         "fattura ON FatturaScadenze.Fattura_ID = fattura.ID) LEFT JOIN Clienti ON "
         "fattura.Cliente_ID = Clienti.Id) LEFT JOIN ClientiCategoria ON Clienti.Categoria_ID = "
         "ClientiCategoria.ID) LEFT JOIN Bank ON FatturaScadenze.Banca_ID = Bank.Id) LEFT JOIN "
         "ModPagamento ON FatturaScadenze.ModPagamento_Id = ModPagamento.id Where "
         "Fattura.Carico=false ORDER BY fattura.Cliente, fattura.Data, fattura.ID, FatturaScadenze.Id"},
    {.codice = 13, .report = "SituazioneFornitori", .filtro = true,
     .query = "SELECT fattura.Fornitore, fattura.DataRegistrazione, fattura.ProgressivoCarico AS "
         "NumeroRegistrazione, fattura.NumeroCarico AS NumeroFattura, fattura.Data AS DataFattura, "
         "ModPagamento.Descrizione AS ModalitaPagamento, fattura.TotImposta, fattura.TotImponibile, "
         "fattura.TotFattura, fattura.FattNota, FornitorCategoria.Descrizione AS CategoriaFornitore, "
         "FatturaScadenze.Importo AS ImportoPagamento, FatturaScadenze.Dettagli AS "
         "DettagliPagamento, FatturaScadenze.DataPagamento, fattura.ID AS IdeFattura, "
         "FatturaScadenze.Pagato, Bank.Banca, Bank.Iban FROM ((FatturaScadenze RIGHT JOIN ((fattura "
         "LEFT JOIN Fornitor ON fattura.Fornitore_ID = Fornitor.Id) LEFT JOIN FornitorCategoria ON "
         "Fornitor.Categoria_ID = FornitorCategoria.ID) ON FatturaScadenze.Fattura_ID = fattura.ID) "
         "LEFT JOIN Bank ON FatturaScadenze.Banca_ID = Bank.Id) LEFT JOIN ModPagamento ON "
         "FatturaScadenze.ModPagamento_Id = ModPagamento.id Where Fattura.Carico=true ORDER BY "
         "fattura.Fornitore, fattura.DataRegistrazione, fattura.ID, FatturaScadenze.Id"},
    {.codice = 14, .report = "NotaCreditoFornitoreLista", .filtro = true,
     .query = "SELECT fattura.DataRegistrazione, fattura.ProgressivoCarico as Progressivo,fattura.Data, "
         "fattura.NumeroCarico AS Numero, ModPagamento.Descrizione AS ModalitaPagamento, "
         "fattura.TotImposta, fattura.TotImponibile, fattura.TotFattura, Bank.Banca, "
         "fattura.Fornitore FROM (fattura LEFT JOIN Bank ON fattura.Banca_ID = Bank.Id) LEFT JOIN "
         "ModPagamento ON fattura.ModPagamento_Id = ModPagamento.id WHERE fattura.Carico=True and "
         "fattura.FattNota=true ORDER BY fattura.Data, fattura.NumeroCarico, fattura.ID"},
    {.codice = 15, .report = "Bilancio", .filtro = true,
     .query = "SELECT TempBilancio.DescrizioneData,TempBilancio.Carico, TempBilancio.Corrispettivi, "
         "TempBilancio.TotaleIva, TempBilancio.TotaleImponibile, ContabilitaConti.Descrizione as "
         "Conto, ContabilitaRaggruppamenti.Descrizione as Raggruppamento, "
         "ContabilitaClassi.Descrizione as Classe,ContabilitaClassi.Id as IdeClasse FROM "
         "((TempBilancio LEFT JOIN ContabilitaConti ON TempBilancio.ContabilitaConti_ID = "
         "ContabilitaConti.ID) LEFT JOIN ContabilitaRaggruppamenti ON "
         "ContabilitaConti.Raggruppamento_ID = ContabilitaRaggruppamenti.Id) LEFT JOIN "
         "ContabilitaClassi ON ContabilitaRaggruppamenti.Classe_ID = ContabilitaClassi.Id where "
         "TempBilancio.NomeComputer = '{Postazione}'"},
    {.codice = 16, .report = "ChiusuraIva", .filtro = true,
     .query = "SELECT ContabilitaChiusuraIvaTrimestre.Anno, ContabilitaChiusuraIvaTrimestre.Trimestre, "
         "ContabilitaChiusuraIvaTrimestre.AcquistiImponibile, "
         "ContabilitaChiusuraIvaTrimestre.AcquistiImposta, "
         "ContabilitaChiusuraIvaTrimestre.VenditaImponibile, "
         "ContabilitaChiusuraIvaTrimestre.VenditaImposta, "
         "ContabilitaChiusuraIvaTrimestre.CorrispettiviImponibile, "
         "ContabilitaChiusuraIvaTrimestre.CorrispettiviImposta, "
         "ContabilitaChiusuraIvaTrimestre.TotaleIvaDebito, "
         "ContabilitaChiusuraIvaTrimestre.TotaleIvaCredito, "
         "ContabilitaChiusuraIvaTrimestre.CreditoResiduoTrimestrePassato, "
         "ContabilitaChiusuraIvaTrimestreRighe.Iva_ID, ContabilitaChiusuraIvaTrimestreRighe.Carico, "
         "ContabilitaChiusuraIvaTrimestreRighe.Corrispettivi, "
         "ContabilitaChiusuraIvaTrimestreRighe.IvaDescrizione, "
         "ContabilitaChiusuraIvaTrimestreRighe.TotaleIva, "
         "ContabilitaChiusuraIvaTrimestreRighe.TotaleImponibile, ContabilitaTrimestri.Descrizione as "
         "DescrizioneTrimestre FROM ((ContabilitaChiusuraIvaTrimestreRighe INNER JOIN "
         "ContabilitaChiusuraIvaTrimestre ON "
         "ContabilitaChiusuraIvaTrimestreRighe.ContabilitaChiusuraIvaTrimestre_ID = "
         "ContabilitaChiusuraIvaTrimestre.id) LEFT JOIN ContabilitaTrimestri ON "
         "ContabilitaChiusuraIvaTrimestre.Trimestre = ContabilitaTrimestri.Numero) INNER JOIN Iva ON "
         "ContabilitaChiusuraIvaTrimestreRighe.Iva_ID = Iva.ID ORDER BY Carico,Corrispettivi"},
    {.codice = 17, .report = "PrimaNotaSituazioneFornitori",
     .query = "SELECT fattura.Data AS DataFattura, fattura.NumeroCarico AS "
         "Numero,ModPagamento.Descrizione AS ModalitaPagamento, fattura.TotImposta, "
         "fattura.TotImponibile, fattura.TotFattura, Bank.Banca, fattura.FattNota, fattura.ID AS "
         "IdeFattura, Fornitor.Fornitore, fattura.DataRegistrazione, "
         "fattura.ProgressivoCarico,Fornitor.Id as Fornitore_ID,Fornitor.SaldoInizioAnno FROM "
         "((fattura LEFT JOIN Bank ON fattura.Banca_ID = Bank.Id) LEFT JOIN ModPagamento ON "
         "fattura.ModPagamento_Id = ModPagamento.id) RIGHT JOIN Fornitor ON fattura.Fornitore_ID = "
         "Fornitor.Id {CriteriFattureFornitori} ORDER BY Fornitor.Fornitore, Fornitor.Id, fattura.DataRegistrazione, fattura.ID",
     .sottoreport1 = "SELECT finanzia.Data, finanzia.Operazione, finanzia.Entrata, finanzia.Uscita, "
         "finanzia.Cliente_id, finanzia.Fornitore_id, ModPagamento.Descrizione AS ModPagamento FROM "
         "finanzia LEFT JOIN ModPagamento ON finanzia.ModPagamento_Id = "
         "ModPagamento.id{CriteriPrimaNotaFornitori} order by finanzia.Data, finanzia.ID"},
    {.codice = 18, .report = "PersonaleCosti",
     .query = SQL_COSTI_PERSONALE
         " WHERE Personale.ID = {Personale} Order by Data"},
    {.codice = 19, .report = "PersonaleCosti", .filtro = true,
     .query = SQL_COSTI_PERSONALE
         " Order by Personale,Data"},
    {.codice = 20, .report = "Scadenziario", .filtro = true,
     .query = "SELECT FatturaScadenze.DataScadenza, Clienti.NominativoDocumenti as Cliente, "
         "ClientiCategoria.Descrizione as CategoriaCliente, ModPagamento.Descrizione AS "
         "ModalitaPagamento, FatturaScadenze.Importo, fattura.Data AS DataFattura, fattura.Num AS "
         "NumeroFattura, FatturaScadenze.Operazione, fattura.SerieFatturazione, fattura.FattNota, "
         "Bank.Banca, Bank.Iban, Clienti.Telefono, Clienti.Cellulare FROM ((((FatturaScadenze INNER "
         "JOIN fattura ON FatturaScadenze.Fattura_ID = fattura.ID) LEFT JOIN Clienti ON "
         "FatturaScadenze.Cliente_id = Clienti.Id) LEFT JOIN Bank ON FatturaScadenze.Banca_ID = "
         "Bank.Id) LEFT JOIN ModPagamento ON FatturaScadenze.ModPagamento_Id = ModPagamento.id) LEFT "
         "JOIN ClientiCategoria ON Clienti.Categoria_ID = ClientiCategoria.ID WHERE "
         "FatturaScadenze.DataPagamento Is Null AND FatturaScadenze.Tipo <> 'C' AND "
         "FatturaScadenze.Tipo <> 'B' ORDER BY FatturaScadenze.DataScadenza, FatturaScadenze.Id"},
    {.codice = 21, .report = "Pagamenti", .filtro = true,
     .query = "SELECT FatturaScadenze.DataScadenza, Clienti.NominativoDocumenti as Cliente, "
         "ClientiCategoria.Descrizione AS CategoriaCliente, ModPagamento.Descrizione AS "
         "ModalitaPagamento, FatturaScadenze.Importo, fattura.Data AS DataFattura, fattura.Num AS "
         "NumeroFattura, FatturaScadenze.Operazione, fattura.SerieFatturazione, "
         "FatturaScadenze.DataPagamento, FatturaScadenze.Dettagli, fattura.FattNota, Bank.Banca, "
         "Bank.Iban FROM ((((FatturaScadenze INNER JOIN fattura ON FatturaScadenze.Fattura_ID = "
         "fattura.ID) LEFT JOIN Clienti ON FatturaScadenze.Cliente_id = Clienti.Id) LEFT JOIN Bank "
         "ON FatturaScadenze.Banca_ID = Bank.Id) LEFT JOIN ModPagamento ON "
         "FatturaScadenze.ModPagamento_Id = ModPagamento.id) LEFT JOIN ClientiCategoria ON "
         "Clienti.Categoria_ID = ClientiCategoria.ID WHERE FatturaScadenze.DataPagamento Is Not Null "
         "AND FatturaScadenze.Tipo <> 'C' AND FatturaScadenze.Tipo <> 'B' ORDER BY "
         "FatturaScadenze.DataScadenza, FatturaScadenze.Id"},
    {.codice = 22, .report = "Cisterne", .filtro = true,
     .query = "SELECT Cisterne.Descrizione AS Cisterna, Cisterne.Litri, Carburanti.Descrizione AS "
         "Carburante, Carburanti.Prezzo AS PrezzoCarburante, Cisterne.id as Cisterna_ID FROM "
         "Cisterne LEFT JOIN Carburanti ON Cisterne.Carburante_ID = Carburanti.id order by "
         "Cisterne.Descrizione",
     .sottoreport1 = "SELECT CisterneCarico.Data, CisterneCarico.Importo, CisterneCarico.Litri, "
         "CisterneCarico.Cisterna_ID, fattura.Data as FatturaData, fattura.Num as FatturaNumero, "
         "fattura.Fornitore FROM (CisterneCarico INNER JOIN Cisterne ON CisterneCarico.Cisterna_ID = "
         "Cisterne.id) LEFT JOIN fattura ON CisterneCarico.Fattura_ID = fattura.ID order by "
         "Cisterne.Descrizione,CisterneCarico.Data",
     .sottoreport2 = "SELECT VettureCarburante.Cisterna_ID, VettureCarburante.Data, VettureCarburante.Litri, "
         "VettureCarburante.Importo, VettureCarburante.Note, Vetture.Targa, Vetture.NumTelaio, "
         "Personale.Personale, Personale.CodFisc FROM ((VettureCarburante INNER JOIN Cisterne ON "
         "VettureCarburante.Cisterna_ID = Cisterne.id) INNER JOIN Vetture ON "
         "VettureCarburante.Vettura_ID = Vetture.ID) LEFT JOIN Personale ON "
         "VettureCarburante.Personale_ID = Personale.Id order by "
         "Cisterne.Descrizione,VettureCarburante.Data"},
    {.codice = 23, .report = "Calendario", .filtro = true,
     .query = "SELECT Calendario.Id, Calendario.Data, Calendario.TipologiaCalendario, Calendario.Note, "
         "Calendario.Personale, Calendario.Cliente, prezziar.Descrizione as Tariffa FROM Calendario "
         "LEFT JOIN prezziar ON Calendario.Tariffa_ID = prezziar.Id ORDER BY Calendario.Data, "
         "Calendario.Personale"},
    {.codice = 24, .report = "PrimaNotaBanca", .parametro = Parametro::SaldoDigitato,
     .query = SQL_PRIMA_NOTA
         " where Month(Finanzia.Data)={Mese} and Year(Finanzia.Data)= {Anno} and "
         "Finanzia.Banca_ID={Banca} ORDER BY finanzia.Data, finanzia.Operazione, finanzia.ID"},
    {.codice = 25, .report = "Personale", .filtro = true,
     .query = "SELECT Personale.Personale,  CategoriePersonale.Descrizione as Categoria, Personale.Iva AS "
         "PartitaIva, Personale.CodFisc AS CodiceFiscale, Personale.Tel AS telefono, Personale.Fax, "
         "Personale.Cell AS Cellulare, Personale.Indirizzo, Personale.Numero, Comuni.Comune, "
         "Comuni.Provincia, Comuni.CAP, Personale.DataNascita, Personale.Documento, "
         "Personale.DocTipo, Personale.PagaMensile, Personale.TariffaGiornaliera, "
         "Personale.DataAssunzione, Personale.CQC, Personale.Tachigrafo, Personale.DataFineRapporto "
         "FROM (Personale LEFT JOIN Comuni ON Personale.Comune_Id = Comuni.ID) LEFT JOIN "
         "CategoriePersonale ON Personale.CategoriaPersonale_ID = CategoriePersonale.Id WHERE "
         "(((Personale.Annullato)=False))"},
    {.codice = 26, .report = "Etichette", .landscape = false, .testata = false,
     .query = "SELECT TempoEtichetteStatiche.Descrizione, TempoEtichetteStatiche.Prezzo, "
         "TempoEtichetteStatiche.Barre, prezziar.Codice FROM TempoEtichetteStatiche INNER JOIN "
         "prezziar ON TempoEtichetteStatiche.Articolo_ID = prezziar.Id WHERE NomeComputer "
         "='{Postazione}'"},
    {.codice = 27, .report = "PrimaNotaMese", .parametro = Parametro::SaldoDigitato,
     .query = SQL_PRIMA_NOTA
         " where Month(Finanzia.Data)={Mese} and Year(Finanzia.Data)= {Anno} ORDER BY "
         "finanzia.Tipologia_ID,finanzia.Data, finanzia.Operazione, finanzia.ID"},
    {.codice = 28, .report = "ContabilitaSituazioneConto",
     .query = "SELECT TempContabilitaConto.DescrizioneData, ContabilitaConti.Descrizione AS Conto, "
         "ContabilitaRaggruppamenti.Descrizione AS Raggruppamento, ContabilitaClassi.Descrizione AS "
         "Classe, ContabilitaClassi.Id AS IdeClasse, TempContabilitaConto.TotaleImponibile, "
         "TempContabilitaConto.Descrizione, TempContabilitaConto.Tipologia, "
         "TempContabilitaConto.NumeroDocumento, TempContabilitaConto.SerieFatturazione, "
         "TempContabilitaConto.DataDocumento, TempContabilitaConto.DataRegistrazione, "
         "TempContabilitaConto.ProgressivoCarico, TempContabilitaConto.DescrizioneTipologia FROM "
         "((TempContabilitaConto LEFT JOIN ContabilitaConti ON "
         "TempContabilitaConto.ContabilitaConti_ID = ContabilitaConti.ID) LEFT JOIN "
         "ContabilitaRaggruppamenti ON ContabilitaConti.Raggruppamento_ID = "
         "ContabilitaRaggruppamenti.Id) LEFT JOIN ContabilitaClassi ON "
         "ContabilitaRaggruppamenti.Classe_ID = ContabilitaClassi.Id where "
         "TempContabilitaConto.NomeComputer = '{Postazione}' order by "
         "TempContabilitaConto.DescrizioneTipologia,TempContabilitaConto.NumeroDocumento"},
    {.codice = 29, .report = "SequestriNonDissequestrati", .filtro = true,
     .query = "SELECT Sequestri.Data, Sequestri.Numero, Sequestri.EnteSequestratore, "
         "Sequestri.Proprietario, Sequestri.TipoSequestro, Sequestri.AutoModello, "
         "Sequestri.Matricola, Sequestri.AutoTarga, Sequestri.Confisca, Sequestri.Note FROM "
         "Sequestri where Sequestri.DataDissequestro is null or "
         "Sequestri.DataDissequestro<#01/01/1900# ORDER BY Sequestri.Data, Sequestri.Numero"},
    {.codice = 30, .report = "FattureLista", .filtro = true,
     .query = "SELECT fattura.Data AS DataFattura, ClientiCategoria.Descrizione AS CategoriaCliente, "
         "fattura.Num AS Numero, fattura.SerieFatturazione, fattura.Cliente, fattura.Targa, "
         "fattura.DataIngressoVeicolo, fattura.DataUscitaVeicolo, ModPagamento.Descrizione AS "
         "ModoPagamento,Comuni_1.Comune as ComuneFermo, Comuni.Comune as ComuneDestinazione, "
         "TipoFatturazione.Descrizione as TipoFattura, TipoTariffe.Descrizione as Tariffa,  "
         "fattura.TotImposta, fattura.TotFattura, fattura.TotImponibile, fattura.Note, Bank.Banca, "
         "Bank.Iban, fattura.Km, fattura.Giorni, fattura.Depositata, fattura.ScissionePagamenti FROM "
         "(((((((fattura LEFT JOIN ModPagamento ON fattura.ModPagamento_Id = ModPagamento.id) LEFT "
         "JOIN Bank ON fattura.Banca_ID = Bank.Id) LEFT JOIN Clienti ON fattura.Cliente_ID = "
         "Clienti.Id) LEFT JOIN ClientiCategoria ON Clienti.Categoria_ID = ClientiCategoria.ID) LEFT "
         "JOIN TipoTariffe ON fattura.TipoTariffa_Id = TipoTariffe.id) LEFT JOIN TipoFatturazione ON "
         "fattura.TipoFatturazione_Id = TipoFatturazione.id) LEFT JOIN Comuni AS Comuni_1 ON "
         "fattura.ComuneFermo_ID = Comuni_1.ID) LEFT JOIN Comuni ON fattura.ComuneDestinazione_ID = "
         "Comuni.ID WHERE (((fattura.Carico)=False) AND ((fattura.FattNota)=False)) ORDER BY "
         "fattura.Data, fattura.Num"},
    {.codice = 31, .report = "CaricoLista", .filtro = true,
     .query = "SELECT fattura.DataRegistrazione, fattura.ProgressivoCarico, fattura.NumeroCarico AS "
         "Numero, fattura.Data AS DataFattura, ModPagamento.Descrizione AS ModalitaPagamento, "
         "fattura.TotImposta, fattura.TotImponibile, fattura.TotFattura, Bank.Banca, "
         "fattura.Fornitore, FornitorCategoria.Descrizione AS Categoria, Personale.Personale, "
         "Personale.CodFisc, Vetture.Targa, Vetture.VeicoloDesc as Vettura,fattura.RitenutaAcconto "
         "FROM ((((fattura LEFT JOIN Bank ON fattura.Banca_ID = Bank.Id) LEFT JOIN ModPagamento ON "
         "fattura.ModPagamento_Id = ModPagamento.id) LEFT JOIN (Fornitor LEFT JOIN FornitorCategoria "
         "ON Fornitor.Categoria_ID = FornitorCategoria.ID) ON fattura.Fornitore_ID = Fornitor.Id) "
         "LEFT JOIN Personale ON fattura.Personale_ID = Personale.Id) LEFT JOIN Vetture ON "
         "fattura.Vettura_ID = Vetture.ID WHERE fattura.Carico=True and fattura.FattNota=false ORDER "
         "BY fattura.Data, fattura.NumeroCarico, fattura.ID"},
    {.codice = 32, .report = "Avvisi",
     .query = "SELECT Clienti.NominativoDocumenti as Cliente, Clienti.Via AS AssociatoIndirizzo, "
         "Clienti.Telefono AS AssociatoTelefono, Clienti.Cellulare AS AssociatoCellulare, "
         "Clienti.Citta AS AssociatoComune, Clienti.Provincia AS AssociatoProvincia, Clienti.Cap AS "
         "AssociatoCap, Clienti.CodFiscale AS AssociatoCodFiscale, Clienti.Numero AS "
         "AssociatoCivico, TempAvvisi.Testo, Clienti.Iva as PartitaIva FROM (TempAvvisiClienti INNER "
         "JOIN Clienti ON TempAvvisiClienti.Cliente_ID = Clienti.Id) INNER JOIN TempAvvisi ON "
         "TempAvvisiClienti.NomeComputer = TempAvvisi.NomeComputer WHERE "
         "TempAvvisiClienti.NomeComputer ='{Postazione}' ORDER BY Clienti.NominativoDocumenti"},
    {.codice = 33, .report = "NoteCreditoLista", .filtro = true,
     .query = "SELECT fattura.Data, fattura.Num AS Numero, ModPagamento.Descrizione AS ModalitaPagamento, "
         "fattura.TotImposta, fattura.TotImponibile, fattura.TotFattura, fattura.Cliente, "
         "fattura.SerieFatturazione, fattura.Depositata, fattura.ScissionePagamenti FROM (fattura "
         "LEFT JOIN Bank ON fattura.Banca_ID = Bank.Id) LEFT JOIN ModPagamento ON "
         "fattura.ModPagamento_Id = ModPagamento.id WHERE fattura.Carico=False and fattnota=true "
         "ORDER BY fattura.Data, fattura.Num"},
    {.codice = 34, .report = "ChiusuraIvaMensile", .filtro = true,
     .query = "SELECT ContabilitaChiusuraIvaMensile.Anno, ContabilitaChiusuraIvaMensile.Mese, "
         "ContabilitaChiusuraIvaMensile.DescrizioneMese, "
         "ContabilitaChiusuraIvaMensile.AcquistiImponibile, "
         "ContabilitaChiusuraIvaMensile.AcquistiImposta, "
         "ContabilitaChiusuraIvaMensile.VenditaImponibile, "
         "ContabilitaChiusuraIvaMensile.VenditaImposta, "
         "ContabilitaChiusuraIvaMensile.CorrispettiviImponibile, "
         "ContabilitaChiusuraIvaMensile.CorrispettiviImposta, "
         "ContabilitaChiusuraIvaMensile.TotaleIvaDebito, "
         "ContabilitaChiusuraIvaMensile.TotaleIvaCredito, "
         "ContabilitaChiusuraIvaMensile.CreditoResiduoMesePassato, "
         "ContabilitaChiusuraIvaMensileRighe.Iva_ID, ContabilitaChiusuraIvaMensileRighe.Carico, "
         "ContabilitaChiusuraIvaMensileRighe.Corrispettivi, "
         "ContabilitaChiusuraIvaMensileRighe.IvaDescrizione, "
         "ContabilitaChiusuraIvaMensileRighe.TotaleIva, "
         "ContabilitaChiusuraIvaMensileRighe.TotaleImponibile FROM "
         "(ContabilitaChiusuraIvaMensileRighe INNER JOIN ContabilitaChiusuraIvaMensile ON "
         "ContabilitaChiusuraIvaMensileRighe.ContabilitaChiusuraIvaMensile_ID = "
         "ContabilitaChiusuraIvaMensile.id) INNER JOIN Iva ON "
         "ContabilitaChiusuraIvaMensileRighe.Iva_ID = Iva.ID ORDER BY "
         "ContabilitaChiusuraIvaMensileRighe.Carico, ContabilitaChiusuraIvaMensileRighe.Corrispettivi"},
    {.codice = 35, .report = "PreventiviLista", .filtro = true,
     .query = "SELECT PreventiTestata.Numero, PreventiTestata.Data, PreventiTestata.TotImposta, "
         "PreventiTestata.TotImponibile, PreventiTestata.TotalePreventivo, PreventiTestata.Cliente, "
         "PreventiTestata.DataIngressoVeicolo, PreventiTestata.DataUscitaVeicolo, "
         "PreventiTestata.Giorni, PreventiTestata.ProcPen, PreventiTestata.Gip FROM PreventiTestata "
         "order by PreventiTestata.Data, PreventiTestata.Numero"},
    {.codice = 36, .report = "EtichetteClienti", .landscape = false, .filtro = true,
     .query = SQL_ETICHETTE_CLIENTI},
    {.codice = 37, .report = "EtichetteClienti", .landscape = false, .filtro = true,
     .query = SQL_ETICHETTE_CLIENTI},
    {.codice = 38, .report = "EtichetteClienti", .landscape = false, .filtro = true, .testata = false,
     .query = SQL_ETICHETTE_CLIENTI},
    {.codice = 41, .report = "EtichetteAzienda", .landscape = false, .testata = false,
     .query = "SELECT ditta.RagSoc AS Descrizione, ditta.Via, ditta.Comune AS Citta, ditta.Provincia, "
         "ditta.Cap, ditta.Numero AS NumCasa FROM ditta"},
    {.codice = 42, .report = "ScadenziarioFornitori", .filtro = true,
     .query = "SELECT FatturaScadenze.DataScadenza, Fornitor.Fornitore, FornitorCategoria.Descrizione as "
         "CategoriaFornitore, ModPagamento.Descrizione AS ModalitaPagamento, "
         "FatturaScadenze.Importo, fattura.Data AS DataFattura, fattura.NumeroCarico AS "
         "NumeroFattura, FatturaScadenze.Operazione, fattura.SerieFatturazione, fattura.FattNota, "
         "Bank.Banca, Bank.Iban FROM ((((FatturaScadenze INNER JOIN fattura ON "
         "FatturaScadenze.Fattura_ID = fattura.ID) INNER JOIN Fornitor ON "
         "FatturaScadenze.Fornitore_id = Fornitor.Id) LEFT JOIN Bank ON FatturaScadenze.Banca_ID = "
         "Bank.Id) LEFT JOIN ModPagamento ON FatturaScadenze.ModPagamento_Id = ModPagamento.id) LEFT "
         "JOIN FornitorCategoria ON Fornitor.Categoria_ID = FornitorCategoria.ID WHERE "
         "FatturaScadenze.DataPagamento Is Null AND (FatturaScadenze.Tipo = 'C' or "
         "FatturaScadenze.Tipo = 'B') ORDER BY FatturaScadenze.DataScadenza, FatturaScadenze.Id"},
    {.codice = 43, .report = "PagamentiFornitori", .filtro = true,
     .query = "SELECT FatturaScadenze.DataScadenza, Fornitor.Fornitore, FornitorCategoria.Descrizione as "
         "CategoriaFornitore, ModPagamento.Descrizione AS ModalitaPagamento, "
         "FatturaScadenze.Importo, fattura.Data AS DataFattura, fattura.NumeroCarico AS "
         "NumeroFattura, FatturaScadenze.Operazione, fattura.SerieFatturazione, "
         "FatturaScadenze.DataPagamento, FatturaScadenze.Dettagli, fattura.FattNota, Bank.Banca, "
         "Bank.Iban FROM ((((FatturaScadenze INNER JOIN fattura ON FatturaScadenze.Fattura_ID = "
         "fattura.ID) INNER JOIN Fornitor ON FatturaScadenze.Fornitore_id = Fornitor.Id) LEFT JOIN "
         "Bank ON FatturaScadenze.Banca_ID = Bank.Id) LEFT JOIN ModPagamento ON "
         "FatturaScadenze.ModPagamento_Id = ModPagamento.id) LEFT JOIN FornitorCategoria ON "
         "Fornitor.Categoria_ID = FornitorCategoria.ID WHERE FatturaScadenze.DataPagamento Is Not "
         "Null AND (FatturaScadenze.Tipo = 'C' or FatturaScadenze.Tipo = 'B') ORDER BY "
         "FatturaScadenze.DataScadenza, FatturaScadenze.Id"},
    {.codice = 44, .report = "VettureCosti",
     .query = "SELECT VettureCosti.Data, VettureCosti.TipologiaCosto, VettureCosti.Note, Vetture.Targa, "
         "Vetture.NumTelaio, Vetture.Modello AS Marca, Veicoli.Descrizione AS Veicolo, "
         "VettureCosti.Importo, Vetture.DataImmatricolazione, Vetture.Cilindrata, Vetture.Colore, "
         "Vetture.Chilometri, Personale.Personale AS Trasportatore, Vetture.VeicoloDesc FROM "
         "VettureCosti INNER JOIN ((Vetture LEFT JOIN Veicoli ON Vetture.Veicolo_ID = Veicoli.Id) "
         "LEFT JOIN Personale ON Vetture.Personale_ID = Personale.Id) ON VettureCosti.Vettura_ID = "
         "Vetture.ID WHERE Vetture.ID = {Vettura} Order by Data"},
    {.codice = 45, .report = "VettureCarburante",
     .query = "SELECT Vetture.Targa, Vetture.NumTelaio, Vetture.Modello AS Marca, Veicoli.Descrizione AS "
         "TipoVeicolo, Vetture.DataImmatricolazione, Vetture.Cilindrata, Vetture.Colore, "
         "Vetture.Chilometri, Personale.Personale AS Trasportatore, Vetture.VeicoloDesc, "
         "VettureCarburante.Data, VettureCarburante.Litri, VettureCarburante.Importo, "
         "VettureCarburante.Note, VettureSchede.Scheda, Rifornimenti.Descrizione AS Rifornimento, "
         "VettureCarburante.KmArrivo, VettureCarburante.KmPartenza, VettureCarburante.KmDifferenza "
         "FROM (((VettureCarburante INNER JOIN (Vetture LEFT JOIN Veicoli ON Vetture.Veicolo_ID = "
         "Veicoli.Id) ON VettureCarburante.Vettura_ID = Vetture.ID) LEFT JOIN Personale ON "
         "VettureCarburante.Personale_ID = Personale.Id) LEFT JOIN VettureSchede ON "
         "VettureCarburante.VettureScheda_ID = VettureSchede.Id) LEFT JOIN Rifornimenti ON "
         "VettureCarburante.Rifornimento_ID = Rifornimenti.id WHERE Vetture.ID = {Vettura} ORDER BY "
         "VettureCarburante.Data Desc"},
    {.codice = 46, .report = "VettureCostiElenco", .filtro = true,
     .query = "SELECT VettureCosti.Data, VettureCosti.Importo, VettureCosti.TipologiaCosto, "
         "VettureCosti.Note, Vetture.Targa, Vetture.NumTelaio, Vetture.Modello AS Marca, "
         "Veicoli.Descrizione AS Veicolo, Vetture.DataImmatricolazione, Vetture.Cilindrata, "
         "Vetture.Colore, Vetture.Chilometri, Personale.Personale AS Trasportatore, "
         "Vetture.VeicoloDesc FROM VettureCosti INNER JOIN ((Vetture LEFT JOIN Veicoli ON "
         "Vetture.Veicolo_ID = Veicoli.Id) LEFT JOIN Personale ON Vetture.Personale_ID = "
         "Personale.Id) ON VettureCosti.Vettura_ID = Vetture.ID"},
    {.codice = 47, .report = "VettureCarburanteElenco", .filtro = true,
     .query = "SELECT VettureCarburante.Data, VettureCarburante.Litri, VettureCarburante.Importo, "
         "VettureCarburante.KmArrivo, VettureCarburante.KmPartenza, VettureCarburante.KmDifferenza, "
         "VettureSchede.Scheda,VettureSchede.Numero as NumeroScheda, Rifornimenti.Descrizione AS "
         "Rifornimento, VettureCarburante.Note, Carburanti.Descrizione AS TipoCarburante, "
         "Vetture.Targa, Vetture.NumTelaio, Vetture.Modello AS Marca, Veicoli.Descrizione AS "
         "TipoVeicolo, Vetture.DataImmatricolazione, Vetture.Cilindrata, Vetture.Colore, "
         "Personale.Personale AS Autista, Vetture.VeicoloDesc, Vetture.ID AS Vettura_ID FROM "
         "((((VettureCarburante INNER JOIN (Vetture LEFT JOIN Veicoli ON Vetture.Veicolo_ID = "
         "Veicoli.Id) ON VettureCarburante.Vettura_ID = Vetture.ID) LEFT JOIN Carburanti ON "
         "Vetture.Carburante_id = Carburanti.id) LEFT JOIN Personale ON "
         "VettureCarburante.Personale_ID = Personale.Id) LEFT JOIN VettureSchede ON "
         "VettureCarburante.VettureScheda_ID = VettureSchede.Id) LEFT JOIN Rifornimenti ON "
         "VettureCarburante.Rifornimento_ID = Rifornimenti.id Order by "
         "Vetture.ID,VettureCarburante.Data"},
    {.codice = 48, .report = "VettureGenerale",
     .query = SQL_VETTURA
         " WHERE Vetture.ID = {Vettura}"},
    {.codice = 49, .report = "VettureScadenze",
     .query = SQL_SCADENZE_VETTURE
         " WHERE Vetture.ID = {Vettura}"},
    {.codice = 50, .report = "VettureSchede",
     .query = "SELECT Vetture.Targa, Vetture.NumTelaio, Vetture.Modello AS Marca, Veicoli.Descrizione AS "
         "Veicolo, Vetture.Note, Vetture.DataImmatricolazione, Vetture.Cilindrata, Vetture.Colore, "
         "Vetture.Chilometri, Personale.Personale AS Trasportatore, Vetture.VeicoloDesc, "
         "VettureSchede.Scheda, VettureSchede.Numero, VettureSchede.Pin, VettureSchede.Note FROM "
         "VettureSchede LEFT JOIN ((Vetture LEFT JOIN Veicoli ON Vetture.Veicolo_ID = Veicoli.Id) "
         "LEFT JOIN Personale ON Vetture.Personale_ID = Personale.Id) ON VettureSchede.Vettura_ID = "
         "Vetture.ID WHERE Vetture.ID = {Vettura}"},
    {.codice = 51, .report = "VettureScadenzeElenco", .filtro = true,
     .query = SQL_SCADENZE_VETTURE
         " WHERE VettureScadenze.Validato = false "},
    {.codice = 52, .report = "VettureElenco", .filtro = true,
     .query = SQL_VETTURA},
    {.codice = 53, .report = "PersonaleScadenze",
     .query = SQL_SCADENZE_PERSONALE
         " WHERE Personale.ID = {Personale} Order by DataScadenza"},
    {.codice = 54, .report = "PersonaleScadenze",
     .query = SQL_SCADENZE_PERSONALE
         " WHERE Personale.ID = {Personale} Order by DataScadenza"},
    {.codice = 55, .report = "PersonaleScadenze", .filtro = true,
     .query = SQL_SCADENZE_PERSONALE
         " Order by Personale,DataScadenza"},
    {.codice = 57, .report = "VettureCaricoRighe", .filtro = true,
     .query = "SELECT Movimenti.Data, Movimenti.Imputazione, Movimenti.Chilometri, Movimenti.Um, "
         "Movimenti.ValoreUnitario, Movimenti.Sconto, Movimenti.AliquotaIva, "
         "Movimenti.PrezzoCompleto, ContabilitaConti.Descrizione as ContabilitaConto FROM Movimenti "
         "INNER JOIN ContabilitaConti ON Movimenti.ContabilitaConti_ID = ContabilitaConti.ID WHERE "
         "Movimenti.Scarico=False and Movimenti.Vettura_ID={Vettura}"},
    {.codice = 58, .report = "PrivacyClienti",
     .query = "SELECT Clienti.NominativoDocumenti as Cliente, Clienti.Via, Clienti.Telefono, Clienti.Fax, "
         "Clienti.Cellulare, Clienti.EMail, Clienti.Citta, Clienti.Iva, Clienti.Provincia, "
         "Clienti.Cap, Clienti.CodFiscale, Clienti.Numero, Clienti.Codice, Clienti.Internet From "
         "Clienti WHERE Id = {Cliente}"},
    {.codice = 59, .report = "PrivacyFornitori",
     .query = "SELECT Fornitor.Fornitore, Fornitor.VIA, Fornitor.Comune, Fornitor.Cap, Fornitor.Numero, "
         "Fornitor.Telefono, Fornitor.Fax, Fornitor.Email, Fornitor.Iva, Fornitor.CodFiscale, "
         "Fornitor.Provincia, Fornitor.Cellulare, Fornitor.Codice, Fornitor.Internet FROM Fornitor "
         "WHERE Id = {Fornitore}"},
    {.codice = 60, .report = "PrivacyPersonale",
     .query = "SELECT Personale.Personale, Personale.Iva, Personale.CodFisc, Personale.Tel, "
         "Personale.Fax, Personale.Cell, Personale.Indirizzo, Personale.Numero, Personale.Email, "
         "Personale.Codice, Comuni.Comune, Comuni.Provincia, Comuni.CAP FROM Personale LEFT JOIN "
         "Comuni ON Personale.Comune_Id = Comuni.ID WHERE Personale.Id = {Personale}"},
    {.codice = 65, .report = "PersonaleStipendi", .filtro = true,
     .query = SQL_STIPENDI},
    {.codice = 66, .report = "PersonaleStipendiMese", .filtro = true,
     .query = SQL_STIPENDI},
    {.codice = 67, .report = "PersonaleStipendiDescrizioni", .filtro = true,
     .query = SQL_STIPENDI},
};

#undef SQL_PRIMA_NOTA
#undef SQL_COSTI_PERSONALE
#undef SQL_SCADENZE_PERSONALE
#undef SQL_VETTURA
#undef SQL_SCADENZE_VETTURE
#undef SQL_ETICHETTE_CLIENTI
#undef SQL_STIPENDI

// A typed value that cannot be placed in SQL: the message tells the user what to correct.
struct CriterioNonValido {
    // Shown to the user as it stands: prepara copies it into the result's message and discards the
    // partly built request.
    QString messaggio;
};

// A lookup key or a typed number: only its digits reach the SQL.
QString intero(const QString &testo, qint64 minimo, qint64 massimo, const QString &messaggio)
{
    bool ok = false;
    // Trimming comes first, so " 007 " reads as 7. toLongLong leaves ok false on an empty text, on
    // letters such as "12a", or on a value beyond 64 bits.
    const qint64 n = testo.trimmed().toLongLong(&ok);
    // A failed read and an out-of-range value give the same caller-chosen message: for the month,
    // "", "0" and "13" all ask the user to choose the month.
    if (!ok || n < minimo || n > massimo) throw CriterioNonValido{messaggio};
    // The text is rewritten from the parsed number, not copied, so "007" reaches the SQL as 7 and
    // blanks or other characters never do.
    return QString::number(n);
}

// True when the field holds nothing but blanks, slashes and underscores, as an unfilled masked
// date such as "__/__/____" does. all_of over an empty text is true, so an empty field also counts
// as blank. criteri adds no condition for such a date.
bool dataVuota(const QString &testo)
{
    return std::all_of(testo.begin(), testo.end(), [](QChar c) { return c.isSpace() || c == u'/' || c == u'_'; });
}

QString dataSql(const QString &testo)
{
    try {
        // The converted text goes between the # marks that criteri writes around it. Only
        // common::DataSql's std::invalid_argument is turned into CriterioNonValido, so any other
        // exception still leaves prepara.
        return common::DataSql(testo.trimmed());
    } catch (const std::invalid_argument &) {
        // The message quotes the trimmed text, so the user sees which of the two dates was
        // refused.
        throw CriterioNonValido{QStringLiteral("Attenzione data non valida: %1").arg(testo.trimmed())};
    }
}

// The person and date conditions of codes 7 and 17. Each query collects its own: the person
// condition begins with its own " where ", the dates join with " where " or " and ".
struct PezziCriteri {
    // Begins with " where " and ends right before the key, which intero appends as a number.
    const char *soggetto;
    // Ends with the opening # of the lower date; the converted date and a closing # follow.
    const char *daData;
    // Ends with the opening # of the upper date; criteri closes it with " 23.59.59#" so rows of
    // that whole day are included.
    const char *aData;
};

// Builds the condition in the order subject, lower date, upper date. For code 7 with subject "42"
// and only an upper date, the result is " where Clienti.ID=42", then " and ", the upper fragment,
// the converted date and " 23.59.59#". With only a lower date, the first joiner is " where ". With
// all three blank the result is empty and the query keeps every row. The fragments begin with
// whitespace, so the pieces never run together.
QString criteri(const CriteriStampa &c, const PezziCriteri &p)
{
    QString sql;
    // A blank subject means every customer or supplier. A filled one must be a key of at least 1,
    // or the message about the chosen person stops the request.
    if (!c.soggetto.trimmed().isEmpty())
        sql += QLatin1String(p.soggetto)
            + intero(c.soggetto, 1, std::numeric_limits<qint64>::max(),
                     QStringLiteral("Attenzione il cliente o fornitore scelto non è valido."));
    // The joiner is decided at each use from what sql holds so far. A date that follows a blank
    // subject therefore opens the WHERE clause itself.
    const auto congiunzione = [&sql] { return sql.isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and "); };
    // dataSql is reached only for a field that is not blank, so an unfilled mask never gets to
    // DataSql and never fails.
    if (!dataVuota(c.daData)) sql += congiunzione() + QLatin1String(p.daData) + dataSql(c.daData) + u'#';
    if (!dataVuota(c.aData)) sql += congiunzione() + QLatin1String(p.aData) + dataSql(c.aData) + QLatin1String(" 23.59.59#");
    return sql;
}

// The inputs of one prepara call, bundled for the placeholder functions. It holds references only,
// and prepara builds it from its own arguments inside the try block, so it never outlives them.
struct Contesto {
    const Chiavi &chiavi;
    const CriteriStampa &criteri;
    // The workstation name as the caller gave it; kSegnaposti doubles its apostrophes when it is
    // placed.
    const QString &postazione;
};

// The placeholders of the SQL texts and how each is filled.
struct Segnaposto {
    // The name between the braces, without them; espandi compares it exactly, case included.
    const char *nome;
    // A capture-less lambda in kSegnaposti converts to this pointer. It may throw
    // CriterioNonValido, which stops the expansion of the whole request.
    QString (*valore)(const Contesto &);
};

// A key that is not there reads 0: the report comes out empty.
QString numero(const std::optional<qint64> &n) { return QString::number(n.value_or(0)); }

// espandi searches this array in order, and names must be unique for the lookup to be unambiguous.
// The key placeholders never fail, because numero writes 0 for an absent key. Mese, Anno, Banca
// and the four Criteri read typed text and throw CriterioNonValido when it does not fit.
// Postazione is the only raw text placed; the SQL texts put it between apostrophes, so doubling
// them keeps any name inside the literal: "PC'1" becomes PC''1.
const Segnaposto kSegnaposti[] = {
    {"Postazione", [](const Contesto &c) { return common::RaddoppiaApici(c.postazione); }},
    {"NotaCredito", [](const Contesto &c) { return numero(c.chiavi.notaCredito); }},
    // The quote open in the quote editor, or the one linked to the current seizure.
    {"CondizionePreventivo", [](const Contesto &c) -> QString {
         // Both branches filter on the quote key chiavi.preventivo, whether the print starts from
         // the quote editor or from a seizure.
         if (c.chiavi.daSequestro) return QStringLiteral(" WHERE PreventiTestata.Id=") + numero(c.chiavi.preventivo);
         return QStringLiteral(" WHERE PreventiTestata.ID = ") + numero(c.chiavi.preventivo);
     }},
    // From a seizure, the invoice linked to it: its instalments and orders, not those of every
    // invoice with the same plate.
    {"Fattura", [](const Contesto &c) { return numero(c.chiavi.fattura); }},
    {"Cliente", [](const Contesto &c) { return numero(c.chiavi.cliente); }},
    {"Fornitore", [](const Contesto &c) { return numero(c.chiavi.fornitore); }},
    {"Vettura", [](const Contesto &c) { return numero(c.chiavi.vettura); }},
    {"Personale", [](const Contesto &c) { return numero(c.chiavi.personale); }},
    {"Mese", [](const Contesto &c) { return intero(c.criteri.mese, 1, 12, QStringLiteral("Attenzione scegliere il mese.")); }},
    {"Anno", [](const Contesto &c) {
         // Four digits are needed: "24" or "20245" is refused with the message asking for four
         // digits, while any value from 1000 to 9999 passes.
         return intero(c.criteri.anno, 1000, 9999, QStringLiteral("Attenzione scrivere l'anno con quattro cifre."));
     }},
    {"Banca", [](const Contesto &c) {
         // Only code 24 uses it. A blank text, 0 or a negative value fails with the request to
         // choose a bank.
         return intero(c.criteri.banca, 1, std::numeric_limits<qint64>::max(), QStringLiteral("Attenzione scegliere la banca."));
     }},
    {"CriteriFattureClienti", [](const Contesto &c) {
         // Code 7's invoices, filtered on customer and invoice date. With empty criteria nothing
         // is added, and the RIGHT JOIN to Clienti keeps every customer.
         return criteri(c.criteri, {" where Clienti.ID=", " fattura.Data>=#", "\tfattura.Data <=#"});
     }},
    {"CriteriPrimaNotaClienti", [](const Contesto &c) {
         // The same subject and dates applied to the cash-book movements of code 7's sub-report,
         // on finanzia's customer key. Both parts of the print then cover the same customer and
         // period.
         return criteri(c.criteri, {" where Finanzia.Cliente_id=", " finanzia.Data>=#", "\tfinanzia.Data <=#"});
     }},
    {"CriteriFattureFornitori", [](const Contesto &c) {
         // For suppliers (code 17) the dates test the registration date rather than the invoice
         // date, the same column that query sorts on after the supplier.
         return criteri(c.criteri, {" where Fornitor.ID=", " fattura.DataRegistrazione>=#", " fattura.DataRegistrazione <=#"});
     }},
    {"CriteriPrimaNotaFornitori", [](const Contesto &c) {
         // Code 17's sub-report: movements selected by finanzia's supplier key and by their own
         // date.
         return criteri(c.criteri, {" where finanzia.Fornitore_id=", " finanzia.Data >=#", " finanzia.Data <=#"});
     }},
};

// The SQL text with each {placeholder} replaced by its value; a null text stays null.
QString espandi(const char *testo, const Contesto &c)
{
    // A null pointer stands for an absent sub-report and returns a null QString. scriviRichiesta
    // tells that apart from an empty text and leaves the column unwritten.
    if (!testo) return QString();
    // UTF-8, because some texts hold letters outside ASCII, such as code 5's alias Quantità.
    const QString t = QString::fromUtf8(testo);
    QString sql;
    qsizetype da = 0;
    // Each pass copies the template text before the next '{' and then that placeholder's value.
    // The next search runs in t after the '}', never in sql, so a value that contains a brace,
    // such as a workstation name, is not expanded again.
    for (qsizetype a = t.indexOf(u'{'); a >= 0; a = t.indexOf(u'{', da)) {
        const qsizetype b = t.indexOf(u'}', a);
        // nome is the text strictly between the braces: for "= {Fattura} Order" it is Fattura.
        const QString nome = t.mid(a + 1, b - a - 1);
        const auto s = std::find_if(std::begin(kSegnaposti), std::end(kSegnaposti),
                                    [&nome](const Segnaposto &p) { return nome == QLatin1String(p.nome); });
        // An unknown name is a fault in the catalogue, not in the user's input. prepara catches
        // only CriterioNonValido, so this logic_error leaves it.
        if (s == std::end(kSegnaposti)) throw std::logic_error("segnaposto sconosciuto: " + nome.toStdString());
        // With fattura 57, "fattura.ID = {Fattura} Order by" becomes "fattura.ID = 57 Order by".
        sql += QStringView(t).mid(da, a - da) + s->valore(c);
        da = b + 1;
    }
    // The tail after the last '}' closes the text; when there is no placeholder, that tail is all
    // of t.
    return sql + QStringView(t).mid(da);
}

// Landscape templates carry "Lan" before the suffix: "ClientiLan.rpt", "PreventiviLan2.rpt".
void nomiReport(const Voce &v, const Opzioni &opzioni, const QString &cartella, Richiesta &r)
{
    // The entry's base name, such as "Fatture", before any variant mark or suffix.
    QString nome = QString::fromLatin1(v.report);
    QString suffisso;
    // A quote printed without prices takes the suffix "2" and ignores the VAT option. Otherwise,
    // an entry with a variant (codes 4, 5 and 8 set one) takes "NoRigaIva" when rows are not
    // printed VAT-inclusive. Code 8 with documentiRigaIvato false gives FattureNoRigaIva.rpt and
    // FattureNoRigaIvaLan.rpt. Code 5 with prices shown but documentiRigaIvato false gives
    // PreventiviNoRigaIva.rpt.
    if (v.variante == Variante::Preventivo && !opzioni.prezzoPreventivo)
        suffisso = QStringLiteral("2");
    else if (v.variante != Variante::Unica && !opzioni.documentiRigaIvato)
        nome += QLatin1String("NoRigaIva");
    const QDir dir(cartella);
    // Both names are paths inside cartella, joined by QDir::filePath.
    r.nomeReport = dir.filePath(nome + suffisso + QLatin1String(".rpt"));
    // Entries with landscape false (codes 26, 36 to 38 and 41) get the portrait name in both
    // fields, so a request always names two files.
    r.nomeReportLandscape = v.landscape ? dir.filePath(nome + QLatin1String("Lan") + suffisso + QLatin1String(".rpt"))
                                        : r.nomeReport;
}

// The opening balance typed for codes 24 and 27. A blank field gives no value, so no Parametro is
// written. The Italian form is tried first, so "1.234,56" reads as 1234.56. Text it rejects is
// tried in the C form, with '.' as the decimal point. Text neither form accepts, such as "12a",
// stops the request with a message naming it.
std::optional<double> saldoDigitato(const QString &testo)
{
    const QString t = testo.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    double saldo = QLocale(QLocale::Italian, QLocale::Italy).toDouble(t, &ok);
    if (!ok) saldo = QLocale::c().toDouble(t, &ok);
    if (!ok) throw CriterioNonValido{QStringLiteral("Attenzione il saldo iniziale non è un numero valido: %1").arg(t)};
    return saldo;
}

// True when the entry needs a document key the caller lacks. A credit-note print needs the note.
// An invoice print needs the invoice unless it comes from a seizure, where a missing invoice reads
// 0 and gives empty parts. Entries that require nothing never lack anything.
bool manca(const Voce &v, const Chiavi &k)
{
    switch (v.richiede) {
    case Richiede::NotaCreditoCorrente:
        return !k.notaCredito;
    case Richiede::FatturaCorrente:
        return !k.daSequestro && !k.fattura;
    case Richiede::Niente:
        break;
    }
    return false;
}

} // namespace

// The table itself, by reference. It is a namespace-scope object, so the reference stays valid for
// as long as the program runs.
const std::vector<Voce> &catalogo() { return kCatalogo; }

// A linear search for the first entry with the code. Codes absent from the table, such as 39, 40,
// 56 and 61 to 64, give nullptr.
const Voce *voce(int codice)
{
    const auto v = std::find_if(kCatalogo.begin(), kCatalogo.end(), [codice](const Voce &e) { return e.codice == codice; });
    return v == kCatalogo.end() ? nullptr : &*v;
}

// Reads the first options row. When the table is empty, the Opzioni defaults come back unchanged.
Opzioni leggiOpzioni(db::Connection &c)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("select top 1 PrezzoPreventivo, DocumentiRigaIvato, SaldoInizialePrimaNota, StampanteDefault, "
                            "TipoEsportazione from opzioni"));
    q.open();
    Opzioni o;
    if (q.isEmpty()) return o;
    // prepara's template choice depends on these two flags: the "2" suffix for quotes without
    // prices, and "NoRigaIva" for documents not printed VAT-inclusive.
    o.prezzoPreventivo = q.fieldByName(QStringLiteral("PrezzoPreventivo")).asBoolean();
    o.documentiRigaIvato = q.fieldByName(QStringLiteral("DocumentiRigaIvato")).asBoolean();
    // Read as a number with decimals; prepara passes it as the parameter of codes 9, 10 and 11.
    o.saldoInizialePrimaNota = q.fieldByName(QStringLiteral("SaldoInizialePrimaNota")).asFloat();
    o.stampanteDefault = q.fieldByName(QStringLiteral("StampanteDefault")).asBoolean();
    o.tipoEsportazione = q.fieldByName(QStringLiteral("TipoEsportazione")).asInteger();
    return o;
}

// Builds the request for a code from its arguments alone, with no database access. An unknown code
// returns the default Esito, and a missing key returns NienteDaStampare with no request. A bad
// criterion returns CriteriNonValidi with its message. Otherwise the result holds the expanded
// queries, the optional parameter, both template names and the filter and header flags.
Esito prepara(int codice, const Chiavi &chiavi, const CriteriStampa &criteri, const Opzioni &opzioni, const QString &postazione,
              const QString &cartellaReport)
{
    Esito esito;
    const Voce *v = voce(codice);
    if (!v) return esito; // a code without an entry: a request with no report and no query
    // Checked before any expansion, so a missing key gives nothing to print rather than a query
    // filtered on 0.
    if (manca(*v, chiavi)) {
        esito.tipo = Esito::NienteDaStampare;
        return esito;
    }
    Richiesta &r = esito.richiesta;
    try {
        // c refers to the arguments, which outlive the try block and every expansion done inside
        // it.
        const Contesto c{chiavi, criteri, postazione};
        // The texts expand in this order. The first CriterioNonValido stops at that text, and the
        // catch below drops whatever was already filled in.
        r.query = espandi(v->query, c);
        r.sottoreport1 = espandi(v->sottoreport1, c);
        r.sottoreport2 = espandi(v->sottoreport2, c);
        // Each entry has one kind of parameter, so at most one of these two assignments runs. For
        // codes 9 to 11 the options' balance is always set, even when it is 0.
        if (v->parametro == Parametro::SaldoPrimaNota) r.parametro = opzioni.saldoInizialePrimaNota;
        // Codes 24 and 27 take the typed balance, which may leave parametro empty when the field
        // is blank.
        if (v->parametro == Parametro::SaldoDigitato) r.parametro = saldoDigitato(criteri.saldoIniziale);
    } catch (const CriterioNonValido &e) {
        // A fresh Richiesta replaces the partly filled one, so no half-expanded SQL reaches
        // scriviRichiesta.
        return Esito{Esito::CriteriNonValidi, Richiesta(), e.messaggio};
    }
    // Template names and flags are set only after every text has expanded; a rejected request
    // carries none of them.
    nomiReport(*v, opzioni, cartellaReport, r);
    r.filtro = v->filtro;
    r.presenzaTestata = v->testata;
    return esito;
}

// Replaces this workstation's request in TempStampa with r, or only deletes it when r is null. w
// supplies the setup flag and the export choices, which go into the same row beside the request.
void scriviRichiesta(db::Connection &c, const QString &postazione, const Richiesta *r, const Scrittura &w)
{
    // Only this workstation's request is replaced; nothing to print leaves none at all.
    return db::inTransaction(c, [&] {
        // The delete comes first because each workstation keeps one request row, and the insert
        // below adds a fresh one. Other workstations' rows are untouched.
        db::Command::execute(&c, QStringLiteral("delete * from TempStampa where NomeComputer = :postazione"), {{":postazione", postazione}});
        if (r) {
            db::Query q(&c);
            // Opened only for TempStampa's columns; the new row is added through this query with
            // append and post.
            q.setSql(QStringLiteral("select * from TempStampa where Id = 0"));
            q.open();
            const auto campo = [&q](const char *nome) { return q.fieldByName(QString::fromLatin1(nome)); };
            q.append();
            // The same fixed program name is stored with every request.
            campo("NomeProgramma").setAsString(QStringLiteral("Pellavantoria"));
            // Null texts, from absent sub-reports, leave their columns unset, while an empty but
            // non-null text would be written.
            if (!r->query.isNull()) campo("Query").setAsString(r->query);
            if (!r->sottoreport1.isNull()) campo("QuerySottoreport1").setAsString(r->sottoreport1);
            if (!r->sottoreport2.isNull()) campo("QuerySottoreport2").setAsString(r->sottoreport2);
            campo("Filtro").setAsBoolean(r->filtro);
            // Set only when prepara set a balance: codes 9 to 11 from the options, and 24 and 27
            // when a balance was typed.
            if (r->parametro) campo("Parametro").setAsFloat(*r->parametro);
            campo("Setup").setAsBoolean(w.setup);
            // Both names are always written; for portrait entries they are the same path.
            campo("NomeReportLandscape").setAsString(r->nomeReportLandscape);
            campo("NomeReport").setAsString(r->nomeReport);
            campo("PresenzaTestata").setAsBoolean(r->presenzaTestata);
            // The workstation column ties the row to this machine; the delete above and the
            // per-workstation queries select rows by it.
            campo("NomeComputer").setAsString(postazione);
            // Export columns are filled only when exporting; otherwise the new row keeps whatever
            // the table gives them.
            if (w.esporta) {
                campo("Esportazione").setAsBoolean(true);
                campo("FileEsportazione").setAsString(w.file);
                campo("TipoEsportazione").setAsInteger(w.tipoEsportazione);
            }
            // A false post becomes a DbError carrying the query's last error, which leaves the
            // transaction lambda as an exception.
            if (!q.post()) throw db::DbError(q.lastError());
        }
    });
}

} // namespace stampe
