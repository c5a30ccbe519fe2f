# The version of a build: the project's version, then "+", the number of commits in the source
# tree's history and "g" with the commit (3.1.0+412.g1a2b3c4d5e), so that every rebuild of a later
# commit sorts higher for dpkg; the project's version alone where there is no git history (a
# tarball, git not installed). Run at every build (cmake -P), it rewrites its two files only
# when the version changed, so that nothing is rebuilt for nothing.
#
#   cmake -DFUENTE=<source tree> -DVERSION_PROYECTO=3.1.0 -DSALIDA=<folder> -P version.cmake
#
# writes SALIDA/version_sincronizador.h (SINCRONIZADOR_VERSION, for the programs) and
# SALIDA/version.txt (for CPack, which names the package by it).

set(version ${VERSION_PROYECTO})
find_package(Git QUIET)
if(GIT_FOUND)
    # The history must be the tree's own, not that of a repository it was unpacked into.
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${FUENTE} rev-parse --show-toplevel
        OUTPUT_VARIABLE raiz OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    file(REAL_PATH "${FUENTE}" fuente_real)
    if(raiz)
        file(REAL_PATH "${raiz}" raiz)
    endif()
endif()
if(GIT_FOUND AND raiz STREQUAL fuente_real)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${FUENTE} rev-list --count HEAD
        OUTPUT_VARIABLE cuenta OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE fallo_cuenta
        ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${FUENTE} rev-parse --short=10 HEAD
        OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE fallo_commit
        ERROR_QUIET)
    if(fallo_cuenta EQUAL 0 AND fallo_commit EQUAL 0 AND cuenta MATCHES "^[0-9]+$"
       AND commit MATCHES "^[0-9a-f]+$")
        set(version "${VERSION_PROYECTO}+${cuenta}.g${commit}")
    endif()
endif()

function(escribir_si_cambia archivo contenido)
    if(EXISTS ${archivo})
        file(READ ${archivo} actual)
        if(actual STREQUAL contenido)
            return()
        endif()
    endif()
    file(WRITE ${archivo} "${contenido}")
endfunction()

escribir_si_cambia(${SALIDA}/version_sincronizador.h
"// The version of this build, made by cmake/version.cmake at every build.
#pragma once
#define SINCRONIZADOR_VERSION \"${version}\"
")
escribir_si_cambia(${SALIDA}/version.txt "${version}\n")
