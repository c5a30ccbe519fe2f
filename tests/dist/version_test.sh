#!/usr/bin/env bash
# The version each build carries (cmake/version.cmake): from a git tree the project's version, the
# count of commits and the commit, sorting higher for dpkg with every later commit; from a tree
# without git history (a tarball), the project's version alone.
# Usage: tests/dist/version_test.sh SOURCE_DIR
set -euo pipefail

guion=$1/cmake/version.cmake
trabajo=$(mktemp -d "${TMPDIR:-/tmp}/sincro-version-XXXXXX")
trap 'rm -rf "$trabajo"' EXIT
fallos=0
falla() { echo "FALLA: $*" >&2; fallos=$((fallos + 1)); }

# The version the script gives for the tree $1.
version() {
    cmake -DFUENTE="$1" -DVERSION_PROYECTO=3.1.0 -DSALIDA="$trabajo/salida" -P "$guion"
    cat "$trabajo/salida/version.txt"
}

arbol=$trabajo/arbol
mkdir -p "$arbol"
git -C "$arbol" init -q
confirmar() {
    echo "$1" >"$arbol/archivo"
    git -C "$arbol" add archivo
    git -C "$arbol" -c user.name=prueba -c user.email=prueba@ejemplo.invalid commit -qm "$1"
}
confirmar uno
primera=$(version "$arbol")
confirmar dos
segunda=$(version "$arbol")
[[ $primera =~ ^3\.1\.0\+1\.g[0-9a-f]{10}$ ]] || falla "version de un commit: $primera"
[[ $segunda =~ ^3\.1\.0\+2\.g[0-9a-f]{10}$ ]] || falla "version de dos commits: $segunda"
dpkg --compare-versions "$segunda" gt "$primera" ||
    falla "$segunda no es mayor que $primera para dpkg"
grep -qx "#define SINCRONIZADOR_VERSION \"$segunda\"" "$trabajo/salida/version_sincronizador.h" ||
    falla "la cabecera no lleva $segunda"

# The same tree without its history, as a tarball unpacks it, also inside another repository.
rm -rf "$arbol/.git"
[ "$(version "$arbol")" = 3.1.0 ] || falla "sin git: $(version "$arbol")"
git -C "$trabajo" init -q
git -C "$trabajo" -c user.name=prueba -c user.email=prueba@ejemplo.invalid commit -q --allow-empty \
    -m otro
[ "$(version "$arbol")" = 3.1.0 ] || falla "dentro de otro repositorio: $(version "$arbol")"
exit $fallos
