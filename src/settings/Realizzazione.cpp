/*
 * Builds the "Realizzazione" dialog: a tool bar with the help and back buttons above a row holding
 * two 64-pixel icons on either side of a large bold title. Help opens guide page 200, and back
 * closes the dialog.
 */
#include "Realizzazione.h"
#include "forms/Registro.h"

#include "widgets/Seams.h"
#include "widgets/ToolButton.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmRealizzazione::TfrmRealizzazione(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRealizzazione"));
    setWindowTitle(QStringLiteral("Realizzazione"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Holds the same context number that spdHelpClick passes to ui::apriGuida, so the two stay in
    // step.
    setProperty("helpContext", 200);
    auto *lay = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    spdHelp = ui::pulsanteAiuto(this);
    spdIndietro = ui::pulsanteIndietro(this);
    bar->addWidget(spdHelp);
    bar->addWidget(spdIndietro);
    lay->addWidget(bar);
    auto *row = new QHBoxLayout;
    Image1 = new QLabel(this);
    // Uses the theme's icon when the desktop theme has one, and otherwise falls back to the
    // style's computer icon.
    Image1->setPixmap(QIcon::fromTheme(QStringLiteral("applications-office"), style()->standardIcon(QStyle::SP_ComputerIcon)).pixmap(64, 64));
    Image2 = new QLabel(this);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(64, 64));
    Label1 = new QLabel(QStringLiteral("Programma Pellavantoria"), this);
    QFont big = Label1->font();
    // Makes the title six points larger than the label's default font.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    Label1->setFont(big);
    row->addWidget(Image1);
    // Stretch 1 gives the title all the spare width, which keeps the icons at the row's ends.
    row->addWidget(Label1, 1);
    row->addWidget(Image2);
    lay->addLayout(row);
    connect(spdHelp, &QToolButton::clicked, this, &TfrmRealizzazione::spdHelpClick);
    connect(spdIndietro, &QToolButton::clicked, this, &TfrmRealizzazione::spdIndietroClick);
}

void TfrmRealizzazione::spdHelpClick() { ui::apriGuida(200); }

void TfrmRealizzazione::spdIndietroClick() { close(); }

namespace {
// Created once at start-up, in the program's order.
const bool frmRealizzazioneRegistrato =
    forms::registra(frmRealizzazione, "frmRealizzazione");
} // namespace

#include "moc_Realizzazione.cpp"
