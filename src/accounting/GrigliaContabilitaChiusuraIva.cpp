/*
 * Two VAT settlement lists, one quarterly and one monthly, are built from a single configuration
 * chosen by Periodicita. Tables, columns, texts and the delete question all follow the period
 * kind. Both public constructors end in the protected one, which keeps the kind in m_periodicita
 * for every action to use. Insert and delete call the contabilita services on
 * form_DB->Connessione. They then requery the list and call btnRequeryClick, so the settlement's
 * row datasets follow the current row.
 */
#include "GrigliaContabilitaChiusuraIva.h"

#include "ContabilitaChiusuraIva.h"
#include "common/RecordHelpers.h"
#include "data/DB.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/DetailForm.h"
#include "forms/Family.h"
#include "forms/Registro.h"
#include "widgets/Seams.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using contabilita::Periodicita;

// Builds the whole list configuration for one period kind. Trimestrale gets the Trimestre column
// and its header table, and Mensile gets DescrizioneMese and its monthly tables.
forms::ListForm::Config configurazioneGriglia(Periodicita p)
{
    const bool mese = p == Periodicita::Mensile;
    forms::ListForm::Config c;
    c.nome = mese ? QStringLiteral("frmGrigliaContabilitaChiusuraIvaMensile") : QStringLiteral("frmGrigliaContabilitaChiusuraIva");
    c.titolo = mese ? QStringLiteral("Chiusura iva mensile") : QStringLiteral("Chiusura Iva");
    c.helpContext = mese ? 0 : 8800;
    c.dataset = mese ? form_DB->TableContabilitaChiusuraIvaMensile : form_DB->TableContabilitaChiusuraIvaTrimestre;
    c.source = mese ? form_DB->SourceContabilitaChiusuraIvaMensile : form_DB->SourceContabilitaChiusuraIvaTrimestre;
    // The last column's field comes from the service's table names for the kind, so the residual
    // credit column follows the period's own table.
    c.colonne = {{QStringLiteral("Anno"), QStringLiteral("Anno"), 70},
                 mese ? forms::ColonnaGriglia{QStringLiteral("DescrizioneMese"), QStringLiteral("Mese"), 110}
                      : forms::ColonnaGriglia{QStringLiteral("Trimestre"), QStringLiteral("Trimestre"), 80},
                 {QStringLiteral("AcquistiImponibile"), QStringLiteral("Acquisti"), 110},
                 {QStringLiteral("VenditaImponibile"), QStringLiteral("Vendita"), 110},
                 {QStringLiteral("CorrispettiviImponibile"), QStringLiteral("Corrispettivi"), 110},
                 {QStringLiteral("TotaleIvaCredito"), QStringLiteral("TotaleIvaCredito"), 110},
                 {QStringLiteral("TotaleIvaDebito"), QStringLiteral("TotaleIvaDebito"), 110},
                 {contabilita::tabelle(p).credito, QStringLiteral("Credito Residuo"), 110}};
    c.ricerca = {{QStringLiteral("Edit1"), QStringLiteral("Ricerca Per anno"), QStringLiteral("Anno")}};
    c.domandaElimina = mese ? QStringLiteral("Sei sicuro di voler eliminare questa mensilità ?")
                            : QStringLiteral("Sei sicuro di voler eliminare questo Trimestre ?");
    c.descrizioneSpazio = false;
    // The grid name equals the form name, which matches the griglie entry given at registration.
    c.nomeGriglia = c.nome;
    c.menuGrigliaCompleto = true;
    c.ordinabile = true;
    c.massimizzata = true;
    c.eliminaSenzaConferma = true;
    return c;
}

} // namespace

TfrmGrigliaContabilitaChiusuraIva::TfrmGrigliaContabilitaChiusuraIva(QWidget *parent)
    : TfrmGrigliaContabilitaChiusuraIva(Periodicita::Trimestrale, parent)
{
}

TfrmGrigliaContabilitaChiusuraIva::TfrmGrigliaContabilitaChiusuraIva(Periodicita p, QWidget *parent)
    : forms::ListForm(configurazioneGriglia(p), parent), m_periodicita(p)
{
    // A hidden button wired to btnRequeryClick, so the row reload can also be reached as a click.
    btnRequery = new QPushButton(QStringLiteral("REquery"), this);
    btnRequery->setObjectName(QStringLiteral("btnRequery"));
    btnRequery->hide();
    connect(btnRequery, &QPushButton::clicked, this, &TfrmGrigliaContabilitaChiusuraIva::btnRequeryClick);
    if (QLineEdit *anno = casella(QStringLiteral("Edit1"))) anno->setMaxLength(4);
    if (p == Periodicita::Mensile) spdElimina->setText(QStringLiteral("Elmina"));
}

TfrmGrigliaContabilitaChiusuraIvaMensile::TfrmGrigliaContabilitaChiusuraIvaMensile(QWidget *parent)
    : TfrmGrigliaContabilitaChiusuraIva(Periodicita::Mensile, parent)
{
}

void TfrmGrigliaContabilitaChiusuraIva::apri()
{
    if (QLineEdit *anno = casella(QStringLiteral("Edit1"))) {
        // Blocked so that emptying the box does not emit its change signals; the filter is cleared
        // explicitly just below instead.
        const QSignalBlocker quiet(anno);
        anno->clear();
    }
    dataset()->setFilter(QString());
    show();
    raise();
    activateWindow();
}

// The year box filters on the year; a text that is not a year shows nothing rather than
// reaching the filter as it stands.
QString TfrmGrigliaContabilitaChiusuraIva::filtroRicerca() const
{
    const QLineEdit *anno = casella(QStringLiteral("Edit1"));
    const QString testo = anno ? anno->text().trimmed() : QString();
    // An empty box or a lone asterisk means no filter. Any other text becomes an equality on Anno:
    // "12" gives "Anno = 12", while "abc" fails toInt and gives "Anno = -1".
    if (testo.isEmpty() || testo == QLatin1String("*")) return QString();
    bool ok = false;
    const int a = testo.toInt(&ok);
    return QStringLiteral("Anno = %1").arg(ok ? a : -1);
}

void TfrmGrigliaContabilitaChiusuraIva::btnRequeryClick()
{
    // Passes the current row's ID, or 0 when the list is empty, so the row datasets follow the
    // list's position.
    caricaRigheChiusura(m_periodicita, dataset()->isEmpty() ? 0 : dataset()->fieldByName(QStringLiteral("ID")).asLargeInt());
}

void TfrmGrigliaContabilitaChiusuraIva::spdAvantiClick()
{
    // In choice mode, on an empty list or with no detail form, the base behaviour runs unchanged.
    if (ModalitaScelta || dataset()->recordCount() < 1 || !dettaglio()) return forms::ListForm::spdAvantiClick();
    // The current settlement's rows are loaded before the detail is shown on it as an existing
    // row.
    btnRequeryClick();
    dettaglio()->mostra(false);
}

void TfrmGrigliaContabilitaChiusuraIva::spdInserisciClick()
{
    db::Query *q = dataset();
    qint64 id = 0;
    const QString tabella = contabilita::tabelle(m_periodicita).testata;
    try {
        // The new period is created for the year of the connection's now(). The callback fills the
        // new header row with the stored defaults for the period's header table.
        id = contabilita::nuovoPeriodo(form_DB->Connessione, m_periodicita, form_DB->Connessione.now().date().year(),
                                       [&tabella](db::Query &nuovo) {
                                           common::ImpostaValoriPredefiniti(tabella, nuovo, *form_DB->TablePersonalizzazioni);
                                       });
    } catch (const db::DbError &e) {
        // A database failure shows its message and leaves the list as it was.
        ui::showError(e.message(), QStringLiteral("Messaggio di errore"), this);
        return;
    } catch (const std::exception &e) {
        // A stored default value that does not convert: nothing was added.
        ui::showError(QString::fromUtf8(e.what()), QStringLiteral("Messaggio di errore"), this);
        return;
    }
    // The whole list in period order, the new row current; the year box keeps its text.
    q->setFilter(QString());
    q->setSort(QString());
    q->requery();
    // Located by the ID the service returned, before btnRequeryClick reads the current ID from the
    // list.
    q->locate(QStringLiteral("Id"), id);
    if (!dettaglio()) return;
    // The detail starts marked as changed and opens as a new row.
    dettaglio()->DatiModificati = true;
    btnRequeryClick();
    dettaglio()->mostra(true);
}

void TfrmGrigliaContabilitaChiusuraIva::spdEliminaClick()
{
    db::Query *q = dataset();
    if (q->recordCount() < 1) return;
    if (!EliminaSenzaConferma && !forms::chiedi(this, config().domandaElimina)) return;
    const qint64 id = q->fieldByName(QStringLiteral("ID")).asLargeInt();
    // The quarterly list goes on at the following row, the monthly one at the row before.
    const int riga = q->currentIndex();
    // The neighbour's ID is taken before deleting, because the requery changes row positions. On
    // row 3 the monthly list keeps row 2's ID and the quarterly list keeps row 4's. Past either
    // end the ID is 0 and no row is located.
    const int vicina = m_periodicita == Periodicita::Mensile ? riga - 1 : riga + 1;
    const qint64 dopo = vicina >= 0 && vicina < q->recordCount() ? q->valueAt(vicina, q->fieldIndex(QStringLiteral("Id"))).toLongLong() : 0;
    if (q->isEditing()) q->cancel();
    try {
        contabilita::eliminaChiusura(form_DB->Connessione, m_periodicita, id);
    } catch (const db::DbError &e) {
        // On a database error the list is neither reread nor moved.
        ui::showError(e.message(), QStringLiteral("Messaggio di errore"), this);
        return;
    }
    q->requery();
    if (dopo > 0) q->locate(QStringLiteral("Id"), dopo);
    btnRequeryClick();
}

namespace {
// Registers each list with its detail form and grid name. Because of &&, the monthly list is
// registered only if the quarterly registration returns true.
const bool frmGrigliaContabilitaChiusuraIvaRegistrato =
    forms::registra(frmGrigliaContabilitaChiusuraIva, "frmGrigliaContabilitaChiusuraIva",
                    {.dettaglio = QStringLiteral("frmContabilitaChiusuraIva"),
                     .griglie = {{QStringLiteral("frmGrigliaContabilitaChiusuraIva")}}}) &&
    forms::registra(frmGrigliaContabilitaChiusuraIvaMensile, "frmGrigliaContabilitaChiusuraIvaMensile",
                    {.dettaglio = QStringLiteral("frmContabilitaChiusuraIvaMensile"),
                     .griglie = {{QStringLiteral("frmGrigliaContabilitaChiusuraIvaMensile")}}});
} // namespace

#include "moc_GrigliaContabilitaChiusuraIva.cpp"
