// `tst_print`'s `TestStampePrimaNota` exports each cash-book print through the dispatcher, the
// scripted launcher running the report program in-process (`stampa::run`) on templates copied
// beside the fake program folder, and reads the PDF back with `pdftotext`. The vCard and iCalendar
// tests run the files through independent strict parsers: the npm packages `vcard4` and `ical.js`,
// pinned by `tests/common/checkers/package-lock.json` and installed by `npm ci` into the build tree
// by the CTest fixture `tst_common_checkers` (npm comes with `nodejs` from `scripts/common.sh`);
// `tst_common` does not run without them, and a missing checker fails its test. Debian's Python
// `vobject` and `icalendar` read the same files too.
#pragma once
#include <QObject>
#include <memory>

class PrintFixture;

// The cash book's print forms: each print exported through the dispatcher and the report
// program, the PDF read back as text.
class TestStampePrimaNota : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void ogniCodice_data();
    void ogniCodice();
    void saldoInizialeCalcolato_data();
    void saldoInizialeCalcolato();
    void campiMancanti_data();
    void campiMancanti();

private:
    std::unique_ptr<PrintFixture> f;
};
