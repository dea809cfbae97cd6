/*
 * Specialises the shared sales row editor for invoice rows on Table4. The row type built here
 * turns on the quantity and unit buttons and sets the "Autista" and "Conto" labels. Two database
 * lookups are added. "Calcola" sets the quantity to the invoice's kilometres beyond the customer's
 * stored kilometres. F12 in the unit price field, caught by eventFilter, shows the last price and
 * discount charged to the invoice's customer for the row's article. A database error in either is
 * reported and leaves the row untouched.
 */
#include "ModificaFatture.h"

#include "EditorFattura.h"
#include "data/DB.h"
#include "db/Cifre.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "forms/Registro.h"
#include "sales/services/RigheFattura.h"
#include "widgets/DBEdit.h"
#include "widgets/FieldLink.h"

#include <QKeyEvent>
#include <QPushButton>

namespace {

// A discount as the system writes a number in general format: no fixed decimals, the decimal comma.
QString numeroGenerale(double v) { return QString::number(v, 'g', 15).replace(u'.', u','); }

// The document editor is reached through a lambda that captures nothing, so Form7 is read each
// time the row editor asks for it, not when this type is built.
ModificaRigaDocumento::TipoRiga tipoRigaFattura()
{
    ModificaRigaDocumento::TipoRiga t(forms::RigaDocumento::tipoRiga(
        QStringLiteral("frmModificaFatture"), QStringLiteral("Modifica righe Fattura"), 5300, form_DB->Table4, form_DB->Source4,
        documenti::Documento::FatturaVendita, [] { return static_cast<forms::EditorDocumento *>(Form7); }));
    t.pulsantiQuantitaUnita = true;
    t.etichettaAutista = QStringLiteral("Autista");
    t.apriAutista = QStringLiteral("Apri l'autista");
    t.aggiungiAutista = QStringLiteral("Aggiungi un autista");
    t.etichettaConto = QStringLiteral("Conto");
    return t;
}

} // namespace

TfrmModificaFatture::TfrmModificaFatture(QWidget *parent) : ModificaRigaDocumento(tipoRigaFattura(), parent)
{
    DBEdit6->setToolTip(QStringLiteral("F12: ultimo prezzo praticato al cliente"));
    // "Calcola" comes after the last field in the tab order.
    setTabOrder(DBEdit11, Button1);
    connect(Button1, &QPushButton::clicked, this, &TfrmModificaFatture::Button1Click);
    completa();
}

bool TfrmModificaFatture::eventFilter(QObject *watched, QEvent *e)
{
    // F12 in the unit price is consumed here and never reaches the edit. Every other event goes on
    // to the base filter.
    if (watched == DBEdit6 && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F12) {
        DBEdit6KeyDown();
        return true;
    }
    return ModificaRigaDocumento::eventFilter(watched, e);
}

void TfrmModificaFatture::Button1Click()
{
    db::Query *q = dataset();
    db::Query *testata = form_DB->Table3;
    // Both the row and the invoice header need a current record, because the customer and the
    // kilometres come from the header.
    if (q->isEmpty() || testata->isEmpty()) return;
    double kmCliente = 0;
    try {
        kmCliente = form_DB->Connessione
                        .scalar(QStringLiteral("SELECT Km from Clienti WHERE Id = :id"),
                                {{QStringLiteral(":id"), testata->fieldByName(QStringLiteral("Cliente_ID")).asLargeInt()}})
                        .toDouble();
    } catch (const db::DbError &e) {
        ui::reportDbError(e, this);
        return;
    }
    const double kmFattura = testata->fieldByName(QStringLiteral("Km")).asFloat();
    if (!q->isEditing()) q->edit();
    // Only a surplus is written. Invoice 1250 km against the customer's 1000 km gives a quantity
    // of 250, while 900 km leaves the quantity as it was. Either way the row is put in edit and
    // marked modified.
    if (kmFattura > kmCliente) q->fieldByName(QStringLiteral("Um")).setAsFloat(kmFattura - kmCliente);
    DatiModificati = true;
}

void TfrmModificaFatture::DBEdit6KeyDown()
{
    db::Query *q = dataset();
    db::Query *testata = form_DB->Table3;
    if (q->isEmpty() || testata->isEmpty()) return;
    std::optional<vendite::UltimoPrezzo> ultimo;
    try {
        ultimo = vendite::ultimoPrezzo(form_DB->Connessione, testata->fieldByName(QStringLiteral("Cliente_ID")).asLargeInt(),
                                       testata->fieldByName(QStringLiteral("ID")).asLargeInt(),
                                       q->fieldByName(QStringLiteral("Articolo_ID")).asLargeInt());
    } catch (const db::DbError &e) {
        ui::reportDbError(e, this);
        return;
    }
    QString messaggio;
    if (!ultimo) {
        messaggio = QStringLiteral("Non sono presenti fatture per questo articolo e per questo Cliente!");
    } else {
        const QDateTime &d = ultimo->data;
        QString data = d.date().toString(QStringLiteral("dd/MM/yyyy"));
        // A time of exactly midnight is left out, so such a value shows as dd/MM/yyyy and any
        // other time adds HH:mm:ss.
        if (d.time() != QTime(0, 0)) data += u' ' + d.time().toString(QStringLiteral("HH:mm:ss"));
        messaggio = QStringLiteral("Ultima fattura: ") + data + u'\n' + QStringLiteral(" Valore Unitario: ")
                    + db::testoPrezzo(ultimo->valoreUnitario) + u'\n' + QStringLiteral(" Sconto: ") + numeroGenerale(ultimo->sconto);
    }
    forms::avvisa(this, messaggio, forms::kAvviso);
}

namespace {
// Keeping the result in a namespace-scope constant makes the registration run during this file's
// static initialisation.
const bool frmModificaFattureRegistrato = forms::registra(frmModificaFatture, "frmModificaFatture");
} // namespace

#include "moc_ModificaFatture.cpp"
