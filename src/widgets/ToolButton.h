// Icons come from the desktop's theme (`QIcon::fromTheme`) with Qt's standard icons as fallback,
// through `ui::iconaTema`, an icon engine that looks them up and decodes them the first time they
// are drawn (Qt's standard icons decode every size of their PNG files when made: 70% of creating
// the forms was that); outside a desktop session the application object picks the Adwaita theme
// when it is installed (`./run` and `./test` install it).
#pragma once
#include <QStyle>
#include <QString>

class QIcon;
class QToolButton;
class QWidget;

namespace ui {

// A flat toolbar button of the forms: glyph above a bold caption, hand cursor, hint, no focus.
// The glyph comes from the desktop's icon theme, with Qt's own icon when the theme has none.
QToolButton *toolButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint,
                        const char *themeIcon, QStyle::StandardPixmap fallback);

// The desktop theme's icon of that name, else Qt's own (`riserva`; an empty name: Qt's own),
// found and decoded the first time it is drawn, not when made.
QIcon iconaTema(const QString &nome, QStyle::StandardPixmap riserva, const QWidget *widget = nullptr);

// Makes Qt's standard icons shared: the application's style is wrapped once so that each standard
// icon is made once and then handed out again (every toolbar's extension button, every dialog
// button asks for its own; a program that makes all its windows at start-up made a hundred and
// fifty alike). Called before the windows are made; later calls do nothing.
void condividiIconeStandard();

// The "Indietro" button every form's toolbar ends with (component spdIndietro).
QToolButton *pulsanteIndietro(QWidget *parent, const QString &caption = QStringLiteral("Indietro"));
// The "Aiuto" button of a toolbar, `spdHelp`.
QToolButton *pulsanteAiuto(QWidget *parent);

} // namespace ui
