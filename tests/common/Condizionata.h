#pragma once
#include <QObject>

// A QObject whose members depend on macros only Qt's headers define: the Qt version, a feature of
// the Qt build, the platform. moc must weigh each condition as the compiler does (TestMoc).
class Condizionata : public QObject {
    Q_OBJECT
public:
#ifdef Q_OS_LINUX
    Q_INVOKABLE int suLinux() const { return 1; }
#endif
#if QT_CONFIG(thread)
    Q_INVOKABLE int conThread() const { return 2; }
#endif
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0) && QT_VERSION < QT_VERSION_CHECK(7, 0, 0)
    Q_INVOKABLE int suQt6() const { return 3; }
#endif
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
Q_SIGNALS:
    void dalla65();
#endif
};
