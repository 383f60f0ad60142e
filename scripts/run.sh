#!/usr/bin/env bash
# Installs what is missing on Debian 12, builds the program and starts it on the desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/ensure-packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}"

build=${VORLANE_BUILD_DIR:-build-run}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORLANE_BUILD_TESTS=OFF
cmake --build "$build" --target vorlane vorlane_icons

# The desktop entry and the icon for this user, so that the desktop (its notifications, its
# menus) shows the program's own icon; the entry starts the program just built.
share=${XDG_DATA_HOME:-$HOME/.local/share}
program=$(realpath "$build/bin/vorlane")
for size in 16 22 24 32 48 64 128 256; do
    install -D -m 0644 "$build/data/icons/${size}x${size}/apps/vorlane.png" \
        "$share/icons/hicolor/${size}x${size}/apps/vorlane.png"
done
install -D -m 0644 data/vorlane.svg "$share/icons/hicolor/scalable/apps/vorlane.svg"
mkdir -p "$share/applications"
sed "s|^Exec=vorlane\$|Exec=$program|" data/vorlane.desktop >"$share/applications/vorlane.desktop"

exec "$program"
