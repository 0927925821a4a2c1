cmake_minimum_required(VERSION 3.25)
# Run by the build (cmake -P): fails when the code looks a field up by a
# literal name. Field names come from the constants of campos/<TABLE>.h (a
# table's columns) or of a unit's own campos:: namespace (its in-memory data
# sets); a lookup is FieldByName, FindField or Campo given a string literal
# (QStringLiteral("X"), QLatin1String("X"), QString("X"), u"X" or "X").
# The lookups that cannot name a constant are listed, each with its reason,
# in the list LISTA, one line a (file, field):
#   <file from RAIZ>: <FIELD>: <reason>
# A listed pair the code no longer has fails too, so the list stays the
# lookups that remain.
#   -DRAIZ=<folder> -DPASTAS=<folder>|<folder>|... -DLISTA=<file>
# PASTAS are read below RAIZ; test code (folders tests/, percurso/, telas/,
# fixtures/; files test_*) is not read.
foreach(v RAIZ PASTAS LISTA)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "CamposLiterais.cmake: -D${v}=... missing")
  endif()
endforeach()

set(permitidos "")
file(STRINGS "${LISTA}" linhas_lista)
foreach(l IN LISTS linhas_lista)
  if(l MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  if(NOT l MATCHES "^([^: ]+): ([^: ]+): (.+)$")
    message(FATAL_ERROR "${LISTA}: a line is \"<file>: <FIELD>: <reason>\", not \"${l}\"")
  endif()
  list(APPEND permitidos "${CMAKE_MATCH_1}:${CMAKE_MATCH_2}")
endforeach()

string(REPLACE "|" ";" PASTAS "${PASTAS}")
set(fontes "")
foreach(p IN LISTS PASTAS)
  file(GLOB_RECURSE f "${RAIZ}/${p}/*.cpp" "${RAIZ}/${p}/*.h")
  list(APPEND fontes ${f})
endforeach()
list(SORT fontes)

# A lookup by name: the function's name must stand alone (SairCampo( is not
# one), its argument a string literal, bare or wrapped.
set(busca "(^|[^A-Za-z0-9_])(FieldByName|FindField|Campo)\\((QStringLiteral\\(|QLatin1String\\(|QString\\(|QStringView\\()?u?\"([^\"]*)\"")
set(achados "")
set(recusados "")
foreach(f IN LISTS fontes)
  file(RELATIVE_PATH rel "${RAIZ}" "${f}")
  if(rel MATCHES "(^|/)(tests|percurso|telas|fixtures)/|(^|/)test_[^/]*$")
    continue()
  endif()
  file(STRINGS "${f}" linhas REGEX "(FieldByName|FindField|Campo)\\(")
  foreach(linha IN LISTS linhas)
    # Comment lines show the names in examples.
    if(linha MATCHES "^[ \t]*(//|\\*)")
      continue()
    endif()
    string(REGEX MATCHALL "${busca}" usos "${linha}")
    foreach(u IN LISTS usos)
      string(REGEX MATCH "${busca}" _ "${u}")
      set(par "${rel}:${CMAKE_MATCH_4}")
      list(APPEND achados "${par}")
      if(NOT par IN_LIST permitidos AND NOT par IN_LIST recusados)
        list(APPEND recusados "${par}")
        string(STRIP "${linha}" texto)
        string(APPEND mensagem "  ${rel}: field \"${CMAKE_MATCH_4}\" looked up by a literal: ${texto}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

foreach(par IN LISTS permitidos)
  if(NOT par IN_LIST achados)
    string(REGEX REPLACE ":([^:]*)$" ": \\1" par "${par}")
    string(APPEND mensagem "  ${LISTA}: \"${par}\" is listed but no longer looked up by a literal: remove its line\n")
  endif()
endforeach()

if(mensagem)
  message(FATAL_ERROR "Field names come from the constants of campos/<TABLE>.h (or of the unit's own "
    "campos:: namespace for an in-memory data set); a lookup that cannot name one is listed with "
    "its reason in ${LISTA}.\n${mensagem}")
endif()
list(REMOVE_DUPLICATES achados)
list(LENGTH achados n)
message(STATUS "Field lookups by a literal: ${n}, all listed")
