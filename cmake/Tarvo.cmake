# Include root of one framework layer: a folder in the build tree holding
# only a link named after the layer to its source folder, so that
# "<layer>/header.h" resolves and nothing beside it does. Sets
# TARVO_LAYER_ROOT_<layer> (cache-free, directory scope of the caller's
# parent) and `out`.
function(tarvo_layer_include_root layer src out)
  set(root ${CMAKE_BINARY_DIR}/include/layer_${layer})
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${layer})
    file(CREATE_LINK ${src} ${root}/${layer} SYMBOLIC COPY_ON_ERROR)
  endif()
  set(TARVO_LAYER_ROOT_${layer} ${root} PARENT_SCOPE)
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# The libraries that bring schema files, in the order their files are
# applied on connect: the suite (which every library links) first, then the
# plug-ins in the order the program loads them. A library's place here is
# fixed once its first file has shipped.
set(TARVO_SCHEMA_BIBLIOTECAS suite TarvoPkPb TarvoPk nDovraPkPb nDovraPk TarvoPkDevExpress)

# The schema files of `library` (schema/<library>/NNN_name.sql) compiled into
# `target` as the Qt resources ":/schema/<library>/NNN_name.sql", with the
# resource ":/schema/<library>/ORDEM" holding the library's place in
# TARVO_SCHEMA_BIBLIOTECAS, and the library's list of references between its
# tables (schema/<library>/referencias.txt) when it has one. A library
# without schema files gets nothing.
function(tarvo_schema_resources target library)
  file(GLOB files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/schema/${library}/*.sql)
  if(NOT files)
    return()
  endif()
  file(GLOB referencias CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/schema/${library}/referencias.txt)
  list(APPEND files ${referencias})
  list(FIND TARVO_SCHEMA_BIBLIOTECAS ${library} ordem)
  if(ordem LESS 0)
    message(FATAL_ERROR "schema/${library}: the library has no place in TARVO_SCHEMA_BIBLIOTECAS (cmake/Tarvo.cmake)")
  endif()
  set(arquivo_ordem ${CMAKE_CURRENT_BINARY_DIR}/${target}_schema_${library}/ORDEM)
  file(CONFIGURE OUTPUT ${arquivo_ordem} CONTENT "${ordem}\n")
  foreach(f ${files})
    get_filename_component(n ${f} NAME)
    set_source_files_properties(${f} PROPERTIES QT_RESOURCE_ALIAS ${n})
  endforeach()
  set_source_files_properties(${arquivo_ordem} PROPERTIES QT_RESOURCE_ALIAS ORDEM)
  qt_add_resources(${target} "${target}_schema_${library}" PREFIX "/schema/${library}"
    FILES ${files} ${arquivo_ordem})
endfunction()

# Build speed, in one place (a cold CI run on two cores must stay short):
# - unity batches: the sources of one folder, in name order, compiled a few
#   to a unit (business code, tests);
# - the tests' own code is built for compile speed (the code under test is
#   optimised in its libraries);
# - a faster linker when the machine has one.
set(TARVO_UNITY_NEGOCIO 24)
set(TARVO_UNITY_TESTES 16)
set(TARVO_OPCOES_TESTES -O0)
# - the longest test programs start first (ctest runs a fresh tree's tests
#   in the order of their COST, highest first; without it a long program
#   that starts last leaves the other cores idle at the end): seconds of
#   one run, for the order only.
set(TARVO_CUSTO_TESTES Tarvo_telas_tests=300 lotes_tests=280 TarvoPk_nfse_tests=210 Tarvo_percurso_tests=125
    TarvoPk_remittance_tests=95 TarvoPk_utilities_tests=70 nDovraPkPb_ui_tests=35 Tarvo_tests=35
    TarvoPk_billing_tests=30 nDovraPkPb_tests=25 TarvoPk_ui_tests=17)
if(NOT MSVC)
  include(CheckLinkerFlag)
  foreach(ligador mold lld)
    check_linker_flag(CXX -fuse-ld=${ligador} TARVO_LIGADOR_${ligador})
    if(TARVO_LIGADOR_${ligador})
      add_link_options(-fuse-ld=${ligador})
      break()
    endif()
  endforeach()
endif()

# Every target's moc unit (mocs_compilation.cpp of AUTOMOC: the moc code of
# its headers, most often none) is compiled without a precompiled header:
# GCC spends seconds loading one even into an empty unit. Run once the whole
# tree is configured (deferred to the end of the top folder).
function(tarvo_moc_sem_pch)
  set(pastas ${CMAKE_SOURCE_DIR})
  while(pastas)
    list(POP_FRONT pastas pasta)
    get_property(subpastas DIRECTORY ${pasta} PROPERTY SUBDIRECTORIES)
    list(APPEND pastas ${subpastas})
    get_property(alvos DIRECTORY ${pasta} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(alvo ${alvos})
      get_target_property(moc ${alvo} AUTOMOC)
      if(moc)
        get_target_property(saida ${alvo} BINARY_DIR)
        set_source_files_properties(${saida}/${alvo}_autogen/mocs_compilation.cpp
          TARGET_DIRECTORY ${alvo} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
  endwhile()
endfunction()
cmake_language(DEFER CALL tarvo_moc_sem_pch)

# Unity batches by folder (UNITY_BUILD_MODE GROUP): the sources of each
# folder of `target`, in name order, go to batches of `tamanho` named after
# the folder and the batch's index in it, so a new file changes only its own
# folder's batches. A source marked SKIP_UNITY_BUILD_INCLUSION (the files of
# cmake/fora_de_unidade.txt) is compiled alone and counts in no batch.
function(tarvo_unity_por_pasta target tamanho)
  get_target_property(fontes ${target} SOURCES)
  get_target_property(base ${target} SOURCE_DIR)
  list(FILTER fontes INCLUDE REGEX "\\.cpp$")
  list(SORT fontes)
  foreach(f ${fontes})
    get_source_file_property(fora ${f} SKIP_UNITY_BUILD_INCLUSION)
    if(fora)
      continue()
    endif()
    get_filename_component(pasta ${f} DIRECTORY)
    file(RELATIVE_PATH pasta ${base} ${pasta})
    if(pasta STREQUAL "")
      set(pasta raiz)
    endif()
    string(MAKE_C_IDENTIFIER "${pasta}" pasta)
    if(NOT DEFINED n_${pasta})
      set(n_${pasta} 0)
    endif()
    math(EXPR lote "${n_${pasta}} / ${tamanho}")
    set_source_files_properties(${f} PROPERTIES UNITY_GROUP ${pasta}_${lote})
    math(EXPR n_${pasta} "${n_${pasta}} + 1")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# tarvo_pch(NAME LIBS ... HEADERS ... OPTIONS ...): a precompiled header built
# once, in an object library of its own, for every target that reuses it
# (target_precompile_headers(T REUSE_FROM NAME)). Its library defines no
# macro of its own: GCC refuses a header compiled with a macro that the user
# lacks, while a user's own macros (export switches, test data folders) are
# fine as long as the header never reads them.
function(tarvo_pch name)
  cmake_parse_arguments(P "" "" "LIBS;HEADERS;OPTIONS" ${ARGN})
  set(vazio ${CMAKE_BINARY_DIR}/tarvo_pch_vazio.cpp)
  if(NOT EXISTS ${vazio})
    file(WRITE ${vazio} "// Compiled only to carry a precompiled header.\n")
  endif()
  add_library(${name} OBJECT ${vazio})
  # The carrier has no moc step (nothing of Qt's to generate). Its empty
  # unit keeps the header: CMake makes the header only for a unit using it.
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTORCC OFF)
  # Compiled without the compiler cache: a header compiled in one checkout
  # names that checkout's files, and the cache, told to ignore the folder
  # (scripts/build), would hand it to another checkout, whose own copies of
  # the same headers then clash with it.
  set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "")
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  if(P_OPTIONS)
    target_compile_options(${name} PRIVATE ${P_OPTIONS})
  endif()
  target_precompile_headers(${name} PRIVATE ${P_HEADERS})
endfunction()

# tarvo_library(NAME SOURCES... ) : a shared library whose sources are globbed
# from the given folders (headers, sources and form resources .json).
function(tarvo_glob out)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE f CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    list(APPEND files ${f})
  endforeach()
  list(FILTER files EXCLUDE REGEX "/tests/")
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Form resources compiled into `target` as ":/forms/<target>/<file name>",
# whatever the folder of the unit: the loader finds a class's resource by
# file name in every library and refuses one served by two.
function(tarvo_add_forms target)
  if(ARGN)
    foreach(j ${ARGN})
      get_filename_component(n ${j} NAME)
      set_source_files_properties(${j} PROPERTIES QT_RESOURCE_ALIAS ${n})
    endforeach()
    qt_add_resources(${target} "${target}_forms" PREFIX "/forms/${target}" BASE ${CMAKE_CURRENT_SOURCE_DIR} FILES ${ARGN})
  endif()
endfunction()

# The form resources (.json beside their unit) of a library's folder.
function(tarvo_forms target)
  file(GLOB_RECURSE jsons CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.json)
  list(FILTER jsons EXCLUDE REGEX "/tests/")
  tarvo_add_forms(${target} ${jsons})
endfunction()

# Test programs. The tests of a library make two programs, split by file
# name: test sources ending "_ui.cpp" need widgets (forms, dialogs, a
# QApplication, fonts) and make the visual program; the others make the
# non-visual one. Headers of the test folders serve both.
#
# tarvo_test(BASE LIBS ... UI_LIBS ... DIRS ...): BASE_tests, linking LIBS and
# the non-visual test support (tarvo_testing), runs under a QCoreApplication
# with no platform set and needs no display; BASE_ui_tests, linking UI_LIBS
# and the visual test support (tarvo_testing_ui), runs on the offscreen
# platform. A program without sources is not made. DIRS defaults to tests.
function(tarvo_test base)
  cmake_parse_arguments(T "" "" "LIBS;UI_LIBS;DIRS" ${ARGN})
  if(NOT TARVO_BUILD_TESTS)
    return()
  endif()
  if(NOT T_DIRS)
    set(T_DIRS tests)
  endif()
  tarvo_test_fontes(srcs jsons ${T_DIRS})
  set(visuais ${srcs})
  list(FILTER visuais INCLUDE REGEX "_ui\\.cpp$")
  list(FILTER srcs EXCLUDE REGEX "_ui\\.cpp$")
  tarvo_test_programa(${base}_tests OFF "${srcs}" "${jsons}" ${T_LIBS})
  tarvo_test_programa(${base}_ui_tests ON "${visuais}" "${jsons}" ${T_UI_LIBS})
endfunction()

# tarvo_test_por_pasta(BASE LIBS ... UI_LIBS ... PASTAS ...): the tests of a
# library kept beside their subsystem, in tests/<folder>/ for each of PASTAS:
# one non-visual program per folder, BASE_<folder>_tests (LIBS), so that an
# edit rebuilds one program and ctest runs them side by side, and one visual
# program, BASE_ui_tests (UI_LIBS), of the "_ui.cpp" files of every folder.
# Headers directly in tests/ serve every program (tests/ is on their include
# path). A test source directly in tests/, or in a folder not in PASTAS,
# fails the configuration: no program would build it.
function(tarvo_test_por_pasta base)
  cmake_parse_arguments(T "" "" "LIBS;UI_LIBS;PASTAS" ${ARGN})
  set(raiz ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  file(GLOB_RECURSE soltas CONFIGURE_DEPENDS ${raiz}/*.cpp)
  # Compile fixtures of build checks are no tests (tarvo_test_fontes).
  set(fixtures ${soltas})
  list(FILTER fixtures INCLUDE REGEX "/fixtures/")
  if(fixtures)
    list(REMOVE_ITEM soltas ${fixtures})
  endif()
  set(visuais)
  set(jsons_todos)
  foreach(p ${T_PASTAS})
    tarvo_test_fontes(srcs jsons tests/${p})
    if(srcs)
      list(REMOVE_ITEM soltas ${srcs})
    endif()
    list(FILTER srcs INCLUDE REGEX "_ui\\.cpp$")
    list(APPEND visuais ${srcs})
    list(APPEND jsons_todos ${jsons})
  endforeach()
  if(soltas)
    set(nomes "")
    foreach(f ${soltas})
      file(RELATIVE_PATH r ${CMAKE_SOURCE_DIR} ${f})
      string(APPEND nomes "\n  ${r}")
    endforeach()
    string(JOIN ", " pastas ${T_PASTAS})
    message(FATAL_ERROR "Test sources of ${base} outside its subsystem folders (tests/<subsystem>/, "
      "one of ${pastas}): no test program would build them. Move each (git mv) into the folder of "
      "the subsystem it tests:${nomes}")
  endif()
  if(NOT TARVO_BUILD_TESTS)
    return()
  endif()
  foreach(p ${T_PASTAS})
    tarvo_test_fontes(srcs jsons tests/${p})
    list(FILTER srcs EXCLUDE REGEX "_ui\\.cpp$")
    tarvo_test_programa(${base}_${p}_tests OFF "${srcs}" "${jsons}" ${T_LIBS})
    if(TARGET ${base}_${p}_tests)
      target_include_directories(${base}_${p}_tests PRIVATE ${raiz})
    endif()
  endforeach()
  tarvo_test_programa(${base}_ui_tests ON "${visuais}" "${jsons_todos}" ${T_UI_LIBS})
  if(TARGET ${base}_ui_tests)
    target_include_directories(${base}_ui_tests PRIVATE ${raiz})
  endif()
endfunction()

# tarvo_test_visual(NAME LIBS ... DIRS ...): one visual test program of every
# test source of DIRS (the program's own tests: its main form and its
# walkthrough).
function(tarvo_test_visual name)
  cmake_parse_arguments(T "" "" "LIBS;DIRS" ${ARGN})
  if(NOT TARVO_BUILD_TESTS)
    return()
  endif()
  if(NOT T_DIRS)
    set(T_DIRS tests)
  endif()
  tarvo_test_fontes(srcs jsons ${T_DIRS})
  tarvo_test_programa(${name} ON "${srcs}" "${jsons}" ${T_LIBS})
endfunction()

# The test sources (.cpp) and form resources (.json) of the folders; sources
# under fixtures/ are compile fixtures of build checks.
function(tarvo_test_fontes out_srcs out_jsons)
  set(srcs)
  set(jsons)
  foreach(d ${ARGN})
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
    file(GLOB_RECURSE j CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.json)
    list(APPEND srcs ${s})
    list(APPEND jsons ${j})
  endforeach()
  list(FILTER srcs EXCLUDE REGEX "/fixtures/")
  set(${out_srcs} ${srcs} PARENT_SCOPE)
  set(${out_jsons} ${jsons} PARENT_SCOPE)
endfunction()

# One test program of `srcs`; `visual` (ON/OFF) chooses its support and how
# ctest runs it.
function(tarvo_test_programa name visual srcs jsons)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  # Test sources share their heavy headers: compiled a few to a unit (the
  # files of cmake/fora_de_unidade.txt alone).
  tarvo_fora_de_unidade(${name})
  tarvo_unity_por_pasta(${name} ${TARVO_UNITY_TESTES})
  # Test code gains nothing from optimisation (the code under test is built
  # at -O2 in its libraries) and compiles far faster without it.
  target_compile_options(${name} PRIVATE -Wno-subobject-linkage ${TARVO_OPCOES_TESTES})
  # Form resources of registrations the tests define themselves.
  tarvo_add_forms(${name} ${jsons})
  if(visual)
    target_precompile_headers(${name} REUSE_FROM tarvo_pch_testes_ui)
    target_link_libraries(${name} PRIVATE tarvo_testing_ui tarvo_testing_main_ui ${ARGN} GTest::gtest)
  else()
    target_precompile_headers(${name} REUSE_FROM tarvo_pch_testes)
    target_link_libraries(${name} PRIVATE tarvo_testing tarvo_testing_main ${ARGN} GTest::gtest)
  endif()
  # The plug-in libraries register their classes (and the visual ones their
  # hooks) when loaded: keep them linked even where a test names none of
  # their symbols.
  target_link_options(${name} PRIVATE -Wl,--no-as-needed)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES TIMEOUT 900)
  foreach(c ${TARVO_CUSTO_TESTES})
    if(c MATCHES "^${name}=(.*)$")
      set_tests_properties(${name} PROPERTIES COST ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(visual)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  else()
    # No platform and no display, whatever the caller's session has.
    set_tests_properties(${name} PROPERTIES ENVIRONMENT_MODIFICATION
      "QT_QPA_PLATFORM=unset:;DISPLAY=unset:;WAYLAND_DISPLAY=unset:")
  endif()
endfunction()

# Library sources (framework, suite, plug-ins) compiled a few to a unit: they
# share their heavy headers (Qt, the framework, the suite), which then are
# parsed once per batch.
# A file whose file-local names clash with a neighbour's is listed in
# cmake/fora_de_unidade.txt (paths from the tree's root) and compiled alone.
function(tarvo_fora_de_unidade target)
  file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/fora_de_unidade.txt fora REGEX "^[^#]")
  get_target_property(fontes ${target} SOURCES)
  foreach(f ${fontes})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${f})
    if(rel IN_LIST fora)
      set_source_files_properties(${f} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

function(tarvo_unity target)
  tarvo_fora_de_unidade(${target})
  tarvo_unity_por_pasta(${target} ${TARVO_UNITY_NEGOCIO})
endfunction()

# Precompiled headers of the business libraries (suite and plug-ins): Qt's
# common headers and the framework headers nearly every unit includes.
# One header (tarvo_pch_negocio, framework/CMakeLists.txt) shared by all.
function(tarvo_business_pch target)
  target_precompile_headers(${target} REUSE_FROM tarvo_pch_negocio)
endfunction()

# tarvo_plugin(NAME): a plug-in as two shared libraries from the sources of
# its folder. NAME holds its non-visual code: it links the suite and the
# framework up to its registration layer (no Qt Widgets, no framework/ui
# headers) and carries the form resources and schema files. NAME_ui holds the
# visual parts, the files ending "_ui.cpp"/"_ui.h": it links NAME and
# framework_ui and registers its hooks when loaded (core/nGanchos.h). A
# plug-in without visual files has no NAME_ui. The program loads both. The
# tests of tests/ become NAME_tests and NAME_ui_tests (tarvo_test); with
# TESTES_POR_PASTA folder..., the tests of tests/<folder>/ become one
# program per folder and NAME_ui_tests (tarvo_test_por_pasta).
function(tarvo_plugin name)
  cmake_parse_arguments(P "" "" "TESTES_POR_PASTA" ${ARGN})
  tarvo_glob(sources .)
  set(ui_sources ${sources})
  list(FILTER ui_sources INCLUDE REGEX "_ui\\.(cpp|h)$")
  list(FILTER sources EXCLUDE REGEX "_ui\\.(cpp|h)$")
  add_library(${name} SHARED ${sources})
  tarvo_unity(${name})
  tarvo_plugin_nao_visual(${name})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC suite)
  # The visual library calls into this one (a DLL on Windows exports all).
  set_target_properties(${name} PROPERTIES WINDOWS_EXPORT_ALL_SYMBOLS ON)
  tarvo_business_pch(${name})
  tarvo_forms(${name})
  tarvo_schema_resources(${name} ${name})
  set(ui_libs ${name} framework_ui)
  if(ui_sources)
    add_library(${name}_ui SHARED ${ui_sources})
    tarvo_unity(${name}_ui)
    target_link_libraries(${name}_ui PUBLIC ${name} framework_ui)
    # The business header serves the visual half too: none of its headers
    # reads the macros of Qt's visual modules.
    tarvo_business_pch(${name}_ui)
    set(ui_libs ${name}_ui)
  endif()
  if(P_TESTES_POR_PASTA)
    tarvo_test_por_pasta(${name} LIBS ${name} UI_LIBS ${ui_libs} PASTAS ${P_TESTES_POR_PASTA})
  else()
    tarvo_test(${name} LIBS ${name} UI_LIBS ${ui_libs})
  endif()
endfunction()

# The compile settings of a plug-in's non-visual code: the framework up to
# its registration layer (include roots of core, data and registration
# only), no framework/ui headers and no Qt Widgets headers.
function(tarvo_plugin_nao_visual target)
  get_target_property(tipo ${target} TYPE)
  if(tipo STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${target} INTERFACE framework_registration)
  else()
    target_link_libraries(${target} PUBLIC framework_registration)
  endif()
endfunction()

# tarvo_cria_por_nome(LIB [LIBS...]): the libraries whose classes LIB may
# create by name (CriarDM, CriarDMNovo, a form opened by class name, the
# NFS-e factory's table...). A class registers itself when its library
# loads, so LIB finds such a class only where those libraries are loaded
# with it. Every library of the tree calls this once, with an empty list
# when it creates no other library's class; the check of creation by name
# (tests/cria_por_nome) loads LIB with only these libraries (and what they
# link) and resolves every class name LIB's sources create.
#
# The declaration is kept in the target property TARVO_CRIA_POR_NOME. At the
# end of the configuration one manifest, ${CMAKE_BINARY_DIR}/cria_por_nome.txt,
# is written at generate time: per library its file, its declared libraries'
# files and its source files (with those of the object libraries built into
# it); and every shared library that declared nothing, which the check
# refuses.
function(tarvo_cria_por_nome lib)
  if(NOT lib STREQUAL "_MANIFESTO")
    if(NOT TARGET ${lib})
      message(FATAL_ERROR "tarvo_cria_por_nome: ${lib} is not a target")
    endif()
    set_property(TARGET ${lib} PROPERTY TARVO_CRIA_POR_NOME "${ARGN}")
    set_property(TARGET ${lib} PROPERTY TARVO_CRIA_POR_NOME_DECLARADA ON)
    get_property(agendado GLOBAL PROPERTY TARVO_CRIA_POR_NOME_AGENDADO)
    if(NOT agendado)
      set_property(GLOBAL PROPERTY TARVO_CRIA_POR_NOME_AGENDADO ON)
      # Written once every library of the tree exists (the end of the top
      # directory), so that each one's full list of sources is known.
      cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tarvo_cria_por_nome _MANIFESTO)
    endif()
    return()
  endif()

  # Every target of the tree, folder by folder.
  set(pastas ${CMAKE_SOURCE_DIR})
  set(alvos)
  while(pastas)
    list(POP_FRONT pastas pasta)
    get_property(sub DIRECTORY ${pasta} PROPERTY SUBDIRECTORIES)
    get_property(t DIRECTORY ${pasta} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND pastas ${sub})
    list(APPEND alvos ${t})
  endwhile()
  set(texto "# Libraries and the libraries whose classes they may create by name (tarvo_cria_por_nome).\n")
  foreach(alvo ${alvos})
    get_target_property(tipo ${alvo} TYPE)
    get_target_property(declarada ${alvo} TARVO_CRIA_POR_NOME_DECLARADA)
    if(NOT declarada)
      if(tipo STREQUAL "SHARED_LIBRARY" OR tipo STREQUAL "MODULE_LIBRARY")
        string(APPEND texto "sem_declaracao ${alvo}\n")
      endif()
      continue()
    endif()
    string(APPEND texto "biblioteca ${alvo}\n")
    # A program cannot be loaded like a library: its check loads only what it
    # declares (the program registers forms, no class of its own).
    if(NOT tipo STREQUAL "EXECUTABLE")
      string(APPEND texto "arquivo $<TARGET_FILE:${alvo}>\n")
    endif()
    get_target_property(cria ${alvo} TARVO_CRIA_POR_NOME)
    foreach(c ${cria})
      if(TARGET ${c})
        get_target_property(tipo_c ${c} TYPE)
      endif()
      if(NOT TARGET ${c} OR NOT tipo_c MATCHES "^(SHARED|MODULE)_LIBRARY$")
        message(FATAL_ERROR "tarvo_cria_por_nome(${alvo}): ${c} is not a shared library of the tree")
      endif()
      string(APPEND texto "cria ${c} $<TARGET_FILE:${c}>\n")
    endforeach()
    # Its sources and those of the object libraries built into it (through
    # $<TARGET_OBJECTS:...> or linked directly), each list under the folder
    # its relative paths start from.
    set(fontes_de ${alvo})
    get_target_property(fontes ${alvo} SOURCES)
    get_target_property(ligadas ${alvo} LINK_LIBRARIES)
    foreach(f ${fontes} ${ligadas})
      if(f MATCHES "^\\$<TARGET_OBJECTS:([^>]+)>$")
        list(APPEND fontes_de ${CMAKE_MATCH_1})
      elseif(TARGET "${f}")
        get_target_property(tipo_ligada ${f} TYPE)
        if(tipo_ligada STREQUAL "OBJECT_LIBRARY")
          list(APPEND fontes_de ${f})
        endif()
      endif()
    endforeach()
    list(REMOVE_DUPLICATES fontes_de)
    foreach(o ${fontes_de})
      string(APPEND texto "pasta $<TARGET_PROPERTY:${o},SOURCE_DIR>\n"
        "fonte $<JOIN:$<TARGET_PROPERTY:${o},SOURCES>,\nfonte >\n")
    endforeach()
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/cria_por_nome.txt CONTENT "${texto}")
endfunction()
