/*
 * Builds the print menus' buttons and lays them two to a row. stampaCodice starts a report by its
 * code through the data module.
 */
#include "MenuStampe.h"

#include "data/DB.h"
#include "widgets/ToolButton.h"

#include <QGridLayout>
#include <QToolButton>

namespace forms {

QToolButton *pulsanteMenu(QWidget *parent, const char *nome, const char *testo, const char *icona)
{
    QToolButton *b = ui::toolButton(parent, QString::fromLatin1(nome), QString::fromUtf8(testo), QString(), icona,
                                    QStyle::SP_FileDialogDetailedView);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

void posaInDueColonne(QGridLayout *g, std::initializer_list<QToolButton *> pulsanti)
{
    int i = 0;
    for (QToolButton *b : pulsanti) {
        // The fifth button (i = 4) goes to row 2, column 0.
        g->addWidget(b, i / 2, i % 2);
        ++i;
    }
}

void stampaCodice(int codice)
{
    // The code is set before Button2Click runs; it reaches that call only through this global.
    CodiceStampa = codice;
    form_DB->Button2Click();
}

} // namespace forms
