# A real browser without a desktop (Debian's chromium, headless) for the pages Brevark
# writes. Source it. It is kept off the network: every host name fails to resolve and
# anything it would fetch goes to a proxy on a closed loopback port.

_browser() {
  local profile
  profile=$(mktemp -d)
  local code=0
  chromium --headless --no-sandbox --disable-gpu --no-first-run --disable-sync --disable-breakpad \
    --disable-background-networking --disable-component-update --disable-default-apps \
    --proxy-server=127.0.0.1:9 --host-resolver-rules='MAP * ~NOTFOUND' \
    --user-data-dir="$profile" "$@" 2>"$profile.err" || code=$?
  # Its complaints about the missing desktop bus are no failure; they are kept for one that is.
  [ "$code" -eq 0 ] || cat "$profile.err" >&2
  rm -rf "$profile" "$profile.err"
  return "$code"
}

# browser_dom FILE: the page's document as the browser has rendered it.
browser_dom() { _browser --dump-dom "file://$(realpath "$1")"; }

# browser_picture FILE PNG [WIDTH,HEIGHT]: a picture of the page.
browser_picture() { _browser --window-size="${3:-1000,700}" --screenshot="$2" "file://$(realpath "$1")" >/dev/null; }
