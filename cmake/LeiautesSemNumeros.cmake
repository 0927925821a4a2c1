# Run by ctest (cmake -P): fails when a source of the remittance and return
# processes decides by comparing a layout number with a literal. What a
# layout offers is a column of its row in the layout table, the one file
# allowed to name layout numbers.
#   -DPASTA=<folder scanned>  -DTABELA=<file name of the layout table>
file(GLOB fontes "${PASTA}/*.cpp" "${PASTA}/*.h")
if(NOT fontes)
  message(FATAL_ERROR "Nenhum fonte em ${PASTA}")
endif()
# A name holding "leiaute" or "layout" (a variable, a member, a getter call).
set(nome "[A-Za-z_>.-]*[Ll](eiaute|ayout)[A-Za-z_]*(\\(\\))?")
set(padroes
  "${nome}[ \t]*(==|!=|<=|>=|<|>)[ \t]*[0-9]"
  "[0-9]+[ \t]*(==|!=|<=|>=|<|>)[ \t]*${nome}"
  "\\{[0-9, \t]+\\}\\.contains\\([ \t]*${nome}"
  "switch[ \t]*\\([ \t]*${nome}[ \t]*\\)")
set(falhas "")
foreach(fonte ${fontes})
  get_filename_component(arquivo "${fonte}" NAME)
  if(arquivo STREQUAL "${TABELA}")
    continue()
  endif()
  file(READ "${fonte}" texto)
  foreach(padrao ${padroes})
    string(REGEX MATCHALL "${padrao}" achados "${texto}")
    foreach(achado ${achados})
      list(APPEND falhas "${arquivo}: ${achado}")
    endforeach()
  endforeach()
endforeach()
if(falhas)
  string(REPLACE ";" "\n" falhas "${falhas}")
  message(FATAL_ERROR "Número de leiaute comparado fora da tabela de leiautes (declare uma coluna da linha):\n${falhas}")
endif()
message(STATUS "Nenhum número de leiaute comparado fora de ${TABELA}")
