#include "EditorDocumento.h"

#include "DatiCollegati.h"
#include "Family.h"
#include "common/GridLayouts.h"
#include "common/RecordHelpers.h"
#include "data/DB.h"
#include "db/Query.h"
#include "widgets/DBEdit.h"
#include "db/DbError.h"
#include "widgets/DBGrid.h"
#include "widgets/FieldLink.h"
#include "widgets/Seams.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

namespace forms {

EditorDocumento::EditorDocumento(Tipo tipo, QWidget *parent) : DetailForm(tipo.dettaglio, parent), m_tipo(std::move(tipo))
{
    righe = new DatiCollegati(dataset(), m_tipo.campoChiave, m_tipo.righe.dataset, m_tipo.righe.sql, this);
    if (m_tipo.scadenze.dataset)
        scadenze = new DatiCollegati(dataset(), m_tipo.campoChiave, m_tipo.scadenze.dataset, m_tipo.scadenze.sql, this);
}

ui::DBGrid *EditorDocumento::griglia(const Collegate &c)
{
    auto *g = new ui::DBGrid(this);
    g->setObjectName(c.griglia);
    g->setDataSource(c.source);
    for (const ColonnaGriglia &col : c.colonne) g->addColumn(col.campo, col.titolo, col.larghezza);
    return g;
}

QWidget *EditorDocumento::aggiungiPaginaRighe(const QString &nome, const QString &titolo)
{
    QWidget *pagina = aggiungiPagina(nome, titolo);
    grigliaRighe = griglia(m_tipo.righe);
    aggiungiRiga(QString(), grigliaRighe);
    return pagina;
}

void EditorDocumento::aggiungiTotali()
{
    for (const CampoTotale &t : m_tipo.totali) aggiungiEdit(t.nome, t.etichetta, t.campo);
}

void EditorDocumento::aggiungiScadenze(const QString &etichetta)
{
    grigliaScadenze = griglia(m_tipo.scadenze);
    aggiungiRiga(etichetta, grigliaScadenze);
}

qint64 EditorDocumento::idDocumento() const
{
    return dataset()->isEmpty() ? 0 : dataset()->fieldByName(m_tipo.campoChiave).asLargeInt();
}

void EditorDocumento::ricalcolaTotali()
{
    const qint64 id = idDocumento();
    if (id <= 0 || !m_tipo.calcolaTotali) return;
    for (const auto &[campo, valore] : m_tipo.calcolaTotali(id)) dataset()->fieldByName(campo).setAsFloat(valore);
    common::SalvaRecord(*dataset(), QStringLiteral("Id"));
}

void EditorDocumento::salvaSenzaControlli()
{
    SalvataggioSenzaControlli = true;
    spdSalvaClick();
    SalvataggioSenzaControlli = false;
}

qint64 EditorDocumento::rigaCorrente() const
{
    db::Query *r = m_tipo.righe.dataset;
    return r->isEmpty() ? 0 : r->fieldByName(m_tipo.chiaveRighe).asLargeInt();
}

void EditorDocumento::posizionaRiga(qint64 chiave)
{
    if (chiave > 0 && rigaCorrente() != chiave) m_tipo.righe.dataset->locate(m_tipo.chiaveRighe, chiave);
}

bool EditorDocumento::salvaRigaCorrente()
{
    db::Query *q = m_tipo.righe.dataset;
    const QString campo = m_tipo.chiaveRighe;
    const qint64 chiave = rigaCorrente();
    const bool salvato = aggiornaDocumento([q](QString &errore) {
        if (q->post()) return true;
        errore = q->lastError();
        return false;
    });
    if (salvato && chiave > 0 && q->fieldByName(campo).asLargeInt() != chiave) q->locate(campo, chiave);
    return salvato;
}

bool EditorDocumento::eliminaRigaCorrente()
{
    db::Query *q = m_tipo.righe.dataset;
    if (q->isEditing()) q->cancel();
    const QString campo = m_tipo.chiaveRighe;
    return aggiornaDocumento([q, campo](QString &) {
        common::EliminaRecord(*q, campo);
        return true;
    });
}

void salvaLayoutGriglia(ui::DBGrid *griglia, const QString &chiave)
{
    common::SalvaGriglia(chiave, *griglia, *form_DB->TableGriglie, false, NomeComputerLocale);
}

void eliminaColonnaGriglia(ui::DBGrid *griglia)
{
    const int col = griglia->selectedColumn();
    if (col >= 0) griglia->removeColumn(col);
}

void resetLayoutGriglia(ui::DBGrid *griglia, const QString &chiave)
{
    common::CaricaGriglia(chiave, *griglia, *form_DB->TableGriglie, true, false, NomeComputerLocale);
    salvaLayoutGriglia(griglia, chiave);
}

EditorDocumento::Tipo EditorDocumento::tipoDocumento(const QString &nome, const QString &titolo, int helpContext, db::Query *dataset,
                                                     db::DataSource *source, Collegate righe)
{
    Tipo t;
    t.dettaglio.nome = nome;
    t.dettaglio.titolo = titolo;
    t.dettaglio.helpContext = helpContext;
    t.dettaglio.dataset = dataset;
    t.dettaglio.source = source;
    t.dettaglio.conAiuto = true;
    t.righe = std::move(righe);
    return t;
}

void EditorDocumento::aggiungiInBarra(std::initializer_list<QToolButton *> pulsanti, bool ultimoNascosto)
{
    QAction *indietro = nullptr;
    for (QAction *a : ToolBar2->actions())
        if (ToolBar2->widgetForAction(a) == spdIndietro) indietro = a;
    QAction *ultimo = nullptr;
    for (QToolButton *b : pulsanti) ultimo = ToolBar2->insertWidget(indietro, b);
    if (ultimo && ultimoNascosto) ultimo->setVisible(false);
}

void EditorDocumento::collegaSeEsiste(QToolButton *pulsante, const char *slot)
{
    if (metaObject()->indexOfSlot(slot) >= 0)
        connect(pulsante, SIGNAL(clicked()), this, QByteArray("1" + QByteArray(slot)).constData());
    else
        pulsante->setEnabled(false);
}

void EditorDocumento::eliminaRigaChiedendo(const QString &domanda, bool senzaConferma)
{
    if (m_tipo.righe.dataset->isEmpty()) return;
    if (!senzaConferma && !chiedi(this, domanda)) return;
    eliminaRigaCorrente();
}

void EditorDocumento::ordinaRighe(const QString &campo)
{
    if (campo.isEmpty() || campo.compare(QLatin1String("Descrizione"), Qt::CaseInsensitive) == 0) return;
    db::Query *q = m_tipo.righe.dataset;
    q->setSort(campo + (q->sort().endsWith(QLatin1String("ASC")) ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
}

bool EditorDocumento::aggiornaDocumento(const std::function<bool(QString &errore)> &scrivi)
{
    const qint64 id = idDocumento();
    if (id <= 0 || !m_tipo.salvaRighe) {
        dopoAggiornamento(false);
        return false;
    }
    const qint64 riga = rigaCorrente();
    db::Query *testata = dataset();
    db::Query *righeDoc = m_tipo.righe.dataset;
    Q_EMIT testata->updateRecord();
    QString errore;
    bool salvato = false;
    try {
        const EsitoRighe esito = m_tipo.salvaRighe(id, [&] {
            if (scrivi && !scrivi(errore)) return false;
            if (testata->isEditing() && !testata->post()) {
                errore = testata->lastError();
                return false;
            }
            return true;
        });
        if (!esito.salvato) {
            // Nothing was stored: the rows are shown as the table holds them, unless one is
            // being edited (the row editor keeps what the user typed).
            if (!righeDoc->isEditing()) righeDoc->requery();
            ui::showError(esito.errore.isEmpty() ? errore : esito.errore, QStringLiteral("Messaggio di errore"), this);
        } else {
            // The header holds the totals and the cash-book link the service stored.
            if (testata->isEditing()) testata->cancel();
            common::RicaricaDataset(*testata, m_tipo.campoChiave);
            righeDoc->requery();
            if (!esito.avviso.isEmpty()) avvisa(this, esito.avviso, QStringLiteral("Attenzione"));
            if (scadenze) scadenze->rileggi();
            else if (m_tipo.scadenze.dataset) m_tipo.scadenze.dataset->requery();
            // The cash book changed with the document.
            if (esito.primaNota) DatiModificati = true;
            salvato = true;
        }
    } catch (const db::DbError &e) {
        ui::reportDbError(e, this);
    }
    if (salvato) posizionaRiga(riga);
    dopoAggiornamento(salvato);
    return salvato;
}

} // namespace forms
