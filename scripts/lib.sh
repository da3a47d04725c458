# Shared steps of scripts/test and scripts/run.

# What the program alone builds with (scripts/package, which builds no tests).
QF_BUILD_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6sql6-sqlite libgl-dev
    qt6-webengine-dev qt6-webengine-dev-tools
    libsodium-dev libxcb1-dev libxcb-xtest0-dev libxcb-shm0-dev
)
QF_PACKAGES=(
    "${QF_BUILD_PACKAGES[@]}"
    # The trial-centre simulator (Qt HttpServer, which needs the WebSockets module's files too).
    qt6-httpserver-dev qt6-websockets-dev
    xvfb openbox xdotool x11-utils fonts-wqy-microhei
    python3 python3-aiosmtpd openssl
    # The desktop tests: a tray host, a notification daemon on a private bus and its monitor, the entry check.
    trayer dunst dbus-daemon dbus-bin desktop-file-utils
)
# scripts/package: dpkg-shlibdeps and the build flags (dpkg-dev), and what CPack uses to find executables (file).
QF_PACKAGE_TOOLS=(dpkg-dev file)
# scripts/test-package: the checks of the package and the ordinary user's run.
QF_PACKAGE_CHECKS=(desktop-file-utils appstream lintian)

# Installs the packages named (QF_PACKAGES when none are named) that are missing.
qf_install_packages() {
    local wanted=("$@")
    [ ${#wanted[@]} -eq 0 ] && wanted=("${QF_PACKAGES[@]}")
    local missing=()
    for p in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages. Install them with:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        return 1
    fi
    echo "Installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}

qf_build() {
    if [ ! -f build/build.ninja ]; then
        cmake -S . -B build -G Ninja
    fi
    cmake --build build -j"$(nproc)"
}

QF_XVFB_PID=""
QF_WM_PID=""
# Starts a virtual display 1440x900 with openbox, exports DISPLAY and returns once the window manager runs (false
# when either does not come up). Arguments go to Xvfb (-ac: any local user may connect).
qf_start_display() {
    local fd_file
    fd_file="$(mktemp)"
    Xvfb -displayfd 3 -screen 0 1440x900x24 -nolisten tcp "$@" 3>"$fd_file" >/dev/null 2>&1 &
    QF_XVFB_PID=$!
    # Generous limits: on a busy machine (tests side by side) either may take seconds to come up.
    for _ in $(seq 600); do
        [ -s "$fd_file" ] && break
        sleep 0.05
    done
    [ -s "$fd_file" ] || {
        rm -f "$fd_file"
        echo "no virtual display: Xvfb did not start" >&2
        return 1
    }
    export DISPLAY=":$(head -n1 "$fd_file")"
    rm -f "$fd_file"
    openbox >/dev/null 2>&1 &
    QF_WM_PID=$!
    # The window manager announces itself on the root window; windows made before that go unmanaged.
    for _ in $(seq 600); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        # Started again should it have given up (it may find the new display not yet ready on a busy machine).
        if ! kill -0 "$QF_WM_PID" 2>/dev/null; then
            openbox >/dev/null 2>&1 &
            QF_WM_PID=$!
        fi
        sleep 0.05
    done
    echo "no window manager: openbox did not start on $DISPLAY" >&2
    return 1
}

qf_stop_display() {
    # The window manager first, and waited for: it aborts when its display goes away under it.
    if [ -n "$QF_WM_PID" ]; then
        kill "$QF_WM_PID" 2>/dev/null || true
        wait "$QF_WM_PID" 2>/dev/null || true
    fi
    if [ -n "$QF_XVFB_PID" ]; then
        kill "$QF_XVFB_PID" 2>/dev/null || true
        wait "$QF_XVFB_PID" 2>/dev/null || true
    fi
    QF_WM_PID=""
    QF_XVFB_PID=""
}
