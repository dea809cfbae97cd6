/*
 * Shared base for the editors of records that own sub-lists, such as a vehicle's or an employee's.
 * It builds the common config, sub-pages each holding a group with a toolbar and a grid, lookups
 * with open and add buttons, and data-folder buttons. Sub-page groups are collected in m_gruppi
 * and lookup buttons in m_pulsantiLookup; salvaPerSottoPagina and abilitaPulsantiLookup later act
 * on those collections. The sub-row helpers for edit, delete, print and new deadlines give derived
 * editors one behaviour for the rows of their sub-datasets. Deadline rows turn red through
 * coloraScadenze when a notice date has passed unvalidated.
 */
#include "DettaglioTitolare.h"
#include "CartellaDati.h"

#include "common/RecordHelpers.h"
#include "data/DB.h"
#include "db/DataSource.h"
#include "db/Query.h"
#include "forms/EditorDocumento.h"
#include "forms/Family.h"
#include "forms/Impaginazione.h"
#include "forms/Registro.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
}

forms::DetailForm::Config DettaglioTitolare::configTitolare(const char *nome, const char *titolo, int helpContext,
                                                           db::Query *dataset, db::DataSource *source)
{
    Config c;
    c.nome = QString::fromLatin1(nome);
    c.titolo = QString::fromUtf8(titolo);
    c.helpContext = helpContext;
    c.dataset = dataset;
    c.source = source;
    c.conAiuto = true;
    c.captionSalva = QStringLiteral("salva");
    // "Annulla" goes through the list's delete, so a record stored before its editor opened is
    // removed again.
    c.annulla = Annulla::TramiteLista;
    return c;
}

void DettaglioTitolare::inBarra(std::initializer_list<QToolButton *> pulsanti)
{
    // New buttons go just before spdIndietro, keeping it last. If spdIndietro is not on ToolBar2,
    // nothing is inserted.
    for (QAction *a : ToolBar2->actions())
        if (ToolBar2->widgetForAction(a) == spdIndietro) {
            for (QToolButton *b : pulsanti) ToolBar2->insertWidget(a, b);
            return;
        }
}

DettaglioTitolare::Sotto DettaglioTitolare::sottoPagina(const SottoPagina &d)
{
    aggiungiPagina(QString::fromLatin1(d.pagina), QString::fromLatin1(d.titolo));
    // The layout key is the form's object name plus the grid name. For a form "frmX" and grid
    // "DBGrid2" it is "frmX_DBGrid2", so each form's grids keep separate layouts.
    const QString nomeGriglia = objectName() + u'_' + QString::fromLatin1(d.griglia);
    Sotto s;
    s.gruppo = new QGroupBox(this);
    s.gruppo->setObjectName(QString::fromLatin1(d.gruppo));
    auto *v = new QVBoxLayout(s.gruppo);
    auto *barra = new QToolBar(s.gruppo);
    s.elimina = ui::toolButton(s.gruppo, QString::fromLatin1(d.pulsanti[0]), QStringLiteral("Elimina"),
                               QStringLiteral("Elimina il record corrente "), "edit-delete", QStyle::SP_TrashIcon);
    s.aggiungi = ui::toolButton(s.gruppo, QString::fromLatin1(d.pulsanti[1]), QStringLiteral("Aggiungi"),
                                QStringLiteral("Inserisce un nuovo Record"), "list-add", QStyle::SP_FileDialogNewFolder);
    // The print button is made only when a name is given in the third slot. Otherwise s.stampa
    // stays null and is skipped when the toolbar is filled.
    if (d.pulsanti[2])
        s.stampa = ui::toolButton(s.gruppo, QString::fromLatin1(d.pulsanti[2]), QStringLiteral("Stampa"),
                                  QString::fromUtf8(d.suggerimentoStampa), "document-print", QStyle::SP_FileIcon);
    s.modifica = ui::toolButton(s.gruppo, QString::fromLatin1(d.pulsanti[3]), QStringLiteral("Modifica"),
                                QStringLiteral("Sava le modifiche effettuate"), "document-edit", QStyle::SP_FileDialogDetailedView);
    for (QToolButton *b : {s.elimina, s.aggiungi, s.stampa, s.modifica})
        if (b) barra->addWidget(b);
    v->addWidget(barra);
    s.griglia = new ui::DBGrid(s.gruppo);
    s.griglia->setObjectName(QString::fromLatin1(d.griglia));
    s.griglia->setDataSource(d.source);
    v->addWidget(s.griglia, 1);
    aggiungiRiga(QString(), s.gruppo);
    for (const Colonna &c : d.colonne)
        s.griglia->addColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titolo), c.larghezza);
    // The family's layout menu under the grid's own name, and the title-click sort.
    auto *menu = new QMenu(s.griglia);
    ui::DBGrid *g = s.griglia;
    menu->addAction(QStringLiteral("Salva Griglia"), this, [g, nomeGriglia] { forms::salvaLayoutGriglia(g, nomeGriglia); });
    menu->addAction(QStringLiteral("Elimina Colonna"), this, [g] { forms::eliminaColonnaGriglia(g); });
    menu->addAction(QStringLiteral("Reset Griglia"), this, [g, nomeGriglia] { forms::resetLayoutGriglia(g, nomeGriglia); });
    g->setPopupMenu(menu);
    db::DataSource *source = d.source;
    // Only the data source is captured; its dataset is looked up at each click.
    connect(g, &ui::DBGrid::titleClicked, this, [source](const QString &campo) { forms::ordinaPerColonna(source->dataset(), campo); });
    // Collected so that salvaPerSottoPagina can show or hide every sub-page group together.
    m_gruppi << s.gruppo;
    return s;
}

void DettaglioTitolare::connectDoppioClic(ui::DBGrid *griglia, const std::function<void()> &f)
{
    connect(griglia, &ui::DBGrid::doubleClicked, this, f);
}

void DettaglioTitolare::coloraScadenze(ui::DBGrid *griglia, db::Query *q, bool senzaAvviso)
{
    griglia->setRowColorCallback([q, senzaAvviso](int riga) -> QColor {
        // Both indexes are looked up on each row painted. A dataset lacking either column gets no
        // colour at all.
        const int avviso = q->fieldIndex(QStringLiteral("DataAvviso"));
        const int validato = q->fieldIndex(QStringLiteral("Validato"));
        if (avviso < 0 || validato < 0) return QColor();
        // A validated row is never coloured.
        if (q->valueAt(riga, validato).toInt() != 0) return QColor();
        const QVariant data = q->valueAt(riga, avviso);
        // A row with no notice date is red only for callers that pass senzaAvviso.
        if (data.isNull()) return senzaAvviso ? QColor(Qt::red) : QColor();
        const QString oggi = ui::Clock::instance().today().toString(QStringLiteral("yyyy-MM-dd"));
        // Compares the first ten characters of the stored value with today's "yyyy-MM-dd" text.
        // This works as a date comparison only when the value starts in that same format. A row
        // whose notice date is today is not yet red.
        return data.toString().left(10) < oggi ? QColor(Qt::red) : QColor();
    });
}

void DettaglioTitolare::salvaPerSottoPagina(bool salvare, const std::function<void()> &salva)
{
    // The groups are shown first, so a save that is not needed, or one that succeeds, leaves them
    // visible.
    for (QGroupBox *g : m_gruppi) g->setVisible(true);
    if (!salvare) return;
    // The page is read before salva() runs, because the save may itself move the page.
    const int pagina = PageControl1->currentIndex();
    salva();
    if (!SalvataggioFallito) return;
    {
        // Signals are blocked while the page is restored, so the restore does not start another
        // page-change save.
        const QSignalBlocker quiet(PageControl1);
        PageControl1->setCurrentIndex(pagina);
    }
    // After a failed save the groups stay hidden, so the sub-lists cannot be used on an unsaved
    // record.
    for (QGroupBox *g : m_gruppi) g->setVisible(false);
}

void DettaglioTitolare::cartellaDati(ui::DBEdit *campo, const char *nomeScegli, const char *nomeApri, QToolButton *&scegli,
                                     QToolButton *&apri)
{
    QHBoxLayout *h = rigaConPulsanti(campo);
    QWidget *riga = h->parentWidget();
    scegli = ui::toolButton(riga, QString::fromLatin1(nomeScegli), QString(), QStringLiteral("Scegli la cartella"), "folder",
                            QStyle::SP_DirIcon);
    apri = ui::toolButton(riga, QString::fromLatin1(nomeApri), QString(), QStringLiteral("Apri la cartella"), "folder-open",
                          QStyle::SP_DirOpenIcon);
    h->addWidget(scegli);
    h->addWidget(apri);
}

QHBoxLayout *DettaglioTitolare::rigaConPulsanti(ui::DBEdit *campo)
{
    return forms::rigaAccanto(campo->parentWidget(), campo);
}

void DettaglioTitolare::scegliCartella()
{
    // The dialog starts from PercorsoArchivioMdb. The form is marked modified only when a folder
    // was actually written into CartellaServer.
    if (cartella_dati::scegli(this, dataset(), QStringLiteral("CartellaServer"), PercorsoArchivioMdb)) DatiModificati = true;
}

void DettaglioTitolare::apriCartella()
{
    cartella_dati::apri(this, dataset()->fieldByName(QStringLiteral("CartellaServer")).asString());
}

ui::DBLookupComboBox *DettaglioTitolare::lookupConPulsanti(const char *nome, const char *etichetta, const char *campo,
                                                           db::DataSource *lista, const char *chiave, const char *campoLista,
                                                           const char *listaForm, const char *modifica, const char *aggiungi,
                                                           const char *cosa, QToolButton **pulsanteModifica,
                                                           QToolButton **pulsanteAggiungi)
{
    const QString formLista = QString::fromLatin1(listaForm);
    const auto l = aggiungiLookup(QString::fromLatin1(nome), QString::fromUtf8(etichetta), QString::fromLatin1(campo), lista,
                                  QString::fromLatin1(chiave), QString::fromLatin1(campoLista),
                                  {formLista,
                                   {QString::fromLatin1(modifica), QStringLiteral("Modifica ") + QString::fromUtf8(cosa)},
                                   {QString::fromLatin1(aggiungi), QStringLiteral("Aggiungi ") + QString::fromUtf8(cosa)}});
    for (QToolButton *b : {l.modifica, l.aggiungi}) {
        // The list form's name is kept on each button, so abilitaPulsantiLookup can check the
        // registry later without the lookup's details.
        b->setProperty("listaForm", formLista);
        m_pulsantiLookup << b;
    }
    // Either out-pointer may be null when the caller does not need that button.
    if (pulsanteModifica) *pulsanteModifica = l.modifica;
    if (pulsanteAggiungi) *pulsanteAggiungi = l.aggiungi;
    return l.lookup;
}

void DettaglioTitolare::abilitaPulsantiLookup() const
{
    for (QToolButton *b : m_pulsantiLookup) {
        const forms::VoceForm *v = forms::Registro::istanza().voce(b->property("listaForm").toString());
        // A button is enabled only when its list form has a registry entry and that entry reports
        // corrente(); it is disabled in every other case.
        b->setEnabled(v && v->corrente());
    }
}

void DettaglioTitolare::modificaSeSvuotati(std::initializer_list<ui::DBLookupComboBox *> lookup,
                                           std::initializer_list<ui::DBLookupComboBox *> anchePick)
{
    for (ui::DBLookupComboBox *l : lookup) connect(l, &ui::DBLookupComboBox::cleared, this, [this] { DatiModificati = true; });
    // Combos in the second list react only to a pick; to react to clearing as well, a combo must
    // be in both lists.
    for (ui::DBLookupComboBox *l : anchePick) connect(l, &ui::DBLookupComboBox::picked, this, [this] { DatiModificati = true; });
}

bool DettaglioTitolare::modificaSottoRiga(db::Query *q, forms::DetailForm *editor)
{
    // Fails, without opening anything, when there is no current sub-row or no editor.
    if (q->recordCount() < 1 || !editor) return false;
    // Opened with false, so the editor works on the existing current row rather than a new one.
    editor->mostra(false);
    return true;
}

bool DettaglioTitolare::eliminaSottoRiga(db::Query *q, const QString &domanda)
{
    if (q->recordCount() < 1) return false;
    if (!forms::chiedi(this, domanda)) return false;
    // Deleted by the row's ID. True means the question was accepted and the deletion was run.
    common::EliminaRecord(*q, QStringLiteral("ID"));
    return true;
}

void DettaglioTitolare::stampaSottoRiga(db::Query *q, int codiceStampa)
{
    // A null query is allowed and always prints. Only a query that is given but empty stops the
    // print.
    if (q && q->isEmpty()) return;
    // The shared print code is set before form_DB->Button2Click runs, since that call prints the
    // report for CodiceStampa.
    CodiceStampa = codiceStampa;
    form_DB->Button2Click();
}

QDateTime DettaglioTitolare::oggi() { return QDateTime(ui::Clock::instance().today(), QTime(0, 0)); }

void DettaglioTitolare::iniziaScadenza(db::Query *q)
{
    // Both dates start at today's midnight, unvalidated. Under coloraScadenze such a row turns red
    // only from the next day on.
    q->fieldByName(QStringLiteral("DataScadenza")).setValue(oggi());
    q->fieldByName(QStringLiteral("DataAvviso")).setValue(oggi());
    q->fieldByName(QStringLiteral("Validato")).setAsBoolean(false);
}

#include "moc_DettaglioTitolare.cpp"
