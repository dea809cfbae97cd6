# The includes of ours a file names, and the two checks the configure step makes with them (the
# floors, the services). Apart from src/CMakeLists.txt so that tests/script/piani.cmake runs the
# same checks on files of its own (cmake -P).

# pella_inclusioni_nostre(file radice out): the headers of ours `file` includes, as written: a
# quoted include naming a folder ("forms/ListForm.h", "../forms/ListForm.h") and a bracketed one
# whose first folder is one of `radice`'s (<forms/ListForm.h>: the compiler finds both through
# the same search path). <QtWidgets/QWidget>, <sys/stat.h> are not ours.
function(pella_inclusioni_nostre file radice out)
  set(nostre)
  file(STRINGS ${file} righe REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]*/")
  foreach(riga ${righe})
    if(riga MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      list(APPEND nostre ${CMAKE_MATCH_1})
    elseif(riga MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      set(h ${CMAKE_MATCH_1})
      string(REGEX REPLACE "/.*" "" cartella "${h}")
      if(IS_DIRECTORY ${radice}/${cartella})
        list(APPEND nostre ${h})
      endif()
    endif()
  endforeach()
  set(${out} ${nostre} PARENT_SCOPE)
endfunction()

# pella_controlla_piano(target src file radice ammessi piani): stops the configure step when
# `file` (the source `src` of `target`) includes a header of ours outside the folders `ammessi`
# matches (a regular expression); `piani` names those folders in the message.
function(pella_controlla_piano target src file radice ammessi piani)
  pella_inclusioni_nostre(${file} ${radice} nostre)
  foreach(h ${nostre})
    if(NOT h MATCHES "^(${ammessi})/")
      message(FATAL_ERROR "${target}: ${src} includes ${h}, a floor above it (it may include ${piani})")
    endif()
  endforeach()
endfunction()

# pella_controlla_servizio(target src file radice): stops the configure step when `file` (the
# source `src` of the services library `target`) includes anything of ours but core, db, the
# pure helpers and other services, or a Qt GUI header: by its module's folder (<QtGui/QImage>)
# or by its class alone (<QImage>, <QWidget>), found in a folder PELLA_QT_GUI_INCLUDE lists (the
# Qt GUI modules' own include folders, set by the configure step).
function(pella_controlla_servizio target src file radice)
  pella_inclusioni_nostre(${file} ${radice} nostre)
  foreach(h ${nostre})
    if(NOT h MATCHES "^(core|db)/" AND NOT h MATCHES "^[a-z]+/services/"
       AND NOT h MATCHES "^common/(ColonneGriglia|Dates|Decimale|ErroriFile|ICal|IntervalliRicerca|LineArithmetic|RigheSql|Rounding|SqlText|TextUtils|VCard)\\.h$")
      message(FATAL_ERROR "${target}: ${src} includes ${h}; a service uses only core, db and services")
    endif()
  endforeach()
  file(STRINGS ${file} righe REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]Qt(Widgets|Gui|PrintSupport)/")
  foreach(riga ${righe})
    message(FATAL_ERROR "${target}: ${src} includes a GUI header (${riga})")
  endforeach()
  file(STRINGS ${file} righe REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]Q[A-Za-z0-9_]*[>\"]")
  foreach(riga ${righe})
    string(REGEX REPLACE "^[^<\"]*[<\"]([^>\"]+)[>\"].*" "\\1" classe "${riga}")
    foreach(cartella ${PELLA_QT_GUI_INCLUDE})
      if(EXISTS ${cartella}/${classe})
        message(FATAL_ERROR "${target}: ${src} includes a GUI header (${riga})")
      endif()
    endforeach()
  endforeach()
endfunction()
