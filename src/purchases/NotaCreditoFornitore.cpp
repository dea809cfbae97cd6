#include "NotaCreditoFornitore.h"

#include "common/RecordHelpers.h"
#include "data/DB.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/Impaginazione.h"
#include "forms/DatiCollegati.h"
#include "forms/Family.h"
#include "forms/Registro.h"
#include "purchases/services/NoteCredito.h"
#include "forms/SalvataggioRighe.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBText.h"
#include "widgets/Seams.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

namespace {

const QString kIdNota = QStringLiteral("Id");

acquisti::EditorAcquisto::TipoAcquisto tipoNotaCredito()
{
    acquisti::EditorAcquisto::TipoAcquisto t;
    t.documento = forms::EditorDocumento::tipoDocumento(
        documenti::Documento::NotaCreditoAcquisto, QStringLiteral("frmNotaCreditoFornitore"), QStringLiteral("Note di Credito Fornitori"),
        9800, form_DB->TableNotaCreditoFornitore, form_DB->SourceNotaCreditoFornitore,
        {QStringLiteral("DBGrid1"), form_DB->TableNotaCreditoRigheFornitori, form_DB->SourceNotaCreditoRigheFornitori, {},
         // The rows of a credit note, in their own columns.
         {{QStringLiteral("um"), QStringLiteral("Quantita"), 55},
          {QStringLiteral("Codice"), QStringLiteral("Codice"), 98},
          {QStringLiteral("Descrizione"), QStringLiteral("Articolo"), 354},
          {QStringLiteral("ValoreUnitario"), QStringLiteral("Valore Unitario"), 112},
          {QStringLiteral("AliquotaIva"), QStringLiteral("Iva"), 61},
          {QStringLiteral("Sconto"), QStringLiteral("Sconto"), 55},
          {QStringLiteral("ValoreTotale"), QStringLiteral("Totale"), 100},
          {QStringLiteral("Note"), QStringLiteral("Note"), 157}}});
    forms::EditorDocumento::Tipo &d = t.documento;
    d.salvaRighe = [](qint64 id, const std::function<bool()> &scrivi) {
        return forms::esitoEditore(acquisti::salvaRigheNotaCredito(form_DB->Connessione, id, scrivi));
    };
    t.nome = QStringLiteral("frmNotaCreditoFornitore");
    t.documentoNelMessaggio = QStringLiteral("Nota di Credito");
    t.editorRiga = QStringLiteral("frmModificaNotaCreditoFornitoreRighe");
    // No "Ordina per Inserimento" here, and the description is not sorted.
    t.ordinaPerInserimento = false;
    t.ordinaDescrizione = false;
    // No number-and-date or supplier check; the withholding left recomputes nothing; the
    // progressive among the notes (or every purchase document with the joint numbering).
    t.controllaDuplicati = false;
    t.ricalcolaRitenuta = false;
    t.stessoProgressivo = acquisti::stessoProgressivoNotaCredito;
    t.avvisoProgressivo = acquisti::avvisoProgressivoNotaCredito;
    t.nuovaRiga = [](db::Connection &c, qint64 id, acquisti::TipoRiga tipo) { return acquisti::nuovaRigaNotaCredito(c, id, tipo); };
    t.elimina = [](db::Connection &c, qint64 id) { return acquisti::eliminaNotaCredito(c, id).eliminata; };
    return t;
}

ui::DBText *testoRiferimento(QWidget *parent, const char *nome, const QString &campo)
{
    return forms::testoIncassato(parent, nome, form_DB->SourceNotaCreditoFornitore, campo, 80);
}

// The form layout of `pagina` that holds `campo` (directly or in the row's box), and its row.
// The innermost layout wins: the page's own layout holds the two columns as one row, and
// hiding that row would hide the whole header.
QFormLayout *rigaDi(QWidget *pagina, QWidget *campo, int &riga)
{
    const QList<QFormLayout *> layouts = pagina->findChildren<QFormLayout *>();
    for (QWidget *w = campo; w && w != pagina; w = w->parentWidget()) {
        for (QFormLayout *f : layouts) {
            QFormLayout::ItemRole ruolo;
            f->getWidgetPosition(w, &riga, &ruolo);
            if (riga >= 0) return f;
        }
    }
    riga = -1;
    return nullptr;
}

void rinomina(QWidget *pagina, QWidget *campo, const QString &etichetta)
{
    int riga = -1;
    if (QFormLayout *f = rigaDi(pagina, campo, riga))
        if (auto *l = qobject_cast<QLabel *>(f->itemAt(riga, QFormLayout::LabelRole) ? f->itemAt(riga, QFormLayout::LabelRole)->widget()
                                                                                     : nullptr))
            l->setText(etichetta);
}

} // namespace

TfrmNotaCreditoFornitore::TfrmNotaCreditoFornitore(QWidget *parent) : acquisti::EditorAcquisto(tipoNotaCredito(), parent)
{
    QWidget *testata = PageControl1->widget(0);
    rinomina(testata, DBEdit2, QStringLiteral("N° Nota di Credito"));
    rinomina(testata, DBEdit1, QStringLiteral("Totale Nota Cred."));
    rinomina(testata, DBLookupComboBox6, QStringLiteral("Modalità di  Pagamento"));
    // No driver or vehicle on a credit note: the reference invoice takes their place.
    int riga = -1;
    QFormLayout *campi = rigaDi(testata, DBLookupComboBox10, riga);
    campi->setRowVisible(riga, false);
    int rigaVettura = -1;
    if (QFormLayout *f = rigaDi(testata, DBLookupComboBox5, rigaVettura)) f->setRowVisible(rigaVettura, false);
    auto *riferimento = new QWidget(testata);
    auto *h = new QHBoxLayout(riferimento);
    h->setContentsMargins(0, 0, 0, 0);
    const documenti::Riferimento &colonne = *documenti::tipoDocumento(documenti::Documento::NotaCreditoAcquisto).riferimento;
    DBText2 = testoRiferimento(riferimento, "DBText2", colonne.numeroNota);
    DBText4 = testoRiferimento(riferimento, "DBText4", colonne.dataNota);
    btnTrovaFattura = new QPushButton(QStringLiteral("Trova Fattura"), riferimento);
    btnTrovaFattura->setObjectName(QStringLiteral("btnTrovaFattura"));
    btnImporta = new QPushButton(QStringLiteral("Importa Righe"), riferimento);
    btnImporta->setObjectName(QStringLiteral("btnImporta"));
    h->addWidget(DBText2);
    h->addWidget(new QLabel(QStringLiteral("Data"), riferimento));
    h->addWidget(DBText4);
    for (QPushButton *b : {btnTrovaFattura, btnImporta}) {
        b->setAutoDefault(false);
        h->addWidget(b);
    }
    h->addStretch(1);
    campi->insertRow(riga, QStringLiteral("Fattura di Riferimento"), riferimento);
    // The supplier stands with the note's own data, before its reference invoice, not among
    // the payments.
    int rigaFornitore = -1;
    if (QFormLayout *pagamenti = rigaDi(testata, DBLookupComboBox2, rigaFornitore)) {
        const QFormLayout::TakeRowResult r = pagamenti->takeRow(rigaFornitore);
        QWidget *etichetta = r.labelItem ? r.labelItem->widget() : nullptr;
        QWidget *campo = r.fieldItem ? r.fieldItem->widget() : nullptr;
        delete r.labelItem;
        delete r.fieldItem;
        if (etichetta) etichetta->setParent(riferimento->parentWidget());
        if (campo) campo->setParent(riferimento->parentWidget());
        campi->insertRow(riga, etichetta, campo);
    }
    // The note's own bank is chosen, not added or edited from here.
    SpeedButton5->hide();
    SpeedButton1->hide();
    SpeedButton15->setText(QStringLiteral("Trova"));
    SpeedButton15->setToolButtonStyle(Qt::ToolButtonTextOnly);

    connect(btnTrovaFattura, &QPushButton::clicked, this, &TfrmNotaCreditoFornitore::Button1Click);
    connect(btnImporta, &QPushButton::clicked, this, &TfrmNotaCreditoFornitore::btnImportaClick);
}

void TfrmNotaCreditoFornitore::spdSalvaClick()
{
    // This note's own order of checks; only a modified note is written.
    salvaSeModificato({{DBEdit3, QStringLiteral("Attenzione manca la data")},
                       {DBEdit10, QStringLiteral("Attenzione manca la data di Registrazione")},
                       {DBEdit9, QStringLiteral("Attenzione manca il numero Progressivo")},
                       {DBEdit2, QStringLiteral("Attenzione manca il numero di Nota di Credito")},
                       {DBLookupComboBox2, QStringLiteral("Attenzione manca il Fornitore della fattura")},
                       {DBLookupComboBox6, QStringLiteral("Attenzione manca la Modalità di pagamento")}});
}

void TfrmNotaCreditoFornitore::spdIndietroClick() { esciSalvando([this] { spdSalvaClick(); }); }

void TfrmNotaCreditoFornitore::PageControl1Change()
{
    QWidget *righe = DBGrid1->parentWidget();
    righe->setVisible(true);
    if (PageControl1->currentIndex() <= 0) return;
    if (DatiModificati) spdSalvaClick();
    // The save has said what is missing and gone back to the header.
    if (SalvataggioFallito) righe->setVisible(false);
}

void TfrmNotaCreditoFornitore::SpeedButton8Click() { RicalcolaTotaliCarico(); }

void TfrmNotaCreditoFornitore::DBGrid3TitleClick(const QString &) {}

void TfrmNotaCreditoFornitore::DBLookupComboBox6Click()
{
    if (dataset()->isEmpty()) return;
    DatiModificati = true;
    // The header and its schedule stored together, without the checks; "No" to the paid
    // instalments' question, or a refusal, stores nothing and leaves the note modified.
    if (salvaConScadenze()) DatiModificati = false;
}

void TfrmNotaCreditoFornitore::Button1Click()
{
    db::Query *q = dataset();
    // Every purchase invoice of the supplier, of every year, the latest registered first.
    trovaRiferimento(
        DBLookupComboBox2, QStringLiteral("Attenzione E' necessario scegliere il Fornitore prima di poter proseguire"),
        "frmTrovaFatturaAcquisto", form_DB->TableCercaFattureAcquisto,
        [q](const documenti::TipoDocumento &f, const QString &fatture) {
            // Table and column names come from the kind's declaration, never from a user.
            return QStringLiteral("SELECT %1.ID, %1.DataRegistrazione, %1.ProgressivoCarico, %1.Data, %1.%2, %1.%3 FROM %1 "
                                  "WHERE %5 AND %1.%4 =%6 ORDER BY %1.DataRegistrazione DESC,%1.ProgressivoCarico")
                .arg(f.testata, f.colonnaNumero, f.parte, f.colonnaParte, fatture)
                .arg(q->fieldByName(f.colonnaParte).asLargeInt());
        });
}

void TfrmNotaCreditoFornitore::btnImportaClick() { importaRighe(); }

namespace {
// The saved layouts of the rows' grid (DBGrid1) and of the instalments' grid (DBGrid3).
const bool frmNotaCreditoFornitoreRegistrato = forms::registra(
    frmNotaCreditoFornitore, "frmNotaCreditoFornitore",
    {.griglie = {{QStringLiteral("frmNotaCreditoFornitore_DBGrid1"), QStringLiteral("DBGrid1")},
                 {QStringLiteral("frmNotaCreditoFornitore_DBGrid3"), QStringLiteral("DBGrid3")}}});
} // namespace

#include "moc_NotaCreditoFornitore.cpp"
