# Sourced: the Wine prefix of one build folder ($1), 32-bit, quiet, with nothing written to $HOME.
export WINEPREFIX="$1/wine-prefix"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
