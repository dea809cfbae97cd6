# The configure step's checks of the includes (src/Inclusioni.cmake) on files of this script's own:
# an include of a floor above, or a service's include of a form, is refused by name whether it is
# quoted or bracketed; what the floors allow, and headers not ours, pass.
#
#   cmake -DSORGENTI=<source folder> -DLAVORO=<a scratch folder> -P piani.cmake
#
# Each case runs the check in a cmake process of its own (a refusal ends the process that makes it).
if(DEFINED CASO)
  include(${SORGENTI}/src/Inclusioni.cmake)
  if(CONTROLLO STREQUAL "piano")
    pella_controlla_piano(pella_common GridLayouts.cpp ${CASO} ${RADICE} "core|db|widgets|common" "core, db, widgets, common")
  else()
    set(PELLA_QT_GUI_INCLUDE ${RADICE}/../qt/QtGui ${RADICE}/../qt/QtWidgets)
    pella_controlla_servizio(pella_sales_services Fatture.cpp ${CASO} ${RADICE})
  endif()
  message("accettato")
  return()
endif()

set(radice ${LAVORO}/src)
file(REMOVE_RECURSE ${LAVORO})
foreach(cartella core db widgets common forms data sales/services)
  file(MAKE_DIRECTORY ${radice}/${cartella})
endforeach()
# Qt's include folders as the configure step finds them: a GUI class beside a core one.
foreach(h QtGui/QImage QtWidgets/QWidget QtCore/QString)
  file(WRITE ${LAVORO}/qt/${h} "")
endforeach()

set(falliti 0)
# caso(name check expected text): `text` is the file checked; `expected` "accettato" or the
# refusal's words.
function(caso nome controllo atteso testo)
  string(MAKE_C_IDENTIFIER "${nome}" file)
  set(file ${LAVORO}/${file}.cpp)
  file(WRITE ${file} "${testo}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSORGENTI=${SORGENTI} -DCASO=${file} -DRADICE=${radice} -DCONTROLLO=${controllo}
                          -P ${CMAKE_CURRENT_LIST_FILE}
                  OUTPUT_VARIABLE uscita ERROR_VARIABLE uscita RESULT_VARIABLE esito)
  # CMake folds a long message over several lines.
  string(REGEX REPLACE "[ \t\n]+" " " uscita "${uscita}")
  string(FIND "${uscita}" "${atteso}" dove)
  if(dove LESS 0 OR (atteso STREQUAL "accettato" AND NOT esito EQUAL 0) OR (NOT atteso STREQUAL "accettato" AND esito EQUAL 0))
    message("FAIL: ${nome}: atteso \"${atteso}\", uscita ${esito}:\n${uscita}")
    math(EXPR falliti "${falliti} + 1")
    set(falliti ${falliti} PARENT_SCOPE)
  else()
    message("PASS: ${nome}")
  endif()
endfunction()

set(rifiuto "includes forms/ListForm.h, a floor above it")
caso("floor above, quoted" piano "${rifiuto}" "#include \"forms/ListForm.h\"\n")
caso("floor above, bracketed" piano "${rifiuto}" "#include <forms/ListForm.h>\n")
caso("floor above, bracketed and spaced" piano "${rifiuto}" "  #  include   <forms/ListForm.h>\n")
caso("floor above, after others" piano "${rifiuto}" "#include <QWidget>\n#include <common/Dates.h>\n#include <forms/ListForm.h>\n")
caso("floor above, relative" piano "includes ../forms/ListForm.h, a floor above it" "#include \"../forms/ListForm.h\"\n")
caso("floors below, both forms" piano "accettato" "#include \"db/Query.h\"\n#include <widgets/Seams.h>\n#include \"GridLayouts.h\"\n")
caso("not ours" piano "accettato" "#include <QtWidgets/QWidget>\n#include <sys/stat.h>\n#include <QTableView>\n")
caso("commented out" piano "accettato" "// #include <forms/ListForm.h>\n")

set(servizio "includes widgets/Seams.h; a service uses only core, db and services")
caso("service with a widget, quoted" servizio "${servizio}" "#include \"widgets/Seams.h\"\n")
caso("service with a widget, bracketed" servizio "${servizio}" "#include <widgets/Seams.h>\n")
caso("service with the data module, bracketed" servizio "includes data/DB.h; a service" "#include <data/DB.h>\n")
caso("service with a GUI header" servizio "includes a GUI header" "#include <QtWidgets/QWidget>\n")
caso("service with a GUI header, quoted" servizio "includes QtGui/QImage; a service" "#include \"QtGui/QImage\"\n")
caso("service with a GUI class" servizio "includes a GUI header (#include <QImage>)" "#include <QString>\n#include <QImage>\n")
caso("service with a widget class, spaced" servizio "includes a GUI header" "  #  include   <QWidget>\n")
caso("service with Qt's core classes" servizio "accettato" "#include <QString>\n#include <QStringList>\n")
caso("service with what it may" servizio "accettato"
     "#include <db/Query.h>\n#include \"core/Clock.h\"\n#include <documenti/services/Totali.h>\n#include \"common/Dates.h\"\n#include <sys/stat.h>\n")

file(REMOVE_RECURSE ${LAVORO})
if(falliti GREATER 0)
  message(FATAL_ERROR "${falliti} casi falliti")
endif()
