#pragma once
// What the form tests do as a user would: type into a field, pick from a list, and answer the
// modal windows a button opens, in turn.
#include "Ambiente.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QList>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>

namespace prova {

// The field emptied and `testo` typed into it.
inline void scrivi(QWidget *w, const QString &testo)
{
    w->setFocus();
    if (auto *e = qobject_cast<QLineEdit *>(w)) e->selectAll();
    QTest::keyClick(w, Qt::Key_Delete);
    QTest::keyClicks(w, testo);
}

// The entry `testo` picked from the list as a click would.
inline void scegli(QComboBox *l, const QString &testo)
{
    const int i = l->findText(testo);
    QVERIFY2(i >= 0, qPrintable(testo));
    l->setCurrentIndex(i);
    Q_EMIT l->activated(i);
}

// Runs `apri` and, as each named modal window comes up in turn, its action (which closes it).
// A window left open is closed (ModaliAbbandonate: at once once the test failed, else after half
// its limit, never while an action runs) and the test fails.
using Azione = std::pair<QString, std::function<void(QWidget *)>>;
inline void conModali(const std::function<void()> &apri, QList<Azione> azioni)
{
    testing_support::ModaliAbbandonate salvagente;
    QTimer t;
    t.setInterval(5);
    QObject::connect(&t, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || azioni.isEmpty() || w->objectName() != azioni.first().first) return;
        const testing_support::ModaliAbbandonate::Azione inCorso(salvagente);
        const Azione a = azioni.takeFirst();
        a.second(w);
    });
    t.start();
    apri();
    QVERIFY2(azioni.isEmpty(), qPrintable("finestra non aperta: " + (azioni.isEmpty() ? QString() : azioni.first().first)));
    QVERIFY2(salvagente.chiuse() == 0, "finestra lasciata aperta dal test: chiusa per non restare in attesa");
}

// A modal window of the test, made the active window first: focus and leaving a field need it.
inline void conModaleAttiva(const std::function<void()> &apri, const std::function<void(QWidget *)> &azione)
{
    ambiente::conModale(apri, [&](QWidget *w) {
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        azione(w);
    });
}

} // namespace prova
