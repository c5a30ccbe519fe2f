# The layers of src/ as static libraries, each declaring the layers it builds on.
#
# Sources include headers as "layer/file.h". A layer does not get src/ as its include folder but
# one of its own in the build tree, capas/<layer>, holding a single link, named after the layer,
# to the layer's sources. A target thus reaches the headers of exactly the layers it links (its
# own and those below): a header of an upper layer included from a lower one is not found, and
# the build stops there. tests/CMakeLists.txt checks a few such includes.

# capa(NAME FUENTES a.cpp ... [DEPENDE layers and libraries it uses in its headers and sources])
function(capa nombre)
    cmake_parse_arguments(PARSE_ARGV 1 capa "" "" "FUENTES;DEPENDE")
    set(raiz ${CMAKE_BINARY_DIR}/capas/${nombre})
    file(MAKE_DIRECTORY ${raiz})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${raiz}/${nombre} SYMBOLIC)
    add_library(${nombre} STATIC ${capa_FUENTES})
    target_include_directories(${nombre} PUBLIC ${raiz})
    target_link_libraries(${nombre} PUBLIC ${capa_DEPENDE})
endfunction()
