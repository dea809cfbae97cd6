/*
 * A test fixture that builds a database with the schema and seeds it with customers, suppliers,
 * invoices, a credit note, a quote, a seizure, a vehicle, staff, notices and print requests of two
 * workstations. It then resets the process-wide print globals, creates the forms, opens the forms'
 * shared connection on the same file and runs the main form's connect handler. The helpers read
 * and write through that shared connection, except `richiestaSalvata`, which opens its own
 * connection to read what is stored in the file.
 */
#include "PrintFixture.h"
#include "AttesiStampe.h"

#include "app/Forms.h"
#include "app/Frm1.h"
#include "data/CatalogoStampe.h"
#include "data/DB.h"
#include "db/Query.h"

// The seams are rooted in the fixture's temporary directory, and the database is created with the
// full schema before any rows are inserted.
PrintFixture::PrintFixture() : seams(m_dir.path()), db(testing_support::TestDatabase::WithSchema)
{
    // This is the workstation name the code under test writes its `TempStampa` rows under; seeded
    // rows under other names must stay untouched.
    seams.workstation.name = postazione;
    // The seed goes through the database's own connection, since the forms and their connection do
    // not exist yet. In `'AB''123'` the doubled quote is SQL escaping, so the stored plate holds
    // one apostrophe and tests any SQL built from it.
    for (const char *sql : {
             "insert into Clienti (Id, NominativoVisualizzato, NominativoDocumenti) values (1, 'A Rossi', 'Rossi Srl')",
             "insert into Clienti (Id, NominativoVisualizzato, NominativoDocumenti) values (2, 'B Bianchi', 'Bianchi Spa')",
             "insert into Fornitor (Id, Fornitore) values (1, 'Ricambi Srl')",
             "insert into Bank (Id, Banca) values (1, 'Banca del Borgo')",
             "insert into TipoFatturazione (Id, Descrizione) values (1, 'Privati'), (2, 'Enti')",
             "insert into TipoTariffe (Id, Descrizione) values (1, 'Ordinaria')",
             // Two invoices with the plate of the seizure, which is linked to the first one.
             "insert into fattura (ID, Num, Data, Cliente_ID, Targa, TipoTariffa_Id, TipoFatturazione_Id) "
             "values (10, 1, #3/2/2026#, 1, 'AB''123', 1, 2)",
             "insert into fattura (ID, Num, Data, Cliente_ID, Targa, TipoTariffa_Id, TipoFatturazione_Id) "
             "values (11, 2, #3/9/2026#, 2, 'AB''123', 2, 1)",
             "insert into fattdett (NumFatt, NumeroRiga, Descrizione) values (10, 1, 'Traino')",
             "insert into FatturaScadenze (Fattura_ID, Numero, Importo) values (10, 1, 100), (11, 1, 200)",
             "insert into OrdiniClienti (Fattura_ID, Numero) values (10, 'ORD-10'), (11, 'ORD-11')",
             "insert into fattura (ID, Num, Data, Cliente_ID, FattNota) values (12, 1, #3/5/2026#, 1, true)",
             "insert into NotaCreditoRighe (NotaCredito_ID, NumeroRiga, Descrizione) values (12, 1, 'Storno')",
             "insert into PreventiTestata (ID, Numero, Data, Cliente_ID) values (20, 1, #3/1/2026#, 1)",
             "insert into PreventiRighe (Prev_ID, NumeroRiga, Descrizione) values (20, 1, 'Deposito')",
             "insert into Sequestri (Id, Numero, Fattura_Id, Preventivo_Id, AutoTarga) values (30, 1, 10, 20, 'AB''123')",
             "insert into Vetture (ID, Targa) values (40, 'CD456EF')",
             "insert into Personale (Id, Personale) values (50, 'Verdi Mario')",
             "insert into TempAvvisi (NomeComputer, Testo) values ('POSTAZIONE1', 'Avviso nostro'), ('ALTRA', 'Avviso altrui')",
             "insert into TempAvvisiClienti (NomeComputer, Cliente_ID) values ('POSTAZIONE1', 1), ('ALTRA', 2)",
             "update opzioni set SaldoInizialePrimaNota = 250.5",
             // An earlier request of this workstation, and one of another workstation.
             "insert into TempStampa (NomeComputer, NomeReport) values ('POSTAZIONE1', 'vecchia.rpt')",
             "insert into TempStampa (NomeComputer, NomeProgramma, NomeReport, NomeReportLandscape, Query, Filtro, "
             "Setup, PresenzaTestata) values ('ALTRA', 'Pellavantoria', 'altra.rpt', 'altraLan.rpt', 'select 1', true, true, true)",
         })
        testing_support::preparaDati(db.conn(), QString::fromUtf8(sql));
    // These print globals are process-wide, so they are reset here to keep an earlier test's
    // values from reaching this one.
    CodiceStampa = 0;
    EsportaStampa = false;
    FileEsportazioneStampa.clear();
    PercorsoProgrammaStampa.clear();
    DaSequestro = false;
    CriteriStampaDigitati = {};
    // The forms must exist before `form_DB` and `Form1` are used below.
    CreaForms();
    form_DB->Connessione.open(db.path());
    Form1->cmdConnessioneClick(); // the shared queries bound as the start-up binds them
}

PrintFixture::~PrintFixture()
{
    // The globals a test may have set are cleared after the forms are gone, so the next fixture
    // starts from defaults.
    DistruggiForms();
    EsportaStampa = false;
    DaSequestro = false;
    CriteriStampaDigitati = {};
}

CriteriStampa PrintFixture::criteriValidi() { return attesi_stampe::criteri(); }

void PrintFixture::opzioniDocumenti(bool rigaIvato, bool prezzoPreventivo)
{
    // The flags are written as `true`/`false` literals in the Access SQL.
    exec(QStringLiteral("update opzioni set DocumentiRigaIvato = %1, PrezzoPreventivo = %2")
             .arg(rigaIvato ? "true" : "false", prezzoPreventivo ? "true" : "false"));
    // The requery is needed because the options dataset would otherwise keep the values it read
    // before the update.
    form_DB->TableOpzioni->requery();
}

QVariant PrintFixture::scalar(const QString &accessSql) { return form_DB->Connessione.scalar(accessSql); }

// Unlike the seed in the constructor, this runs on the forms' connection, the same one the code
// under test uses.
void PrintFixture::exec(const QString &accessSql) { testing_support::preparaDati(form_DB->Connessione, accessSql); }

int PrintFixture::righe(const QString &nomeComputer)
{
    // The workstation name is put between single quotes in the SQL; `count(*)` gives 0 when the
    // workstation has no request.
    return scalar("select count(*) from TempStampa where NomeComputer = '" + nomeComputer + "'").toInt();
}

QVariantMap PrintFixture::richiesta(const QString &nomeComputer) { return richiestaDa(form_DB->Connessione, nomeComputer); }

QVariantMap PrintFixture::richiestaSalvata(const QString &nomeComputer)
{
    db::Connection propria;
    // If the file cannot be opened, the result is an empty map, so comparisons against it fail
    // rather than crash.
    if (!propria.open(db.path())) return {};
    return richiestaDa(propria, nomeComputer);
}

QVariantMap PrintFixture::richiestaDa(db::Connection &connessione, const QString &nomeComputer)
{
    db::Query q(&connessione);
    q.setSql("select * from TempStampa where NomeComputer = '" + nomeComputer + "'");
    q.open();
    QVariantMap m;
    // Each column of the record the query is on after opening is copied, except `Id`, so maps from
    // different rows compare equal when only the key differs.
    for (int c = 0; c < q.fieldCount(); ++c)
        if (q.fieldNameAt(c) != QLatin1String("Id")) m.insert(q.fieldNameAt(c), q.value(c));
    return m;
}

int PrintFixture::righeDi(const QString &accessSql)
{
    db::Query q(&form_DB->Connessione);
    q.setSql(accessSql);
    q.open();
    // The result is the record count of any query, run on the forms' connection.
    return q.recordCount();
}
