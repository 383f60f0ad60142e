#!/bin/sh
# Makes the locales named (de_DE, en_US, ...) in UTF-8 in the folder given, where LOCPATH finds
# them, from Debian's locale sources (package locales). A locale made before stays.
set -eu
folder=$1
shift
mkdir -p "$folder"
for locale in "$@"; do
    made="$folder/$locale.UTF-8"
    [ -e "$made/LC_CTYPE" ] && continue
    if [ ! -e "/usr/share/i18n/locales/$locale" ]; then
        echo "No source of the locale $locale: install the Debian package locales." >&2
        exit 1
    fi
    # Warnings alone end localedef with 1; the locale is made all the same.
    localedef -i "$locale" -f UTF-8 "$made" || [ -e "$made/LC_CTYPE" ]
done
