#!/usr/bin/env bash
# Installs the Debian package that scripts/package-deb.sh built, with the
# packages it needs; or removes it again, with the packages it pulled in.
# As root, or as a user with sudo.
#
#   scripts/install-deb.sh            apt-get install ./build-deb/zanverk_VERSION_ARCH.deb
#   scripts/install-deb.sh --remove   apt-get remove zanverk (if installed), then apt-get autoremove
#
# autoremove removes every package that was installed only as another's
# dependency and that nothing needs any more: those zanverk pulled in, and
# any others left over from before; apt lists them and asks first.
set -euo pipefail
cd "$(dirname "$0")/.."
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)

case ${1:-} in
    "")
        shopt -s nullglob
        debs=(build-deb/zanverk_*.deb)
        if [ ${#debs[@]} -ne 1 ]; then
            echo "install-deb.sh: found ${#debs[@]} packages in build-deb/, not one;" \
                "make it with scripts/package-deb.sh" >&2
            exit 1
        fi
        "${as_root[@]}" apt-get install "./${debs[0]}"
        ;;
    --remove)
        # Once the game is gone (an earlier --remove whose autoremove was
        # answered "n"), the autoremove is still worth running.
        status=$(dpkg-query -W -f='${db:Status-Status}' zanverk 2>/dev/null || true)
        case $status in
            "" | not-installed | config-files)
                echo "install-deb.sh: zanverk is not installed; going on to the autoremove"
                ;;
            *) "${as_root[@]}" apt-get remove zanverk ;;
        esac
        "${as_root[@]}" apt-get autoremove
        ;;
    *)
        echo "usage: scripts/install-deb.sh [--remove]" >&2
        exit 2
        ;;
esac
