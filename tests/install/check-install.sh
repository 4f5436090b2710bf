#!/usr/bin/env bash
# Checks an installed tree: check-install.sh PART ROOT PREFIX BUILD VERSION
#   layout   the files under PREFIX, both programs' --version and --help, and a start from the
#            desktop menu (--workspace) that reaches the remembered working folder
#   desktop  desktop-file-validate on the entry
#   package  the Debian package CPack makes of BUILD: its name, control data and contents
# A part whose tool is missing prints a QtTest-style SKIP line and passes.
set -euo pipefail
part=$1 root=$2 prefix=$3 build=$4 version=$5
usr=$root$prefix
tmp=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL!  : $*" >&2; exit 1; }
skip() { echo "SKIP   : $*"; exit 0; }

# Paths relative to the prefix that the installed tree and the package both hold.
tree=(
    bin/heyu-stock
    bin/heyu-db
    share/heyu-stock/Report/ExportL.dotx
    share/heyu-stock/Report/CustReport.dotx
    share/heyu-stock/HtmlTemplete/ExpQtyTemplete.htm
    share/applications/heyu-stock.desktop
    share/icons/hicolor/scalable/apps/heyu-stock.svg
    share/icons/hicolor/48x48/apps/heyu-stock.png
    share/icons/hicolor/256x256/apps/heyu-stock.png
    share/doc/heyu-stock/copyright
    share/doc/heyu-stock/README.md
)

layout() {
    local f
    for f in "${tree[@]}"; do
        [ -f "$usr/$f" ] || fail "missing $prefix/$f"
    done
    [ -x "$usr/bin/heyu-stock" ] && [ -x "$usr/bin/heyu-db" ] || fail "programs not executable"
    for f in 48 256; do
        file "$usr/share/icons/hicolor/${f}x$f/apps/heyu-stock.png" | grep -q "$f x $f" \
            || fail "the ${f}px icon is not ${f}x$f"
    done
    [ "$("$usr/bin/heyu-stock" --version)" = "heyu-stock $version" ] || fail "heyu-stock --version"
    [ "$("$usr/bin/heyu-db" --version)" = "heyu-db $version" ] || fail "heyu-db --version"
    "$usr/bin/heyu-stock" --help | grep -q -- --workspace || fail "heyu-stock --help"
    "$usr/bin/heyu-db" --help | grep -q "add-branch" || fail "heyu-db --help"

    # A start from the menu: home elsewhere, the remembered working folder holds the demo.
    local work="$tmp/work folder"
    mkdir -p "$work" "$tmp/home" "$tmp/config/heyu-stock"
    (cd "$work" && "$usr/bin/heyu-db" demo --sqlite heyu-demo.db >/dev/null)
    printf 'Provider=SQLite;\nheyu-demo.db\n' >"$work/DBSet.INI"
    printf '[workspace]\nfolder=%s\n' "$work" >"$tmp/config/heyu-stock/heyu-stock.conf"
    (cd "$tmp/home" && HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data \
        exec "$usr/bin/heyu-stock" --workspace >"$tmp/out" 2>&1) &
    pid=$!
    local i
    for i in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || { cat "$tmp/out" >&2; fail "heyu-stock ended at start-up"; }
        [ "$(readlink "/proc/$pid/cwd" || true)" = "$work" ] && break
        sleep 0.2
    done
    [ "$(readlink "/proc/$pid/cwd")" = "$work" ] || fail "heyu-stock did not change into $work"
    # Still running: it waits at the login window, and nothing was reported.
    sleep 2
    kill -0 "$pid" 2>/dev/null || { cat "$tmp/out" >&2; fail "heyu-stock ended before the login"; }
    [ ! -e "$tmp/data/heyu-stock/DBSet.INI" ] || fail "the default folder was used"
}

desktop() {
    command -v desktop-file-validate >/dev/null || skip "desktop-file-validate is not installed"
    local entry=$usr/share/applications/heyu-stock.desktop
    desktop-file-validate "$entry" || fail "desktop-file-validate"
    grep -qx 'Exec=heyu-stock --workspace' "$entry" || fail "Exec"
    grep -qx 'Icon=heyu-stock' "$entry" || fail "Icon"
    grep -q '^Name\[zh_TW\]=' "$entry" || fail "Name[zh_TW]"
    grep -qx 'Categories=Office;' "$entry" || fail "Categories"
}

package() {
    local tool
    for tool in cpack dpkg-deb dpkg-shlibdeps file; do
        command -v "$tool" >/dev/null || skip "$tool is not installed"
    done
    # gzip keeps the test quick; the content is what is checked.
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp" \
        -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip >"$tmp/cpack.log" 2>&1 \
        || { cat "$tmp/cpack.log" >&2; fail "cpack"; }
    local deb=$tmp/heyu-stock_${version}_amd64.deb
    [ -f "$deb" ] || { ls "$tmp" >&2; fail "no $(basename "$deb")"; }
    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    for tool in libqt6sql6-sqlite libqt6sql6-psql fonts-noto-cjk libqt6widgets6 libqt6sql6 \
        libzip4 libpugixml1v5; do
        [[ ", $depends," == *", $tool"[\ ,\(]* ]] || fail "Depends lacks $tool"
    done
    [ "$(dpkg-deb -f "$deb" Package)" = heyu-stock ] || fail "Package"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version"
    local listing
    listing=$(dpkg-deb -c "$deb" | awk '{print $NF}')
    local f
    for f in "${tree[@]}"; do
        grep -qx "./usr/$f" <<<"$listing" || fail "the package lacks /usr/$f"
    done
}

"$part"
echo "PASS   : install $part"
