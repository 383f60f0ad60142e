#!/usr/bin/env bash
# Builds the Debian package from a copy of the tree (dpkg-buildpackage -us -uc -b), checks it with
# lintian (no E: or W: line), appstreamcli, desktop-file-validate and man, installs it with
# apt-get, and shows that the installed program checks mail (a Dovecot on loopback) and starts in
# a tray (Xvfb with trayer) from its installed desktop entry and its icon in the hicolor theme.
# Removes the package again at the end unless VORLANE_PACKAGE_KEEP=1. Runs as root (apt-get,
# Dovecot); the package and the build log stay in build-package/ (VORLANE_PACKAGE_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/ensure-packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"

out=$(realpath -m "${VORLANE_PACKAGE_DIR:-build-package}")
step() { printf '\n== %s (at %d s)\n' "$*" "$SECONDS"; }
fail() {
    printf 'FAILED: %s\n' "$*" >&2
    exit 1
}
apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=600 "$@"; }

# One version everywhere: CMake's project, the package, the metainfo's newest release.
version=$(dpkg-parsechangelog -S Version)
project=$(sed -n 's/^project(Vorlane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$version" = "$project" ] || fail "debian/changelog says $version, CMakeLists.txt $project"
grep -q "<release version=\"$version\"" data/*.metainfo.xml ||
    fail "the metainfo has no release $version"

step "Building vorlane $version in $out"
rm -rf "$out"
mkdir -p "$out/vorlane-$version"
tar --exclude='./build*' --exclude=./.git --exclude=./.cache -cf - . |
    tar -xf - -C "$out/vorlane-$version"
# Repeated builds of the same folder reuse their objects where ccache is at hand.
command -v ccache >/dev/null && export CMAKE_CXX_COMPILER_LAUNCHER=ccache
if ! (cd "$out/vorlane-$version" && dpkg-buildpackage -us -uc -b -jauto) >"$out/build.log" 2>&1; then
    tail -n 60 "$out/build.log"
    fail "dpkg-buildpackage, see $out/build.log"
fi
arch=$(dpkg --print-architecture)
deb=$out/vorlane_${version}_${arch}.deb
changes=$out/vorlane_${version}_${arch}.changes
ls -l "$out"/*.deb "$out"/*.changes "$out"/*.buildinfo

step "lintian"
# Every tag is shown; an error or a warning, or lintian failing to run, fails the package.
lintian_status=0
lintian --fail-on error,warning --display-info --display-experimental --pedantic "$changes" \
    >"$out/lintian.txt" 2>&1 || lintian_status=$?
grep -v '^running with root privileges is not recommended!$' "$out/lintian.txt" || true
[ "$lintian_status" = 0 ] && ! grep -q '^[EW]: ' "$out/lintian.txt" ||
    fail "lintian reports errors or warnings, or did not run (exit $lintian_status)"

step "appstreamcli, desktop-file-validate and man on the package's files"
root=$out/root
dpkg-deb -x "$deb" "$root"
for metainfo in "$root"/usr/share/metainfo/*.metainfo.xml; do
    id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")
    [ "$(basename "$metainfo")" = "$id.metainfo.xml" ] || fail "$metainfo is not named after its id $id"
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate $metainfo"
done
for entry in "$root"/usr/share/applications/vorlane.desktop "$root"/usr/share/vorlane/autostart/vorlane.desktop; do
    report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate $entry: $report"
    [ -z "$report" ] || fail "desktop-file-validate $entry: $report"
    echo "$entry: valid"
done
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -l "$root"/usr/share/man/man1/vorlane.1.gz 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns: $warnings"
echo "vorlane.1: renders without warnings"

step "apt-get install $deb"
apt_get install -y "$deb" || { apt_get update && apt_get install -y "$deb"; }
[ "$(command -v vorlane)" = /usr/bin/vorlane ] || fail "vorlane is not /usr/bin/vorlane on PATH"
vorlane --version | head -n 1
[ "$(vorlane --version | head -n 1)" = "vorlane (Vorlane) $version" ] || fail "--version"

# Everything the program runs with below is its own: a temporary HOME and XDG folders, a Dovecot,
# an X server and a tray; each is ended by its process id.
work=$(mktemp -d /tmp/vorlane-package.XXXXXX)
pids=()
cleanup() {
    local pid
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[i]}
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
    if [ "${VORLANE_PACKAGE_KEEP:-0}" != 1 ] && dpkg-query -W vorlane >/dev/null 2>&1; then
        printf '\n== apt-get purge vorlane\n'
        apt_get purge -y vorlane >/dev/null && echo "removed"
    fi
}
trap cleanup EXIT
wait_for() { # SECONDS COMMAND...: until the command succeeds
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.1
    done
}
ended() { # PID: gone, or a zombie waiting for us
    [ ! -e "/proc/$1" ] || grep -q '^[0-9]* ([^)]*) Z' "/proc/$1/stat"
}
free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

step "The installed vorlane --check against Dovecot on loopback"
chmod 755 "$work"
dovecot=$work/dovecot
mkdir -p "$dovecot/home/joe/Maildir/"{new,cur,tmp}
echo 'joe:{PLAIN}abc' >"$dovecot/passwd"
message=$'From: Ann <ann@example.org>\r\nSubject: Hello\r\nMessage-ID: <1@example.org>\r\n\r\nHello.\r\n'
printf '%s' "$message" >"$dovecot/home/joe/Maildir/new/1700000001.M1.package"
size=${#message}
chown -R 65534:65534 "$dovecot/home"
port=$(free_port)
cat >"$dovecot/dovecot.conf" <<EOF
base_dir = $dovecot/run
state_dir = $dovecot/state
log_path = $dovecot/dovecot.log
protocols = pop3
listen = 127.0.0.1
ssl = no
disable_plaintext_auth = no
auth_mechanisms = plain
first_valid_uid = 1
passdb {
  driver = passwd-file
  args = scheme=PLAIN $dovecot/passwd
}
userdb {
  driver = static
  args = uid=65534 gid=65534 home=$dovecot/home/%u
}
mail_location = maildir:~/Maildir
service pop3-login {
  inet_listener pop3 {
    port = $port
  }
}
service anvil {
  chroot =
}
EOF
/usr/sbin/dovecot -F -c "$dovecot/dovecot.conf" </dev/null >/dev/null 2>&1 &
pids+=($!)
wait_for 20 bash -c "exec 3<>/dev/tcp/127.0.0.1/$port" 2>/dev/null ||
    fail "Dovecot did not start: $(cat "$dovecot/dovecot.log" 2>/dev/null)"

home=$work/home
mkdir -p "$home/.config/Vorlane" "$work/run"
chmod 700 "$work/run"
# Entry "Home": joe at 127.0.0.1 on Dovecot's port, password "abc" scrambled as the program keeps it.
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Mirvo\\Vorlane]\r\n"SystemBeep"=dword:00000000\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Mirvo\\Vorlane\\Home]\r\n"Username"="joe"\r\n"Server"="127.0.0.1"\r\n"Port"=dword:%08x\r\n"Password"=hex(1):39,3b,3d\r\n' \
    "$port" >"$home/.config/Vorlane/registry.reg"
# The installed program runs with the temporary HOME and XDG folders and nothing else.
as_user=(env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/.config"
    XDG_STATE_HOME="$home/.local/state" XDG_CACHE_HOME="$home/.cache"
    XDG_RUNTIME_DIR="$work/run" LANG=C.UTF-8)
set +e
first=$("${as_user[@]}" vorlane --check)
first_code=$?
second=$("${as_user[@]}" vorlane --check --json)
second_code=$?
set -e
printf '%s\n' "$first" "$second"
[ "$first_code" = 1 ] && [ "$first" = "$(printf 'Home\t1\t%s\tnew\t' "$size")" ] ||
    fail "the first --check should find one new message (exit $first_code)"
[ "$second_code" = 0 ] &&
    [ "$second" = "[{\"count\":1,\"error\":null,\"name\":\"Home\",\"new\":false,\"size\":$size}]" ] ||
    fail "the second --check --json should find it again, not new (exit $second_code)"
echo "--check: exit 1 with new mail, then 0"

step "The installed desktop entry and its icon through the hicolor theme"
entry=/usr/share/applications/vorlane.desktop
key() { sed -n '/^\[Desktop Entry\]/,/^\[/{s/^'"$1"'=//p}' "$entry"; }
exec_line=$(key Exec)
icon=$(key Icon)
read -ra command <<<"${exec_line//%[fFuUik]/}"
[ "$(command -v "${command[0]}")" = /usr/bin/vorlane ] || fail "Exec=$exec_line does not start /usr/bin/vorlane"
theme=/usr/share/icons/hicolor
directories=$(sed -n 's/^Directories=//p' "$theme/index.theme" | tr ',' ' ')
found=()
for directory in $directories; do
    for extension in png svg; do
        [ -f "$theme/$directory/$icon.$extension" ] && found+=("$directory/$icon.$extension")
    done
done
echo "Exec=$exec_line; Icon=$icon found as: ${found[*]:-nothing}"
for wanted in scalable/apps/$icon.svg 16x16/apps/$icon.png 48x48/apps/$icon.png 256x256/apps/$icon.png; do
    [[ " ${found[*]} " == *" $wanted "* ]] || fail "the theme does not give $wanted"
done

step "The installed program in trayer's tray under Xvfb"
# Xvfb picks a free display itself and names it once it takes clients: other X servers may come
# and go on this machine meanwhile.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" >/dev/null 2>"$work/xvfb.log" &
pids+=($!)
wait_for 20 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
display=:$(head -n 1 "$work/display")
echo "Xvfb on $display"
# trayer now and then ends at its start; the test servers give it three tries as well.
for attempt in 1 2 3; do
    DISPLAY=$display trayer --edge bottom --align right --widthtype pixel --width 96 --heighttype pixel \
        --height 32 --transparent false --tint 0x4060a0 --SetDockType true >"$work/trayer.log" 2>&1 &
    trayer_pid=$!
    if wait_for 10 xwininfo -display "$display" -name panel >/dev/null 2>&1; then
        pids+=("$trayer_pid")
        break
    fi
    kill "$trayer_pid" 2>/dev/null || true
    wait "$trayer_pid" 2>/dev/null || true
    [ "$attempt" -lt 3 ] || fail "trayer did not start on $display: $(cat "$work/trayer.log")"
done
in_tray() { xwininfo -display "$display" -name panel -tree 2>/dev/null | grep -q '("vorlane" "Vorlane")'; }
"${as_user[@]}" DISPLAY="$display" QT_QPA_PLATFORM=xcb "${command[@]}" >"$work/vorlane.out" 2>&1 &
vorlane_pid=$!
pids+=("$vorlane_pid")
wait_for 30 in_tray || fail "no Vorlane icon in the tray: $(cat "$work/vorlane.out")"
xwininfo -display "$display" -name panel -tree | grep '("vorlane" "Vorlane")'
# Its first check finds the message in Dovecot and announces it in its message window.
wait_for 30 xwininfo -display "$display" -name 'Vorlane: Message' >/dev/null 2>&1 ||
    fail "no new-mail message: $(cat "$work/vorlane.out")"
"${as_user[@]}" DISPLAY="$display" QT_QPA_PLATFORM=xcb vorlane --quit || fail "vorlane --quit"
wait_for 10 ended "$vorlane_pid" || fail "vorlane --quit did not end the running one"
wait "$vorlane_pid" || fail "the program ended with $?"
echo "the icon sat in the tray, the new mail was announced, vorlane --quit ended the program"

step "Shell completions: each offers the options --help lists"
options=$(vorlane --help | sed -n 's/^  \(-[a-z], \|    \)\(--[a-z-]*\)[= ].*/\2/p' | sort | xargs)
echo "--help: $options"
bash_offers() { # WORDS...: what the bash completion offers for the last word
    bash -c 'source /usr/share/bash-completion/completions/vorlane
             COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _vorlane; printf "%s\n" "${COMPREPLY[@]}"' \
        bash "$@" | sort | xargs
}
fish_offers() { HOME=$home fish -c "complete -C '$*'" | cut -f1 | sort | xargs; }
# zsh completes only in its line editor: type into an interactive zsh and read its listing.
zsh_offers() {
    HOME=$home zsh -f -c '
        zmodload zsh/zpty
        zpty z "TERM=dumb zsh -f -i"
        zpty -w z "autoload -Uz compinit; compinit -u -D; setopt nolistbeep"
        zpty -w -n z "$1"$'"'"'\t'"'"'
        local out chunk
        for i in {1..100}; do
            while zpty -r -t z chunk; do out+=$chunk; done
            [[ $out == *--version* ]] && break
            sleep 0.1
        done
        zpty -d z
        print -r -- ${out//$'"'"'\r'"'"'}' zsh "$*" | grep -o '^--[a-z-]*' | sort | xargs
}
for shell in bash fish zsh; do
    offered=$("${shell}_offers" vorlane --)
    echo "$shell: $offered"
    [ "$offered" = "$options" ] || fail "$shell offers other options than --help lists"
done
[ "$(bash_offers vorlane --check '')" = "--json" ] || fail "bash after --check: $(bash_offers vorlane --check '')"
[ "$(fish_offers vorlane --check --)" = "--json" ] || fail "fish after --check: $(fish_offers vorlane --check --)"

step "The package passed: $deb"
