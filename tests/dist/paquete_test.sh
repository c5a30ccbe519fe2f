#!/usr/bin/env bash
# The two Debian packages made from a build, sincronizador for the branches and
# sincronizador-central for the central machine: what each holds, what each declares, lintian's
# verdict, and the programs and the extension working from the unpacked trees.
# Usage: tests/dist/paquete_test.sh BUILD_DIR
set -euo pipefail

compilacion=$1
trabajo=$(mktemp -d "${TMPDIR:-/tmp}/sincro-paquete-XXXXXX")
trap 'rm -rf "$trabajo"' EXIT
fallos=0
falla() { echo "FALLA: $*" >&2; fallos=$((fallos + 1)); }

cpack -G DEB --config "$compilacion/CPackConfig.cmake" -B "$trabajo" >"$trabajo/cpack.log" ||
    { cat "$trabajo/cpack.log" >&2; exit 1; }
# paquete NOMBRE: the one .deb of that package.
paquete() {
    local encontrados=("$trabajo/$1"_*_*.deb)
    [ ${#encontrados[@]} -eq 1 ] && [ -f "${encontrados[0]}" ] || { echo "no hay un solo .deb de $1" >&2; exit 1; }
    echo "${encontrados[0]}"
}
deb=$(paquete sincronizador)
central=$(paquete sincronizador-central)
echo "paquetes: ${deb##*/} ${central##*/}"

# contenido DEB ESPERADOS: exactly these files, and nothing else (no test program, no helper that
# is not installed, nothing of the other package).
contenido() {
    local archivos
    archivos=$(dpkg-deb --fsys-tarfile "$1" | tar -t | grep -v '/$' | sort)
    if [ "$archivos" != "$2" ]; then
        falla "el contenido de ${1##*/} no es el esperado:"
        diff <(echo "$2") <(echo "$archivos") >&2 || true
    fi
}
contenido "$deb" "./etc/default/sincronizador
./etc/xdg/autostart/sincronizador.desktop
./usr/bin/sincro-sql
./usr/bin/sincronizador
./usr/lib/sincronizador/jet.so
./usr/lib/systemd/system/sincronizador.service
./usr/share/doc/sincronizador/changelog.gz
./usr/share/doc/sincronizador/copyright
./usr/share/doc/sincronizador/punto-de-venta.md
./usr/share/man/man1/sincro-sql.1.gz
./usr/share/man/man1/sincronizador.1.gz"
contenido "$central" "./etc/default/sincronizador-central
./usr/bin/servidor-central
./usr/lib/systemd/system/sincronizador-central.service
./usr/share/doc/sincronizador-central/changelog.gz
./usr/share/doc/sincronizador-central/copyright
./usr/share/man/man1/servidor-central.1.gz"

# dependencias DEB PAQUETES...: Depends names each of them.
dependencias() {
    local deb=$1 dependencias
    shift
    dependencias=$(dpkg-deb --field "$deb" Depends)
    for p in "$@"; do
        [[ ", $dependencias," == *", $p"[\ ,]* ]] || falla "Depends de ${deb##*/} no nombra $p: $dependencias"
    done
}
# The libraries come from Debian's packages; the maintainer scripts need adduser. The relay
# needs no window, and of PostgreSQL only the client library (the server may be elsewhere).
dependencias "$deb" adduser qt6-qpa-plugins libsqlite3-0 libqt6core6 libqt6network6 libqt6widgets6 \
    libedit2 libsystemd0
dependencias "$central" adduser libsqlite3-0 libqt6core6 libqt6network6 libpq5
[[ "$(dpkg-deb --field "$central" Depends)" != *libqt6widgets6* ]] ||
    falla "sincronizador-central depende de Qt Widgets"
[[ "$(dpkg-deb --field "$central" Depends)" != *postgresql* ]] ||
    falla "sincronizador-central depende de un servidor PostgreSQL"
[[ "$(dpkg-deb --field "$deb" Depends)" != *libpq5* ]] ||
    falla "sincronizador depende de libpq5"
[[ "$(dpkg-deb --field "$central" Replaces)" == "sincronizador (<< "* ]] ||
    falla "sincronizador-central no reemplaza al paquete que traia servidor-central"

# control DEB CONFFILES USUARIO: its conffiles, and a postinst that makes its service's user.
control() {
    local dir=$trabajo/control-${1##*/}
    mkdir -p "$dir"
    dpkg-deb --ctrl-tarfile "$1" | tar -x -C "$dir" ./conffiles ./postinst ./prerm ./postrm
    [ "$(cat "$dir/conffiles")" = "$2" ] || falla "conffiles de ${1##*/}: $(cat "$dir/conffiles")"
    grep -q "adduser --system.*" "$dir/postinst" && grep -q " $3\$" "$dir/postinst" ||
        falla "el postinst de ${1##*/} no crea el usuario $3"
}
control "$deb" $'/etc/default/sincronizador\n/etc/xdg/autostart/sincronizador.desktop' sincronizador
control "$central" /etc/default/sincronizador-central sincronizador-central

lintian --fail-on error,warning "$deb" "$central" 2>/dev/null || falla "lintian informa errores o avisos"

for manual in sincronizador:sincronizador sincronizador:sincro-sql central:servidor-central; do
    desde=$deb
    [ "${manual%%:*}" = central ] && desde=$central
    avisos=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
        <(dpkg-deb --fsys-tarfile "$desde" | tar -xO "./usr/share/man/man1/${manual#*:}.1.gz" | gunzip) \
        2>&1 >/dev/null)
    [ -z "$avisos" ] || falla "el manual de ${manual#*:}: $avisos"
done

# The programs from the unpacked trees, as installed: the units and the entry name them there.
raiz=$trabajo/raiz
dpkg-deb -x "$deb" "$raiz"
dpkg-deb -x "$central" "$raiz"
unidad=$raiz/usr/lib/systemd/system/sincronizador.service
grep -qx 'ExecStart=/usr/bin/sincronizador --sin-ventana --carpeta /var/lib/sincronizador' "$unidad" ||
    falla "ExecStart de la unidad"
# The lock lives in the state folder, not in /tmp; files are made for the user and its group; a
# second instance (status 3) does not keep the service from restarting.
for linea in PrivateTmp=yes UMask=0007 RestartPreventExitStatus=2 StateDirectory=sincronizador; do
    grep -qx "$linea" "$unidad" || falla "la unidad del nodo no dice $linea"
done
! grep -q '^ReadWritePaths=.*/tmp' "$unidad" || falla "la unidad del nodo escribe en /tmp"
unidad_central=$raiz/usr/lib/systemd/system/sincronizador-central.service
grep -q '^ExecStart=/usr/bin/servidor-central .*--base ${SINCRONIZADOR_CENTRAL_BASE}' \
    "$unidad_central" || falla "ExecStart de la unidad central"
for linea in User=sincronizador-central StateDirectory=sincronizador-central PrivateTmp=yes \
    UMask=0007 EnvironmentFile=-/etc/default/sincronizador-central; do
    grep -qx "$linea" "$unidad_central" || falla "la unidad central no dice $linea"
done
grep -qx 'Exec=/usr/bin/sincronizador --carpeta /var/lib/sincronizador --al-iniciar-sesion' \
    "$raiz/etc/xdg/autostart/sincronizador.desktop" || falla "Exec de la entrada de escritorio"
[ "$("$raiz/usr/bin/sincronizador" --version)" = "sincronizador $(dpkg-deb --field "$deb" Version)" ] ||
    falla "sincronizador --version"
"$raiz/usr/bin/sincronizador" --crear-base "$trabajo/pos.db" >/dev/null || falla "--crear-base"
[ "$(stat -c %a "$trabajo/pos.db")" = 660 ] || falla "--crear-base hizo una base $(stat -c %a "$trabajo/pos.db")"
"$raiz/usr/bin/sincro-sql" "$trabajo/pos.db" \
    "INSERT INTO Terceros (IdDocumento, Nombre) VALUES ('900', 'Peña')" || falla "sincro-sql"
leido=$(/usr/bin/sqlite3 "$trabajo/pos.db" -cmd ".load $raiz/usr/lib/sincronizador/jet" \
    "SELECT IdDocumento FROM Terceros WHERE Nombre = 'PEÑA'") || true
[ "$leido" = 900 ] || falla "sqlite3 con la extension del paquete leyo '$leido'"

# The relay from its tree: it listens, keeps its store 0660, and SIGTERM stops it with status 0.
"$raiz/usr/bin/servidor-central" --help >/dev/null || falla "servidor-central --help"
"$raiz/usr/bin/servidor-central" --puerto 0 --base "$trabajo/central.db" >"$trabajo/central.log" 2>&1 &
relevo=$!
for _ in $(seq 100); do
    grep -q '^servidor-central escuchando en ' "$trabajo/central.log" && break
    sleep 0.1
done
grep -q '^servidor-central escuchando en ' "$trabajo/central.log" ||
    falla "servidor-central no escucha: $(cat "$trabajo/central.log")"
kill -TERM "$relevo"
estado=0
wait "$relevo" || estado=$?
[ "$estado" -eq 0 ] || falla "servidor-central termino con $estado tras SIGTERM"
[ "$(stat -c %a "$trabajo/central.db")" = 660 ] ||
    falla "el almacen de servidor-central es $(stat -c %a "$trabajo/central.db")"

[ $fallos -eq 0 ] || exit 1
echo "paquetes correctos"
