/*
 * Carries what every document list shares: a search group whose boxes route their keys to the
 * list's search, the "Aggiungi" path, the delete path and the re-pointing of datasets at new SQL.
 * "Aggiungi" goes from aggiungiDocumento through the service call into apriNuovo, which makes the
 * new row current, re-points the side datasets with btnRequeryClick, opens the editor and then
 * restores the period's SQL. The search group is built in order: creaGruppoRicerca first, then the
 * boxes, then chiudiGruppoRicerca. GroupBox1 and m_colonnaRicerca are shared along that sequence.
 */
#include "ListaDocumenti.h"

#include "data/DB.h"
#include "db/DbError.h"
#include "Family.h"
#include "db/Query.h"
#include "documenti/services/Documenti.h"
#include "widgets/MaskedDateEdit.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace forms {

ListaDocumenti::ListaDocumenti(Config c, QWidget *parent) : ListForm(std::move(c), parent)
{
    // CustomizeWindowHint with only WindowTitleHint gives a title bar without close, minimise or
    // maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    btnRequery = ui::toolButton(this, QStringLiteral("btnRequery"), QStringLiteral("REquery"), QString(), "view-refresh",
                                QStyle::SP_BrowserReload);
    // The button stays hidden on the tool bar; the code reaches it by calling btnRequeryClick
    // directly.
    ToolBar2->addWidget(btnRequery)->setVisible(false);
    connect(btnRequery, &QToolButton::clicked, this, &ListaDocumenti::btnRequeryClick);
}

QGridLayout *ListaDocumenti::creaGruppoRicerca(const QString &titolo)
{
    // Must run before any box is laid, because posaCasella, the box makers and chiudiGruppoRicerca
    // all dereference GroupBox1 and its layout.
    GroupBox1 = new QGroupBox(titolo, this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setStyleSheet(QStringLiteral("QGroupBox#GroupBox1 { background-color: rgb(128, 255, 128); }"));
    // Built with GroupBox1 as parent, so it becomes the group's layout, and the later static_casts
    // of layout() rely on that.
    return new QGridLayout(GroupBox1);
}

void ListaDocumenti::posaCasella(QWidget *casella, const QString &etichetta, int riga, int colonna)
{
    // The panel is rebuilt on every call over the same m_caselle that eventFilter later hands to
    // tastoRicerca.
    PannelloRicerca(GroupBox1, static_cast<QGridLayout *>(GroupBox1->layout()), this, m_caselle).posa(casella, etichetta, riga, colonna);
}

void ListaDocumenti::apriNuovo(qint64 id, const QString &sqlSolo, const std::function<void()> &apri)
{
    // Set before anything else, so ultimaAggiunta already reports the id while apri runs.
    m_ultimaAggiunta = id;
    // The steps run in this order: make the row current, re-point the side datasets at it, then
    // open the editor. The SQL is given back only after apri returns. When the shown rows already
    // hold the id, sqlPrima is empty and ridaiSql does nothing.
    const QString sqlPrima = rendiCorrente(id, sqlSolo);
    btnRequeryClick();
    apri();
    ridaiSql(sqlPrima, id);
}

void ListaDocumenti::aggiungiDocumento(documenti::Documento documento, const std::function<qint64()> &crea,
                                       const std::function<void()> &apri)
{
    db::Query *q = dataset();
    // Reset first, so that an abandoned or refused add leaves 0.
    m_ultimaAggiunta = 0;
    q->setFilter(QString());
    // A pending edit is dropped before the service writes.
    if (q->isEditing()) q->cancel();
    qint64 id = 0;
    // Stops when the service threw (already reported) or when crea gave 0 (abandoned).
    if (!chiamaServizio([&] { id = crea(); }) || id <= 0) return;
    // For example, id 57 gives "select * from <the kind's header table> where ID = 57".
    apriNuovo(id, QStringLiteral("select * from %1 where ID = %2").arg(documenti::tipoDocumento(documento).testata).arg(id), apri);
    // ridaiSql clears the filter only when it re-points, so this covers the case where the period
    // already held the document.
    q->setFilter(QString());
}

void ListaDocumenti::posaInRiga(QWidget *casella, const char *nome, const QString &etichetta)
{
    casella->setObjectName(QLatin1String(nome));
    // The post-increment puts the first box in column 0, the next in column 1, and so on.
    posaCasella(casella, etichetta, 0, m_colonnaRicerca++);
}

QLineEdit *ListaDocumenti::casellaTesto(const char *nome, const QString &etichetta)
{
    auto *e = new QLineEdit(GroupBox1);
    posaInRiga(e, nome, etichetta);
    return e;
}

ui::MaskedDateEdit *ListaDocumenti::casellaData(const char *nome, const QString &etichetta)
{
    auto *e = new ui::MaskedDateEdit(GroupBox1);
    e->setMaximumWidth(110);
    posaInRiga(e, nome, etichetta);
    return e;
}

void ListaDocumenti::chiudiGruppoRicerca()
{
    // With three boxes in columns 0 to 2, column 3 takes stretch 1 and absorbs the spare width,
    // which keeps the boxes at the left.
    static_cast<QGridLayout *>(GroupBox1->layout())->setColumnStretch(m_colonnaRicerca, 1);
    layoutPrincipale()->addWidget(GroupBox1);
}

bool ListaDocumenti::eventFilter(QObject *watched, QEvent *e)
{
    // A key that tastoRicerca handles on a search box is consumed here; every other event goes to
    // the base class.
    if (tastoRicerca(m_caselle, watched, e, m_tasti, m_dopoEscape, [this] { cerca(); })) return true;
    return ListForm::eventFilter(watched, e);
}

qint64 ListaDocumenti::idCorrente() const
{
    db::Query *q = dataset();
    // An empty list gives 0, which callers treat as "no document".
    return q->isEmpty() ? 0 : q->fieldByName(kId).asLargeInt();
}

qint64 ListaDocumenti::idAccanto() const
{
    db::Query *q = dataset();
    const int riga = q->currentIndex();
    const int colonna = q->fieldIndex(kId);
    // Prefers the row above. Index 2 gives row 1, index 0 of three rows gives row 1, and a lone
    // row gives 0.
    if (riga > 0) return q->valueAt(riga - 1, colonna).toLongLong();
    if (riga + 1 < q->recordCount()) return q->valueAt(riga + 1, colonna).toLongLong();
    return 0;
}

QString ListaDocumenti::rendiCorrente(qint64 id, const QString &sqlSolo)
{
    db::Query *q = dataset();
    // Only the new row is read into the list, not the period's documents again.
    bool trovato = false;
    try {
        // Reads only the saved row; false when the list's rows do not take it.
        trovato = q->aggiungiRigaSalvata(id);
    } catch (const db::DbError &) {
        // A query the narrowed read cannot run is read again.
        q->requery();
        // Fallback: a full re-read, then the cursor is moved onto the id.
        trovato = q->locate(kId, id);
    }
    // An empty return tells ridaiSql there is nothing to restore.
    if (trovato) return QString();
    // Saved before ripunta replaces the SQL with the single-document query.
    const QString sqlPrima = q->sql();
    ripunta(q, sqlSolo);
    return sqlPrima;
}

void ListaDocumenti::ridaiSql(const QString &sqlPrima, qint64 id)
{
    if (sqlPrima.isEmpty()) return;
    db::Query *q = dataset();
    // A pending edit is cancelled before the dataset is closed.
    if (q->isEditing()) q->cancel();
    ripunta(q, sqlPrima);
    q->locate(kId, id);
}

bool ListaDocumenti::chiamaServizio(const std::function<void()> &servizio)
{
    const QString errore = QStringLiteral("Messaggio di errore");
    try {
        servizio();
        return true;
    } catch (const db::DbError &e) {
        // DbError is caught first so its own message is shown. Any other std::exception shows
        // what(), and other thrown types are not caught here.
        avvisa(this, e.message(), errore);
    } catch (const std::exception &e) {
        avvisa(this, QString::fromUtf8(e.what()), errore);
    }
    return false;
}

bool ListaDocumenti::eliminaCorrente(const std::function<QString(qint64)> &elimina)
{
    db::Query *q = dataset();
    if (q->isEditing()) q->cancel();
    const qint64 id = idCorrente();
    // Read before the delete, while the current row is still in the list.
    const qint64 dopo = idAccanto();
    if (id > 0) {
        // This workstation's delete of it whose outcome it was not told, found done: said so.
        bool ritrovata = false;
        // A failure of the check stops the delete and nothing is removed.
        if (!chiamaServizio([&] { ritrovata = documenti::eliminazioneRitrovata(form_DB->Connessione, q->updateTable(), id); }))
            return false;
        QString rifiuto;
        // When the delete is found already done, elimina is skipped and rifiuto stays empty, so
        // the row still leaves the list.
        if (ritrovata) ui::showInformation(db::Query::messaggioEliminazioneEseguita(), QStringLiteral("Informazione"), this);
        else if (!chiamaServizio([&] { rifiuto = elimina(id); })) return false;
        // A refusal message leaves the list untouched.
        if (!rifiuto.isEmpty()) {
            avvisa(this, rifiuto, QStringLiteral("Messaggio di errore"));
            return false;
        }
    }
    // The deleted row leaves the list; the others are not read again.
    if (id <= 0 || !q->dimenticaRiga(id)) q->requery();
    if (dopo > 0) q->locate(kId, dopo);
    // The side datasets follow whatever row is current now.
    btnRequeryClick();
    return true;
}

bool ListaDocumenti::confermaElimina()
{
    if (dataset()->isEmpty()) return false;
    // Short-circuit: chiedi is not called while EliminaSenzaConferma is set.
    return EliminaSenzaConferma || chiedi(this, config().domandaElimina);
}

void ListaDocumenti::rileggi(db::Query *q, const QString &chiave)
{
    if (!q || !q->isActive()) return;
    if (q->isEditing()) q->cancel();
    // The key is read before requery, which moves the cursor.
    const qint64 id = q->isEmpty() ? 0 : q->fieldByName(chiave).asLargeInt();
    q->requery();
    // When the key is 0, the cursor stays where requery left it.
    if (id > 0) q->locate(chiave, id);
}

void ListaDocumenti::ripuntaDocumento(documenti::Documento documento, db::Query *righe, qint64 id)
{
    const documenti::TipoDocumento &tipo = documenti::tipoDocumento(documento);
    ripunta(righe, tipo.sqlRighe(id));
    // Only kinds with conScadenze re-point the data module's instalments table.
    if (tipo.conScadenze) ripunta(form_DB->TableFatturaScadenze, documenti::sqlScadenze(id));
}

void ListaDocumenti::ripunta(db::Query *q, const QString &sql)
{
    // The order is filter cleared, close, SQL set, open, so the new rows arrive unfiltered.
    q->setFilter(QString());
    q->close();
    q->setSql(sql);
    q->open();
}

} // namespace forms

#include "moc_ListaDocumenti.cpp"
