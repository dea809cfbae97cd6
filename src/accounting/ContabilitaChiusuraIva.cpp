/*
 * Builds the VAT settlement editors, quarterly and monthly, from one class whose kind chooses the
 * datasets, table names and wording. The constructor lays out five pages. Both taxable grids read
 * one rows dataset and both non-subject grids read another, so changing page sets a side filter on
 * the shared dataset. "Calcola" validates the year and period, runs the accounting service's
 * computation, re-reads the header and reloads both row datasets through caricaRigheChiusura.
 * Saving goes through controllaSalvataggio and then primaDiSalvare. The grid menus keep layouts
 * under the form's name joined to the grid's name, which are the keys registered at the end.
 */
#include "ContabilitaChiusuraIva.h"

#include "common/GridLayouts.h"
#include "data/DB.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "forms/Registro.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"

#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

namespace {

using contabilita::Periodicita;

// The caption shared by every warning about "Calcola", whether for the year, the period or rows
// without a VAT code.
const QString kAvvisoCalcolo = QStringLiteral("Messaggio di avviso!!");

// Picks every kind-dependent setting in one place: form name, title, help context, header dataset
// and source. A monthly editor gets the "Mensile" names and the monthly tables, and a quarterly
// editor gets the rest.
forms::DetailForm::Config configurazione(Periodicita p)
{
    const bool mese = p == Periodicita::Mensile;
    forms::DetailForm::Config c;
    c.nome = mese ? QStringLiteral("frmContabilitaChiusuraIvaMensile") : QStringLiteral("frmContabilitaChiusuraIva");
    c.titolo = mese ? QStringLiteral("Chiusura Iva Mensile") : QStringLiteral("Chiusura Iva");
    c.helpContext = mese ? 0 : 8700;
    c.dataset = mese ? form_DB->TableContabilitaChiusuraIvaMensile : form_DB->TableContabilitaChiusuraIvaTrimestre;
    c.source = mese ? form_DB->SourceContabilitaChiusuraIvaMensile : form_DB->SourceContabilitaChiusuraIvaTrimestre;
    c.captionErrore = QStringLiteral("Messaggio di Errore");
    c.conAiuto = true;
    c.annulla = forms::DetailForm::Annulla::TramiteLista;
    return c;
}

// Builds a settlement grid with description and taxable columns. The tax total column is added
// only when conIva is set, which is true for the taxable pages and false for the non-subject ones.
ui::DBGrid *griglia(QWidget *parent, const char *nome, db::DataSource *source, bool conIva)
{
    auto *g = new ui::DBGrid(parent);
    g->setObjectName(QString::fromLatin1(nome));
    g->setDataSource(source);
    g->addColumn(QStringLiteral("IvaDescrizione"), QStringLiteral("Iva"), 220);
    g->addColumn(QStringLiteral("TotaleImponibile"), QStringLiteral("Imponibile"), 110);
    if (conIva) g->addColumn(QStringLiteral("TotaleIva"), QStringLiteral("Tot. Iva"), 110);
    return g;
}

// The heading over a page's totals.
QLabel *titoloTotali(QWidget *parent)
{
    auto *l = new QLabel(QStringLiteral("Totali"), parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Accepts only a non-empty string made wholly of digits. "2024" passes, while "" and "20a4" fail,
// so an empty year box never counts as valid.
bool soloCifre(const QString &s)
{
    for (QChar c : s)
        if (!c.isDigit()) return false;
    return !s.isEmpty();
}

} // namespace

TfrmContabilitaChiusuraIva::TfrmContabilitaChiusuraIva(QWidget *parent) : TfrmContabilitaChiusuraIva(Periodicita::Trimestrale, parent) {}

TfrmContabilitaChiusuraIvaMensile::TfrmContabilitaChiusuraIvaMensile(QWidget *parent)
    : TfrmContabilitaChiusuraIva(Periodicita::Mensile, parent)
{
}

// The pages are added in the order that PageControl1Change's indexes assume: Generale is 0,
// Acquisti 1, Vendite 2, and the two non-subject pages 3 and 4. Each aggiungiEdit after an
// aggiungiPagina lands on that page.
TfrmContabilitaChiusuraIva::TfrmContabilitaChiusuraIva(Periodicita p, QWidget *parent)
    : forms::DetailForm(configurazione(p), parent), m_periodicita(p)
{
    const bool mese = p == Periodicita::Mensile;
    const contabilita::TabelleChiusura &t = contabilita::tabelle(p);
    db::DataSource *sorgenteRighe =
        mese ? form_DB->SourceContabilitaChiusuraIvaMensileRighe : form_DB->SourceContabilitaChiusuraIvaTrimestreRighe;
    db::DataSource *sorgenteNonSoggette = mese ? form_DB->SourceContabilitaChiusuraIvaMensileRigheNonSoggetta
                                               : form_DB->SourceContabilitaChiusuraIvaTrimestreRigheNonSoggetta;

    QWidget *generale = aggiungiPagina(QStringLiteral("TabSheet1"), QStringLiteral("Generale   "));
    DBEdit2 = aggiungiEdit(QStringLiteral("DBEdit2"), QStringLiteral("Anno"), QStringLiteral("Anno"));
    DBLookupComboBox10 =
        mese ? aggiungiLookup(QStringLiteral("DBLookupComboBox10"), QStringLiteral("Mese"), QStringLiteral("Mese"), form_DB->SourceMesi,
                              QStringLiteral("numero"), QStringLiteral("Mese"))
             : aggiungiLookup(QStringLiteral("DBLookupComboBox10"), QStringLiteral("Trimestre"), QStringLiteral("Trimestre"),
                              form_DB->SourceContabilitaTrimestri, QStringLiteral("Numero"), QStringLiteral("Descrizione"));
    DBEdit11 = aggiungiEdit(QStringLiteral("DBEdit11"), QStringLiteral("Credito Precedente"), t.credito);
    aggiungiRiga(QString(), titoloTotali(generale));
    DBEdit8 = aggiungiEdit(QStringLiteral("DBEdit8"), QStringLiteral("Debito"), QStringLiteral("TotaleIvaDebito"));
    DBEdit9 = aggiungiEdit(QStringLiteral("DBEdit9"), QStringLiteral("Credito"), QStringLiteral("TotaleIvaCredito"));
    SpeedButton3 = ui::toolButton(generale, QStringLiteral("SpeedButton3"), QStringLiteral("Calcola"),
                                  QStringLiteral("calcola la chiusura Iva per questo trimestre"), "accessories-calculator",
                                  QStyle::SP_BrowserReload);
    SpeedButton3->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    aggiungiRiga(QString(), SpeedButton3);
    connect(SpeedButton3, &QToolButton::clicked, this, &TfrmContabilitaChiusuraIva::SpeedButton3Click);

    QWidget *pagina = aggiungiPagina(QStringLiteral("TabSheet2"), QStringLiteral("  Acquisti  "));
    // DBGrid1 and DBGrid2 share sorgenteRighe, and DBGrid3 and DBGrid4 share sorgenteNonSoggette.
    // Only the filter set on a page change tells purchases from sales.
    DBGrid1 = griglia(pagina, "DBGrid1", sorgenteRighe, true);
    aggiungiRiga(QString(), DBGrid1);
    aggiungiRiga(QString(), titoloTotali(pagina));
    DBEdit1 = aggiungiEdit(QStringLiteral("DBEdit1"), QStringLiteral("Imponibile"), QStringLiteral("AcquistiImponibile"));
    DBEdit4 = aggiungiEdit(QStringLiteral("DBEdit4"), QStringLiteral("Iva"), QStringLiteral("AcquistiImposta"));
    pagina = aggiungiPagina(QStringLiteral("TabSheet3"), QStringLiteral("  Vendite  "));
    DBGrid2 = griglia(pagina, "DBGrid2", sorgenteRighe, true);
    aggiungiRiga(QString(), DBGrid2);
    aggiungiRiga(QString(), titoloTotali(pagina));
    DBEdit3 = aggiungiEdit(QStringLiteral("DBEdit3"), QStringLiteral("Imponibile"), QStringLiteral("VenditaImponibile"));
    DBEdit5 = aggiungiEdit(QStringLiteral("DBEdit5"), QStringLiteral("Iva"), QStringLiteral("VenditaImposta"));
    pagina = aggiungiPagina(QStringLiteral("TabSheet4"), mese ? QStringLiteral("Acquisti Non Sogg.") : QStringLiteral("Acquisti non Sogg."));
    DBGrid3 = griglia(pagina, "DBGrid3", sorgenteNonSoggette, false);
    aggiungiRiga(QString(), DBGrid3);
    DBEdit6 = aggiungiEdit(QStringLiteral("DBEdit6"), QStringLiteral("Imponibile"), QStringLiteral("AcquistiImponibileNonSoggetta"));
    pagina = aggiungiPagina(QStringLiteral("TabSheet5"), mese ? QStringLiteral("Vendita Non Sogg.") : QStringLiteral("Vendite non Sogg."));
    DBGrid4 = griglia(pagina, "DBGrid4", sorgenteNonSoggette, false);
    aggiungiRiga(QString(), DBGrid4);
    DBEdit7 = aggiungiEdit(QStringLiteral("DBEdit7"), QStringLiteral("Imponibile"), QStringLiteral("VenditaImponibileNonSoggetta"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    SalvaGriglia1 = PopupMenu1->addAction(QStringLiteral("Salva Griglia"), this, &TfrmContabilitaChiusuraIva::SalvaGriglia1Click);
    EliminaColonna1 = PopupMenu1->addAction(QStringLiteral("Elimina Colonna"), this, &TfrmContabilitaChiusuraIva::EliminaColonna1Click);
    ResetGriglia1 = PopupMenu1->addAction(QStringLiteral("Reset Griglia"), this, &TfrmContabilitaChiusuraIva::ResetGriglia1Click);
    // The non-subject grids have no layout of their own: their menu is DBGrid1's and acts on it.
    for (ui::DBGrid *g : {DBGrid1, DBGrid3, DBGrid4}) g->setPopupMenu(PopupMenu1);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    MenuItem1 = PopupMenu2->addAction(QStringLiteral("Salva Griglia"), this, &TfrmContabilitaChiusuraIva::MenuItem1Click);
    MenuItem2 = PopupMenu2->addAction(QStringLiteral("Elimina Colonna"), this, &TfrmContabilitaChiusuraIva::MenuItem2Click);
    MenuItem3 = PopupMenu2->addAction(QStringLiteral("Reset Griglia"), this, &TfrmContabilitaChiusuraIva::MenuItem3Click);
    DBGrid2->setPopupMenu(PopupMenu2);

    // Connected before completa() so the first page change already filters the rows.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfrmContabilitaChiusuraIva::PageControl1Change);
    setMinimumWidth(760); // the five page tabs side by side
    completa();
}

// Chooses one of four row datasets by kind and by taxable or non-subject side. The same pointers
// are used for filtering and for reloading.
db::Query *righeChiusura(Periodicita p, bool nonSoggette)
{
    if (p == Periodicita::Mensile)
        return nonSoggette ? form_DB->TableContabilitaChiusuraIvaMensileRigheNonSoggetta : form_DB->TableContabilitaChiusuraIvaMensileRighe;
    return nonSoggette ? form_DB->TableContabilitaChiusuraIvaTrimestreRigheNonSoggetta : form_DB->TableContabilitaChiusuraIvaTrimestreRighe;
}

// Runs twice, once for the taxable rows and once for the non-subject rows. Each pass clears the
// page filter, closes the dataset, sets its SQL and reopens it. For id 42 the query reads rows
// whose link column equals 42, ordered by Iva_ID. Clearing the filter means a grid shows both
// sides until the page is changed again.
void caricaRigheChiusura(Periodicita p, qint64 id)
{
    const contabilita::TabelleChiusura &t = contabilita::tabelle(p);
    for (bool nonSoggette : {false, true}) {
        db::Query *q = righeChiusura(p, nonSoggette);
        q->setFilter(QString());
        q->close();
        q->setSql(QStringLiteral("select * from %1 where %2 = %3 order by Iva_ID").arg(nonSoggette ? t.righeNonSoggette : t.righe, t.legame).arg(id));
        q->open();
    }
}

// Warns in the kind's wording and moves focus to the period picker. It is reached when the picker
// is empty and when the computation reports PeriodoNonValido.
void TfrmContabilitaChiusuraIva::mancaPeriodo()
{
    forms::avvisa(this,
                  m_periodicita == Periodicita::Mensile ? QStringLiteral("Attenzione E' necessario definire il mese di calcolo...")
                                                        : QStringLiteral("Attenzione E' necessario definire il trimestre di calcolo..."),
                  kAvvisoCalcolo);
    DBLookupComboBox10->setFocus();
}

// Each page shows its side of the rows.
void TfrmContabilitaChiusuraIva::PageControl1Change()
{
    // Index 0, Generale, leaves the filters untouched. Pages 1 and 3 show rows with Carico true
    // (purchases), and pages 2 and 4 show rows with Carico false (sales).
    switch (PageControl1->currentIndex()) {
    case 1: righeChiusura(m_periodicita, false)->setFilter(QStringLiteral("Carico = true")); break;
    case 2: righeChiusura(m_periodicita, false)->setFilter(QStringLiteral("Carico = false")); break;
    case 3: righeChiusura(m_periodicita, true)->setFilter(QStringLiteral("Carico = true")); break;
    case 4: righeChiusura(m_periodicita, true)->setFilter(QStringLiteral("Carico = false")); break;
    default: break;
    }
}

void TfrmContabilitaChiusuraIva::SpeedButton3Click()
{
    const bool mese = m_periodicita == Periodicita::Mensile;
    if (!forms::chiedi(this, mese ? QStringLiteral("Sei sicuro di voler ricalcolare questo mese ?")
                                  : QStringLiteral("Sei sicuro di voler ricalcolare questo Trimestre ?")))
        return;
    // The year reaches the computation only as four digits.
    const QString anno = DBEdit2->text().trimmed();
    // The length is checked on the untrimmed text and the digits on the trimmed text. "2024"
    // passes, while "24" and "20245" are refused before any data is touched.
    if (DBEdit2->text().size() != 4 || !soloCifre(anno)) {
        forms::avvisa(this, QStringLiteral("Attenzione E' necessario definire correttamente l'anno di calcolo..."), kAvvisoCalcolo);
        DBEdit2->setFocus();
        return;
    }
    if (DBLookupComboBox10->currentText().isEmpty()) return mancaPeriodo();
    db::Query *q = dataset();
    Q_EMIT q->updateRecord(); // the period picked, the year typed
    // The period number and the Id are read after updateRecord, so they reflect what is on screen,
    // including a year or period that has not been saved.
    const int numero = q->fieldByName(contabilita::tabelle(m_periodicita).periodo).asInteger();
    const qint64 id = q->fieldByName(QStringLiteral("Id")).asLargeInt();
    // What the computation writes replaces what was typed; nothing typed is posted on its own.
    if (q->isEditing()) q->cancel();
    contabilita::Calcolo esito;
    try {
        // The year passed is the box's text, not the stored field. A database error is shown and
        // leaves the header uncommitted and the rows not reloaded.
        esito = contabilita::calcolaChiusura(form_DB->Connessione, m_periodicita, id, anno.toInt(), numero);
        if (esito.esito == contabilita::EsitoCalcolo::PeriodoNonValido) return mancaPeriodo();
    } catch (const db::DbError &err) {
        ui::showError(err.message(), QStringLiteral("Messaggio di errore"), this);
        return;
    }
    // Requery re-reads the header written by the computation. The relocate afterwards puts the
    // cursor back on this settlement's row.
    q->requery();
    // A year changed here may take the row out of the list's year filter: the editor keeps
    // showing the row it computed, so the filter goes (as after "Aggiungi"; the box keeps its text).
    if (!q->locate(QStringLiteral("Id"), id)) {
        q->setFilter(QString());
        q->locate(QStringLiteral("Id"), id);
    }
    // The rows are reloaded only after the header, so they follow the Id that was just computed.
    caricaRigheChiusura(m_periodicita, id);
    // Marks the form as modified so the recomputed values are treated as changes to save.
    DatiModificati = true;
    if (!esito.senzaCodice.isEmpty()) {
        // The first ones named, the rest counted: the message stays within the screen.
        constexpr int kMostrati = 15;
        QStringList elenco = esito.senzaCodice.mid(0, kMostrati);
        // With 20 rows lacking a code, 15 are named and the list ends with "... e altri 5".
        if (esito.senzaCodice.size() > kMostrati) elenco << QStringLiteral("... e altri %1").arg(esito.senzaCodice.size() - kMostrati);
        forms::avvisa(this,
                      QStringLiteral("Attenzione: alcune righe di questi documenti non hanno un codice Iva esistente e non sono state conteggiate:\n%1\n"
                                     "Assegnare alle righe un codice Iva dell'elenco \"Iva\" e ripetere \"Calcola\".")
                          .arg(elenco.join(u'\n')),
                      kAvvisoCalcolo);
    }
}

bool TfrmContabilitaChiusuraIva::controllaSalvataggio()
{
    const QString anno = DBEdit2->text().trimmed();
    // Looser than "Calcola": any all-digit year of four or more characters is accepted. "2024" and
    // "20245" pass; "202" and "" are refused and the editor stays open with focus on the year.
    if (anno.size() <= 3 || !soloCifre(anno)) {
        forms::avvisa(this, QStringLiteral("Attenzione manca l' Anno"), config().captionErrore);
        DBEdit2->setFocus();
        return false;
    }
    if (DBLookupComboBox10->currentText().isEmpty()) {
        forms::avvisa(this,
                      m_periodicita == Periodicita::Mensile ? QStringLiteral("Attenzione manca il mese")
                                                            : QStringLiteral("Attenzione manca il trimestre"),
                      config().captionErrore);
        DBLookupComboBox10->setFocus();
        return false;
    }
    return true;
}

// A month picked carries its name, which the list and the print show.
void TfrmContabilitaChiusuraIva::primaDiSalvare()
{
    if (m_periodicita != Periodicita::Mensile) return;
    db::Query *q = dataset();
    const QString nome = DBLookupComboBox10->currentText();
    // An unchanged name returns early, so the dataset is not put into edit mode for nothing.
    if (q->fieldByName(QStringLiteral("DescrizioneMese")).asString() == nome) return;
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("DescrizioneMese")).setAsString(nome);
}

QString TfrmContabilitaChiusuraIva::chiaveGriglia(const ui::DBGrid *g) const
{
    // For example "frmContabilitaChiusuraIvaMensile_DBGrid2", the same key that the registration
    // below declares for that grid.
    return config().nome + u'_' + g->objectName();
}

void TfrmContabilitaChiusuraIva::salvaGriglia(ui::DBGrid *g)
{
    common::SalvaGriglia(chiaveGriglia(g), *g, *form_DB->TableGriglie, false, NomeComputerLocale);
}

void TfrmContabilitaChiusuraIva::eliminaColonna(ui::DBGrid *g)
{
    const int col = g->selectedColumn();
    // With no column selected the index is negative and nothing is removed.
    if (col >= 0) g->removeColumn(col);
}

void TfrmContabilitaChiusuraIva::resetGriglia(ui::DBGrid *g)
{
    // Loads the stored layout under the grid's key, then saves it straight back under the same
    // key.
    common::CaricaGriglia(chiaveGriglia(g), *g, *form_DB->TableGriglie, true, false, NomeComputerLocale);
    salvaGriglia(g);
}

// The first three slots act on DBGrid1, including when opened from DBGrid3 or DBGrid4, and the
// last three act on DBGrid2.
void TfrmContabilitaChiusuraIva::SalvaGriglia1Click() { salvaGriglia(DBGrid1); }
void TfrmContabilitaChiusuraIva::EliminaColonna1Click() { eliminaColonna(DBGrid1); }
void TfrmContabilitaChiusuraIva::ResetGriglia1Click() { resetGriglia(DBGrid1); }
void TfrmContabilitaChiusuraIva::MenuItem1Click() { salvaGriglia(DBGrid2); }
void TfrmContabilitaChiusuraIva::MenuItem2Click() { eliminaColonna(DBGrid2); }
void TfrmContabilitaChiusuraIva::MenuItem3Click() { resetGriglia(DBGrid2); }

namespace {
// Registers both kinds with layout keys only for DBGrid1 and DBGrid2. Because of &&, the monthly
// form is registered only if the quarterly registration returns true.
const bool frmContabilitaChiusuraIvaRegistrato = forms::registra(frmContabilitaChiusuraIva, "frmContabilitaChiusuraIva",
                                        {.griglie = {{QStringLiteral("frmContabilitaChiusuraIva_DBGrid1"), QStringLiteral("DBGrid1")},
                                                     {QStringLiteral("frmContabilitaChiusuraIva_DBGrid2"), QStringLiteral("DBGrid2")}}}) &&
                        forms::registra(frmContabilitaChiusuraIvaMensile, "frmContabilitaChiusuraIvaMensile",
                                        {.griglie = {{QStringLiteral("frmContabilitaChiusuraIvaMensile_DBGrid1"), QStringLiteral("DBGrid1")},
                                                     {QStringLiteral("frmContabilitaChiusuraIvaMensile_DBGrid2"), QStringLiteral("DBGrid2")}}});
} // namespace

#include "moc_ContabilitaChiusuraIva.cpp"
