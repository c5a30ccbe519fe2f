#!/usr/bin/env bash
# The manual page of each program lists the options its --help lists, no more and no fewer, so
# that `man` never lags behind what the program takes.
# Usage: tests/dist/manuales_test.sh BIN_DIR MAN_DIR
set -euo pipefail

programas=$1
manuales=$2
fallos=0

# The long options a text names, one per line, sorted.
opciones() { grep -o -- '--[a-z][a-z-]*' | sort -u; }

for programa in sincronizador sincro-sql servidor-central; do
    # The options --help lists: its synopsis lines, and the lines an option opens; the text
    # around them may name another program's options (servidor-central --alta-nodo).
    ayuda=$("$programas/$programa" --help | awk -v programa="$programa" '
        $1 == "Uso:" || $1 == programa || $1 == "|" { print; next }
        { sub(/^ *(-h, )?/, ""); if ($0 ~ /^--/) print $1 }' | opciones)
    # The synopsis and the options, up to the section after OPCIONES: the rest of the page may
    # name other programs' options (systemctl enable --now). awk reads the page to its end (an
    # early exit could kill sed with SIGPIPE, and pipefail would end the test without a word).
    manual=$(sed 's/\\-/-/g' "$manuales/$programa.1" |
        awk '/^\.SH OPCIONES/ { opciones = 1; print; next } opciones && /^\.SH/ { fin = 1 } !fin { print }' |
        opciones)
    if [ "$ayuda" != "$manual" ]; then
        echo "FALLA: $programa: --help y man $programa no nombran las mismas opciones" >&2
        diff <(echo "$ayuda") <(echo "$manual") |
            sed -n 's/^< /  solo en --help: /p; s/^> /  solo en el manual: /p' >&2 || true
        fallos=$((fallos + 1))
    fi
done
exit $fallos
