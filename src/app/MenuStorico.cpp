// The history tab: each button shows an ordinary list over a date range, past years included.
// The buttons share one procedure and differ only by their row of the table below.
#include "Frm1.h"

#include "accounting/CassaPrimaNota.h"
#include "accounting/services/RicercaPrimaNota.h"
#include "data/DB.h"
#include "db/DbError.h"
#include "documenti/services/Documenti.h"
#include "forms/Family.h"
#include "operations/GrigliaCalendario.h"
#include "purchases/GrigliaCarico.h"
#include "purchases/GrigliaNoteCreditoFornitori.h"
#include "sales/GrigliaFatture.h"
#include "sales/GrigliaNoteCredito.h"
#include "sales/GrigliaPreventivi.h"
#include "widgets/MaskedDateEdit.h"

#include <QLineEdit>

// What sets one history button apart from the others.
struct VoceStorico {
    bool dataRegistrazione = false; // the range is on DataRegistrazione instead of Data
    bool stessoAnno = true;         // start and end must lie in the same year
    db::Query *(*dataset)() = nullptr;
    // The list's query for the range: from the WHERE clause, or (the cash book) from the two boxes.
    std::function<QString(const QString &filtro, const QString &da, const QString &a)> sql;
    QDialog *(*lista)() = nullptr;
    std::function<void()> prima; // after the range's rows are read, before the list shows
    std::function<void()> dopo;  // when the list has closed, before the dataset's own query is back
};

namespace {

const QString kAvviso = QStringLiteral("Messaggio di avviso!!");

// The characters typed in a date box, without the mask's slashes and blanks.
QString digitato(const ui::MaskedDateEdit *e)
{
    QString t = e->text();
    return t.remove(u'/').remove(u' ');
}

auto sqlDa(const char *inizio, const char *fine)
{
    return [inizio = QString::fromLatin1(inizio), fine = QString::fromLatin1(fine)](const QString &filtro, const QString &,
                                                                                     const QString &) -> QString {
        return inizio + filtro + fine;
    };
}

// The history's SQL of a kind of document: its headers, the period's condition, its flags, `ordine`.
auto sqlDi(documenti::Documento documento, const char *ordine)
{
    return [documento, ordine = QString::fromLatin1(ordine)](const QString &filtro, const QString &, const QString &) -> QString {
        const documenti::TipoDocumento &t = documenti::tipoDocumento(documento);
        const QString segni = t.filtro();
        return QStringLiteral("select * from %1 %2%3 %4")
            .arg(t.testata, filtro, segni.isEmpty() ? QString() : QStringLiteral(" and ") + segni, ordine);
    };
}

void svuota(std::initializer_list<QLineEdit *> caselle)
{
    for (QLineEdit *e : caselle) e->clear();
}

// The history buttons. The suppliers' documents are kept by registration date; only the
// purchase invoices may span several years.
const VoceStorico &voceFattureClienti()
{
    static const VoceStorico v{false, true, [] { return form_DB->Table3; },
                               sqlDi(documenti::Documento::FatturaVendita, "order by num"),
                               [] { return static_cast<QDialog *>(frmGrigliaFatture); }, {}, {}};
    return v;
}

const VoceStorico &voceNoteCreditoClienti()
{
    static const VoceStorico v{false, true, [] { return form_DB->TableNotaCredito; },
                               sqlDi(documenti::Documento::NotaCreditoVendita, "order by num"),
                               [] { return static_cast<QDialog *>(frmGrigliaNoteCredito); },
                               [] {
                                   form_DB->TableNotaCredito->setFilter(QString());
                                   svuota({frmGrigliaNoteCredito->Edit2, frmGrigliaNoteCredito->maskDaData,
                                           frmGrigliaNoteCredito->maskAData});
                               },
                               {}};
    return v;
}

const VoceStorico &vocePreventivi()
{
    static const VoceStorico v{false, true, [] { return form_DB->Table16; },
                               sqlDi(documenti::Documento::Preventivo, "Order By Numero"),
                               [] { return static_cast<QDialog *>(frmGrigliaPreventivi); },
                               [] {
                                   form_DB->Table7->setFilter(QString());
                                   svuota({frmGrigliaPreventivi->Edit1, frmGrigliaPreventivi->Edit2,
                                           frmGrigliaPreventivi->maskDaData, frmGrigliaPreventivi->maskAData});
                               },
                               [] { form_DB->Table7->setFilter(QString()); }};
    return v;
}

const VoceStorico &voceCalendario()
{
    static const VoceStorico v{false, true, [] { return form_DB->TableCalendario; },
                               sqlDa("select * from Calendario ", " order by Data desc"),
                               [] { return static_cast<QDialog *>(frmGrigliaCalendario); },
                               [] {
                                   form_DB->TableCalendario->setFilter(QString());
                                   frmGrigliaCalendario->BitBtn3Click();
                               },
                               {}};
    return v;
}

const VoceStorico &vocePrimaNota()
{
    // The cash book's range is built from the boxes, its end bound without a time of day; the
    // browser is not reset, only its totals show the range's rows.
    static const VoceStorico v{false, true, [] { return form_DB->TableCercaPrimaNota; },
                               [](const QString &, const QString &da, const QString &a) {
                                   return primanota::sqlElencoPeriodo(da, a);
                               },
                               [] { return static_cast<QDialog *>(Form5); },
                               [] { Form5->TotalizzaClick(); }, {}};
    return v;
}

const VoceStorico &voceFattureFornitori()
{
    static const VoceStorico v{true, false, [] { return form_DB->TableMovimentiCaricoTestata; },
                               sqlDi(documenti::Documento::FatturaAcquisto, "Order by ProgressivoCarico, DataRegistrazione"),
                               [] { return static_cast<QDialog *>(frmGrigliaCarico); }, {}, {}};
    return v;
}

const VoceStorico &voceNoteCreditoFornitori()
{
    // Shown modally here, though its own tab shows it without waiting.
    static const VoceStorico v{true, true, [] { return form_DB->TableNotaCreditoFornitore; },
                               sqlDi(documenti::Documento::NotaCreditoAcquisto, "order by ProgressivoCarico, data"),
                               [] { return static_cast<QDialog *>(frmGrigliaNoteCreditoFornitori); },
                               [] { frmGrigliaNoteCreditoFornitori->preparaStorico(); },
                               [] { form_DB->TableNotaCreditoFornitore->setFilter(QString()); }};
    return v;
}

} // namespace

void TForm1::apriStorico(const VoceStorico &v)
{
    if (digitato(maskDa).isEmpty()) {
        forms::avvisa(this, QStringLiteral("Attenzione E' necessario definire la data di inizio..."), kAvviso);
        return;
    }
    if (digitato(maskA).isEmpty()) {
        forms::avvisa(this, QStringLiteral("Attenzione E' necessario definire la data di fine..."), kAvviso);
        return;
    }
    const QString da = maskDa->text(), a = maskA->text();
    bool anniDiversi = false;
    QString sql;
    try {
        FiltroStorico = FiltroDate(da, a, anniDiversi, v.dataRegistrazione);
        sql = v.sql(FiltroStorico, da, a);
    } catch (const db::DbError &e) {
        forms::avvisa(this, e.message(), kAvviso);
        return;
    } catch (const std::invalid_argument &) {
        forms::avvisa(this, QStringLiteral("Attenzione data non valida: %1 - %2").arg(da.trimmed(), a.trimmed()), kAvviso);
        return;
    }
    // A refused range stays in FiltroStorico until the next history button computes its own.
    if (v.stessoAnno && anniDiversi) {
        forms::avvisa(this,
                      QStringLiteral("Attenzione E' necessario che la data di inizio e la data di fine abbiano lo stesso anno..."),
                      kAvviso);
        return;
    }
    db::Query *q = v.dataset();
    QDialog *lista = v.lista();
    if (!q || !lista) return;
    ModalitaStorico = true;
    const QString propria = q->sql();
    // A search left on the dataset would hide rows of the range.
    q->setFilter(QString());
    q->close();
    q->setSql(sql);
    q->open();
    if (v.prima) v.prima();
    lista->exec();
    if (v.dopo) v.dopo();
    // The default lists never inherit a search made in the history.
    q->setFilter(QString());
    if (q->isEditing()) q->cancel();
    q->close();
    q->setSql(propria);
    q->open();
    ModalitaStorico = false;
    FiltroStorico.clear();
}

void TForm1::btnStoricoFattureClientiClick() { apriStorico(voceFattureClienti()); }
void TForm1::btnStoricoNoteCreditoClientiClick() { apriStorico(voceNoteCreditoClienti()); }
void TForm1::btnStoricoPreventiviClientiClick() { apriStorico(vocePreventivi()); }
void TForm1::btnStoricoArchivioClick() { apriStorico(voceCalendario()); }
void TForm1::BitBtn1Click() { apriStorico(vocePrimaNota()); }
void TForm1::btnStoricoFattureFornitoriClick() { apriStorico(voceFattureFornitori()); }
void TForm1::btnStoricoNoteCreditoFornitoriClick() { apriStorico(voceNoteCreditoFornitori()); }
