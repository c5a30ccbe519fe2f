#!/usr/bin/env bash
# Follows the README's section "Una sucursal real" command by command, as a person types them,
# from a new machine to a branch that has exchanged with the central server. It stands in only
# for what a test cannot do: the package's files come from the build (the programs, and the
# folders /var/lib and /etc under a folder of the test's own), `sudo` runs the command as it is
# (the owners the package's users would be are left out), systemctl starts the node as the unit
# does, and the central server is servidor-central on a loopback port, where the branch is
# registered first, as its administrator does.
# Usage: tests/dist/sucursal_real_test.sh README BIN_DIR
set -euo pipefail

readme=$1
programas=$(cd "$2" && pwd)
trabajo=$(mktemp -d "${TMPDIR:-/tmp}/sincro-sucursal-XXXXXX")
raiz=$trabajo/raiz
pids=()
terminar() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$trabajo"
}
trap terminar EXIT
falla() { echo "FALLA: $*" >&2; exit 1; }

# The section's commands: the lines of its ```sh blocks, a line ended by "\" joined to the next.
mapfile -t ordenes < <(awk '
    /^## / { dentro = ($0 == "## Una sucursal real") }
    dentro && /^ *```sh$/ { bloque = 1; next }
    dentro && /^ *```$/ { bloque = 0; next }
    dentro && bloque {
        sub(/^ +/, "")
        if (sub(/\\$/, "")) { pendiente = pendiente $0; next }
        print pendiente $0
        pendiente = ""
    }' "$readme")
[ ${#ordenes[@]} -ge 7 ] || falla "la seccion \"Una sucursal real\" no tiene sus ordenes"

# The central server's side: the branch registered, its key handed over as a file.
cd "$trabajo"
"$programas/servidor-central" --base "$trabajo/central.db" --alta-nodo 90012345600001 \
    >clave-00001 2>/dev/null || falla "servidor-central --alta-nodo"
"$programas/servidor-central" --base "$trabajo/central.db" --puerto 0 >"$trabajo/servidor.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    puerto=$(sed -n 's/^servidor-central escuchando en [^ ]*:\([0-9]*\) .*/\1/p' "$trabajo/servidor.log")
    [ -n "$puerto" ] && break
    sleep 0.1
done
[ -n "$puerto" ] || falla "servidor-central no arranco"

# The installed program reads /var/lib/sincronizador without being told.
sincronizador() { "$programas/sincronizador" --carpeta "$raiz/var/lib/sincronizador" "$@"; }

# What the unit does: the node without a window, the server from /etc/default/sincronizador.
arrancar_servicio() {
    (
        set -a
        . "$raiz/etc/default/sincronizador"
        set +a
        exec "$programas/sincronizador" --sin-ventana --carpeta "$raiz/var/lib/sincronizador"
    ) >"$trabajo/servicio.log" 2>&1 &
    pids+=($!)
}

# The command as it runs here: as the user the package made, on the test's own folders, with the
# central server on loopback.
local_() {
    local orden=$1
    orden=${orden//sudo -u sincronizador /}
    orden=${orden//sudo /}
    orden=${orden//-o sincronizador -g sincronizador /}
    orden=${orden//-o root -g sincronizador /}
    orden=${orden//\/var\/lib\//$raiz\/var\/lib\/}
    orden=${orden//\/etc\//$raiz\/etc\/}
    echo "${orden//central.ejemplo.com:8080/127.0.0.1:$puerto}"
}

ultima=$((${#ordenes[@]} - 1))
for i in "${!ordenes[@]}"; do
    orden=${ordenes[$i]}
    echo "\$ $orden"
    case "$orden" in
        scripts/empaquetar) continue ;;  # the build is the package
        "sudo apt install "*)
            mkdir -p "$raiz/var/lib/sincronizador" "$raiz/etc/default"
            continue
            ;;
        "sudo systemctl enable --now sincronizador")
            arrancar_servicio
            continue
            ;;
    esac
    if [ "$i" -lt "$ultima" ]; then
        eval "$(local_ "$orden")" || falla "fallo: $orden"
        continue
    fi
    # The last one looks at the branch: the person waits a few seconds for the first exchange.
    for _ in $(seq 60); do
        if salida=$(eval "$(local_ "$orden")"); then break; fi
        sleep 0.5
    done
    echo "$salida"
    grep -qx "Con el servidor: al dia" <<<"$salida" || {
        cat "$trabajo/servicio.log" >&2
        falla "la sucursal no llego a intercambiar con el servidor"
    }
done
grep -q "getData 90012345600001" "$trabajo/servidor.log" ||
    falla "el servidor central no atendio a la sucursal 90012345600001"
echo "La sucursal 90012345600001 sincroniza con el servidor central."
