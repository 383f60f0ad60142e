# The one place that says how lupdate reads the program's sources:
#
#   cmake -DLUPDATE=<lupdate> -DSOURCES=<src folder> -DCATALOGUES=<ts files> [-DCHECK_IN=<folder>]
#         -P Lupdate.cmake
#
# Every file below SOURCES is read. The core's texts are marked with Tr and VORLANE_TR_NOOP
# (util/Text.h), read as QT_TRANSLATE_NOOP. The catalogues keep no source locations, so that a
# change of the code that moves a text does not change them.
#
# Without CHECK_IN the catalogues are brought up to date: new texts come in unfinished, texts no
# longer in the sources leave. With CHECK_IN each catalogue is brought up to date in a copy in that
# folder instead, and the script fails, naming them, when any text of the sources is missing from
# it or unfinished, or any text of it is gone from the sources.
foreach(required LUPDATE SOURCES CATALOGUES)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "Lupdate.cmake needs -D${required}=...")
  endif()
endforeach()

set(options -locations none -tr-function-alias QT_TRANSLATE_NOOP+=Tr,QT_TRANSLATE_NOOP+=VORLANE_TR_NOOP)

set(failed FALSE)
foreach(catalogue IN LISTS CATALOGUES)
  if(NOT DEFINED CHECK_IN)
    execute_process(COMMAND ${LUPDATE} ${options} -no-obsolete ${SOURCES} -ts ${catalogue}
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "lupdate failed on ${catalogue}")
    endif()
    continue()
  endif()

  get_filename_component(name ${catalogue} NAME)
  file(MAKE_DIRECTORY ${CHECK_IN})
  set(copy ${CHECK_IN}/${name})
  file(COPY_FILE ${catalogue} ${copy})
  execute_process(COMMAND ${LUPDATE} ${options} -silent ${SOURCES} -ts ${copy}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "lupdate failed on ${copy}")
  endif()

  # A message is a <message> element: its <source> line, then its <translation>, which carries
  # type="unfinished" for a text without a finished translation and type="vanished" or
  # "obsolete" for one the sources no longer have.
  file(READ ${copy} content)
  # Lines as a CMake list: its separator and the brackets that would group lines kept out.
  string(REPLACE ";" "&#59;" content "${content}")
  string(REPLACE "[" "&#91;" content "${content}")
  string(REPLACE "]" "&#93;" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(source "")
  set(problems "")
  foreach(line IN LISTS lines)
    if(line MATCHES "<source>(.*)")
      string(REGEX REPLACE "</source>.*" "" source "${CMAKE_MATCH_1}")
    elseif(line MATCHES "<translation[^>]* type=\"(unfinished|vanished|obsolete)\"")
      set(state ${CMAKE_MATCH_1})
      if(state STREQUAL "unfinished")
        set(state "missing or unfinished")
      else()
        set(state "no longer in the sources")
      endif()
      string(APPEND problems "\n  ${state}: ${source}")
    endif()
  endforeach()
  if(problems)
    set(failed TRUE)
    message("${name} is not complete:${problems}\n"
            "Update it (cmake --build <build folder> --target update_translations) and "
            "translate the texts with linguist.")
  else()
    message("${name}: every text of the sources is translated.")
  endif()
endforeach()

if(failed)
  message(FATAL_ERROR "A catalogue is not complete.")
endif()
