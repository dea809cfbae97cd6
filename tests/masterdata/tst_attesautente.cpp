#include "tst_attesautente.h"

#include "Ambiente.h"
#include "app/Frm1.h"
#include "data/DB.h"
#include "db/Attesa.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "mail/Email.h"
#include "masterdata/Clienti.h"
#include "masterdata/ClientiDett.h"
#include "widgets/AttesaVisibile.h"
#include "widgets/DBEdit.h"
#include "widgets/Seams.h"

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <atomic>
#include <optional>

using namespace ambiente;

namespace {

constexpr qint64 kClienteAttesa = 201;

// The customer another workstation holds (on the file, the file: its BEGIN IMMEDIATE), from the
// moment it is made until it ends, or once `quando` holds.
class ClienteTenuto {
public:
    explicit ClienteTenuto(const std::atomic<bool> *quando = nullptr)
        : m_righe(form_DB->Connessione.path(),
                  (testing_support::suServer() ? QStringLiteral("BEGIN; ") : QStringLiteral("BEGIN IMMEDIATE; "))
                      + QStringLiteral("UPDATE Clienti SET Cellulare = Cellulare WHERE Id = %1").arg(kClienteAttesa),
                  [quando] { return quando && *quando; })
    {
    }

private:
    testing_support::RigheTenute m_righe;
};

// A customer the detail saves as it is, but for the mobile number typed.
void clienteDellAttesa()
{
    esegui(QStringLiteral("insert into Comuni (ID, Comune, Provincia, Cap) values (900101, 'Borgo Attesa', 'MI', '20099')"));
    esegui(QStringLiteral("insert into Clienti (Id, NominativoVisualizzato, NominativoDocumenti, Cliente, Cellulare, Comune_id, Citta, "
                          "Provincia, Cap, Via, Annullato, IdPaese, Sede_Nazione) values (%1, 'Bianchi Srl', 'Bianchi Srl', "
                          "'Bianchi Srl', '333000', 900101, 'Borgo Attesa', 'MI', '20099', 'Via Roma 1', False, 'IT', 'IT')")
               .arg(kClienteAttesa));
    form_DB->Table8->requery();
    form_DB->Table7->requery();
}

ui::DBEdit *cellulareDellAttesa() { return frmClientiDett->findChild<ui::DBEdit *>(QStringLiteral("DBEdit14")); }

// The customer's detail opened from the list, both shown with exec() as from the main menu, and
// `azione` run on the detail.
void dettaglioDellAttesa(const std::function<void()> &azione)
{
    frmClienti->BitBtn3Click();
    conModale([] { frmClienti->exec(); },
              [&](QWidget *) {
                  QVERIFY(form_DB->Table7->locate(QStringLiteral("Id"), kClienteAttesa));
                  conModale([] { frmClienti->spdAvanti->click(); },
                            [&](QWidget *w) {
                                QCOMPARE(w, static_cast<QWidget *>(frmClientiDett));
                                azione();
                            });
                  frmClienti->spdIndietro->click();
              });
}

// The main window's activations handled (FormActivate runs on them), told apart by whether the
// program was waiting on the archive.
class AttivazioniPrincipale : public QObject {
public:
    int nellAttesa = 0;
    int dopo = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == Form1 && e->type() == QEvent::ActivationChange && Form1->isActiveWindow()) ++(db::attesaInCorso() ? nellAttesa : dopo);
        return false;
    }
};

} // namespace

void TestAttesaUtente::init()
{
    avvia();
    ui::installaAttesaVisibile();
}

void TestAttesaUtente::cleanup()
{
    ui::rimuoviAttesaVisibile();
    chiudi();
}

// "Indietro" on a customer's detail whose row another workstation holds: the save waits, and
// "Annulla" on the note ends it. Nothing is stored, the user is told once, as information (his own
// request, not an error, nor a question whether to abandon what he typed), and the detail stays
// open with what was typed, which the next "Indietro" stores once the row is free.
void TestAttesaUtente::annullaIlSalvataggio()
{
    clienteDellAttesa();
    testing_support::SondaAttesa sonda;
    sonda.premiAnnulla = true;
    sonda.resize(50, 50);
    sonda.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sonda));
    dettaglioDellAttesa([&] {
        scriviEEsci(cellulareDellAttesa(), QStringLiteral("333111"));
        std::optional<ClienteTenuto> tenuto(std::in_place);
        dialoghi().expectMessage(ui::messaggioAnnullamento());
        const qsizetype primi = dialoghi().messages().size();
        frmClientiDett->spdIndietro->click();
        tenuto.reset();
        QVERIFY2(sonda.premuto, "the note's \"Annulla\" took no click");
        QVERIFY2(dialoghi().clean(), qPrintable(dialoghi().report()));
        QCOMPARE(dialoghi().messages().size(), primi + 1);
        QCOMPARE(dialoghi().messages().constLast().icon, QMessageBox::Information);
        QCOMPARE(dialoghi().messages().constLast().caption, QStringLiteral("Informazione"));
        QVERIFY(frmClientiDett->isVisible());
        QCOMPARE(cellulareDellAttesa()->text(), QStringLiteral("333111"));
        QCOMPARE(valore(QStringLiteral("select Cellulare from Clienti where Id = %1").arg(kClienteAttesa)).toString(), QStringLiteral("333000"));
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!ui::avvisoAttesa());
        frmClientiDett->spdIndietro->click();
    });
    QVERIFY(!frmClientiDett->isVisible());
    QCOMPARE(valore(QStringLiteral("select Cellulare from Clienti where Id = %1").arg(kClienteAttesa)).toString(), QStringLiteral("333111"));
}

// "Copia email" on a list longer than what it has read, every row selected: "Annulla" on the note
// while the addresses are read ends it; no address is copied, the user is told, the addresses'
// window does not open.
void TestAttesaUtente::annullaCopiaEmail()
{
    esegui(QStringLiteral("insert into Clienti (NominativoVisualizzato, Annullato, IdPaese, EMail) values ('Cliente 0', False, 'IT', 'c@example.it')"));
    // Doubled twelve times: 4,096 customers.
    for (int i = 0; i < 12; ++i)
        esegui(QStringLiteral("insert into Clienti (NominativoVisualizzato, Annullato, IdPaese, EMail) select NominativoVisualizzato, "
                              "Annullato, IdPaese, EMail from Clienti"));
    form_DB->Table7->riarma();
    frmClienti->BitBtn3Click();
    conModale([] { frmClienti->exec(); },
              [&](QWidget *) {
                  frmClienti->SelezionaTutti1->trigger();
                  std::optional<testing_support::AnnullaSullaNota> utente(std::in_place);
                  QVERIFY(utente->mostrata());
                  std::optional<testing_support::FinestraVietata> finestra(std::in_place, frmIndirizziEmail);
                  dialoghi().expectMessage(QStringLiteral("La copia delle email è stata annullata: nessun indirizzo è stato copiato."));
                  frmClienti->spdCopyEmail->click();
                  const bool aperta = finestra->aperta;
                  finestra.reset();
                  utente->fine();
                  const bool premuto = utente->sonda.premuto;
                  utente.reset();
                  QVERIFY2(premuto, "the note's \"Annulla\" took no click while the addresses were read");
                  QVERIFY2(!aperta, "the addresses' window opened after \"Annulla\"");
                  QVERIFY2(dialoghi().clean(), qPrintable(dialoghi().report()));
                  QVERIFY(!QApplication::overrideCursor());
                  frmClienti->spdIndietro->click();
              });
}

// The main window made active (a click on it, Alt+Tab) while a customer's save waits for its row:
// during the wait it reads nothing and opens no box; after it, the filters the main window puts
// back at each activation are applied, once.
void TestAttesaUtente::finestraPrincipaleNellAttesa()
{
    clienteDellAttesa();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowActive(Form1, testing_support::limiteAttesa()));
    // A filter the activation takes away.
    form_DB->Table5->setFilter(QStringLiteral("Banca like 'Z*'"));
    AttivazioniPrincipale attivazioni;
    Form1->installEventFilter(&attivazioni);
    testing_support::SondaAttesa sonda;
    sonda.resize(50, 50);
    sonda.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sonda));
    std::atomic<bool> attivata{false};
    bool chiesta = false;
    sonda.durante = [&] {
        if (attivata) return;
        // The window system makes the main window active (it says so when the program next
        // handles its events).
        if (!std::exchange(chiesta, true)) Form1->windowHandle()->requestActivate();
        QMetaObject::invokeMethod(Form1, [&] { attivata = Form1->isActiveWindow(); }, Qt::QueuedConnection);
    };
    dettaglioDellAttesa([&] {
        scriviEEsci(cellulareDellAttesa(), QStringLiteral("333222"));
        {
            ClienteTenuto tenuto(&attivata);
            frmClientiDett->spdIndietro->click();
        }
        QVERIFY2(attivata, "the main window was not made active during the wait");
        QVERIFY(!frmClientiDett->isVisible());
        QCOMPARE(attivazioni.nellAttesa, 0);
        QVERIFY2(dialoghi().messages().isEmpty(), qPrintable(dialoghi().messageTexts().join(u'\n')));
        QTRY_COMPARE_WITH_TIMEOUT(attivazioni.dopo, 1, testing_support::limiteAttesa());
        QCoreApplication::processEvents();
        QCOMPARE(attivazioni.dopo, 1);
        QCOMPARE(form_DB->Table5->filter(), QString());
        QVERIFY2(dialoghi().messages().isEmpty(), qPrintable(dialoghi().messageTexts().join(u'\n')));
    });
    Form1->removeEventFilter(&attivazioni);
    Form1->hide();
    QCOMPARE(valore(QStringLiteral("select Cellulare from Clienti where Id = %1").arg(kClienteAttesa)).toString(), QStringLiteral("333222"));
}

#include "moc_tst_attesautente.cpp"
