/*
 * The options editor: seven tabbed pages built in the constructor, most boxes bound to
 * form_DB->SourceOpzioni (the options row) and a few to Source12 (the company row, for the logo
 * and the multiple-series flag). Each showing moves an SMTP password out of the archive, opens the
 * options row, appending one when it is empty, and fills the unbound boxes in FormActivate.
 * "Indietro", Escape and the close box all run spdIndietroClick, which checks the mail fields,
 * writes the unbound values back, saves the password to the user's file and then both rows,
 * offering esciSenzaSalvare when a save is refused. The logo page stores BMP bytes in ditta.Logo;
 * the accounting page sets default accounts and can change the VAT of every tariff.
 */
#include "Opzioni.h"

#include "Logo.h"
#include "Scanner.h"
#include "masterdata/services/CambiaIvaTariffe.h"
#include "common/RecordHelpers.h"
#include "common/TextUtils.h"
#include "data/DB.h"
#include "data/services/Posta.h"
#include "db/DataSource.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "forms/Family.h"
#include "forms/ListForm.h"
#include "forms/Registro.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/DBMemo.h"
#include "widgets/EditingHelper.h"
#include "widgets/ErroriMostrati.h"
#include "widgets/Seams.h"
#include "widgets/ToolButton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The box the logo is shown in; a scanned picture is fitted into it before it is stored.
const QSize kRiquadroLogo(827, 357);

// The options row and the company row, both owned by the data module and shared with other
// windows.
db::Query *opzioni() { return form_DB->TableOpzioni; }
db::Query *ditta() { return form_DB->Table12; }

// The encryption list: the program offers STARTTLS and TLS from the start (SMTPS); the older
// stored values (SSLv2, SSLv23, SSLv3) all mean STARTTLS to the mail service.
const int kStartTls = 1;
const int kTlsImplicito = 3;

// A new page of the editor, its fields in one form. Every page scrolls within the window, which
// fits a small screen however long the page is.
QFormLayout *paginaOpzioni(QTabWidget *schede, const char *nome, const QString &titolo)
{
    // widgetResizable makes the inner widget follow the area's width, so only a page taller than
    // the window scrolls.
    auto *scorrimento = new QScrollArea(schede);
    scorrimento->setObjectName(QString::fromLatin1(nome));
    scorrimento->setWidgetResizable(true);
    scorrimento->setFrameShape(QFrame::NoFrame);
    auto *p = new QWidget(scorrimento);
    auto *campi = new QFormLayout(p);
    scorrimento->setWidget(p);
    schede->addTab(scorrimento, titolo);
    return campi;
}

// The rows of one page, each box bound to the options' row. The boxes are the window's until
// their row takes them.
class RigheOpzioni {
public:
    // Every box made through this class is bound to the options row through m_src.
    RigheOpzioni(QWidget *finestra, QFormLayout *modulo) : campi(modulo), m_finestra(finestra) {}

    QFormLayout *const campi;

    // The page widget, used when boxes outside a bound row need a parent.
    QWidget *pagina() const { return campi->parentWidget(); }

    ui::DBEdit *edit(const char *nome, const char *etichetta, const char *campo)
    {
        auto *e = new ui::DBEdit(m_finestra);
        e->setObjectName(QString::fromLatin1(nome));
        e->setDataSource(m_src);
        e->setDataField(QString::fromLatin1(campo));
        campi->addRow(QString::fromUtf8(etichetta), e);
        return e;
    }

    // The caption goes on the box itself, with an empty form label; the tooltip is set only when a
    // hint is given.
    ui::DBCheckBox *check(const char *nome, const char *etichetta, const char *campo, const char *hint = nullptr)
    {
        auto *c = new ui::DBCheckBox(QString::fromUtf8(etichetta), m_finestra);
        c->setObjectName(QString::fromLatin1(nome));
        c->setDataSource(m_src);
        c->setDataField(QString::fromLatin1(campo));
        if (hint) c->setToolTip(QString::fromUtf8(hint));
        campi->addRow(QString(), c);
        return c;
    }

    // Editable but without insertion: typed text never becomes an item, so the current text can
    // name no item, which FormActivate and spdIndietroClick check. The list is bound to no field;
    // spdIndietroClick writes its index.
    QComboBox *lista(const char *nome, const char *etichetta, const QStringList &voci)
    {
        auto *c = new QComboBox(m_finestra);
        c->setObjectName(QString::fromLatin1(nome));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->addItems(voci);
        campi->addRow(QString::fromUtf8(etichetta), c);
        return c;
    }

    ui::DBLookupComboBox *lookup(const char *nome, const char *etichetta, const char *campo, db::DataSource *lista,
                                 const char *chiave, const char *mostrato)
    {
        auto *l = new ui::DBLookupComboBox(m_finestra);
        l->setObjectName(QString::fromLatin1(nome));
        l->setListSource(lista);
        l->setKeyField(QString::fromLatin1(chiave));
        l->setListField(QString::fromLatin1(mostrato));
        l->setDataSource(m_src);
        l->setDataField(QString::fromLatin1(campo));
        campi->addRow(QString::fromUtf8(etichetta), l);
        return l;
    }

    // A folder box with its pick and open buttons.
    ui::DBEdit *cartella(const char *nome, const char *etichetta, const char *campo, QToolButton *&scegli,
                         const char *nomeScegli, QToolButton *&apri, const char *nomeApri)
    {
        auto *riga = new QWidget(m_finestra);
        auto *h = new QHBoxLayout(riga);
        h->setContentsMargins(0, 0, 0, 0);
        auto *e = new ui::DBEdit(riga);
        e->setObjectName(QString::fromLatin1(nome));
        e->setDataSource(m_src);
        e->setDataField(QString::fromLatin1(campo));
        scegli = ui::toolButton(riga, QString::fromLatin1(nomeScegli), QString(), QStringLiteral("Scegli la cartella"),
                                "folder-open", QStyle::SP_DirOpenIcon);
        apri = ui::toolButton(riga, QString::fromLatin1(nomeApri), QString(), QStringLiteral("Apri la cartella"),
                              "system-file-manager", QStyle::SP_DirLinkIcon);
        h->addWidget(e, 1);
        h->addWidget(scegli);
        h->addWidget(apri);
        campi->addRow(QString::fromUtf8(etichetta), riga);
        return e;
    }

private:
    QWidget *m_finestra;
    // The options row's data source, the default for every box this class makes.
    db::DataSource *m_src = form_DB->SourceOpzioni;
};

} // namespace

// The build order fixes the tab indices, and setCurrentIndex with pagGenerale, pagLogo or pagEmail
// addresses pages by index; the collega steps come after the pages because they connect the
// members the pages create.
TfrmOpzioni::TfrmOpzioni(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOpzioni"));
    setWindowTitle(QStringLiteral("Opzioni"));
    // The same help number spdHelpClick passes to apriGuida.
    setProperty("helpContext", 6400);
    // Left only through "Indietro".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    auto *barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("ToolBar2"));
    spdHelp = ui::pulsanteAiuto(this);
    spdIndietro = ui::pulsanteIndietro(this);
    barra->addWidget(spdHelp);
    barra->addWidget(spdIndietro);
    layout->addWidget(barra);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1, 1);

    creaPaginaGenerale();
    creaPaginaLogo();
    creaPaginaContabilita();
    creaPaginaStampa();
    creaPaginaEmail();
    creaPaginaFatturaElettronica();
    creaPaginaAltro();
    collegaPulsanti();
    collegaContabilita();
    collegaLogo();

    // Navigation off, and the three money fields marked as amounts.
    m_editing = new ui::EditingHelper(this);
    m_editing->setNavigation(false);
    m_editing->markAmountField(DBEdit15);
    m_editing->markAmountField(DBEdit16);
    m_editing->markAmountField(DBEdit4);
    resize(860, 620);
}

void TfrmOpzioni::creaPaginaGenerale()
{
    RigheOpzioni r(this, paginaOpzioni(PageControl1, "TabGenerale", QStringLiteral("Generale")));
    // Left empty here; FormActivate fills it with the main window's tab names.
    ComboBox1 = r.lista("ComboBox1", "Tab iniziale ", {});
    DBCheckBox11 = r.check("DBCheckBox11", "Calcola i costi dei dipendenti in base alle ore di lavoro ", "CostoAdOreDipendenti");
    DBCheckBox2 = r.check("DBCheckBox2", "Promemoria Scadenze", "PromemoriaScadenze", "visualizza il Promemoria Scadenze");
    DBCheckBox6 = r.check("DBCheckBox6", "Filtra per Cliente in tutti i documenti,l'inserimento delle righe",
                          "Inserimento_articoli_FiltraTuttiDocumenti_per_cliente",
                          "Quando si aggiunge un nuovo articolo ad una fattura o ad una commessa viene effettuato un filtro solo "
                          "per le tariffe del cliente del documento");
    DBCheckBox8 = r.check("DBCheckBox8", "Filtra per Cliente nei preventivi, l'inserimento delle righe",
                          "Inserimento_articoli_FiltraPreventivi_per_cliente",
                          "Quando si aggiunge un nuovo articolo ad un preventivo viene effettuato un filtro solo per le tariffe "
                          "del cliente del documento");
    DBEdit15 = r.edit("DBEdit15", "Spese di Trasporto (Iva incluso)", "Spese_di_Trasporto");
    DBEdit16 = r.edit("DBEdit16", "Spese di Incasso (Iva incluso)", "Spese_di_Incasso");
    DBEdit2 = r.edit("DBEdit2", "Password Amministratore", "PasswordAmministratore");
    DBCheckBox16 = r.check("DBCheckBox16", "Lavora con le Cisterne", "LavoraCisterne");
    // Three choices; the option stores the chosen index, not the text.
    cmbAzioneImportazioneVCard = r.lista("cmbAzioneImportazioneVCard", "Azione Importazione VCard su duplicati",
                                         {QStringLiteral("Chiedi conferma"), QStringLiteral("Salta il record"),
                                          QStringLiteral("Aggiorna automaticamente")});
    DBCheckBox20 = r.check("DBCheckBox20", "Incrementa il numero di riga nei documenti clienti", "IncrementaNumeroRigaArticoli");
    // Both payment lookups use the same list, keyed by Id.
    DBLookupComboBox19 = r.lookup("DBLookupComboBox19", "Modalità di pagamento standard per i documenti clienti",
                                  "ModPagamento_Id", form_DB->SourceModPaga, "Id", "Descrizione");
    DBLookupComboBox3 = r.lookup("DBLookupComboBox3", "Modalità di pagamento standard per i documenti fornitori",
                                 "Carico_ModPagamento_Id", form_DB->SourceModPaga, "Id", "Descrizione");
}

void TfrmOpzioni::creaPaginaLogo()
{
    RigheOpzioni r(this, paginaOpzioni(PageControl1, "TabLogo", QStringLiteral("Logo")));
    QWidget *logo = r.pagina();
    auto *gruppo = new QGroupBox(QStringLiteral("Immagine in archivio"), logo);
    auto *g = new QVBoxLayout(gruppo);
    // A plain label, not a bound image: mostraLogo paints it whenever the company row changes, and
    // its fixed size is also the box a scanned picture is fitted into.
    DBImage1 = new QLabel(gruppo);
    DBImage1->setObjectName(QStringLiteral("DBImage1"));
    DBImage1->setFixedSize(kRiquadroLogo);
    DBImage1->setAlignment(Qt::AlignCenter);
    DBImage1->setStyleSheet(QStringLiteral("background: white; border: 1px solid gray;"));
    g->addWidget(DBImage1);
    r.campi->addRow(gruppo);
    auto *pulsanti = new QHBoxLayout;
    auto pulsante = [&](const char *nome, const char *testo) {
        auto *b = new QPushButton(QString::fromUtf8(testo), logo);
        b->setAutoDefault(false); // Enter in a box never presses a logo button
        b->setObjectName(QString::fromLatin1(nome));
        pulsanti->addWidget(b);
        return b;
    };
    btnModificaLogo = pulsante("btnModificaLogo", "Modifica il Logo");
    Button9 = pulsante("Button9", "Cancella");
    Button6 = pulsante("Button6", "Carica da File");
    Button7 = pulsante("Button7", "Acquisisci");
    Button8 = pulsante("Button8", "Salva come immagine");
    pulsanti->addStretch(1);
    r.campi->addRow(pulsanti);
}

void TfrmOpzioni::creaPaginaContabilita()
{
    RigheOpzioni r(this, paginaOpzioni(PageControl1, "TabContabilita", QStringLiteral("Contabilità")));
    QWidget *contabilita = r.pagina();
    // The default accounts group heads the page, above the other fields.
    r.campi->addRow(creaContiPredefiniti(contabilita));

    DBEdit4 = r.edit("DBEdit4", "Saldo iniziale prima nota", "SaldoInizialePrimaNota");
    // The company's own flag, the same as the company editor's "Fatturazione Multipla".
    auto *serie = new QWidget(contabilita);
    auto *h = new QHBoxLayout(serie);
    h->setContentsMargins(0, 0, 0, 0);
    DBCheckBox13 = new ui::DBCheckBox(QString::fromUtf8("Usa più serie di fatturazione"), serie);
    DBCheckBox13->setObjectName(QStringLiteral("DBCheckBox13"));
    DBCheckBox13->setDataSource(form_DB->Source12);
    DBCheckBox13->setDataField(QStringLiteral("FatturazioneMultipla"));
    Button3 = new QPushButton(QStringLiteral("Serie fatturazioni"), serie);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setAutoDefault(false);
    h->addWidget(DBCheckBox13);
    h->addWidget(Button3);
    h->addStretch(1);
    r.campi->addRow(QString(), serie);
    auto *iva = new QWidget(contabilita);
    auto *hi = new QHBoxLayout(iva);
    hi->setContentsMargins(0, 0, 0, 0);
    // Its pick also copies the rate itself into AliquotaIva, in DBLookupComboBox21Click.
    DBLookupComboBox21 = new ui::DBLookupComboBox(iva);
    DBLookupComboBox21->setObjectName(QStringLiteral("DBLookupComboBox21"));
    DBLookupComboBox21->setListSource(form_DB->SourceIva);
    DBLookupComboBox21->setKeyField(QStringLiteral("Id"));
    DBLookupComboBox21->setListField(QStringLiteral("Descrizione"));
    DBLookupComboBox21->setDataSource(form_DB->SourceOpzioni);
    DBLookupComboBox21->setDataField(QStringLiteral("Iva_Id"));
    // Changes the VAT of all tariffs to the rate chosen in the lookup beside it.
    Button1 = new QPushButton(QStringLiteral("Cambia tutte le tariffe"), iva);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    hi->addWidget(DBLookupComboBox21, 1);
    hi->addWidget(Button1);
    r.campi->addRow(QStringLiteral("Aliquota Iva standard"), iva);
    DBLookupComboBox6 = r.lookup("DBLookupComboBox6", "Banca predefinita", "Bank_ID", form_DB->Source5, "Id", "Banca");
    DBCheckBox14 = r.check("DBCheckBox14", "Usa una sola numerazione per Fatture e Note credito", "NumerazioneUnicaNoteCredito");
    DBCheckBox7 = r.check("DBCheckBox7", "Duplica pagamenti della fatturazione in prima nota", "DuplicaFatturazioneInPrimaNota");
    DBCheckBox9 = r.check("DBCheckBox9", "Chiusura iva mensile", "ChiusuraIvaMensile");
    DBCheckBox10 = r.check("DBCheckBox10", "Verifica gli importi prima di esportare fatture elettroniche",
                           "VerificaCoerenza_FattureElett_PrimaEsportazione");
}

QGroupBox *TfrmOpzioni::creaContiPredefiniti(QWidget *pagina)
{
    auto *gruppo = new QGroupBox(QStringLiteral("Conti predefiniti"), pagina);
    auto *griglia = new QGridLayout(gruppo);
    // Colours group the rows by document: purchases, sales, receipts, supplier and sales credit notes.
    auto conto = [&](const char *nomeLookup, const char *nomeCerca, const char *etichetta, const char *campo, const char *colore,
                     QToolButton *&cerca) {
        // Each call appends a row to the grid: label, account lookup and search button.
        const int riga = griglia->rowCount();
        auto *l = new QLabel(QString::fromUtf8(etichetta), gruppo);
        l->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colore)));
        auto *c = new ui::DBLookupComboBox(gruppo);
        c->setObjectName(QString::fromLatin1(nomeLookup));
        c->setListSource(form_DB->SourceContabilitaCercaConti);
        c->setKeyField(QStringLiteral("Id"));
        c->setListField(QStringLiteral("Conto"));
        c->setDataSource(form_DB->SourceOpzioni);
        c->setDataField(QString::fromLatin1(campo));
        // The label is tied to its lookup as buddy.
        l->setBuddy(c);
        cerca = ui::toolButton(gruppo, QString::fromLatin1(nomeCerca), QString(), QStringLiteral("Cerca il tipo di Conto"),
                               "edit-find", QStyle::SP_FileDialogContentsView);
        cerca->setToolButtonStyle(Qt::ToolButtonIconOnly);
        cerca->setIconSize(QSize(16, 16));
        griglia->addWidget(l, riga, 0);
        griglia->addWidget(c, riga, 1);
        griglia->addWidget(cerca, riga, 2);
        return c;
    };
    const char *acquisto = "maroon", *vendita = "green", *corrispettivi = "black", *ncFornitori = "olive", *ncVendita = "navy";
    // Every field named here must match the one contiPredefiniti pairs with the same lookup and
    // button, or clearing a lookup would empty another field.
    DBLookupComboBox11 = conto("DBLookupComboBox11", "SpeedButton14", "Fatture di Acquisto - Generale",
                               "conto_ID_Predefinito_su_FattureAcquisto_Generale", acquisto, SpeedButton14);
    DBLookupComboBox8 = conto("DBLookupComboBox8", "SpeedButton10", "Fatture di Acquisto - Spese di trasporto",
                              "conto_ID_Predefinito_su_FattureAcquisto_SpeseTrasporto", acquisto, SpeedButton10);
    DBLookupComboBox9 = conto("DBLookupComboBox9", "SpeedButton11", "Fatture di Acquisto - Spese di Incasso",
                              "conto_ID_Predefinito_su_FattureAcquisto_SpeseIncasso", acquisto, SpeedButton11);
    DBLookupComboBox1 = conto("DBLookupComboBox1", "SpeedButton1", "Fatture di Vendita - Generale",
                              "conto_ID_Predefinito_su_FattureVendita_Generale", vendita, SpeedButton1);
    DBLookupComboBox4 = conto("DBLookupComboBox4", "SpeedButton3", "Fatture di Vendita - Spese di trasporto",
                              "conto_ID_Predefinito_su_FattureVendita_SpeseTrasporto", vendita, SpeedButton3);
    DBLookupComboBox5 = conto("DBLookupComboBox5", "SpeedButton4", "Fatture di Vendita - spese di Incasso",
                              "conto_ID_Predefinito_su_FattureVendita_SpeseIncasso", vendita, SpeedButton4);
    DBLookupComboBox2 = conto("DBLookupComboBox2", "SpeedButton8", "Corrispettivi", "conto_ID_Predefinito_su_Corrispettivi",
                              corrispettivi, SpeedButton8);
    DBLookupComboBox10 = conto("DBLookupComboBox10", "SpeedButton18", "Note di credito da Fornitori - Generale",
                               "conto_ID_Predefinito_su_NoteCreditoAcquisto_Generale", ncFornitori, SpeedButton18);
    DBLookupComboBox16 = conto("DBLookupComboBox16", "SpeedButton17", "Note di credito da Fornitori - Spese di trasporto",
                               "conto_ID_Predefinito_su_NoteCreditoAcquisto_SpeseTrasporto", ncFornitori, SpeedButton17);
    DBLookupComboBox15 = conto("DBLookupComboBox15", "SpeedButton16", "Note di credito da Fornitori - Spese di Incasso",
                               "conto_ID_Predefinito_su_NoteCreditoAcquisto_SpeseIncasso", ncFornitori, SpeedButton16);
    DBLookupComboBox14 = conto("DBLookupComboBox14", "SpeedButton15", "Note di Credito di Vendita - Generale",
                               "conto_ID_Predefinito_su_NoteCreditoVendita_Generale", ncVendita, SpeedButton15);
    DBLookupComboBox13 = conto("DBLookupComboBox13", "SpeedButton13", "Note di Credito di Vendita - Spese di trasporto",
                               "conto_ID_Predefinito_su_NoteCreditoVendita_SpeseTrasporto", ncVendita, SpeedButton13);
    DBLookupComboBox12 = conto("DBLookupComboBox12", "SpeedButton12", "Note di Credito di Vendita - spese di Incasso",
                               "conto_ID_Predefinito_su_NoteCreditoVendita_SpeseIncasso", ncVendita, SpeedButton12);
    // The lookups' column takes the spare width.
    griglia->setColumnStretch(1, 1);
    griglia->setVerticalSpacing(2);
    return gruppo;
}

void TfrmOpzioni::creaPaginaStampa()
{
    RigheOpzioni r(this, paginaOpzioni(PageControl1, "TabStampa", QStringLiteral("Stampa")));
    DBCheckBox1 = r.check("DBCheckBox1", "Utilizza nelle stampe direttamente la Stampante di Default", "StampanteDefault",
                          "Se abilitato, non viene richiesta quale stampante utilizzare");
    DBCheckBox5 = r.check("DBCheckBox5", "In tutti i documenti utilizza i totali riga comprensivi di iva", "DocumentiRigaIvato",
                          "Utilizza nei totali di riga incluso iva. per regolarsi meglio basta stampare due fatture con o senza "
                          "questo check abilitato e farne il confronto.");
    DBCheckBox4 = r.check("DBCheckBox4", "Includi prezzo delle righe nei preventivi", "PrezzoPreventivo",
                          "Stampa i preventivi con la colonna dei prezzi  o senza....");
}

void TfrmOpzioni::creaPaginaEmail()
{
    RigheOpzioni r(this, paginaOpzioni(PageControl1, "TabEmail", QStringLiteral("Email")));
    // The port is plain text; the password calls read it as a number, so text that is not a number
    // gives 0.
    DBEdit24 = r.edit("DBEdit24", "Nome Server SMTP", "SmtpHost");
    DBEdit30 = r.edit("DBEdit30", "Porta", "SmtpPorta");
    DBEdit26 = r.edit("DBEdit26", "Email Mittente", "SmtpMittenteEmail");
    DBEdit29 = r.edit("DBEdit29", "Username", "SmtpUserName");
    // The password lives in the user's own password file, not in the archive.
    DBEdit27 = new ui::DBEdit(this);
    DBEdit27->setObjectName(QStringLiteral("DBEdit27"));
    r.campi->addRow(QStringLiteral("Password"), DBEdit27);
    DBEdit27->setEchoMode(QLineEdit::Password);
    DBCheckBox18 = r.check("DBCheckBox18", "Autenticazione Server Necessaria", "SmtpAutenticazioneServer");
    DBCheckBox30 = r.check("DBCheckBox30", "Il Server Necessa di una protezione protetta", "SmtpCriptato");
    // Each item's data is the value stored in SmtpCriptaggioTipo; the list starts empty so the
    // items can carry that data.
    cmbSmtpCriptaggioTipo = r.lista("cmbSmtpCriptaggioTipo", "Tipo Criptaggio", {});
    cmbSmtpCriptaggioTipo->addItem(QStringLiteral("STARTTLS"), kStartTls);
    cmbSmtpCriptaggioTipo->addItem(QStringLiteral("SSL/TLS (SMTPS)"), kTlsImplicito);
    DBMemo1 = new ui::DBMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(form_DB->SourceOpzioni);
    DBMemo1->setDataField(QStringLiteral("EmailTestoDefault"));
    r.campi->addRow(QStringLiteral("testo default Email"), DBMemo1);
}

void TfrmOpzioni::creaPaginaFatturaElettronica()
{
    RigheOpzioni r(this, paginaOpzioni(PageControl1, "TabFatturaElettronica", QStringLiteral("Fattura Elettronica")));
    DBCheckBox21 = r.check("DBCheckBox21",
                           "Aggiorna automaticamente i dati anagrafici dei dati quando si importano le fatture elettroniche xml",
                           "AggiornaAutomaticamenteInformazioniDaXml");
    // The buttons pick and open the folder stored in the same field.
    DBEdit14 = r.cartella("DBEdit14", "Cartella Esp. Fatture Elett.", "CartellaEsportazioneFattureElettroniche", SpeedButton9,
                          "SpeedButton9", SpeedButton21, "SpeedButton21");
}

void TfrmOpzioni::creaPaginaAltro()
{
    RigheOpzioni r(this, paginaOpzioni(PageControl1, "TabAltro", QStringLiteral("Altro")));
    DBLookupComboBox18 = r.lookup("DBLookupComboBox18", "Formato di esportazione", "TipoEsportazione",
                                  form_DB->SourceTipoEsportazioniCrystalReport, "Numero", "Descrizione");
    DBEdit3 = r.cartella("DBEdit3", "Cartella Esp. Documenti", "CartellaEsportazioneDocumenti", SpeedButton5, "SpeedButton5",
                         SpeedButton2, "SpeedButton2");
    DBEdit5 = r.cartella("DBEdit5", "Cartella predefinita Sequestri", "CartellaPredefinitaSequestri", SpeedButton6,
                         "SpeedButton6", SpeedButton7, "SpeedButton7");
    DBCheckBox3 = r.check("DBCheckBox3", "Semplifica la descrizione dei documenti in prima nota", "PrimaNotaDescrizioneSemplificata");
}

void TfrmOpzioni::collegaPulsanti()
{
    // Each button and lookup of the general and folder pages gets its handler; the accounting page
    // and the logo are wired in the two functions below.
    connect(spdHelp, &QToolButton::clicked, this, &TfrmOpzioni::spdHelpClick);
    connect(spdIndietro, &QToolButton::clicked, this, &TfrmOpzioni::spdIndietroClick);
    connect(DBLookupComboBox18, &ui::DBLookupComboBox::picked, this, &TfrmOpzioni::DBLookupComboBox18Click);
    connect(DBLookupComboBox18, &ui::DBLookupComboBox::cleared, this, &TfrmOpzioni::DBLookupComboBox18Cancella);
    connect(SpeedButton9, &QToolButton::clicked, this, &TfrmOpzioni::SpeedButton9Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TfrmOpzioni::SpeedButton5Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &TfrmOpzioni::SpeedButton6Click);
    connect(SpeedButton21, &QToolButton::clicked, this, &TfrmOpzioni::SpeedButton21Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TfrmOpzioni::SpeedButton2Click);
    connect(SpeedButton7, &QToolButton::clicked, this, &TfrmOpzioni::SpeedButton7Click);
    connect(Button6, &QPushButton::clicked, this, &TfrmOpzioni::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &TfrmOpzioni::Button7Click);
    connect(Button8, &QPushButton::clicked, this, &TfrmOpzioni::Button8Click);
    connect(Button9, &QPushButton::clicked, this, &TfrmOpzioni::Button9Click);
    connect(btnModificaLogo, &QPushButton::clicked, this, &TfrmOpzioni::btnModificaLogoClick);
}

void TfrmOpzioni::collegaContabilita()
{
    // The field name points at a string literal, which lives for the whole run, so the lambda can
    // keep it after contiPredefiniti's list is gone.
    for (const ContoPredefinito &c : contiPredefiniti()) {
        const char *campo = c.campo;
        connect(c.lookup, &ui::DBLookupComboBox::cleared, this, [this, campo] { cancellaCampo(campo); });
    }
    connect(SpeedButton14, &QToolButton::clicked, this, &TfrmOpzioni::SpeedButton14Click);
    connect(SpeedButton10, &QToolButton::clicked, this, &TfrmOpzioni::SpeedButton10Click);
    connect(SpeedButton11, &QToolButton::clicked, this, &TfrmOpzioni::SpeedButton11Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmOpzioni::SpeedButton1Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TfrmOpzioni::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TfrmOpzioni::SpeedButton4Click);
    connect(SpeedButton8, &QToolButton::clicked, this, &TfrmOpzioni::SpeedButton8Click);
    connect(SpeedButton18, &QToolButton::clicked, this, &TfrmOpzioni::SpeedButton18Click);
    connect(SpeedButton17, &QToolButton::clicked, this, &TfrmOpzioni::SpeedButton17Click);
    connect(SpeedButton16, &QToolButton::clicked, this, &TfrmOpzioni::SpeedButton16Click);
    connect(SpeedButton15, &QToolButton::clicked, this, &TfrmOpzioni::SpeedButton15Click);
    connect(SpeedButton13, &QToolButton::clicked, this, &TfrmOpzioni::SpeedButton13Click);
    connect(SpeedButton12, &QToolButton::clicked, this, &TfrmOpzioni::SpeedButton12Click);
    connect(DBLookupComboBox21, &ui::DBLookupComboBox::picked, this, &TfrmOpzioni::DBLookupComboBox21Click);
    connect(DBLookupComboBox21, &ui::DBLookupComboBox::cleared, this, &TfrmOpzioni::DBLookupComboBox21Cancella);
    // Clearing the bank lookup empties Bank_ID; picking needs no handler since the box writes the
    // key itself.
    connect(DBLookupComboBox6, &ui::DBLookupComboBox::cleared, this, [this] { cancellaCampo("Bank_ID"); });
    connect(Button1, &QPushButton::clicked, this, &TfrmOpzioni::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &TfrmOpzioni::Button3Click);
}

void TfrmOpzioni::collegaLogo()
{
    db::DataSource *sorgenteDitta = form_DB->Source12;
    // The logo is redrawn when the row's data or the dataset changes, including edits made by
    // other windows.
    connect(sorgenteDitta, &db::DataSource::dataChanged, this, &TfrmOpzioni::mostraLogo);
    connect(sorgenteDitta, &db::DataSource::datasetChanged, this, &TfrmOpzioni::mostraLogo);
    // Other columns of the company row change while it is edited elsewhere: only the logo's matter.
    connect(sorgenteDitta, &db::DataSource::recordChanged, this, [this](int col) {
        // A negative column also redraws, as does the Logo column under any letter case.
        if (col < 0 || ditta()->fieldNameAt(col).compare(QLatin1String("Logo"), Qt::CaseInsensitive) == 0) mostraLogo();
    });
}

int TfrmOpzioni::apri()
{
    // The general page is set before and after the modal run, so every opening starts there.
    PageControl1->setCurrentIndex(pagGenerale);
    const int r = exec();
    PageControl1->setCurrentIndex(pagGenerale);
    return r;
}

void TfrmOpzioni::showEvent(QShowEvent *e)
{
    // Reset on each showing, so the close box goes through the save path until that path allows
    // closing.
    m_chiusuraConsentita = false;
    db::Query *q = opzioni();
    // A password an older version kept in the archive goes to the user's file first.
    try {
        // The options are read again only when not being edited, so pending edits are not lost; an
        // error is shown and the showing goes on.
        if (posta::spostaPasswordDallArchivio(form_DB->Connessione) && q->isActive() && !q->isEditing()) q->requery();
    } catch (const std::exception &e) {
        ui::showError(QString::fromUtf8(e.what()), forms::kErrore, this);
    }
    if (!q->isActive()) q->open();
    // Without the options row nothing could be typed: the first "Indietro" stores it.
    if (q->isEmpty() && !q->isEditing()) q->append();
    FormActivate();
    mostraLogo();
    QDialog::showEvent(e);
    // Centred on the screen's available area after the base class has shown the window.
    if (const QRect schermo = screen()->availableGeometry(); schermo.isValid()) move(schermo.center() - rect().center());
}

void TfrmOpzioni::FormActivate()
{
    // When no top-level window is or holds the "pgcBarra" tabs, the flag stays false and the next
    // showing tries again.
    if (!m_schedeCaricate) {
        // The main window's tabs, once per run.
        ComboBox1->clear();
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *barra = w->objectName() == QLatin1String("pgcBarra") ? qobject_cast<QTabWidget *>(w)
                                                                       : w->findChild<QTabWidget *>(QStringLiteral("pgcBarra"));
            if (!barra) continue;
            for (int i = 0; i < barra->count(); ++i) ComboBox1->addItem(barra->tabText(i).trimmed());
            m_schedeCaricate = true;
            break;
        }
    }
    db::Query *q = opzioni();
    auto indice = [q](const char *campo) {
        // A missing field reads as index 0.
        const db::Field f = q->findField(QString::fromLatin1(campo));
        return f.isValid() ? int(f.asInteger()) : 0;
    };
    // An index beyond the list leaves the box empty.
    auto imposta = [](QComboBox *c, int i) {
        // An editable box keeps its text even with no current item, so the text is cleared too.
        c->setCurrentIndex(i >= 0 && i < c->count() ? i : -1);
        if (c->currentIndex() < 0) c->setEditText(QString());
    };
    imposta(ComboBox1, indice("TabIniziale"));
    imposta(cmbAzioneImportazioneVCard, indice("AzioneImportazioneVCard"));
    // The value read is kept so a choice that means the same can store it unchanged.
    m_criptaggioLetto = indice("SmtpCriptaggioTipo");
    // The password is looked up by host, port and user name.
    DBEdit27->setText(posta::passwordSmtp(q->fieldByName(QStringLiteral("SmtpHost")).asString(), indice("SmtpPorta"),
                                          q->fieldByName(QStringLiteral("SmtpUserName")).asString()));
    // Stored 0, 1 or 2 show STARTTLS and 3 shows SSL/TLS; any other value, such as 5, leaves the
    // box empty.
    imposta(cmbSmtpCriptaggioTipo, m_criptaggioLetto >= 0 && m_criptaggioLetto <= 2 ? 0 : m_criptaggioLetto == kTlsImplicito ? 1 : -1);
}

int TfrmOpzioni::criptaggioDaSalvare() const
{
    // Read 2 and left on STARTTLS stores 2 again; read 3 and turned to STARTTLS stores 1; SSL/TLS
    // stores 3.
    const int i = cmbSmtpCriptaggioTipo->currentIndex();
    // A typed text that names no item is stored as -1.
    if (i < 0 || cmbSmtpCriptaggioTipo->currentText() != cmbSmtpCriptaggioTipo->itemText(i)) return -1;
    // The value read stays when the choice means the same to the mail service.
    if (i == 0 && m_criptaggioLetto >= 0 && m_criptaggioLetto <= 2) return m_criptaggioLetto;
    // The item's data, the value the list was filled with.
    return cmbSmtpCriptaggioTipo->itemData(i).toInt();
}

void TfrmOpzioni::spdHelpClick() { ui::apriGuida(6400); }

// Checks the mail fields, writes the unbound boxes, saves the password and then the options and
// company rows, closing only when everything was stored or the changes are abandoned.
void TfrmOpzioni::spdIndietroClick()
{
    // What is still being typed goes into the row before the checks read it.
    Q_EMIT form_DB->SourceOpzioni->updateRecord();
    // With authentication on, the first empty box of user name and password is reported, the Email
    // page comes forward and that box gets focus.
    if (DBCheckBox18->isChecked()) {
        for (auto [casella, messaggio] :
             {std::pair{DBEdit29, "Attenzione inserire l'Username di autenticazione del Server !"},
              std::pair{DBEdit27, "Attenzione inserire la password di autenticazione del Server !"}}) {
            if (!casella->text().isEmpty()) continue;
            forms::avvisa(this, QString::fromUtf8(messaggio), forms::kErrore);
            PageControl1->setCurrentIndex(pagEmail);
            casella->setFocus();
            return;
        }
    }
    auto indice = [](QComboBox *c) {
        const int i = c->currentIndex();
        // Typed text naming no item stores -1.
        return i >= 0 && c->currentText() == c->itemText(i) ? i : -1;
    };
    db::Query *q = opzioni();
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("TabIniziale")).setAsInteger(indice(ComboBox1));
    q->fieldByName(QStringLiteral("SmtpCriptaggioTipo")).setAsInteger(criptaggioDaSalvare());
    q->fieldByName(QStringLiteral("AzioneImportazioneVCard")).setAsInteger(indice(cmbAzioneImportazioneVCard));
    // The archive's password column is emptied on each save; the password lives only in the user's
    // file.
    q->fieldByName(QStringLiteral("SmtpPassword")).clear();
    // The password first, in the user's file: when it cannot be written the editor stays open.
    try {
        posta::salvaPasswordSmtp(DBEdit24->text(), DBEdit30->text().trimmed().toInt(), DBEdit29->text(), DBEdit27->text());
    } catch (const std::exception &e) {
        ui::showError(QString::fromUtf8(e.what()), forms::kErrore, this);
        // A password that cannot be written offers to leave without saving.
        esciSenzaSalvare();
        return;
    }
    // A refused save has been shown: the editor stays open with what the user typed, unless
    // the user leaves the changes. A wait the user ended ("Annulla", told as information) is
    // no refusal: the editor stays open as it is.
    const quint64 errori = ui::erroriMostrati();
    // The error counter tells a refused save, which showed an error, from a cancelled wait, which
    // showed none.
    if (!common::SalvaNuovoRecord(*q, QStringLiteral("id"))) {
        if (ui::erroriMostrati() != errori) esciSenzaSalvare();
        return;
    }
    db::Query *d = ditta();
    // The company row is saved only when edited, by the logo buttons or the series flag; when
    // refused, the Logo page comes forward.
    if (d->isEditing() && !common::SalvaNuovoRecord(*d, QStringLiteral("Id"))) {
        PageControl1->setCurrentIndex(pagLogo);
        if (ui::erroriMostrati() != errori) esciSenzaSalvare();
        return;
    }
    m_chiusuraConsentita = true;
    // The flag lets the close event through.
    accept();
}

void TfrmOpzioni::esciSenzaSalvare()
{
    // Every try would be refused again: the way out writes nothing and shows the stored options.
    if (!forms::abbandonaModifiche(this, {opzioni(), ditta()}, true)) return;
    // The rows are read again to drop the changes; a read error is shown and the dialog still
    // closes.
    try {
        opzioni()->requery();
        ditta()->requery();
    } catch (const db::DbError &e) {
        ui::showError(e.message(), forms::kErrore, this);
    }
    m_chiusuraConsentita = true;
    accept();
}

// Escape calls reject, so it takes the same save path as "Indietro".
void TfrmOpzioni::reject() { spdIndietroClick(); }

void TfrmOpzioni::closeEvent(QCloseEvent *e)
{
    // A hidden window or a save that allowed closing lets the close through; otherwise the save
    // path runs and closes the window itself through accept().
    if (m_chiusuraConsentita || !isVisible()) {
        e->accept();
        return;
    }
    e->ignore();
    spdIndietroClick();
}

void TfrmOpzioni::DBLookupComboBox18Click()
{
    // Number and extension come from the format list's current row; nothing is written when the
    // list is empty or Number is missing or null.
    db::Query *formati = form_DB->TableTipoEsportazioniCrystalReport;
    const db::Field numero = formati->findField(QStringLiteral("Numero"));
    if (formati->isEmpty() || !numero.isValid() || numero.isNull()) return;
    db::Query *q = opzioni();
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("TipoEsportazione")).setValue(numero.value());
    q->fieldByName(QStringLiteral("EstensioneEsportazione")).setValue(formati->fieldByName(QStringLiteral("Estensione")).value());
}

void TfrmOpzioni::DBLookupComboBox18Cancella()
{
    db::Query *q = opzioni();
    if (!q->isEditing()) q->edit();
    // Both fields are emptied together, so no extension is left without its format.
    q->fieldByName(QStringLiteral("TipoEsportazione")).clear();
    q->fieldByName(QStringLiteral("EstensioneEsportazione")).clear();
}

void TfrmOpzioni::scegliCartella(const QString &campo, const QString &inizio)
{
    const QString scelta = ui::Dialogs::instance().folder(this, QStringLiteral("Seleziona la cartella"), inizio);
    // A cancelled dialog or a pick that is not a folder changes nothing.
    if (scelta.isEmpty() || !QFileInfo(scelta).isDir()) return;
    db::Query *q = opzioni();
    if (!q->isEditing()) q->edit();
    // Stored with native separators (on Windows, C:/Dati becomes C:\Dati) and passed through
    // AggiungiSeparatore.
    q->fieldByName(campo).setAsString(common::AggiungiSeparatore(QDir::toNativeSeparators(scelta)));
}

void TfrmOpzioni::SpeedButton9Click()
{
    // Both export folders start from the archive's own folder.
    scegliCartella(QStringLiteral("CartellaEsportazioneFattureElettroniche"), QFileInfo(PercorsoArchivioMdb).absolutePath());
}

void TfrmOpzioni::SpeedButton5Click()
{
    scegliCartella(QStringLiteral("CartellaEsportazioneDocumenti"), QFileInfo(PercorsoArchivioMdb).absolutePath());
}

void TfrmOpzioni::SpeedButton6Click()
{
    // The seizures folder starts from the folder already stored.
    scegliCartella(QStringLiteral("CartellaPredefinitaSequestri"),
                   opzioni()->fieldByName(QStringLiteral("CartellaPredefinitaSequestri")).asString());
}

void TfrmOpzioni::apriCartella(const QString &campo, const QString &messaggio)
{
    const db::Field f = opzioni()->fieldByName(campo);
    // A null or empty field shows the caller's message; a stored folder that does not exist shows
    // its path.
    if (f.isNull() || f.asString().isEmpty()) {
        forms::avvisa(this, messaggio, forms::kErrore);
        return;
    }
    const QString cartella = f.asString();
    if (QFileInfo(cartella).isDir()) ui::Launcher::instance().open(cartella);
    else forms::avvisa(this, QStringLiteral("la Cartella: %1 non esiste più o non è raggiungibile!!!").arg(cartella), forms::kErrore);
}

void TfrmOpzioni::SpeedButton21Click()
{
    apriCartella(QStringLiteral("CartellaEsportazioneFattureElettroniche"), QStringLiteral("Attenzione manca la Cartella di Lavoro"));
}

void TfrmOpzioni::SpeedButton2Click()
{
    apriCartella(QStringLiteral("CartellaEsportazioneDocumenti"), QStringLiteral("Attenzione manca la Cartella di Lavoro"));
}

void TfrmOpzioni::SpeedButton7Click()
{
    apriCartella(QStringLiteral("CartellaPredefinitaSequestri"),
                 QStringLiteral("Attenzione manca la Cartella predefinita dei Sequestri"));
}

// --- Logo page ------------------------------------------------------------------------------

void TfrmOpzioni::mostraLogo()
{
    // The row is read only when it is being edited, which covers a new appended row, or is not
    // empty; bytes no picture format reads leave the box empty.
    db::Query *d = ditta();
    QImage immagine;
    if (d->isActive() && (d->isEditing() || !d->isEmpty())) {
        const db::Field f = d->findField(QStringLiteral("Logo"));
        if (f.isValid() && !f.isNull()) immagine.loadFromData(f.value().toByteArray());
    }
    if (immagine.isNull()) {
        DBImage1->clear();
        return;
    }
    // Scaled down to the box, keeping the picture's proportions.
    DBImage1->setPixmap(QPixmap::fromImage(immagine.scaled(DBImage1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TfrmOpzioni::modificaDitta()
{
    // An edit already under way is left as it is; an empty table gets a new row.
    db::Query *d = ditta();
    if (!d->isActive()) d->open();
    if (d->isEditing()) return;
    if (d->isEmpty()) d->append();
    else d->edit();
}

void TfrmOpzioni::impostaLogo(const QByteArray &bmp)
{
    modificaDitta();
    // Empty bytes store null, so "Cancella" leaves no empty value in the column.
    ditta()->fieldByName(QStringLiteral("Logo")).setValue(bmp.isEmpty() ? QVariant() : QVariant(bmp));
    mostraLogo();
}

void TfrmOpzioni::Button6Click()
{
    const QString file = ui::Dialogs::instance().openFile(
        this, QStringLiteral("Carica il logo"), QString(),
        QStringLiteral("Immagini (*.png *.jpg *.jpeg *.bmp);;Bitmaps (*.bmp);;Portable Network Graphics (*.png);;"
                       "JPEG Image File (*.jpg *.jpeg)"));
    if (file.isEmpty()) return;
    // A read error is shown; an extension the logo does not take gives neither bytes nor error and
    // changes nothing.
    const logo::Caricato c = logo::daFile(file);
    if (!c.errore.isEmpty()) {
        forms::avvisa(this, c.errore, forms::kErrore);
        return;
    }
    if (c.bmp.isEmpty()) return; // not a kind of picture the logo takes
    impostaLogo(c.bmp);
}

void TfrmOpzioni::Button7Click()
{
    scansione::Scanner &scanner = scansione::Scanner::instance();
    // No scanner handler, or a cancelled scan giving a null image, changes nothing.
    if (!scanner.CaricaGestore()) return;
    const QImage acquisita = scanner.AcquisisciImmagine(this);
    if (acquisita.isNull()) return;
    // Fitted into the box: a 2000x1000 scan becomes 714x357, so the stored picture is never larger
    // than the box shows.
    const QSize misura = logo::adatta(acquisita.size(), DBImage1->size());
    // A size with a zero side, such as a picture too thin to fit, stores nothing.
    if (misura.isEmpty()) return;
    impostaLogo(logo::comeBmp(acquisita.scaled(misura, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void TfrmOpzioni::Button8Click()
{
    db::Query *d = ditta();
    // Nothing to save when there is no logo, or no row to read it from.
    const db::Field f = d->isActive() && (d->isEditing() || !d->isEmpty()) ? d->findField(QStringLiteral("Logo")) : db::Field();
    if (!f.isValid() || f.isNull()) return;
    QString file = ui::Dialogs::instance().saveFile(this, Tform_DB::SavePictureDialogTitle, QString(),
                                                    Tform_DB::SavePictureDialogFilter);
    if (file.isEmpty()) return;
    // A name without extension gets the default one, so salva picks JPEG for it.
    if (QFileInfo(file).suffix().isEmpty()) file += u'.' + Tform_DB::SavePictureDialogDefaultExt;
    const QString errore = logo::salva(f.value().toByteArray(), file);
    if (!errore.isEmpty()) forms::avvisa(this, errore, forms::kErrore);
}

void TfrmOpzioni::Button9Click() { impostaLogo(QByteArray()); }

void TfrmOpzioni::btnModificaLogoClick()
{
    // LogoMaga.bmp beside the program is a picture of its own, opened in the desktop's editor
    // for pictures; the program does not wait for it and reads nothing back.
    const QString file = QDir(ui::Workstation::instance().programFolder()).filePath(QStringLiteral("LogoMaga.bmp"));
    if (!QFileInfo::exists(file)) {
        forms::avvisa(this, QStringLiteral("Il file %1 non esiste.").arg(file), forms::kErrore);
        return;
    }
    ui::Launcher::instance().open(file);
}

// --- Contabilità page ------------------------------------------------------------------------

QList<TfrmOpzioni::ContoPredefinito> TfrmOpzioni::contiPredefiniti() const
{
    // Each account field with its lookup and search button; must agree with the calls in
    // creaContiPredefiniti.
    return {{"conto_ID_Predefinito_su_FattureAcquisto_Generale", DBLookupComboBox11, SpeedButton14},
            {"conto_ID_Predefinito_su_FattureAcquisto_SpeseTrasporto", DBLookupComboBox8, SpeedButton10},
            {"conto_ID_Predefinito_su_FattureAcquisto_SpeseIncasso", DBLookupComboBox9, SpeedButton11},
            {"conto_ID_Predefinito_su_FattureVendita_Generale", DBLookupComboBox1, SpeedButton1},
            {"conto_ID_Predefinito_su_FattureVendita_SpeseTrasporto", DBLookupComboBox4, SpeedButton3},
            {"conto_ID_Predefinito_su_FattureVendita_SpeseIncasso", DBLookupComboBox5, SpeedButton4},
            {"conto_ID_Predefinito_su_Corrispettivi", DBLookupComboBox2, SpeedButton8},
            {"conto_ID_Predefinito_su_NoteCreditoAcquisto_Generale", DBLookupComboBox10, SpeedButton18},
            {"conto_ID_Predefinito_su_NoteCreditoAcquisto_SpeseTrasporto", DBLookupComboBox16, SpeedButton17},
            {"conto_ID_Predefinito_su_NoteCreditoAcquisto_SpeseIncasso", DBLookupComboBox15, SpeedButton16},
            {"conto_ID_Predefinito_su_NoteCreditoVendita_Generale", DBLookupComboBox14, SpeedButton15},
            {"conto_ID_Predefinito_su_NoteCreditoVendita_SpeseTrasporto", DBLookupComboBox13, SpeedButton13},
            {"conto_ID_Predefinito_su_NoteCreditoVendita_SpeseIncasso", DBLookupComboBox12, SpeedButton12}};
}

void TfrmOpzioni::scegliConto(const char *campo)
{
    // Nothing happens when the account list cannot be created or is not a list form.
    auto *lista = qobject_cast<forms::ListForm *>(forms::creata("frmGrigliaContabilitaConti"));
    if (!lista) return;
    // The list comes back unfiltered, with empty search boxes and out of pick mode, picked or not.
    const std::optional<qint64> scelto = lista->scegli(QString(), QStringLiteral("Id"));
    // Closing the list without a pick leaves the field as it was.
    if (!scelto) return;
    db::Query *q = opzioni();
    if (!q->isEditing()) q->edit();
    // The picked account's Id goes into the given field; the lookup shows it from the bound row.
    q->fieldByName(QString::fromLatin1(campo)).setAsInteger(*scelto);
}

void TfrmOpzioni::cancellaCampo(const char *campo)
{
    db::Query *q = opzioni();
    if (!q->isEditing()) q->edit();
    q->fieldByName(QString::fromLatin1(campo)).clear();
}

// Each search button fills the account field paired with it in contiPredefiniti.
void TfrmOpzioni::SpeedButton14Click() { scegliConto("conto_ID_Predefinito_su_FattureAcquisto_Generale"); }
void TfrmOpzioni::SpeedButton10Click() { scegliConto("conto_ID_Predefinito_su_FattureAcquisto_SpeseTrasporto"); }
void TfrmOpzioni::SpeedButton11Click() { scegliConto("conto_ID_Predefinito_su_FattureAcquisto_SpeseIncasso"); }
void TfrmOpzioni::SpeedButton1Click() { scegliConto("conto_ID_Predefinito_su_FattureVendita_Generale"); }
void TfrmOpzioni::SpeedButton3Click() { scegliConto("conto_ID_Predefinito_su_FattureVendita_SpeseTrasporto"); }
void TfrmOpzioni::SpeedButton4Click() { scegliConto("conto_ID_Predefinito_su_FattureVendita_SpeseIncasso"); }
void TfrmOpzioni::SpeedButton8Click() { scegliConto("conto_ID_Predefinito_su_Corrispettivi"); }
void TfrmOpzioni::SpeedButton18Click() { scegliConto("conto_ID_Predefinito_su_NoteCreditoAcquisto_Generale"); }
void TfrmOpzioni::SpeedButton17Click() { scegliConto("conto_ID_Predefinito_su_NoteCreditoAcquisto_SpeseTrasporto"); }
void TfrmOpzioni::SpeedButton16Click() { scegliConto("conto_ID_Predefinito_su_NoteCreditoAcquisto_SpeseIncasso"); }
void TfrmOpzioni::SpeedButton15Click() { scegliConto("conto_ID_Predefinito_su_NoteCreditoVendita_Generale"); }
void TfrmOpzioni::SpeedButton13Click() { scegliConto("conto_ID_Predefinito_su_NoteCreditoVendita_SpeseTrasporto"); }
void TfrmOpzioni::SpeedButton12Click() { scegliConto("conto_ID_Predefinito_su_NoteCreditoVendita_SpeseIncasso"); }

void TfrmOpzioni::DBLookupComboBox21Click()
{
    // The rate and its Id come from the VAT list's current row; an empty list writes nothing.
    db::Query *aliquote = form_DB->TableIva;
    if (aliquote->isEmpty()) return;
    db::Query *q = opzioni();
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("AliquotaIva")).setValue(aliquote->fieldByName(QStringLiteral("Iva")).value());
    q->fieldByName(QStringLiteral("Iva_Id")).setValue(aliquote->fieldByName(QStringLiteral("Id")).value());
}

void TfrmOpzioni::DBLookupComboBox21Cancella()
{
    db::Query *q = opzioni();
    if (!q->isEditing()) q->edit();
    q->fieldByName(QStringLiteral("AliquotaIva")).clear();
    q->fieldByName(QStringLiteral("Iva_Id")).clear();
}

void TfrmOpzioni::Button1Click()
{
    // The rate used is the one on the form, even before "Indietro" stores it.
    if (!forms::chiedi(this, QStringLiteral("Sei sicuro di voler aggiornare l'iva di tutte le tariffe ?"))) return;
    // The rate picked on the form, stored later by "Indietro"; the tariffs the price list shows
    // through its filter (withdrawn ones are hidden).
    Q_EMIT form_DB->SourceOpzioni->updateRecord();
    db::Query *q = opzioni();
    const QVariant aliquota = q->fieldByName(QStringLiteral("AliquotaIva")).value();
    const QVariant ivaId = q->fieldByName(QStringLiteral("Iva_Id")).value();
    db::Query *listino = form_DB->Table1;
    if (!listino->isActive()) listino->open();
    // A tariff being typed elsewhere is stored first, or it would be lost on reading again.
    if (listino->isEditing() && !listino->post()) {
        forms::avvisa(this, listino->lastError(), forms::kErrore);
        return;
    }
    const int colId = listino->fieldIndex(QStringLiteral("Id"));
    // The current tariff is remembered so the list can return to it after reading again.
    const QVariant corrente = listino->isEmpty() ? QVariant() : listino->value(colId);
    QList<qint64> ids;
    // The Ids of every tariff the list holds now, so hidden tariffs keep their VAT.
    for (int i = 0; i < listino->recordCount(); ++i) ids << listino->valueAt(i, colId).toLongLong();
    QString errore;
    try {
        tariffe::cambiaIvaTariffe(form_DB->Connessione, ids, ivaId, aliquota);
    } catch (const db::DbError &e) {
        errore = e.message();
    }
    // The list is read again and placed back even after an error, since a failed change alters no
    // tariff.
    listino->requery();
    if (corrente.isValid()) listino->locate(QStringLiteral("Id"), corrente);
    if (!errore.isEmpty()) {
        ui::showError(QStringLiteral("Nessuna tariffa è stata cambiata: %1").arg(errore), forms::kErrore, this);
        return;
    }
    forms::avvisa(this, QStringLiteral("Articoli cambiati con successo !"), forms::kAvviso);
}

void TfrmOpzioni::Button3Click()
{
    // The series dialog runs modally when it can be created; otherwise nothing happens.
    if (auto *serie = qobject_cast<QDialog *>(forms::creata("frmSerieFatturazione"))) serie->exec();
}

namespace {
// Created once at start-up, in the program's order.
const bool frmOpzioniRegistrato = forms::registra(frmOpzioni, "frmOpzioni");
} // namespace

#include "moc_Opzioni.cpp"
