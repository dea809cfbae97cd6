/*
 * A maximized list of the e-invoice rejection codes, searchable by code and by title, and a
 * read-only detail dialog for one code. The list is built from a `ListForm` `Config`. Its "Avanti"
 * override opens the detail modally, and only when the dataset has at least one row. The detail
 * binds its fields to `SourceErroriScartoFatturazioneElettronica`, the same source the list uses,
 * so it shows the list's current row. Both forms are registered at start-up, and the list is
 * registered with its grid key.
 */
#include "ErroriFatturazioneElettronica.h"

#include "data/DB.h"
#include "db/Query.h"
#include "forms/Registro.h"
#include "widgets/DBMemo.h"
#include "widgets/DBText.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"

#include <QAction>
#include <QFormLayout>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmGrigliaErroriFatturazioneElettronica::TfrmGrigliaErroriFatturazioneElettronica(QWidget *parent)
    : forms::ListForm(
          [] {
              // The base class takes its `Config` as a constructor argument, so an immediately
              // called lambda builds it before the body runs.
              Config c;
              c.nome = QStringLiteral("frmGrigliaErroriFatturazioneElettronica");
              c.titolo = QStringLiteral("Elenco Errori scarto fatturazione elettronica");
              c.helpContext = 9500;
              c.dataset = form_DB->TableErroriScartoFatturazioneElettronica;
              c.source = form_DB->SourceErroriScartoFatturazioneElettronica;
              // Each column is a field, a caption and a width; the list's four fields match the
              // detail's `DBText1` and three memos.
              c.colonne = {{QStringLiteral("Codice"), QStringLiteral("Codice"), 80},
                           {QStringLiteral("Titolo"), QStringLiteral("Titolo"), 300},
                           {QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 450},
                           {QStringLiteral("Suggerimenti"), QStringLiteral("Suggerimenti"), 450}};
              // The object names given here ("Edit2", "Edit4") are the names the body later passes
              // to `casella`, so the two must stay in step.
              c.ricerca = {{QStringLiteral("Edit2"), QStringLiteral("Codice"), QStringLiteral("Codice")},
                           {QStringLiteral("Edit4"), QStringLiteral("Titolo"), QStringLiteral("Titolo")}};
              c.nomeGriglia = QStringLiteral("frmGrigliaErroriFatturazioneElettronica");
              c.menuGrigliaCompleto = true;
              c.ordinabile = true;
              c.pulsanteRicarica = true;
              c.titoloRicerca = QStringLiteral("Cerca Per");
              c.ricercaNavigazione = true;
              c.massimizzata = true;
              return c;
          }(),
          parent)
{
    // `casella` looks the search boxes up by the names set in `c.ricerca`; a renamed entry there
    // leaves the pointer to whatever `casella` returns for an unknown name.
    Edit2 = casella(QStringLiteral("Edit2"));
    Edit4 = casella(QStringLiteral("Edit4"));
    // A list to look codes up in: nothing is added or deleted here.
    for (QAction *a : ToolBar2->actions())
        if (ToolBar2->widgetForAction(a) == spdInserisci || ToolBar2->widgetForAction(a) == spdElimina) a->setVisible(false);
    // `gruppoRicerca()` may give no widget, and then the group keeps its default look. The object
    // name lets the `#GroupBox1` selector colour this box alone and not the boxes inside it.
    if (QWidget *gruppo = gruppoRicerca()) {
        gruppo->setObjectName(QStringLiteral("GroupBox1"));
        gruppo->setStyleSheet(QStringLiteral("QGroupBox#GroupBox1 { background-color: rgb(128, 255, 128); }"));
    }
}

void TfrmGrigliaErroriFatturazioneElettronica::spdAvantiClick()
{
    // With no rows, the detail would open on empty fields, so nothing opens.
    if (dataset()->recordCount() < 1) return;
    // `exec()` is modal: the list waits until the detail is closed.
    frmDettaglioErroriFatturazioneElettronica->exec();
}

TfrmDettaglioErroriFatturazioneElettronica::TfrmDettaglioErroriFatturazioneElettronica(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDettaglioErroriFatturazioneElettronica"));
    setWindowTitle(QStringLiteral("Errore Fatturazione Elettronica"));
    // The same context, 9600, that `spdHelpClick` opens.
    setProperty("helpContext", 9600);
    resize(640, 480);
    auto *layout = new QVBoxLayout(this);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    spdHelp = ui::pulsanteAiuto(this);
    spdIndietro = ui::pulsanteIndietro(this);
    ToolBar1->addWidget(spdHelp);
    ToolBar1->addWidget(spdIndietro);
    layout->addWidget(ToolBar1);

    auto *campi = new QFormLayout;
    // Every field below binds this source, so the card follows whatever row is current in the
    // list.
    db::DataSource *sorgente = form_DB->SourceErroriScartoFatturazioneElettronica;
    DBText1 = new ui::DBText(this);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->setDataSource(sorgente);
    DBText1->setDataField(QStringLiteral("Codice"));
    campi->addRow(QStringLiteral("Codice"), DBText1);
    // Builds one read-only, word-wrapping memo captioned with its field name. Its minimum height
    // is `righe` lines plus 12 pixels; for example, with a line spacing of 16, `righe` 5 gives 92
    // pixels.
    auto memo = [&](const char *nome, const QString &campo, int righe) {
        auto *m = new ui::DBMemo(this);
        m->setObjectName(QString::fromLatin1(nome));
        m->setDataSource(sorgente);
        m->setDataField(campo);
        m->setReadOnly(true);
        m->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        m->setMinimumHeight(m->fontMetrics().lineSpacing() * righe + 12);
        campi->addRow(campo, m);
        return m;
    };
    // The title gets two lines; the description and the suggestions get five each.
    DBMemo1 = memo("DBMemo1", QStringLiteral("Titolo"), 2);
    DBMemo2 = memo("DBMemo2", QStringLiteral("Descrizione"), 5);
    DBMemo3 = memo("DBMemo3", QStringLiteral("Suggerimenti"), 5);
    layout->addLayout(campi);

    connect(spdHelp, &QToolButton::clicked, this, &TfrmDettaglioErroriFatturazioneElettronica::spdHelpClick);
    connect(spdIndietro, &QToolButton::clicked, this, &TfrmDettaglioErroriFatturazioneElettronica::spdIndietroClick);
}

void TfrmDettaglioErroriFatturazioneElettronica::spdHelpClick() { ui::apriGuida(9600); }
// Closing ends the modal `exec()` the list started.
void TfrmDettaglioErroriFatturazioneElettronica::spdIndietroClick() { close(); }

namespace {
// Created once at start-up, in the program's order.
const bool frmGrigliaErroriFatturazioneElettronicaRegistrato =
    forms::registra(frmGrigliaErroriFatturazioneElettronica, "frmGrigliaErroriFatturazioneElettronica",
                    {.griglie = {{QStringLiteral("frmGrigliaErroriFatturazioneElettronica")}}})
    && forms::registra(frmDettaglioErroriFatturazioneElettronica, "frmDettaglioErroriFatturazioneElettronica");
} // namespace

#include "moc_ErroriFatturazioneElettronica.cpp"
