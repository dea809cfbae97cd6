/*
 * A modal chooser of an invoicing series, shared by two forms that differ only in their Config. A
 * lookup combo lists the codes of the shared series table and writes the picked code into the
 * SerieFatturazione field of the configured source, that is, into the caller's current row. scegli
 * runs the dialog and reads the code back from the configured query. "....." opens the series
 * editor and "Avanti" accepts. showEvent optionally centres the window and then focuses the
 * lookup.
 */
#include "SceltaSerieFatturazione.h"
#include "forms/Registro.h"

#include "SerieFatturazione.h"
#include "data/DB.h"
#include "db/Query.h"
#include "widgets/DBLookupComboBox.h"
#include "widgets/EditingHelper.h"
#include "widgets/ToolButton.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vendite {

SceltaSerie::SceltaSerie(Config config, QWidget *parent) : QDialog(parent), m_cfg(std::move(config))
{
    setObjectName(m_cfg.nome);
    setWindowTitle(m_cfg.titolo);
    setProperty("helpContext", 0);
    // No buttons in the title bar: the chooser is left through "Avanti".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setMinimumWidth(360);
    auto *layout = new QVBoxLayout(this);
    ToolBar2 = new QToolBar(this);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    spdIndietro = ui::toolButton(this, QStringLiteral("spdIndietro"), QStringLiteral("Avanti"), QString(), "go-next",
                                 QStyle::SP_ArrowForward);
    ToolBar2->addWidget(spdIndietro);
    layout->addWidget(ToolBar2);

    auto *riga = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Serie"), this);
    DBLookupComboBox1 = new ui::DBLookupComboBox(this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setListSource(form_DB->SourceSerieFatturazione);
    DBLookupComboBox1->setKeyField(QStringLiteral("Serie"));
    DBLookupComboBox1->setListField(QStringLiteral("Serie"));
    // The lookup is bound to the caller's source, so a pick changes the caller's current row
    // directly rather than a value held by the dialog.
    DBLookupComboBox1->setDataSource(m_cfg.sorgente);
    DBLookupComboBox1->setDataField(QStringLiteral("SerieFatturazione"));
    Label1->setBuddy(DBLookupComboBox1);
    Button1 = new QPushButton(QStringLiteral("....."), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    riga->addWidget(Label1);
    riga->addWidget(DBLookupComboBox1, 1);
    riga->addWidget(Button1);
    layout->addLayout(riga);
    layout->addStretch(1);

    new ui::EditingHelper(this);

    connect(spdIndietro, &QToolButton::clicked, this, &SceltaSerie::spdIndietroClick);
    connect(Button1, &QPushButton::clicked, this, &SceltaSerie::Button1Click);
}

QString SceltaSerie::scegli()
{
    exec();
    // The code is read from the configured query after the dialog closes, so it is whatever the
    // row then carries. An empty query gives an empty string instead of reading a row that is not
    // there.
    return m_cfg.documenti->isEmpty() ? QString() : m_cfg.documenti->fieldByName(QStringLiteral("SerieFatturazione")).asString();
}

void SceltaSerie::Button1Click()
{
    // A series stored in the editor is in the shared list the lookup offers.
    if (frmSerieFatturazione) frmSerieFatturazione->exec();
}

void SceltaSerie::spdIndietroClick() { accept(); }

void SceltaSerie::showEvent(QShowEvent *e)
{
    // The dialog's own screen is used when it has one, else the primary screen. With neither, the
    // window is not moved.
    if (m_cfg.centrata)
        if (QScreen *schermo = screen() ? screen() : QGuiApplication::primaryScreen()) {
            // frameGeometry includes the window frame, so the whole window, title bar included, is
            // what gets centred.
            QRect r = frameGeometry();
            r.moveCenter(schermo->availableGeometry().center());
            move(r.topLeft());
        }
    QDialog::showEvent(e);
    // Focus is set after the base showEvent, so the lookup is already visible when it takes the
    // focus.
    DBLookupComboBox1->setFocus();
}

} // namespace vendite

// The invoice chooser binds to Table3 and Source3 and asks for centring, unlike the credit-note
// one.
TfrmSceltaSerieFatturazione::TfrmSceltaSerieFatturazione(QWidget *parent)
    : vendite::SceltaSerie({QStringLiteral("frmSceltaSerieFatturazione"), QStringLiteral("Seleziona la Serie di Fatturazione"),
                            form_DB->Table3, form_DB->Source3, true},
                           parent)
{
}

namespace {
// Created once at start-up, in the program's order.
const bool frmSceltaSerieFatturazioneRegistrato = forms::registra(frmSceltaSerieFatturazione, "frmSceltaSerieFatturazione");
} // namespace

#include "moc_SceltaSerieFatturazione.cpp"
