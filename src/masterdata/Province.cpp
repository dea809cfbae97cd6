/*
 * Defines the province list and its detail over TableProvince. The list adds a region combo to its
 * search grid, refilled from TableRegioni on every show. A chosen region adds a Regione_ID
 * condition after the search boxes' filter, and any pick or key-clear reruns the search through
 * Edit1Change. A new province starts with the code ZZ. The detail edits the code and chief town,
 * both required. At start-up the list is registered naming the detail, then the detail.
 */
#include "Province.h"
#include "forms/Registro.h"

#include "data/DB.h"
#include "widgets/DBEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>

TfrmGrigliaProvince::TfrmGrigliaProvince(QWidget *parent)
    : forms::ListForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmGrigliaProvince");
              c.titolo = QStringLiteral("Province");
              c.helpContext = 3700;
              c.dataset = form_DB->TableProvince;
              c.source = form_DB->SourceProvince;
              c.colonne = {{QStringLiteral("PROVINCIA"), QStringLiteral("Prov"), 50},
                           {QStringLiteral("CAPOLUOGO"), QStringLiteral("Capoluogo"), 250}};
              c.ricerca = {{QStringLiteral("Edit1"), QStringLiteral("Ricerca Per Provincia"), QStringLiteral("PROVINCIA")},
                           {QStringLiteral("Edit2"), QStringLiteral("Capoluogo"), QStringLiteral("CAPOLUOGO")}};
              c.domandaElimina = QStringLiteral("Sei sicuro di voler eliminare la provincia ?");
              c.descrizioneSpazio = false;
              c.nomeGriglia = QStringLiteral("frmGrigliaProvince");
              c.menuGrigliaCompleto = true;
              c.ordinabile = true;
              c.massimizzata = true;
              return c;
          }(),
          parent)
{
    auto *etichetta = new QLabel(QStringLiteral("Regione"), this);
    DBLookupComboBox2 = new QComboBox(this);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    etichetta->setBuddy(DBLookupComboBox2);
    // The current column count is the next free column, so the label goes on row 0 and the combo
    // on row 1 to the right of the search boxes.
    const int colonna = grigliaRicerca()->columnCount();
    grigliaRicerca()->addWidget(etichetta, 0, colonna);
    grigliaRicerca()->addWidget(DBLookupComboBox2, 1, colonna);
    // The form watches the combo's keys itself; see eventFilter.
    DBLookupComboBox2->installEventFilter(this);
    // A pick, by mouse or by keys, filters at once.
    connect(DBLookupComboBox2, &QComboBox::activated, this, &TfrmGrigliaProvince::Edit1Change);
}

void TfrmGrigliaProvince::caricaRegioni()
{
    // The choice is kept by its key, not its index, so a reload that reorders regions still finds
    // it. A key no longer present gives -1 from findData, which means no selection.
    const QVariant scelta = DBLookupComboBox2->currentData();
    // Signals stay blocked while the list is cleared and refilled, so the rebuild sends no change
    // signals.
    const QSignalBlocker quiet(DBLookupComboBox2);
    DBLookupComboBox2->clear();
    db::Query *regioni = form_DB->TableRegioni;
    const int chiave = regioni->fieldIndex(QStringLiteral("IDRegione"));
    const int nome = regioni->fieldIndex(QStringLiteral("Descrizione"));
    // If IDRegione is not a field, chiave is -1 and the loop adds nothing, leaving the combo
    // empty.
    for (int riga = 0; chiave >= 0 && riga < regioni->recordCount(); ++riga)
        DBLookupComboBox2->addItem(regioni->displayTextAt(riga, nome), regioni->valueAt(riga, chiave));
    DBLookupComboBox2->setCurrentIndex(scelta.isValid() ? DBLookupComboBox2->findData(scelta) : -1);
}

void TfrmGrigliaProvince::impostaRegione(qint64 idRegione)
{
    const QSignalBlocker quiet(DBLookupComboBox2);
    // A zero id clears the selection, and an id missing from the list also ends at -1 through
    // findData.
    DBLookupComboBox2->setCurrentIndex(idRegione == 0 ? -1 : DBLookupComboBox2->findData(idRegione));
}

QString TfrmGrigliaProvince::filtroRicerca() const
{
    QString filtro = ListForm::filtroRicerca();
    // Example: box filter F and region key 7 give "F and Regione_ID = 7". With no box text the
    // result is just "Regione_ID = 7".
    if (DBLookupComboBox2->currentIndex() >= 0) {
        if (!filtro.isEmpty()) filtro += QStringLiteral(" and ");
        filtro += QStringLiteral("Regione_ID = ") + QString::number(DBLookupComboBox2->currentData().toLongLong());
    }
    return filtro;
}

// A province added here has a placeholder code until the user types its own.
void TfrmGrigliaProvince::impostaNuovo() { dataset()->fieldByName(QStringLiteral("PROVINCIA")).setAsString(QStringLiteral("ZZ")); }

void TfrmGrigliaProvince::showEvent(QShowEvent *e)
{
    // Regions are reloaded on every show, before the base handles the event, so ones added
    // elsewhere appear.
    caricaRegioni();
    ListForm::showEvent(e);
}

bool TfrmGrigliaProvince::eventFilter(QObject *watched, QEvent *e)
{
    // As in every lookup, Backspace and Delete take the region away.
    if (watched == DBLookupComboBox2 && e->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent *>(e)->key();
        if (tasto == Qt::Key_Backspace || tasto == Qt::Key_Delete) {
            // The key is consumed here so the combo never handles it, and the search reruns
            // without the region condition.
            DBLookupComboBox2->setCurrentIndex(-1);
            Edit1Change();
            return true;
        }
    }
    return ListForm::eventFilter(watched, e);
}

TfrmProvinceDettaglio::TfrmProvinceDettaglio(QWidget *parent)
    : forms::DetailForm(
          [] {
              Config c;
              c.nome = QStringLiteral("frmProvinceDettaglio");
              c.titolo = QStringLiteral("Province");
              c.helpContext = 4100;
              c.dataset = form_DB->TableProvince;
              c.source = form_DB->SourceProvince;
              c.captionSalva = QStringLiteral("salva");
              return c;
          }(),
          parent)
{
    DBEdit1 = aggiungiEdit(QStringLiteral("DBEdit1"), QStringLiteral("Sigla"), QStringLiteral("PROVINCIA"));
    DBEdit2 = aggiungiEdit(QStringLiteral("DBEdit2"), QStringLiteral("Provincia"), QStringLiteral("CAPOLUOGO"));
    richiesto(DBEdit1, QStringLiteral("Attenzione la Sigla"));
    richiesto(DBEdit2, QStringLiteral("Attenzione manca la provincia"));
}

namespace {
// Created once at start-up, in the program's order.
const bool frmGrigliaProvinceRegistrato =
    forms::registra(frmGrigliaProvince, "frmGrigliaProvince",
                    {.dettaglio = QStringLiteral("frmProvinceDettaglio"), .griglie = {{QStringLiteral("frmGrigliaProvince")}}})
    && forms::registra(frmProvinceDettaglio, "frmProvinceDettaglio");
} // namespace

#include "moc_Province.cpp"
