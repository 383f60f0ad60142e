# Installs the Debian packages named in the arguments that are not installed yet.
# Sourced by the other scripts; runs apt-get as root, or through sudo.
ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# What building the program needs (qt6-tools-dev and qt6-l10n-tools: lupdate and lrelease for
# the catalogues of translations/).
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-networkauth-dev qtkeychain-qt6-dev
                qt6-tools-dev qt6-l10n-tools)
# What running the program needs besides (fonts for its windows, Qt's Wayland plugin, a player
# for its sound that PulseAudio and PipeWire both serve, xdg-open for the sign-in's browser,
# Qt's own translations of its standard buttons and dialogs).
RUN_PACKAGES=(libsecret-1-0 libqt6networkauth6 xdg-utils fonts-dejavu-core pulseaudio-utils qt6-wayland
              qt6-translations-l10n)
# What the tests need besides (sway, waybar and grim: a Wayland desktop; libwayland-dev: its
# virtual pointer; libxcb1-dev: the tray benchmark watches the X tray; chromium and
# gnome-online-accounts: the sign-in's browser and accounts; locales: the German locale the
# translation is tried under).
TEST_PACKAGES=(locales libxcb1-dev python3-xlib python3-dbus python3-gi desktop-file-utils openssl googletest libgtest-dev libgmock-dev fonts-dejavu-core dovecot-pop3d dovecot-imapd python3 dbus python3-dbusmock gnome-keyring libsecret-tools xinetd xvfb trayer x11-utils libcap2-bin pulseaudio pulseaudio-utils
               sway waybar grim libwayland-dev chromium gnome-online-accounts
               "${RUN_PACKAGES[@]}")
# What building and checking the Debian package needs besides (scripts/package.sh): the packaging
# tools, and what the installed program is tried with (a Dovecot, an X server with a tray, the
# icon theme, the shells whose completions it ships).
PACKAGE_PACKAGES=(dpkg-dev debhelper lintian appstream desktop-file-utils man-db dovecot-pop3d xvfb
                  trayer x11-utils hicolor-icon-theme python3 fish zsh)
# What fuzzing the core needs: clang, and its runtime with libFuzzer and the sanitizers.
FUZZ_PACKAGES=(cmake ninja-build clang libclang-rt-14-dev)
